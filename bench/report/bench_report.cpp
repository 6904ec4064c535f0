// Balance sheet over 20,000 rows: the engine (layout + PDF) against a plain QPainter loop that
// draws the same strings at the same positions into a QPdfWriter, in one run. Then the exports
// of the laid-out report (XLSX and CSV against its PDF with bookmarks), and the cost of a page
// change in the viewer against one page paint. Last, in a process of its own, the peak memory
// of laying out 100,000 rows.
//
//   bench_report [rows] [repeats]
//   bench_report --memory [rows=100000]

#include "balance_sheet/core/BalanceSheetExport.h"
#include "balance_sheet/core/BalanceSheetLayout.h"
#include "bench/support/balancerows.h"
#include "platform/report/document.h"
#include "platform/report/pdfdevice.h"
#include "platform/report/report.h"
#include "platform/report/units.h"
#include "platform/reportui/pageviewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>
#include <time.h>

using namespace kavlo;

namespace {

// Keeps the fastest run; a slot below 0 has none yet.
void best(qint64 &slot, qint64 value)
{
    slot = slot < 0 ? value : std::min(slot, value);
}

struct PlainText
{
    int page;
    int font;
    QPointF origin; // mm
    QString text;
};

// The floor: every string drawn where the engine put it, with nothing else to do.
void plainLoop(const std::vector<PlainText> &texts, const QList<QFont> &fonts, int pages,
               const QPageLayout &layout, const QString &fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(1200);
    writer.setPageLayout(layout);
    QPainter painter(&writer);
    const qreal scale = report::units::pixelsPerMm(1200);
    int page = 0;
    int font = -1;
    for (const PlainText &t : texts) {
        while (page < t.page) {
            writer.newPage();
            ++page;
        }
        if (t.font != font) {
            painter.setFont(fonts.at(t.font));
            font = t.font;
        }
        painter.drawText(t.origin * scale, t.text);
    }
    while (++page < pages)
        writer.newPage();
}

// CPU time of this process: the machine is shared, and wall time would measure the neighbours.
class CpuTimer
{
public:
    CpuTimer() { restart(); }
    void restart() { m_start = now(); }
    qint64 elapsed() const { return (now() - m_start) / 1000000; }

private:
    static qint64 now()
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    qint64 m_start = 0;
};

long peakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A "Vm…" line of /proc/self/status in MB: VmRSS is resident now, VmHWM its peak so far.
long statusMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong() / 1024;
    }
    return -1;
}

constexpr int MemoryRows = 100000;

// Run in a fresh process, so neither the timed runs nor their freed heap count in its peak.
int measureMemory(QApplication &app, int rowCount)
{
    const long atStart = statusMb("VmRSS");
    // As the module lays out a run: the result's rows, shared with the document.
    const balance_sheet::BalanceSheetResult result = bench::makeBalanceSheetRows(rowCount);
    const long withRows = statusMb("VmRSS");
    const std::unique_ptr<report::RowSource> rows = result.rowSource();
    report::Report *layout = balance_sheet::BalanceSheetLayout::create(&app);
    layout->setDataSource(rows.get());
    balance_sheet::BalanceSheetLayout::apply(*layout, result);
    const report::Document document = layout->generate();
    const long peak = statusMb("VmHWM");
    std::printf("%d rows, %d pages: resident %ld MB at start, %ld MB with the rows; "
                "peak while laying them out %ld MB (goal <= 250)\n",
                rowCount, document.pageCount(), atStart, withRows, peak);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--memory") == 0)
        return measureMemory(app, argc > 2 ? std::max(1, atoi(argv[2])) : MemoryRows);
    const int rowCount = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    const int repeats = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QTemporaryDir dir;

    const balance_sheet::BalanceSheetResult result = bench::makeBalanceSheetRows(rowCount);
    const std::unique_ptr<report::RowSource> rows = result.rowSource();
    report::Report *layout = balance_sheet::BalanceSheetLayout::create(&app);
    layout->setDataSource(rows.get());
    balance_sheet::BalanceSheetLayout::apply(*layout, result);

    // The two sides run back to back, in alternating order, so both see the same machine load.
    report::Document document = layout->generate();
    std::vector<PlainText> texts;
    QList<QFont> fonts;
    for (int page = 0; page < document.pageCount(); ++page) {
        for (const report::Primitive &p : document.primitives(page)) {
            if (p.kind == report::Primitive::Kind::Text) {
                texts.push_back({page, p.font, p.origin, p.text});
                while (fonts.size() <= p.font)
                    fonts.append(document.font(int(fonts.size())));
            }
        }
    }
    auto runEngine = [&](qint64 &laidOut) {
        CpuTimer timer;
        const report::Document fresh = layout->generate();
        laidOut = timer.elapsed();
        report::PdfDevice::write(fresh, dir.filePath(QStringLiteral("engine.pdf")));
        return timer.elapsed();
    };
    auto runPlain = [&] {
        CpuTimer timer;
        plainLoop(texts, fonts, document.pageCount(), document.pageSetup().pageLayout(),
                  dir.filePath(QStringLiteral("plain.pdf")));
        return timer.elapsed();
    };
    auto runPaintOnly = [&] {
        CpuTimer timer;
        report::PdfDevice::write(document, dir.filePath(QStringLiteral("paint.pdf")));
        return timer.elapsed();
    };
    runPlain(); // warms font and glyph caches for both sides
    std::vector<double> ratios;
    qint64 bestLayout = -1, bestEngine = -1, bestPlain = -1;
    long enginePeak = 0;
    for (int run = 0; run < repeats; ++run) {
        qint64 laidOut = 0, engine = 0, plain = 0;
        if (run % 2 == 0) {
            engine = runEngine(laidOut);
            enginePeak = std::max(enginePeak, peakMemoryMb());
            plain = runPlain();
        } else {
            plain = runPlain();
            engine = runEngine(laidOut);
        }
        best(bestLayout, laidOut);
        best(bestEngine, engine);
        best(bestPlain, plain);
        ratios.push_back(double(engine) / double(plain));
        const qint64 paintOnly = runPaintOnly();
        std::printf("run %d: layout %lld ms, layout+PDF %lld ms, plain loop %lld ms, ratio %.2f; "
                    "PDF of the laid-out pages %lld ms\n",
                    run + 1, laidOut, engine, plain, ratios.back(), paintOnly);
    }
    std::sort(ratios.begin(), ratios.end());

    std::printf("\n%d rows, %d pages, %d runs, CPU time\n", rowCount, document.pageCount(),
                repeats);
    std::printf("  engine (layout + PDF): best %lld ms (layout %lld ms)\n", bestEngine, bestLayout);
    std::printf("  plain QPainter loop:   best %lld ms\n", bestPlain);
    std::printf("  ratio, median of runs: %.2f (goal <= 1.5)\n", ratios.at(ratios.size() / 2));
    std::printf("  peak memory after the engine: %ld MB (goal < 150)\n", enginePeak);

    // Exports of the laid-out report: its PDF (pages and bookmarks) against its XLSX and CSV,
    // each read from the report as the preview's "Exportar…" does.
    auto exportTime = [&](auto write) {
        CpuTimer timer;
        write(result);
        return timer.elapsed();
    };
    auto runPdf = [&] {
        return exportTime([&](const balance_sheet::BalanceSheetResult &content) {
            balance_sheet::writeBalanceSheetPdf(document, content,
                                                dir.filePath(QStringLiteral("export.pdf")));
        });
    };
    auto runXlsx = [&] {
        return exportTime([&](const balance_sheet::BalanceSheetResult &content) {
            balance_sheet::writeBalanceSheetXlsx(content,
                                                 dir.filePath(QStringLiteral("export.xlsx")));
        });
    };
    auto runCsv = [&] {
        return exportTime([&](const balance_sheet::BalanceSheetResult &content) {
            balance_sheet::writeBalanceSheetCsv(content,
                                                dir.filePath(QStringLiteral("export.csv")));
        });
    };
    std::vector<double> exportRatios;
    qint64 bestPdf = -1, bestXlsx = -1, bestCsv = -1;
    for (int run = 0; run < repeats; ++run) {
        qint64 pdf = 0, xlsx = 0;
        if (run % 2 == 0) {
            pdf = runPdf();
            xlsx = runXlsx();
        } else {
            xlsx = runXlsx();
            pdf = runPdf();
        }
        const qint64 csv = runCsv();
        best(bestPdf, pdf);
        best(bestXlsx, xlsx);
        best(bestCsv, csv);
        exportRatios.push_back(double(xlsx) / double(pdf));
        std::printf("export run %d: PDF with bookmarks %lld ms, XLSX %lld ms, CSV %lld ms, "
                    "XLSX/PDF %.2f\n",
                    run + 1, pdf, xlsx, csv, exportRatios.back());
    }
    std::sort(exportRatios.begin(), exportRatios.end());
    std::printf("\nexports of the laid-out report, CPU time, best of %d:\n", repeats);
    std::printf("  PDF with bookmarks %lld ms, XLSX %lld ms, CSV %lld ms\n", bestPdf, bestXlsx,
                bestCsv);
    std::printf("  XLSX/PDF, median of runs: %.2f (goal <= 1.5)\n",
                exportRatios.at(exportRatios.size() / 2));

    // Viewer: a page change repaints one page and lays nothing out again.
    report::PageViewer viewer;
    viewer.resize(1000, 700);
    viewer.show();
    viewer.setDocument(document);
    viewer.setZoomPercentage(100);
    const int pages = std::min(document.pageCount(), 200);
    QElapsedTimer timer;
    timer.start();
    for (int page = 2; page <= pages; ++page)
        viewer.gotoPage(page);
    const double perChange = double(timer.nsecsElapsed()) / 1e6 / (pages - 1);

    QImage image(viewer.pageImage().size(), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(viewer.pageImage().dotsPerMeterX());
    image.setDotsPerMeterY(viewer.pageImage().dotsPerMeterY());
    timer.restart();
    for (int page = 1; page < pages; ++page) {
        image.fill(Qt::white);
        QPainter painter(&image);
        document.paintPage(page, painter);
    }
    const double perPaint = double(timer.nsecsElapsed()) / 1e6 / (pages - 1);
    std::printf("\nviewer at 100%% over %d pages:\n", pages);
    std::printf("  page change: %.2f ms; one page paint: %.2f ms; a new layout: %lld ms\n",
                perChange, perPaint, bestLayout);

    std::printf("\npeak resident memory, VmHWM of a process of its own:\n  ");
    std::fflush(stdout);
    QProcess memory;
    memory.setProcessChannelMode(QProcess::ForwardedChannels);
    memory.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--memory"), QString::number(MemoryRows)});
    memory.waitForFinished(-1);
    return memory.exitCode();
}
