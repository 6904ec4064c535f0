#pragma once

#include <QString>

#include <optional>

class TF_RBalancoPatrimonialFinanceiro;

namespace kavlo::balance_sheet {

// The entries of a balance sheet written to files without showing the screen. Each is what a
// user would type in the screen's box; an entry not given keeps the box's value from FormShow.
struct BalanceSheetFilesRequest
{
    // The files to write, any of them; an empty name writes no file of that kind.
    QString pdfFile;
    QString xlsxFile;
    QString csvFile;                     // with the separators of the process locale
    std::optional<QString> empresa;      // company code
    std::optional<QString> empresaLocal; // local company code, 0 for " <Todas>"
    std::optional<QString> dataInicio;   // dd/mm/yyyy
    std::optional<QString> dataFim;
    std::optional<QString> dataBase;
    std::optional<QString> almoxarifados; // codes separated by "," or line breaks
    bool mostrarSaldoZero = false;        // the screen starts with zero balances hidden
};

// Runs the screen's own preview steps on the entries, lays the report out once and writes each
// file asked for from that one dataset: PDF, then XLSX, then CSV. Each file appears only once it
// is whole. Throws std::exception: a check of the screen gives its own message, a database
// failure the database's, a file that cannot be written names it. Names that cannot be written
// (a missing folder...) are refused before the run.
void writeBalanceSheetFiles(TF_RBalancoPatrimonialFinanceiro &screen,
                            const BalanceSheetFilesRequest &request);

} // namespace kavlo::balance_sheet
