// Opening the balance sheet dataset through the module's database layer, timed.
//
//   bench-dataset --db LOCATION [--runs N]
//   bench-dataset --literal-sql DIALECT
// The first prints one line: the median wall and CPU milliseconds of Query::open (execute and
// fetch every row), the row count and the location. The second prints the same statement
// with the same parameter values written in, for the databases' own shells; run.sh compares.
#include "balance_sheet/BalanceSheetStatement.h"
#include "platform/db/connectionlocation.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/sqlscanner.h"
#include "suite/sqlite/suiteconnections.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

#include <algorithm>
#include <ctime>

using namespace kavlo;

namespace {

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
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
    const QCommandLineOption literalOption(QStringLiteral("literal-sql"),
                                           QStringLiteral("Print the statement."),
                                           QStringLiteral("DIALECT"));
    parser.addOptions({dbOption, runsOption, literalOption});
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
            const QString sql = db::stripComments(balance_sheet::balanceSheetSql(dialect));
            QString literal;
            qsizetype copied = 0;
            for (const db::SqlParameter &p : db::findParameters(sql)) {
                literal += sql.mid(copied, p.position - copied) + values.value(p.name.toLower());
                copied = p.position + p.length;
            }
            out << literal << sql.mid(copied) << ";" << Qt::endl;
            return 0;
        }
        db::openConnection(db::ConnectionSpec::parse(parser.value(dbOption)),
                           QStringLiteral("bench"));
        db::Database database(QStringLiteral("Data_Base"));
        database.adoptHandle(QStringLiteral("bench"));
        balance_sheet::BalanceSheetParams params;
        params.codigoEmpresa = 1;
        params.dataInicial = *db::DayDateTime::fromText(QStringLiteral("01/01/2026"));
        params.dataFinal = *db::DayDateTime::fromText(QStringLiteral("31/12/2026"));
        params.dataBase = params.dataFinal;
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
