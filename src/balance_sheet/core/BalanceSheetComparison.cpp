/*
 * Sets several balance sheets side by side, one column per set of dates, with column 0 as the main
 * one. Presets and typed dates become periods, the periods are checked, and each column's result
 * is merged line by line into one list with a variation against the oldest column. The dataset
 * functions run the columns themselves and flatten the merged lines into plain rows. Column n
 * above 0 is others[n - 1] throughout, while messages to the user count from 1.
 */
#include "balance_sheet/core/BalanceSheetComparison.h"

#include "balance_sheet/core/BalanceSheetStatement.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/decimal/decimalvariant.h"
#include "platform/report/layoutkit.h"
#include "routines/RotinasBanco.h"

#include <QDate>
#include <QHash>

#include <map>

namespace kavlo::balance_sheet {

namespace {

// The last day of a month stays the last day: 30/04 less one month is first 30/03 and then moved
// to 31/03. Other days keep their number unless the target month is too short, in which case
// addMonths takes its last day. A null date is returned as it is, for the checks to report.
db::DayDateTime monthsBefore(db::DayDateTime day, int months)
{
    if (day.isNull())
        return day;
    const QDate date = day.date();
    const bool monthEnd = date.day() == date.daysInMonth();
    QDate moved = date.addMonths(-months);
    if (monthEnd)
        moved = QDate(moved.year(), moved.month(), moved.daysInMonth());
    return db::DayDateTime::fromDate(moved);
}

// Reports one problem at a time, with the issue period checked before the base date.
std::optional<RequestProblem> periodProblem(const ComparisonPeriod &period)
{
    if (const auto problema = module::problemaPeriodo(period.dataInicial, period.dataFinal)) {
        return RequestProblem{RequestProblem::Kind::Warning,
                              problema->dataInicial ? RequestField::DataInicial
                                                    : RequestField::DataFinal,
                              problema->mensagem};
    }
    if (period.dataBase.isNull())
        return RequestProblem{RequestProblem::Kind::Warning, RequestField::DataBase,
                              QStringLiteral("ATENÇÃO: É necessário informar a data base.")};
    return std::nullopt;
}

} // namespace

// The column comes in counted from 0 and is shown from 1: column 1 with "ATENÇÃO: X" gives
// "ATENÇÃO: Coluna 2: X". The prefix is taken off first so that it does not appear twice.
QString namingColumn(const QString &message, int column)
{
    static const QString prefix = QStringLiteral("ATENÇÃO: ");
    const QString rest = message.startsWith(prefix) ? message.mid(prefix.size()) : message;
    return prefix + QStringLiteral("Coluna %1: ").arg(column + 1) + rest;
}

ComparisonPeriod ComparisonRequest::mainPeriod() const
{
    return {main.dataInicial, main.dataFinal, main.dataBase};
}

BalanceSheetRequest ComparisonRequest::columnRequest(int column) const
{
    // Starting from a copy of the main request keeps the company, warehouses and zero-balance
    // choice equal in all columns; the three dates alone are replaced.
    BalanceSheetRequest request = main;
    if (column > 0) {
        const ComparisonPeriod &period = others.at(column - 1);
        request.dataInicial = period.dataInicial;
        request.dataFinal = period.dataFinal;
        request.dataBase = period.dataBase;
    }
    return request;
}

ComparisonPeriod monthsBefore(const ComparisonPeriod &period, int months)
{
    // Each date is moved by itself, so the month-end rule applies to each: 01/04 to 30/04 less one
    // month is 01/03 to 31/03.
    return {monthsBefore(period.dataInicial, months), monthsBefore(period.dataFinal, months),
            monthsBefore(period.dataBase, months)};
}

QList<ComparisonPeriod> presetColumns(const ComparisonPeriod &main, ComparisonPreset preset,
                                      int months)
{
    switch (preset) {
    case ComparisonPreset::MesAnterior:
        return {monthsBefore(main, 1)};
    case ComparisonPreset::AnoAnterior:
        return {monthsBefore(main, 12)};
    case ComparisonPreset::UltimosMeses: {
        // The main column counts as one of the months, so a count of N within the bounds gives N -
        // 1 periods, newest first. A count outside the bounds is clamped here without an error.
        QList<ComparisonPeriod> columns;
        // Each from the main dates, so that 31/03 gives 28/02 and then 31/01, not 28/01.
        for (int back = 1; back < qBound(MinUltimosMeses, months, MaxComparisonColumns); ++back)
            columns << monthsBefore(main, back);
        return columns;
    }
    // Neither choice yields periods here; custom dates come from the caller.
    case ComparisonPreset::Nenhum:
    case ComparisonPreset::Personalizado:
        break;
    }
    return {};
}

QList<ComparisonPeriod> comparisonColumns(const ComparisonPeriod &main, const QString &comparar,
                                          const QStringList &colunas)
{
    // The preset's columns come first and the typed ones follow in their given order; both may be
    // used together.
    QList<ComparisonPeriod> columns;
    const QString preset = comparar.trimmed();
    if (preset == u"mes-anterior") {
        columns = presetColumns(main, ComparisonPreset::MesAnterior);
    } else if (preset == u"ano-anterior") {
        columns = presetColumns(main, ComparisonPreset::AnoAnterior);
    } else if (preset.startsWith(u"meses:")) {
        bool ok = false;
        // "meses:" is six characters long, so "meses:6" leaves "6". A count out of range is
        // refused at this point, before presetColumns could clamp it.
        const int months = preset.mid(6).toInt(&ok);
        if (!ok || months < MinUltimosMeses || months > MaxComparisonColumns)
            throw UsageError(QStringLiteral("--comparar: \"%1\" (use meses:N, N de %2 a %3)")
                                 .arg(comparar)
                                 .arg(MinUltimosMeses)
                                 .arg(MaxComparisonColumns));
        columns = presetColumns(main, ComparisonPreset::UltimosMeses, months);
    } else if (!preset.isEmpty()) {
        throw UsageError(
            QStringLiteral("--comparar: \"%1\" (use mes-anterior, ano-anterior ou meses:N)")
                .arg(comparar));
    }
    for (const QString &coluna : colunas) {
        const QStringList dates = coluna.split(QLatin1Char(','));
        // The number the user sees for this column: the main one is 1 and those already collected
        // come next. After one preset column, the first typed one is 3.
        const int number = int(columns.size()) + 2;
        ComparisonPeriod period;
        // The order matches the typed INICIO,FIM,BASE.
        db::DayDateTime *targets[] = {&period.dataInicial, &period.dataFinal, &period.dataBase};
        bool ok = dates.size() == 3;
        for (int i = 0; ok && i < 3; ++i) {
            const auto date = db::DayDateTime::fromText(dates.at(i).trimmed());
            // The length of 10 insists on two-digit days and months and a four-digit year:
            // "1/3/2024" has 8 characters and is refused. The loop stops at the first bad date.
            ok = date && dates.at(i).trimmed().size() == 10;
            if (ok)
                *targets[i] = *date;
        }
        if (!ok)
            throw UsageError(QStringLiteral("--coluna: coluna %1: \"%2\" não é INICIO,FIM,BASE "
                                            "(datas DD/MM/AAAA)")
                                 .arg(number)
                                 .arg(coluna));
        columns << period;
    }
    return columns;
}

std::optional<ComparisonProblem> validateComparison(const ComparisonRequest &request,
                                                    db::Database *database)
{
    // The main request gets the full check against the database. The other columns differ from it
    // in their dates alone, so columnsProblem needs no database.
    if (auto problem = validateRequest(request.main, database))
        return ComparisonProblem{0, *problem};
    return columnsProblem(request);
}

std::optional<ComparisonProblem> columnsProblem(const ComparisonRequest &request)
{
    // The count includes the main column. The problem is placed on the first column too many,
    // whose index equals the maximum because indexes start at 0.
    if (request.columnCount() > MaxComparisonColumns) {
        return ComparisonProblem{
            MaxComparisonColumns,
            {RequestProblem::Kind::Warning, RequestField::DataInicial,
             QStringLiteral("ATENÇÃO: Informe no máximo %1 colunas para comparar.")
                 .arg(MaxComparisonColumns)}};
    }
    for (int column = 1; column < request.columnCount(); ++column) {
        if (auto problem = periodProblem(request.others.at(column - 1))) {
            // The shared period checks do not know which column they look at, so its number is put
            // into the message here.
            problem->message = namingColumn(problem->message, column);
            return ComparisonProblem{column, *problem};
        }
    }
    return std::nullopt;
}

// Rounds to the decimals that are printed, so that a variation agrees with the two amounts a
// reader sees. With two decimals, 10.006 and 10.004 become 10.01 and 10.00 and differ by 0.01, not
// 0.002.
std::optional<Decimal> printedAmount(const std::optional<Decimal> &amount)
{
    if (!amount)
        return std::nullopt;
    return amount->rounded(report::AmountDecimals);
}

std::optional<Decimal> variation(const std::optional<Decimal> &main,
                                 const std::optional<Decimal> &other)
{
    // A line missing on one side counts as zero there: no main amount against 80 gives -80.
    // Missing on both sides, it has no variation at all.
    if (!main && !other)
        return std::nullopt;
    return main.value_or(Decimal()) - other.value_or(Decimal());
}

std::optional<Decimal> relative(const std::optional<Decimal> &part,
                                const std::optional<Decimal> &whole)
{
    if (!part || !whole || whole->isZero())
        return std::nullopt;
    // Dividing by the absolute value keeps the sign of the part: going from -200 to -150 is a
    // variation of 50 and gives 0.25, not -0.25. The result is a fraction, not a percentage.
    return part->divided(whole->sign() < 0 ? -*whole : *whole, VariationDecimals);
}

int oldestColumn(const QList<BalanceSheetResult> &columns)
{
    // Here 0 means that no other column has been picked yet, so the main column is returned only
    // when it stands alone. On equal base dates the later column wins, because of the <=.
    int oldest = 0;
    for (int column = 1; column < columns.size(); ++column) {
        if (oldest == 0 ||
            columns.at(column).request.dataBase <= columns.at(oldest).request.dataBase)
            oldest = column;
    }
    return oldest;
}

QList<ComparisonLine> alignColumns(const QList<BalanceSheetResult> &columns)
{
    // Lines keep the order in which they first appear, while the index finds them by key. It holds
    // positions rather than pointers, since the list may move its elements as it grows.
    struct Group
    {
        QList<ComparisonLine> lines;
        QHash<QString, int> index; // key and its repetition → position in lines
    };
    // An ordered map, so the groups come out by ascending code whatever column brought them in
    // first.
    std::map<qlonglong, Group> groups;
    const int count = int(columns.size());
    for (int column = 0; column < count; ++column) {
        const BalanceSheetResult &result = columns.at(column);
        // How many times each key of each group has come so far in this column.
        QHash<QString, int> seen;
        for (qsizetype row = 0; row < result.rowCount(); ++row) {
            const BalanceSheetLine line = result.line(row);
            const qlonglong code = line.group.toLongLong();
            const QString groupKey = QString::number(code) + QLatin1Char('|') + line.chaveLinha;
            // A key that repeats within a group is told apart by its count: the second "A" of a
            // column becomes "A#1" and is matched with the second "A" of the other columns, not
            // the first.
            const int repetition = seen[groupKey]++;
            const QString key = line.chaveLinha + QLatin1Char('#') + QString::number(repetition);
            Group &group = groups[code];
            auto found = group.index.constFind(key);
            int position = 0;
            if (found == group.index.cend()) {
                // The captions come from the first column that has the line. Its amounts are
                // cleared and one empty slot is made per column, so a column without the line
                // stays empty rather than zero. A line first seen in a later column goes to the
                // end of its group.
                ComparisonLine aligned;
                aligned.line = line;
                aligned.line.saldo.reset();
                aligned.line.saldoComputado.reset();
                aligned.saldos.resize(count);
                aligned.saldosComputados.resize(count);
                position = int(group.lines.size());
                group.index.insert(key, position);
                group.lines.append(aligned);
            } else {
                position = *found;
            }
            // Taken after the append above, which could have left an earlier reference dangling.
            ComparisonLine &aligned = group.lines[position];
            aligned.saldos[column] = line.saldo;
            aligned.saldosComputados[column] = line.saldoComputado;
            // The line's own amounts are those of the main column, and stay empty when the main
            // column lacks the line.
            if (column == 0) {
                aligned.line.saldo = line.saldo;
                aligned.line.saldoComputado = line.saldoComputado;
            }
        }
    }
    QList<ComparisonLine> lines;
    const int compared = oldestColumn(columns);
    for (auto &[code, group] : groups) {
        for (ComparisonLine &line : group.lines) {
            // A single column has nothing to be compared with, so both variation fields stay
            // empty.
            if (count > 1) {
                const auto main = printedAmount(line.saldos.constFirst());
                const auto other = printedAmount(line.saldos.at(compared));
                line.variacao = variation(main, other);
                // The base is the older amount: 120 now against 100 then is a variation of 20 and
                // a fraction of 0.2.
                line.variacaoRelativa = relative(line.variacao, other);
            }
            lines.append(std::move(line));
        }
    }
    return lines;
}

QString ComparisonResult::columnCaption(int column) const
{
    return request.columnRequest(column).dataBase.date().toString(QStringLiteral("dd/MM/yyyy"));
}

QStringList comparisonDatasetColumns(const ComparisonResult &result)
{
    // The names must stay in the order in which comparisonDatasetRows fills its values: five for
    // the line, one balance per column, then the two variations.
    QStringList columns{QStringLiteral("CODIGO_GRUPO"), QStringLiteral("DESCRICAO_GRUPO"),
                        QStringLiteral("CODIGO_SUBGRUPO"), QStringLiteral("DESCRICAO_SUBGRUPO"),
                        QStringLiteral("CHAVE_LINHA")};
    for (int column = 0; column < result.columnCount(); ++column)
        columns << QStringLiteral("SALDO ") + result.columnCaption(column);
    return columns << QStringLiteral("VARIACAO") << QStringLiteral("VARIACAO_PCT");
}

QList<QVariantList> comparisonDatasetRows(const ComparisonResult &result)
{
    // Balances go out unrounded and an absent one as a null variant, whereas the variation was
    // worked out from rounded amounts.
    const auto exact = [](const std::optional<Decimal> &value) {
        return value ? decimalVariant(*value) : QVariant();
    };
    QList<QVariantList> rows;
    for (const ComparisonLine &line : result.lines) {
        QVariantList row{line.line.group, line.line.groupCaption, line.line.subgroup,
                         line.line.subgroupCaption, line.line.chaveLinha};
        for (const std::optional<Decimal> &saldo : line.saldos)
            row << exact(saldo);
        row << exact(line.variacao);
        // The stored fraction becomes a percentage here: 0.25 is given as 25.
        row << (line.variacaoRelativa ? decimalVariant(*line.variacaoRelativa * 100) : QVariant());
        rows << row;
    }
    return rows;
}

ComparisonResult runComparisonDataset(db::Database *database, const BalanceSheetParams &main,
                                      const QList<ComparisonPeriod> &others)
{
    ComparisonResult result;
    // The parameters are copied into a request because the column count, the dates of each column
    // and the captions are all read from it.
    result.request.main.empresa = main.codigoEmpresa;
    result.request.main.empresaLocal = main.codigoEmpresaLocal;
    result.request.main.dataInicial = main.dataInicial;
    result.request.main.dataFinal = main.dataFinal;
    result.request.main.dataBase = main.dataBase;
    result.request.main.ocultarSaldoZero = main.ocultarSaldoZero != 0;
    result.request.others = others;
    // Checked before the first query, so a bad column stops the run without touching the database.
    if (const auto problem = columnsProblem(result.request))
        throw ComparisonError(*problem);
    db::Query dataset(database);
    for (int column = 0; column < result.request.columnCount(); ++column) {
        // A fresh copy for each column, so that no dates carry over from the one before.
        BalanceSheetParams params = main;
        const BalanceSheetRequest dates = result.request.columnRequest(column);
        params.dataInicial = dates.dataInicial;
        params.dataFinal = dates.dataFinal;
        params.dataBase = dates.dataBase;
        prepareBalanceSheet(dataset, params);
        dataset.open();
        // Results are appended in column order, which makes the position in this list the column
        // number that alignColumns uses.
        result.columns.append(BalanceSheetResult(dataset.fieldNames(), dataset.rows()));
        // oldestColumn reads the base date from here, so it has to be set before the columns are
        // aligned.
        result.columns.last().request = dates;
        dataset.close();
    }
    result.lines = alignColumns(result.columns);
    return result;
}

} // namespace kavlo::balance_sheet
