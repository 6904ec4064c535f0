/*
 * Keeps one table that pairs a command-line option with the caption member it fills, so
 * registering the options and reading them back walk the same list. The parser needs addTo before
 * it processes its arguments and applyTo after.
 */
#include "balance_sheet/core/BalanceSheetHeaderOptions.h"

#include "balance_sheet/core/BalanceSheetResult.h"

#include <QCommandLineParser>

namespace kavlo::balance_sheet {

BalanceSheetHeaderOptions::BalanceSheetHeaderOptions()
{
    // The pointer to member is what ties an option to its caption, so a new caption takes one more
    // call here and no change to the loops. "T" is the value name, which makes the option expect a
    // value.
    auto caption = [this](const char *name, const char *description,
                          QString BalanceSheetCaptions::*field) {
        m_captions.append({QCommandLineOption(QString::fromLatin1(name),
                                              QString::fromUtf8(description), QStringLiteral("T")),
                           field});
    };
    caption("empresa-local", "Local company caption.", &BalanceSheetCaptions::empresaLocal);
    caption("empresa", "Company caption.", &BalanceSheetCaptions::empresa);
    caption("periodo", "Period caption.", &BalanceSheetCaptions::periodo);
    caption("data-base", "Base date caption.", &BalanceSheetCaptions::dataBase);
    caption("almoxarifado", "Warehouses caption.", &BalanceSheetCaptions::almoxarifado);
    caption("usuario", "User name in the footer.", &BalanceSheetCaptions::usuario);
}

void BalanceSheetHeaderOptions::addTo(QCommandLineParser &parser) const
{
    for (const Caption &caption : m_captions)
        parser.addOption(caption.option);
}

void BalanceSheetHeaderOptions::applyTo(const QCommandLineParser &parser,
                                        BalanceSheetCaptions &captions) const
{
    for (const Caption &caption : m_captions)
        captions.*caption.caption = parser.value(caption.option);
}

} // namespace kavlo::balance_sheet
