/*
 * Checks a balance sheet request and turns it into the statement's parameters, the warehouse codes
 * and the warehouse caption. validateRequest stops at the first problem, so the order of its
 * checks decides which one the user sees. warehouseCodes and statementParams put 0 in place of
 * what they cannot read instead of reporting it, so they belong after a validation that found
 * nothing. Checks and conversions share the same helpers, and so agree on what counts as blank, a
 * number or a choice.
 */
#include "balance_sheet/core/BalanceSheetRequest.h"

#include "platform/db/query.h"
#include "platform/db/statementcatalogue.h"
#include "routines/RotinasBanco.h"

#include <QDate>

namespace kavlo::balance_sheet {

namespace {

bool blank(const QString &line)
{
    // A line of blanks looks empty to the user, and is taken as such.
    return line.trimmed().isEmpty();
}

// The whole trimmed text must be a 32-bit integer: " 12 " gives 12, while "12a", "1.5" and
// "3000000000" give nothing.
std::optional<int> inteiro32(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A pick list's key as the number a parameter takes; no choice is no number.
std::optional<double> numero(const QVariant &value)
{
    bool ok = false;
    // A null skips the conversion and leaves `ok` false, so "none chosen" stays distinct from key
    // 0, which is a valid number.
    const double result = value.isNull() ? 0 : value.toDouble(&ok);
    return ok ? std::optional<double>(result) : std::nullopt;
}

RequestProblem warning(RequestField field, const QString &message)
{
    return {RequestProblem::Kind::Warning, field, message};
}

RequestProblem conversion(RequestField field, const QString &message)
{
    return {RequestProblem::Kind::Conversion, field, message};
}

RequestProblem notChosen(RequestField field, const QString &what)
{
    return conversion(
        field, QStringLiteral("%1 não informada: o valor nulo não pode ser convertido em número")
                   .arg(what));
}

// A value below year 1 is no calendar date: the date boxes' own "none".
bool entered(db::DayDateTime date)
{
    // Days count from 30/12/1899 as day 0, so the first day of year 1 is -693593. Day 0 itself
    // stands for a date not given.
    static const double yearOne = double(QDate(1899, 12, 30).daysTo(QDate(1, 1, 1)));
    return date.days() != 0 && date.days() >= yearOne;
}

// Any field other than EmpresaLocal gets the company list, so callers should pass only the two
// company fields.
const char *listStatement(RequestField field)
{
    return field == RequestField::EmpresaLocal ? db::statements::EmpresaLocal
                                               : db::statements::Empresa;
}

} // namespace

// Runs the field's list statement and walks it until a row has the wanted code. A key that is null
// or no number returns before any query.
std::optional<QString> offeredCaption(db::Database *database, RequestField field,
                                      const QVariant &key)
{
    const std::optional<double> wanted = numero(key);
    if (!wanted)
        return std::nullopt;
    db::Query list(database);
    list.setStatement(QString::fromLatin1(listStatement(field)));
    list.open();
    for (; !list.eof(); list.next()) {
        // Codes are compared as numbers, so a key held as the text "7" matches a numeric 7 in the
        // list.
        if (list.field(QStringLiteral("CODIGO_EMPRESA")).value().toDouble() == *wanted)
            return list.field(QStringLiteral("RAZAO_SOCIAL")).asString();
    }
    return std::nullopt;
}

std::optional<RequestProblem> validateRequest(const BalanceSheetRequest &request,
                                              db::Database *database)
{
    // This comes ahead of the other checks, so a company outside the user's list is reported
    // before a bad date. Each chosen company costs one run of its list.
    if (database) {
        const struct
        {
            RequestField field;
            const QVariant &key;
            const char *caption;
        } lists[] = {
            {RequestField::Empresa, request.empresa, "Empresa"},
            {RequestField::EmpresaLocal, request.empresaLocal, "Empresa Local"},
        };
        for (const auto &list : lists) {
            // Nothing chosen: the checks below answer for it.
            if (list.key.isNull() || isOffered(database, list.field, list.key))
                continue;
            return conversion(list.field,
                              QStringLiteral("%1 \"%2\" não está na lista de empresas que o "
                                             "usuário pode ver.")
                                  .arg(QString::fromLatin1(list.caption), list.key.toString()));
        }
    }
    // A date not given passes here and is left to the period and base date checks below.
    for (const auto &[field, date] : {std::pair{RequestField::DataInicial, request.dataInicial},
                                      std::pair{RequestField::DataFinal, request.dataFinal},
                                      std::pair{RequestField::DataBase, request.dataBase}}) {
        if (entered(date)) {
            if (auto problem = dateProblem(field, date))
                return problem;
        }
    }
    if (const auto problema = module::problemaPeriodo(request.dataInicial, request.dataFinal)) {
        return warning(problema->dataInicial ? RequestField::DataInicial : RequestField::DataFinal,
                       problema->mensagem);
    }
    // Without it every balance would be taken at a day before any book.
    if (request.dataBase.days() <= 0)
        return warning(RequestField::DataBase,
                       QStringLiteral("ATENÇÃO: É necessário informar a data base."));
    // Must come before the codes are read: warehouseCodes turns a line that is no number into 0,
    // which would then count as a warehouse.
    if (auto problem = warehouseLineProblem(request))
        return problem;
    // A box holding only blank lines gives no codes and is refused like an empty one.
    if (warehouseCodes(request).isEmpty())
        return warning(RequestField::Almoxarifados,
                       QStringLiteral("Atenção! O Almoxarifado deve ser informado!."));
    if (auto problem = choiceProblem(request, RequestField::Empresa))
        return problem;
    return choiceProblem(request, RequestField::EmpresaLocal);
}

std::optional<RequestProblem> dateProblem(RequestField field, db::DayDateTime date)
{
    if (date.isWithinSuiteDays())
        return std::nullopt;
    return warning(field, date.suiteDaysProblem());
}

// Blank lines pass, and the message quotes the line as typed: of "10", "" and "2x", it names '2x'.
std::optional<RequestProblem> warehouseLineProblem(const BalanceSheetRequest &request)
{
    for (const QString &line : request.almoxarifados) {
        if (!blank(line) && !inteiro32(line))
            return conversion(RequestField::Almoxarifados,
                              QStringLiteral("'%1' não é um valor inteiro válido").arg(line));
    }
    return std::nullopt;
}

// The local company's key 0 for all companies counts as a choice; only a key that is null or no
// number is a problem.
std::optional<RequestProblem> choiceProblem(const BalanceSheetRequest &request, RequestField field)
{
    const bool local = field == RequestField::EmpresaLocal;
    if (numero(local ? request.empresaLocal : request.empresa))
        return std::nullopt;
    return notChosen(field, local ? QStringLiteral("Empresa Local") : QStringLiteral("Empresa"));
}

// Order and repeats are kept: "10", " ", "7", "10" give 10, 7, 10.
QList<int> warehouseCodes(const BalanceSheetRequest &request)
{
    QList<int> codes;
    for (const QString &line : request.almoxarifados) {
        if (!blank(line))
            codes << inteiro32(line).value_or(0);
    }
    return codes;
}

// Lines are joined untrimmed, so a space typed before a code appears in the header too.
QString warehouseCaption(const BalanceSheetRequest &request)
{
    QStringList typed;
    for (const QString &line : request.almoxarifados) {
        if (!blank(line))
            typed << line;
    }
    return typed.join(QLatin1Char(','));
}

// A company not chosen would become 0 here, and for the local company 0 means all of them, so the
// request must have passed choiceProblem first.
BalanceSheetParams statementParams(const BalanceSheetRequest &request)
{
    BalanceSheetParams params;
    params.codigoEmpresa = numero(request.empresa).value_or(0);
    params.codigoEmpresaLocal = numero(request.empresaLocal).value_or(0);
    params.dataInicial = request.dataInicial;
    params.dataFinal = request.dataFinal;
    params.dataBase = request.dataBase;
    params.ocultarSaldoZero = request.ocultarSaldoZero ? 1 : 0;
    return params;
}

} // namespace kavlo::balance_sheet
