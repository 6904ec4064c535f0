// Writing the warehouse list (the session's list 1) for a long list of codes: the list as a run
// writes it, in one transaction, against the same rows written one statement and one commit
// each, as runs did before; alternating, on the same connection.
//
//   bench-warehouse-list --db LOCATION [--codes N] [--runs N]
// Prints the medians (wall milliseconds) of both and the ratio per-row / one transaction.
#include "balance_sheet/core/BalanceSheetRun.h"
#include "bench/support/book.h"
#include "bench/support/median.h"
#include "platform/db/database.h"
#include "routines/RotinasBanco.h"
#include "suite/sqlite/suiteconnections.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

using namespace kavlo;

using kavlo::bench::median;

int main(int argc, char *argv[])
{
    kavlo::suite::installSqliteRoutines();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Suite database."),
                                      QStringLiteral("LOCATION"));
    const QCommandLineOption codesOption(QStringLiteral("codes"), QStringLiteral("Codes."),
                                         QStringLiteral("N"), QStringLiteral("3300"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs."),
                                        QStringLiteral("N"), QStringLiteral("5"));
    parser.addOptions({dbOption, codesOption, runsOption});
    parser.addHelpOption();
    parser.process(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        // Held for the run: the module's list routines write through the book it took over.
        const std::unique_ptr<db::Database> book = bench::openBook(parser.value(dbOption));
        balance_sheet::BalanceSheetRequest request;
        for (int code = 1; code <= parser.value(codesOption).toInt(); ++code)
            request.almoxarifados << QString::number(code);
        const QList<int> codes = balance_sheet::warehouseCodes(request);

        QList<double> together;
        QList<double> perRow;
        for (int run = 0; run < parser.value(runsOption).toInt(); ++run) {
            QElapsedTimer timer;
            timer.start();
            balance_sheet::writeWarehouseList(request);
            together << double(timer.nsecsElapsed()) / 1e6;
            timer.restart();
            module::ExcluiClausulaIn(1);
            for (const int code : codes)
                module::InsereClausulaIn(1, code);
            perRow << double(timer.nsecsElapsed()) / 1e6;
        }
        module::ExcluiClausulaIn(1);
        out << "codes " << codes.size() << ", runs " << together.size() << "\n"
            << "one transaction (median ms) " << median(together) << "\n"
            << "one commit per row (median ms) " << median(perRow) << "\n"
            << "ratio per row / one transaction " << median(perRow) / median(together) << "\n";
    } catch (const std::exception &e) {
        err << e.what() << "\n";
        return 1;
    }
    return 0;
}
