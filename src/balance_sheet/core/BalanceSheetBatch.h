#pragma once

#include "balance_sheet/core/BalanceSheetRequest.h"

#include <QString>

#include <optional>

namespace kavlo::db {
class Database;
}

namespace kavlo::balance_sheet {

// The entries of a balance sheet written to files without a screen, as typed on a command line
// or handed over by a host. An entry not given takes the screen's default on opening: the
// session's company, every local company, today, no warehouse, zero balances hidden.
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
    bool mostrarSaldoZero = false;
    // The database's part of the run is cancelled on the server after this long; 0: no limit.
    int tempoLimiteSegundos = 600;
    // More columns, side by side: a preset ("mes-anterior", "ano-anterior", "meses:N") and
    // columns of their own dates ("INICIO,FIM,BASE"); none: the single report.
    QString comparar;
    QStringList colunas;
    bool analiseVertical = false;
    bool comparing() const { return !comparar.trimmed().isEmpty() || !colunas.isEmpty(); }
};

// The request those entries make. A date that is no date throws RequestError; everything else
// is left to the run's checks, which answer in the screen's words.
// Without a company, the session's, when the user may choose it (as the screen opens).
BalanceSheetRequest balanceSheetRequest(const BalanceSheetFilesRequest &entries,
                                        db::Database *database);

// Runs the request on `database`, lays the report out once and writes each file asked for from
// that one run: PDF, then XLSX, then CSV. Each file appears only once it is whole. Throws: a
// refused entry the screen's own message (RequestError), a database failure the database's, a
// file that cannot be written names it; names that cannot be written (a missing folder...) are
// refused before the run. No widget is made. A run past its time limit throws the limit's
// message and writes nothing.
void writeBalanceSheetFiles(db::Database *database, const BalanceSheetFilesRequest &request);

} // namespace kavlo::balance_sheet
