#pragma once

#include "balance_sheet/core/BalanceSheetResult.h"

#include <QList>
#include <QString>

#include <optional>

namespace kavlo::db {
class Database;
}

namespace kavlo::balance_sheet {

// The dates of one column of a comparison: its issue period and its base date.
struct ComparisonPeriod
{
    db::DayDateTime dataInicial;
    db::DayDateTime dataFinal;
    db::DayDateTime dataBase;

    friend bool operator==(const ComparisonPeriod &, const ComparisonPeriod &) = default;
};

// The columns a comparison offers besides the main one ("Comparar com").
enum class ComparisonPreset { Nenhum, MesAnterior, AnoAnterior, UltimosMeses, Personalizado };

constexpr int MaxComparisonColumns = 12;
constexpr int MinUltimosMeses = 3;

// A balance sheet in several columns: the main request, whose period and base date make the
// first column, and up to eleven more, each with its own dates. Everything else (companies,
// warehouses, zero balances) is the main request's for every column.
struct ComparisonRequest
{
    BalanceSheetRequest main;
    QList<ComparisonPeriod> others;
    bool analiseVertical = false; // each amount's share of its side's total

    ComparisonPeriod mainPeriod() const;
    // The request of column `column`, 0 being the main one.
    BalanceSheetRequest columnRequest(int column) const;
    int columnCount() const { return int(others.size()) + 1; }
};

// The three dates moved back together by `months`; a date on its month's last day stays on the
// last day of its new month (31/12 one month back is 30/11).
ComparisonPeriod monthsBefore(const ComparisonPeriod &period, int months);
// The other columns of a preset: Mês anterior and Ano anterior one, Últimos N meses N-1, each
// one month before the one before it. Nenhum and Personalizado give none.
QList<ComparisonPeriod> presetColumns(const ComparisonPeriod &main, ComparisonPreset preset,
                                      int months = 0);

// The other columns a command line asks for: `comparar` "mes-anterior", "ano-anterior" or
// "meses:N" (N from 3 to 12; empty: none), then one column per `colunas` entry
// "INICIO,FIM,BASE" (dd/mm/aaaa). Throws UsageError naming the option and the column.
QList<ComparisonPeriod> comparisonColumns(const ComparisonPeriod &main, const QString &comparar,
                                          const QStringList &colunas);

// The first thing wrong with a comparison and the column it concerns (0: the main one, whose
// problems are the single run's; a column's dates otherwise, in the same words, naming it).
struct ComparisonProblem
{
    int column = 0;
    RequestProblem problem;
};

class ComparisonError : public RequestError
{
public:
    explicit ComparisonError(ComparisonProblem problem)
        : RequestError(problem.problem), m_column(problem.column)
    {}
    int column() const { return m_column; }

private:
    int m_column;
};

// "ATENÇÃO: X" said of column `column` (0 being the main one): "ATENÇÃO: Coluna N: X", N from 1.
QString namingColumn(const QString &message, int column);

std::optional<ComparisonProblem> validateComparison(const ComparisonRequest &request,
                                                    db::Database *database = nullptr);
// The checks of the other columns alone: their number, then each one's dates.
std::optional<ComparisonProblem> columnsProblem(const ComparisonRequest &request);

// One printed line of the comparison: the line's group and captions (from the first column
// that has it) and its amount in every column, empty where the column has no such line or no
// amount. Amounts are exact; the analysis compares them as printed, at the cent.
struct ComparisonLine
{
    BalanceSheetLine line; // saldo and saldoComputado are the main column's
    QList<std::optional<Decimal>> saldos;
    QList<std::optional<Decimal>> saldosComputados;
    // Main column minus the compared column, empty when both are empty.
    std::optional<Decimal> variacao;
    // That variation over the compared column's absolute amount, as a fraction (0.25 is 25 %),
    // exact to VariationDecimals; empty where the compared amount is empty or zero.
    std::optional<Decimal> variacaoRelativa;
};

constexpr int VariationDecimals = 12;

// The column of the earliest base date after the main one (the last of those that tie); 0 when
// there is no other.
int oldestColumn(const QList<BalanceSheetResult> &columns);

// What a comparison prints: the run of every column and the lines aligned by their key.
class ComparisonResult
{
public:
    ComparisonRequest request;
    QList<BalanceSheetResult> columns; // main first
    QList<ComparisonLine> lines;       // grouped as the single report groups them

    int columnCount() const { return int(columns.size()); }
    // The column the main one is compared with: the second, or the oldest with three or more.
    int comparedColumn() const { return oldestColumn(columns); }
    // The base date as a column's title prints it: "dd/mm/yyyy".
    QString columnCaption(int column) const;
};

// An amount as a line prints it.
std::optional<Decimal> printedAmount(const std::optional<Decimal> &amount);
// The main amount minus the other; empty when both are.
std::optional<Decimal> variation(const std::optional<Decimal> &main,
                                 const std::optional<Decimal> &other);
// part over |whole|, exact to VariationDecimals; empty where either is empty or whole is zero.
std::optional<Decimal> relative(const std::optional<Decimal> &part,
                                const std::optional<Decimal> &whole);

// The lines of `columns` aligned by key within their group, compared with the oldest column: groups
// in code order, in each group the first column's lines in their order, then the lines the others
// add, in the order they come in the first column that has them. Lines repeating a key within a
// group pair up by their position among those lines.
QList<ComparisonLine> alignColumns(const QList<BalanceSheetResult> &columns);

// The aligned lines as kavlo-dataset prints them: CODIGO_GRUPO, DESCRICAO_GRUPO,
// CODIGO_SUBGRUPO, DESCRICAO_SUBGRUPO, CHAVE_LINHA, "SALDO dd/mm/aaaa" per column (main
// first), VARIACAO and VARIACAO_PCT; amounts exact, a percentage as 100 times the fraction.
QStringList comparisonDatasetColumns(const ComparisonResult &result);
QList<QVariantList> comparisonDatasetRows(const ComparisonResult &result);

// Checks the comparison (a refusal throws ComparisonError before anything is run) and runs
// every column as the single report runs it, then aligns and analyses.
ComparisonResult runComparison(db::Database *database, const ComparisonRequest &request);
// The dataset alone for the statement's parameters and the other columns, as kavlo-dataset
// prints it: no header captions, no warehouse list. Columns refused throw ComparisonError.
ComparisonResult runComparisonDataset(db::Database *database, const BalanceSheetParams &main,
                                      const QList<ComparisonPeriod> &others);

} // namespace kavlo::balance_sheet
