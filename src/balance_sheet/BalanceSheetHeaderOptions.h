#pragma once

#include <QCommandLineOption>
#include <QList>

class QCommandLineParser;

namespace kavlo::report {
class Report;
}

namespace kavlo::balance_sheet {

// The header captions a screen fills before each run, as command-line options of the tools
// that print the layout without the screen (--empresa-local, --empresa, --periodo, --data-base,
// --almoxarifado, --usuario).
class BalanceSheetHeaderOptions
{
public:
    BalanceSheetHeaderOptions();

    void addTo(QCommandLineParser &parser) const;
    // Sets each caption element of `layout` to its option's value (empty when not given).
    void applyTo(const QCommandLineParser &parser, report::Report &layout) const;

private:
    struct Caption
    {
        QCommandLineOption option;
        QString element;
    };
    QList<Caption> m_captions;
};

} // namespace kavlo::balance_sheet
