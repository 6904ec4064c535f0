#pragma once

#include "balance_sheet/core/BalanceSheetStatement.h"

#include <QStringList>

class QObject;

namespace kavlo::report {
class Band;
class Document;
class Report;
class Row;
class Element;
} // namespace kavlo::report

namespace kavlo::balance_sheet {

class BalanceSheetResult;

// The printed layout of the financial balance sheet (`ppReport`), built in code.
class BalanceSheetLayout
{
public:
    static kavlo::report::Report *create(QObject *parent = nullptr);

    // Fills the header of `layout` from a run: the labels `ppEmpresaLocal`, `ppEmpresa`,
    // `ppPeriodo`, `ppDataBase`, `ppAlmoxarifado`, `ppNomeUsuario`, the check box
    // `myCheckBoxSaldoZero`, the logo `ppImage1` (a run without one keeps the last) and the
    // time it ran. The rows are the caller's to hand over (BalanceSheetResult::rowSource).
    static void apply(kavlo::report::Report &layout, const BalanceSheetResult &result);
    // A run laid out in pages, as the print, the PDF and the preview show it.
    static kavlo::report::Document layOut(const BalanceSheetResult &result);

    // The page header and footer of every balance sheet, `width` mm wide (its page's printable
    // width): what stands at the right keeps its distance from the right margin.
    static void buildPageHeader(kavlo::report::Band *header, qreal width);
    static void buildPageFooter(kavlo::report::Band *footer, qreal width);

    // The layout's event script: the subtotal and its dotted line show only on a group's
    // last row.
    static void DetailBeforePrint(const kavlo::report::Row &row, kavlo::report::Element *subtotal,
                                  kavlo::report::Element *subtotalLine);
};

} // namespace kavlo::balance_sheet
