// Opening the balance sheet dataset through the module's database layer, timed.
//
//   bench-dataset --db LOCATION [--runs N]
//   bench-dataset --compare --db LOCATION [--runs N]
//   bench-dataset --literal-sql DIALECT [--folder DIR] [--group FILE]...
// The first prints one line: the median wall and CPU milliseconds of Query::open (execute and
// fetch every row), the row count and the location. The second runs the statement as it was
// before each group's rules were written once (the baseline, its files kept in baseline/)
// and the statement as it is, alternating, on the same book; it prints both
// medians, their ratio, whether the rows are identical, and per group the suite routine calls
// of each against the rows the group reads. The third prints the statement with the same
// parameter values written in, for the databases' own shells; run.sh compares. With --folder,
// the statement assembled from the files of DIR (a former version of sql/) instead; with
// --group, only the branches of those group files (102_clientes.sql...), to time one group.
#include "balance_sheet/core/BalanceSheetStatement.h"
#include "bench/support/median.h"
#include "platform/db/connectionlocation.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/sqlscanner.h"
#include "platform/decimal/decimalvariant.h"
#include "suite/sqlite/suiteconnections.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <map>

using namespace kavlo;

using kavlo::bench::median;

namespace {

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// The statement's files as they were before each group's rules were written once.
const QString baselineFolder = QStringLiteral(":/bench/baseline/");

balance_sheet::BalanceSheetParams benchParams()
{
    balance_sheet::BalanceSheetParams params;
    params.codigoEmpresa = 1;
    params.dataInicial = *db::DayDateTime::fromText(QStringLiteral("01/01/2026"));
    params.dataFinal = *db::DayDateTime::fromText(QStringLiteral("31/12/2026"));
    params.dataBase = params.dataFinal;
    return params;
}

struct Timed
{
    double wallMs = 0;
    double cpuMs = 0;
    QStringList rows; // every field as text, numbers as their exact decimal
};

Timed openTimed(db::Database &database, const QStringList &sql)
{
    db::Query query(&database);
    balance_sheet::prepareBalanceSheet(query, benchParams());
    query.setSql(sql);
    const qint64 w0 = QDateTime::currentMSecsSinceEpoch();
    const double c0 = cpuMs();
    query.open();
    const double c1 = cpuMs();
    const qint64 w1 = QDateTime::currentMSecsSinceEpoch();
    Timed timed{double(w1 - w0), c1 - c0, {}};
    for (query.first(); !query.eof(); query.next()) {
        QStringList fields;
        for (const QString &name : query.fieldNames()) {
            const QVariant value = query.value(name);
            const QString exact = decimalText(value);
            fields << (value.isNull()    ? QStringLiteral("~")
                       : exact.isEmpty() ? value.toString()
                                         : exact);
        }
        timed.rows << fields.join(QLatin1Char('|'));
    }
    return timed;
}

// Calls of each suite routine made by one run of `sql`, by routine name.
std::map<QString, qint64> routineCalls(db::Database &database, const QStringList &sql)
{
    QSqlDatabase connection = database.connection();
    const bool sqlite = database.dialect() == db::Dialect::Sqlite;
    auto counts = [&] {
        std::map<QString, qint64> out;
        QSqlQuery q(connection);
        if (sqlite) {
            for (const QString &routine : db::suiteRoutines()) {
                const QString name = db::routineName(routine, db::Dialect::Sqlite);
                q.exec(QStringLiteral("SELECT kavlo__routine_calls('%1')").arg(name));
                if (q.next() && q.value(0).toLongLong() > 0)
                    out[name] = q.value(0).toLongLong();
            }
        } else if (q.exec(QStringLiteral("SELECT schemaname || '.' || funcname, calls FROM "
                                         "pg_stat_xact_user_functions"))) {
            while (q.next())
                out[q.value(0).toString()] = q.value(1).toLongLong();
        }
        return out;
    };
    if (!sqlite) {
        QSqlQuery q(connection);
        q.exec(QStringLiteral("SET track_functions = 'all'"));
        connection.transaction(); // the transaction's own function counts
    }
    const auto before = counts();
    openTimed(database, sql);
    auto after = counts();
    if (!sqlite)
        connection.rollback();
    for (auto &[name, calls] : after)
        calls -= before.count(name) ? before.at(name) : 0;
    return after;
}

qint64 total(const std::map<QString, qint64> &calls)
{
    qint64 sum = 0;
    for (const auto &[name, count] : calls)
        sum += count;
    return sum;
}

void compare(db::Database &database, int runs, QTextStream &out)
{
    const QStringList baselineSql = balance_sheet::balanceSheetSql({}, baselineFolder);
    const QStringList improvedSql = balance_sheet::balanceSheetSql();
    QList<double> baselineMs;
    QList<double> improvedMs;
    QList<double> ratios;
    bool identical = true;
    qsizetype rows = 0;
    for (int i = 0; i <= runs; ++i) {
        // Alternating which goes first, so the machine's drifts fall on both alike.
        const bool baselineFirst = i % 2 == 0;
        const Timed a = openTimed(database, baselineFirst ? baselineSql : improvedSql);
        const Timed b = openTimed(database, baselineFirst ? improvedSql : baselineSql);
        const Timed &base = baselineFirst ? a : b;
        const Timed &improved = baselineFirst ? b : a;
        identical = identical && base.rows == improved.rows;
        rows = improved.rows.size();
        if (i == 0)
            continue; // warms the caches, as a user's second preview would
        baselineMs << base.wallMs;
        improvedMs << improved.wallMs;
        ratios << improved.wallMs / std::max(1.0, base.wallMs);
    }
    out << QStringLiteral("compare baseline_ms=%1 improved_ms=%2 ratio=%3 rows=%4 identical=%5")
               .arg(median(baselineMs), 0, 'f', 1)
               .arg(median(improvedMs), 0, 'f', 1)
               .arg(median(ratios), 0, 'f', 3)
               .arg(rows)
               .arg(identical ? QStringLiteral("yes") : QStringLiteral("NO"))
        << Qt::endl;
    for (const QString &file : balance_sheet::balanceSheetGroupFiles()) {
        const auto before =
            routineCalls(database, balance_sheet::balanceSheetSql({file}, baselineFolder));
        const auto after =
            routineCalls(database, balance_sheet::balanceSheetSql({file}, QString()));
        QStringList detail;
        for (const auto &[name, count] : after) {
            const qint64 base = before.count(name) ? before.at(name) : 0;
            if (count != 0 || base != 0)
                detail << QStringLiteral("%1=%2/%3").arg(name).arg(base).arg(count);
        }
        out << QStringLiteral("calls %1 baseline=%2 improved=%3 %4")
                   .arg(file, -28)
                   .arg(total(before))
                   .arg(total(after))
                   .arg(detail.join(QLatin1Char(' ')))
            << Qt::endl;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    kavlo::suite::installSqliteRoutines();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Suite database."),
                                      QStringLiteral("LOCATION"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs."),
                                        QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption compareOption(QStringLiteral("compare"),
                                           QStringLiteral("Baseline against the statement."));
    const QCommandLineOption literalOption(QStringLiteral("literal-sql"),
                                           QStringLiteral("Print the statement."),
                                           QStringLiteral("DIALECT"));
    const QCommandLineOption folderOption(QStringLiteral("folder"),
                                          QStringLiteral("Statement files (with --literal-sql)."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption groupOption(
        QStringLiteral("group"), QStringLiteral("Only this group file (with --literal-sql)."),
        QStringLiteral("FILE"));
    parser.addOptions(
        {dbOption, runsOption, compareOption, literalOption, folderOption, groupOption});
    parser.addHelpOption();
    parser.process(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        if (parser.isSet(literalOption)) {
            const db::Dialect dialect = db::dialectFromName(parser.value(literalOption));
            const bool pg = dialect == db::Dialect::PostgreSql;
            const QHash<QString, QString> values = {
                {QStringLiteral("codigo_empresa"),
                 pg ? QStringLiteral("CAST(1 AS numeric)") : QStringLiteral("1.0")},
                {QStringLiteral("codigo_empresa_local"),
                 pg ? QStringLiteral("CAST(0 AS numeric)") : QStringLiteral("0.0")},
                {QStringLiteral("data_inicial"),
                 pg ? QStringLiteral("CAST('2026-01-01' AS timestamp)")
                    : QStringLiteral("'2026-01-01'")},
                {QStringLiteral("data_final"),
                 pg ? QStringLiteral("CAST('2026-12-31' AS timestamp)")
                    : QStringLiteral("'2026-12-31'")},
                {QStringLiteral("data_base"), pg ? QStringLiteral("CAST('2026-12-31' AS timestamp)")
                                                 : QStringLiteral("'2026-12-31'")},
                {QStringLiteral("ocultar_saldo_zero"),
                 pg ? QStringLiteral("CAST(0 AS integer)") : QStringLiteral("0")},
            };
            const QString folder = parser.value(folderOption);
            const QStringList files = parser.values(groupOption);
            const QString sql = db::stripComments(db::renderSql(
                balance_sheet::balanceSheetSql(files, folder.isEmpty() ? folder : folder + u'/')
                    .join(u'\n'),
                dialect));
            QString literal;
            qsizetype copied = 0;
            for (const db::SqlParameter &p : db::findParameters(sql)) {
                literal += sql.mid(copied, p.position - copied) + values.value(p.name.toLower());
                copied = p.position + p.length;
            }
            out << literal << sql.mid(copied) << ";" << Qt::endl;
            return 0;
        }
        db::openConnection(db::ConnectionLocation::parse(parser.value(dbOption)),
                           QStringLiteral("bench"));
        db::Database database(QStringLiteral("Data_Base"));
        database.adoptHandle(QStringLiteral("bench"));
        if (parser.isSet(compareOption)) {
            compare(database, std::max(1, parser.value(runsOption).toInt()), out);
            return 0;
        }
        const balance_sheet::BalanceSheetParams params = benchParams();
        QList<double> wall;
        QList<double> cpu;
        int rows = 0;
        const int runs = std::max(1, parser.value(runsOption).toInt());
        for (int i = 0; i <= runs; ++i) {
            db::Query query(&database);
            balance_sheet::prepareBalanceSheet(query, params);
            const qint64 w0 = QDateTime::currentMSecsSinceEpoch();
            const double c0 = cpuMs();
            query.open();
            const double c1 = cpuMs();
            const qint64 w1 = QDateTime::currentMSecsSinceEpoch();
            rows = query.recordCount();
            if (i == 0)
                continue; // the first run warms the caches, as a user's second preview would
            wall << double(w1 - w0);
            cpu << c1 - c0;
        }
        out << QStringLiteral("module wall_ms=%1 cpu_ms=%2 rows=%3 db=%4")
                   .arg(median(wall), 0, 'f', 1)
                   .arg(median(cpu), 0, 'f', 1)
                   .arg(rows)
                   .arg(parser.value(dbOption))
            << Qt::endl;
    } catch (const std::exception &e) {
        err << "bench-dataset: " << e.what() << Qt::endl;
        return 1;
    }
    return 0;
}
