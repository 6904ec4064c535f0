#pragma once

#include <QString>

#include <optional>

class TF_RBalancoPatrimonialFinanceiro;

namespace kavlo::balance_sheet {

// The entries of a balance sheet written to PDF without showing the screen. Each is what a user
// would type in the screen's box; an entry not given keeps the box's value from FormShow.
struct BalanceSheetPdfRequest
{
    QString pdfFile;
    std::optional<QString> empresa;      // company code
    std::optional<QString> empresaLocal; // local company code, 0 for " <Todas>"
    std::optional<QString> dataInicio;   // dd/mm/yyyy
    std::optional<QString> dataFim;
    std::optional<QString> dataBase;
    std::optional<QString> almoxarifados; // codes separated by "," or line breaks
    bool mostrarSaldoZero = false;        // the screen starts with zero balances hidden
};

// Runs the screen's own preview steps on the entries and writes the report to the PDF file,
// which appears only once it is whole. Throws std::exception: a check of the screen gives its
// own message, a database failure the database's.
void writeBalanceSheetPdf(TF_RBalancoPatrimonialFinanceiro &screen,
                          const BalanceSheetPdfRequest &request);

} // namespace kavlo::balance_sheet
