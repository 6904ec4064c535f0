// bench_screen: the balance sheet screen's preview, from the click on "&Visualiza" to the first
// page painted in the preview window, against its floor: opening the dataset alone, laying
// the report out and drawing its first page at the preview's size, with nothing else around
// them. The two alternate on the same connection.
//
//   bench_screen --db LOCATION [--runs N]      (LOCATION: sqlite:DIR or a PostgreSQL URL)
//   valgrind --tool=callgrind --instr-atstart=no bench_screen --db LOCATION --count SIDE
// With --count screen or --count floor, callgrind counts the instructions of that side's
// measured runs only, in every thread (the screen opens its dataset on a thread of its own),
// warm-ups and the other side left out: a figure the neighbours' load does not move.
// With --only screen or --only floor, the measured runs are that side's alone, for a sampling
// profiler (perf) to compare the two sides' profiles.
#include "balance_sheet/core/BalanceSheetLayout.h"
#include "balance_sheet/core/BalanceSheetStatement.h"
#include "balance_sheet/screens/U_RBalancoPatrimonialFinanceiro.h"
#include "bench/support/median.h"
#include "module/Library.h"
#include "module/U_Datamodule_Library.h"
#include "platform/db/connectionlocation.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/reportdata/queryreportrows.h"
#include "platform/reportui/pageviewer.h"
#include "platform/ui/busyrun.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/lookupcombo.h"
#include "printing/U_Preview.h"
#include "suite/sqlite/suiteconnections.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION                                                            \
    do {                                                                                           \
    } while (false)
#define CALLGRIND_STOP_INSTRUMENTATION                                                             \
    do {                                                                                           \
    } while (false)
#endif

using namespace kavlo;

using kavlo::bench::median;

namespace {

const QString Inicio = QStringLiteral("01/01/2026");
const QString Fim = QStringLiteral("31/12/2026");

// The process's CPU time: on a shared machine the wall clock also measures the neighbours.
qint64 cpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Stamps the end of the first paint of the preview's page, then closes the preview.
class FirstPaint : public QObject
{
public:
    QElapsedTimer clock;
    qint64 paintedAt = -1;
    qint64 cpuAtStart = 0;
    qint64 cpuAtPaint = 0;
    int pages = 0;
    QImage page;          // as the preview drew it: the floor draws the same
    bool counted = false; // callgrind counts from the click to the paint

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Under callgrind the statement outlasts the second the screen waits before it shows
        // its progress window, which it never shows on this book at full speed; its frames
        // would be counted as the screen's work. It is hidden as it shows (built, still counted).
        if (counted && event->type() == QEvent::Show &&
            watched->objectName() == QLatin1String(ui::BusyWindowName)) {
            static_cast<QWidget *>(watched)->hide();
            return true;
        }
        if (paintedAt >= 0 || event->type() != QEvent::Paint || !F_Preview ||
            !F_Preview->Executed || watched != F_Preview->ppViewer1->widget())
            return false;
        // The page is on screen once the canvas has handled this very paint.
        watched->event(event);
        paintedAt = clock.nsecsElapsed();
        cpuAtPaint = cpuNs();
        if (counted)
            CALLGRIND_STOP_INSTRUMENTATION;
        pages = F_Preview->ppViewer1->pageCount();
        page = F_Preview->ppViewer1->pageImage();
        QTimer::singleShot(0, F_Preview.data(), [] { F_Preview->close(); });
        return true;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    suite::installSqliteRoutines();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(
        {{QStringLiteral("db"), QStringLiteral("Suite database."), QStringLiteral("LOCATION")},
         {QStringLiteral("runs"), QStringLiteral("Runs of each side."), QStringLiteral("N"),
          QStringLiteral("7")},
         {QStringLiteral("count"),
          QStringLiteral("The side whose measured runs callgrind counts: screen or floor."),
          QStringLiteral("SIDE")},
         {QStringLiteral("only"), QStringLiteral("Measure this side alone: screen or floor."),
          QStringLiteral("SIDE")}});
    parser.process(app);
    QTextStream out(stdout);
    const QString connection = QStringLiteral("bench-host");
    db::openConnection(db::ConnectionLocation::parse(parser.value(QStringLiteral("db"))),
                       connection);

    module::StartUp();
    module::DBSync(connection.toUtf8().constData());
    module::DataModule_Library->SetEmpresa(1);
    module::Ex_F_RBalancoPatrimonialFinanceiro(false);
    auto *screen = qobject_cast<TF_RBalancoPatrimonialFinanceiro *>(
        module::F_RBalancoPatrimonialFinanceiro.data());
    if (!screen || !QTest::qWaitForWindowExposed(screen)) {
        QTextStream(stderr) << "bench_screen: the report screen did not show\n";
        return 1;
    }
    if (screen->cbxEmpresa->keyValue().toInt() != 1) {
        QTextStream(stderr) << "bench_screen: the database user may not see company 1\n";
        return 1;
    }
    screen->Edt_DataInicio->setText(Inicio);
    screen->Edt_DataFim->setText(Fim);
    screen->Edt_DataBase->setText(Fim);
    screen->MAlmoxarifado->setPlainText(QStringLiteral("4"));

    const QString counted = parser.value(QStringLiteral("count"));
    const QString only = parser.value(QStringLiteral("only"));
    for (const QString &side : {counted, only}) {
        if (!side.isEmpty() && side != u"screen" && side != u"floor") {
            QTextStream(stderr) << "bench_screen: --count and --only take screen or floor\n";
            return 2;
        }
    }
    bool measuring = false; // past the warm-up
    FirstPaint firstPaint;
    qApp->installEventFilter(&firstPaint);
    // Each side gives its wall and CPU milliseconds.
    auto screenRun = [&] {
        firstPaint.paintedAt = -1;
        firstPaint.counted = measuring && counted == u"screen";
        firstPaint.clock.start();
        firstPaint.cpuAtStart = cpuNs();
        if (firstPaint.counted)
            CALLGRIND_START_INSTRUMENTATION;
        QTest::mouseClick(screen->B_Visualiza, Qt::LeftButton);
        // Returns once the preview is closed; the preview goes with the next event loop turn.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (firstPaint.paintedAt < 0) {
            QTextStream(stderr) << "bench_screen: the preview never painted a page\n";
            std::exit(1);
        }
        return std::pair(firstPaint.paintedAt / 1e6,
                         (firstPaint.cpuAtPaint - firstPaint.cpuAtStart) / 1e6);
    };
    int floorPages = 0;
    auto floorRun = [&] {
        QElapsedTimer clock;
        clock.start();
        const qint64 cpuAtStart = cpuNs();
        const bool count = measuring && counted == u"floor";
        if (count)
            CALLGRIND_START_INSTRUMENTATION;
        db::Query query(module::DataModule_Library->Database1);
        balance_sheet::BalanceSheetParams params;
        params.codigoEmpresa = 1;
        params.dataInicial = *db::DayDateTime::fromText(Inicio);
        params.dataFinal = *db::DayDateTime::fromText(Fim);
        params.dataBase = params.dataFinal;
        params.ocultarSaldoZero = 1;
        balance_sheet::prepareBalanceSheet(query, params);
        query.open();
        reportdata::QueryReportRows rows(&query);
        std::unique_ptr<report::Report> layout(balance_sheet::BalanceSheetLayout::create());
        layout->setDataSource(&rows);
        const report::Document document = layout->generate();
        floorPages = document.pageCount();
        QImage image(firstPaint.page.size(), firstPaint.page.format());
        image.setDotsPerMeterX(firstPaint.page.dotsPerMeterX());
        image.setDotsPerMeterY(firstPaint.page.dotsPerMeterY());
        image.fill(Qt::white);
        QPainter painter(&image);
        document.paintPage(0, painter);
        painter.end();
        if (count)
            CALLGRIND_STOP_INSTRUMENTATION;
        return std::pair(clock.nsecsElapsed() / 1e6, (cpuNs() - cpuAtStart) / 1e6);
    };

    // One of each to warm the caches, then alternating.
    screenRun();
    floorRun();
    measuring = true;
    const int runs = parser.value(QStringLiteral("runs")).toInt();
    QList<double> screenTimes, floorTimes, ratios, screenCpu, floorCpu, cpuRatios;
    for (int i = 0; i < runs; ++i) {
        const bool screenFirst = only.isEmpty() ? i % 2 == 0 : only == u"screen";
        const auto a = screenFirst ? screenRun() : floorRun();
        const auto b = only.isEmpty() ? (screenFirst ? floorRun() : screenRun()) : a;
        const auto [s, sCpu] = screenFirst ? a : b;
        const auto [f, fCpu] = screenFirst ? b : a;
        screenTimes << s;
        floorTimes << f;
        ratios << s / f;
        screenCpu << sCpu;
        floorCpu << fCpu;
        cpuRatios << sCpu / fCpu;
        out << QStringLiteral("run %1: click to first page %2 ms (CPU %3), dataset + first page "
                              "%4 ms (CPU %5), ratio %6 (CPU %7)\n")
                   .arg(i + 1)
                   .arg(s, 0, 'f', 1)
                   .arg(sCpu, 0, 'f', 1)
                   .arg(f, 0, 'f', 1)
                   .arg(fCpu, 0, 'f', 1)
                   .arg(s / f, 0, 'f', 3)
                   .arg(sCpu / fCpu, 0, 'f', 3);
        out.flush();
    }
    out << QStringLiteral("rows %1, pages %2 (preview) / %3 (floor)\n")
               .arg(screen->Qr_Relatorio->recordCount())
               .arg(firstPaint.pages)
               .arg(floorPages);
    out << QStringLiteral("median: click to first page %1 ms, dataset + first page %2 ms, "
                          "median ratio %3\n")
               .arg(median(screenTimes), 0, 'f', 1)
               .arg(median(floorTimes), 0, 'f', 1)
               .arg(median(ratios), 0, 'f', 3);
    out << QStringLiteral("median CPU: click to first page %1 ms, dataset + first page %2 ms, "
                          "median ratio %3\n")
               .arg(median(screenCpu), 0, 'f', 1)
               .arg(median(floorCpu), 0, 'f', 1)
               .arg(median(cpuRatios), 0, 'f', 3);
    out.flush();
    module::LibExit();
    return 0;
}
