#pragma once

#include <QStringList>

class QObject;

namespace kavlo::report {
class Report;
class Row;
class Element;
} // namespace kavlo::report

namespace kavlo::balance_sheet {

// The thirteen columns of a balance sheet row, as the report's pipeline names them.
const QStringList &balanceSheetColumns();

// The printed layout of the financial balance sheet (`ppReport`), built in code.
// The screen fills the named header elements before each run: the labels `ppEmpresaLocal`,
// `ppEmpresa`, `ppPeriodo`, `ppDataBase`, `ppAlmoxarifado`, `ppNomeUsuario`, the image
// `ppImage1` and the check box `myCheckBoxSaldoZero`.
class BalanceSheetLayout
{
public:
    static kavlo::report::Report *create(QObject *parent = nullptr);

    // The layout's event script: the subtotal and its dotted line show only on a group's
    // last row.
    static void DetailBeforePrint(const kavlo::report::Row &row, kavlo::report::Element *subtotal,
                                  kavlo::report::Element *subtotalLine);
};

} // namespace kavlo::balance_sheet
