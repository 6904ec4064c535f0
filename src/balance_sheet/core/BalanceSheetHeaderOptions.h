#pragma once

#include <QCommandLineOption>
#include <QList>

class QCommandLineParser;

namespace kavlo::balance_sheet {

struct BalanceSheetCaptions;

// The header captions of a run as command-line options of the tools that print the layout from
// rows without a database (--empresa-local, --empresa, --periodo, --data-base, --almoxarifado,
// --usuario).
class BalanceSheetHeaderOptions
{
public:
    BalanceSheetHeaderOptions();

    void addTo(QCommandLineParser &parser) const;
    // Sets each caption to its option's value (empty when not given).
    void applyTo(const QCommandLineParser &parser, BalanceSheetCaptions &captions) const;

private:
    struct Caption
    {
        QCommandLineOption option;
        QString BalanceSheetCaptions::*caption;
    };
    QList<Caption> m_captions;
};

} // namespace kavlo::balance_sheet
