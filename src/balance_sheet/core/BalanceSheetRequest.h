#pragma once

#include "balance_sheet/core/BalanceSheetStatement.h"
#include "platform/core/error.h"
#include "platform/db/daydatetime.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace kavlo::db {
class Database;
}

namespace kavlo::balance_sheet {

// What a run of the balance sheet is asked for: the entries of the report screen as the user
// left them. The screen fills it from its boxes; the batch mode and the tools from arguments.
struct BalanceSheetRequest
{
    QVariant empresa;      // the company list's key; null: none chosen
    QVariant empresaLocal; // the local company list's key, 0 for " <Todas>"; null: none chosen
    db::DayDateTime dataInicial; // the null date: not given
    db::DayDateTime dataFinal;
    db::DayDateTime dataBase;
    QStringList almoxarifados; // the warehouse box's lines as typed; blank lines are skipped
    bool ocultarSaldoZero = true;
    int idioma = 1; // the active language: 1 Portuguese, 2 Spanish, 3 English
};

// The entries a problem concerns: the screen focuses its box.
enum class RequestField { EmpresaLocal, Empresa, DataInicial, DataFinal, DataBase, Almoxarifados };

// The first thing wrong with a request, in the screen's own words.
struct RequestProblem
{
    // A warning the screen shows and answers by focusing the field; a value that cannot be
    // converted reaches the error dialog, as the platform's conversion errors do.
    enum class Kind { Warning, Conversion };

    Kind kind = Kind::Warning;
    RequestField field = RequestField::DataInicial;
    QString message;
};

// A request refused before anything was written or run.
class RequestError : public Error
{
public:
    explicit RequestError(RequestProblem problem)
        : Error(problem.message), m_problem(std::move(problem))
    {}
    const RequestProblem &problem() const { return m_problem; }

private:
    RequestProblem m_problem;
};

// The checks of a run, in the screen's order: each date given within the suite's dates, the
// period, the base date, each warehouse line, a warehouse at all, the company and the local
// company. With a database, the companies must also be in the lists the user may choose from
// (entries that did not come from those lists).
std::optional<RequestProblem> validateRequest(const BalanceSheetRequest &request,
                                              db::Database *database = nullptr);

// A date given for `field` that the suite cannot hold: before 31/12/1899 or after 31/12/9999.
std::optional<RequestProblem> dateProblem(RequestField field, db::DayDateTime date);

// Parts of those checks for a screen that needs one of them alone: the first warehouse line
// that is no code; a company box (Empresa or EmpresaLocal) with nothing chosen.
std::optional<RequestProblem> warehouseLineProblem(const BalanceSheetRequest &request);
std::optional<RequestProblem> choiceProblem(const BalanceSheetRequest &request, RequestField field);

// The caption the company list of `field` (Empresa or EmpresaLocal) shows for `key`; nothing
// when the list does not offer it to the user.
std::optional<QString> offeredCaption(db::Database *database, RequestField field,
                                      const QVariant &key);
inline bool isOffered(db::Database *database, RequestField field, const QVariant &key)
{
    return offeredCaption(database, field, key).has_value();
}

// The warehouse codes of a valid request, top to bottom.
QList<int> warehouseCodes(const BalanceSheetRequest &request);
// The warehouse lines as the header prints them: as typed, joined by ",".
QString warehouseCaption(const BalanceSheetRequest &request);
// The six parameters of the statement for a valid request.
BalanceSheetParams statementParams(const BalanceSheetRequest &request);

} // namespace kavlo::balance_sheet
