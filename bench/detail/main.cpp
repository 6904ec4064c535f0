// Opening the list of records behind a balance sheet line, against that line's group alone in
// the balance sheet statement, on the same book and parameters, alternating.
//
//   bench-detail --db LOCATION [--runs N]
// Company 1, 01/01/2026 to 31/12/2026, base date 31/12/2026. The line measured is the one with
// the most records. Prints the line, its record count, the medians (wall milliseconds of
// Query::open: execute and fetch every row) of the group, of the list as the preview opens it
// (by the line's key), of that list counted in the database (no rows carried over) and of the
// list by the line's number (as kavlo-dataset --detalhe reads it), of the records window opened
// on the line and shown (offscreen unless QT_QPA_PLATFORM says otherwise), and the ratios list /
// group and window / group.
#include "balance_sheet/core/BalanceSheetDetail.h"
#include "balance_sheet/core/BalanceSheetStatement.h"
#include "balance_sheet/screens/U_DetalheBalanco.h"
#include "bench/support/book.h"
#include "bench/support/median.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "suite/sqlite/suiteconnections.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <map>

using namespace kavlo;

using kavlo::bench::median;

namespace {

template <class Prepare> double openMs(db::Database &database, Prepare prepare)
{
    db::Query query(&database);
    prepare(query);
    QElapsedTimer timer;
    timer.start();
    query.open();
    return double(timer.nsecsElapsed()) / 1e6;
}

QString groupFile(int grupo)
{
    for (const QString &file : balance_sheet::balanceSheetGroupFiles()) {
        if (file.startsWith(QString::number(grupo) + QLatin1Char('_')))
            return file;
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    kavlo::suite::installSqliteRoutines();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Suite database."),
                                      QStringLiteral("LOCATION"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs."),
                                        QStringLiteral("N"), QStringLiteral("5"));
    parser.addOptions({dbOption, runsOption});
    parser.addHelpOption();
    parser.process(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        const std::unique_ptr<db::Database> book = bench::openBook(parser.value(dbOption));
        db::Database &database = *book;
        balance_sheet::BalanceSheetParams params;
        params.codigoEmpresa = 1;
        params.dataInicial = *db::DayDateTime::fromText(QStringLiteral("01/01/2026"));
        params.dataFinal = *db::DayDateTime::fromText(QStringLiteral("31/12/2026"));
        params.dataBase = params.dataFinal;

        // The line with the most records.
        int grupo = 0;
        int linha = 0;
        qsizetype records = -1;
        for (int candidate : balance_sheet::detailGroups()) {
            const balance_sheet::DetailListing whole =
                balance_sheet::loadBalanceSheetDetail(&database, params, candidate, 0);
            std::map<int, qsizetype> perLine;
            for (int n : whole.lines)
                ++perLine[n];
            for (const auto &[n, count] : perLine) {
                if (count > records) {
                    grupo = candidate;
                    linha = n;
                    records = count;
                }
            }
        }
        const QStringList groupAlone =
            balance_sheet::balanceSheetSql({groupFile(grupo)}, QString());
        const auto group = [&](db::Query &query) {
            query.setSql(groupAlone);
            balance_sheet::bindBalanceSheetParams(query, params);
        };
        // The key the preview finds on the printed line.
        QString chave;
        {
            db::Query lines(&database);
            group(lines);
            lines.open();
            for (lines.first(); !lines.eof(); lines.next()) {
                if (lines.field(QStringLiteral("ROWCONTROL_NUM")).asInteger() == linha)
                    chave = lines.field(QStringLiteral("CHAVE_LINHA")).asString();
            }
        }
        const auto list = [&](db::Query &query) {
            balance_sheet::prepareBalanceSheetLineDetail(query, params, grupo, chave);
        };
        const auto byNumber = [&](db::Query &query) {
            balance_sheet::prepareBalanceSheetDetail(query, params, grupo, linha);
        };
        // The same list counted by the database: its work without carrying the rows over.
        const QStringList counted = QStringList{QStringLiteral("SELECT COUNT(*) AS n FROM (")} +
                                    balance_sheet::balanceSheetLineDetailSql(grupo) +
                                    QStringList{QStringLiteral(") x")};
        const auto count = [&](db::Query &query) {
            query.setSql(counted);
            balance_sheet::bindBalanceSheetParams(query, params);
            query.setString(QStringLiteral("chave_linha"), chave);
        };
        QList<double> groupMs;
        QList<double> listMs;
        QList<double> countMs;
        QList<double> byNumberMs;
        QList<double> windowMs;
        QList<double> windowRatios;
        DetalheBalancoPedido pedido;
        pedido.params = params;
        pedido.codigoGrupo = grupo;
        pedido.chaveLinha = chave;
        pedido.titulo = QStringLiteral("%1:%2").arg(grupo).arg(linha);
        // What the user waits for after the double click: the records read, the window made
        // and painted.
        const auto window = [&] {
            QElapsedTimer timer;
            timer.start();
            TF_DetalheBalanco detalhe(pedido, balance_sheet::loadDetail(&database, pedido));
            detalhe.show();
            QCoreApplication::processEvents();
            return double(timer.nsecsElapsed()) / 1e6;
        };
        window();
        QList<double> ratios;
        const int runs = std::max(1, parser.value(runsOption).toInt());
        openMs(database, group); // warm the caches, as the preview before the click did
        openMs(database, list);
        for (int i = 0; i < runs; ++i) {
            const double g = openMs(database, group);
            const double l = openMs(database, list);
            groupMs << g;
            listMs << l;
            countMs << openMs(database, count);
            byNumberMs << openMs(database, byNumber);
            windowMs << window();
            windowRatios << windowMs.constLast() / g;
            ratios << l / g;
        }
        out << QStringLiteral("line=%1:%2 key=%3 records=%4 group_ms=%5 list_ms=%6 "
                              "list_counted_ms=%7 list_by_number_ms=%8 window_ms=%9 ratio=%10 "
                              "window_ratio=%11 db=%12")
                   .arg(grupo)
                   .arg(linha)
                   .arg(chave)
                   .arg(records)
                   .arg(median(groupMs), 0, 'f', 1)
                   .arg(median(listMs), 0, 'f', 1)
                   .arg(median(countMs), 0, 'f', 1)
                   .arg(median(byNumberMs), 0, 'f', 1)
                   .arg(median(windowMs), 0, 'f', 1)
                   .arg(median(ratios), 0, 'f', 2)
                   .arg(median(windowRatios), 0, 'f', 2)
                   .arg(parser.value(dbOption))
            << Qt::endl;
    } catch (const std::exception &e) {
        err << "bench-detail: " << e.what() << Qt::endl;
        return 1;
    }
    return 0;
}
