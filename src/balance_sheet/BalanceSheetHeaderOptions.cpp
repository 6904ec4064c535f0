/*
 * Declares one command-line option per header caption and copies the parsed values into the
 * layout's labels. Both steps walk the same list, so an option added in the constructor is
 * registered and applied without further changes. Call addTo before the parser processes its
 * arguments and applyTo after.
 */
#include "balance_sheet/BalanceSheetHeaderOptions.h"

#include "platform/report/elements.h"
#include "platform/report/report.h"

#include <QCommandLineParser>

namespace kavlo::balance_sheet {

BalanceSheetHeaderOptions::BalanceSheetHeaderOptions()
{
    // Ties an option name to the name of the label it fills.
    auto caption = [this](const char *name, const char *description, const char *element) {
        m_captions.append({QCommandLineOption(QString::fromLatin1(name),
                                              QString::fromUtf8(description), QStringLiteral("T")),
                           QString::fromLatin1(element)});
    };
    caption("empresa-local", "Local company caption.", "ppEmpresaLocal");
    caption("empresa", "Company caption.", "ppEmpresa");
    caption("periodo", "Period caption.", "ppPeriodo");
    caption("data-base", "Base date caption.", "ppDataBase");
    caption("almoxarifado", "Warehouses caption.", "ppAlmoxarifado");
    caption("usuario", "User name in the footer.", "ppNomeUsuario");
}

void BalanceSheetHeaderOptions::addTo(QCommandLineParser &parser) const
{
    for (const Caption &caption : m_captions)
        parser.addOption(caption.option);
}

void BalanceSheetHeaderOptions::applyTo(const QCommandLineParser &parser,
                                        report::Report &layout) const
{
    // The element is found by name, so these names have to match those in the layout.
    for (const Caption &caption : m_captions)
        layout.element<report::Label>(caption.element)->setText(parser.value(caption.option));
}

} // namespace kavlo::balance_sheet
