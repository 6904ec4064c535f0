// The preview window over the 20,000-row balance sheet: the cost of turning a page and of
// changing the zoom, each repainted on screen, against one frame (16 ms). The report is laid
// out once, when the page box is first entered; neither operation lays it out again.
//
//   bench_preview [rows] [page changes]

#include "balance_sheet/core/BalanceSheetLayout.h"
#include "bench/support/balancerows.h"
#include "platform/report/report.h"
#include "platform/reportui/pageviewer.h"
#include "printing/NumEdit.h"
#include "printing/U_Preview.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kavlo;

namespace {

struct Figures
{
    double median = 0;
    double p95 = 0;
    double worst = 0;
};

// Wall time of each operation, the window repainted before the clock stops. Unless told
// otherwise, one unmeasured run first, so a series does not pay for the caches of the zoom
// before it.
Figures measure(QWidget &window, int times, const std::function<void(int)> &operation,
                bool warmUp = true)
{
    if (warmUp) {
        operation(times);
        window.repaint();
    }
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < times; ++i) {
        timer.start();
        operation(i);
        window.repaint();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.at(ms.size() / 2), ms.at(std::min(ms.size() - 1, ms.size() * 95 / 100)), ms.back()};
}

void print(const char *what, const Figures &f, int times)
{
    std::printf("  %-34s median %6.2f ms, 95th %6.2f ms, worst %6.2f ms (%d times)\n", what,
                f.median, f.p95, f.worst, times);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rowCount = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    const int changes = argc > 2 ? std::max(2, atoi(argv[2])) : 200;

    const balance_sheet::BalanceSheetResult result = bench::makeBalanceSheetRows(rowCount);
    const std::unique_ptr<report::RowSource> rows = result.rowSource();
    report::Report *layout = balance_sheet::BalanceSheetLayout::create(&app);
    layout->setDataSource(rows.get());
    balance_sheet::BalanceSheetLayout::apply(*layout, result);
    int generations = 0;
    layout->setBeforePrint([&] { ++generations; });

    TF_Preview window;
    window.ppViewer1->setReport(layout);
    window.resize(1280, 1024);
    QElapsedTimer timer;
    timer.start();
    window.show(); // entering the page box generates the report
    window.activateWindow();
    const double generation = double(timer.nsecsElapsed()) / 1e6;
    QCoreApplication::processEvents();
    const int pages = window.ppViewer1->pageCount();
    if (generations != 1 || pages < 2) {
        std::fprintf(stderr, "bench_preview: the report was not generated on showing\n");
        return 1;
    }
    std::printf("%d rows, %d pages; showing the window laid the report out in %.0f ms\n", rowCount,
                pages, generation);

    struct Zoom
    {
        const char *name;
        int entry; // in the zoom combo
    };
    for (const Zoom zoom : {Zoom{"page width", 0}, Zoom{"100%", 7}, Zoom{"whole page", 1}}) {
        window.AdrockComboBox1->setCurrentIndex(zoom.entry);
        window.AdrockComboBox1Change();
        std::printf("\nat %s:\n", zoom.name);
        const int times = std::min(changes, pages - 1);
        window.ppViewer1->firstPage();
        print("next page (button)",
              measure(window, times, [&](int) { window.SpeedButton5->click(); }), times);
        print("Page Down at the bottom (page box)",
              measure(window, times,
                      [&](int) {
                          window.ppViewer1->setVerticalPosition(window.ppViewer1->verticalRange());
                          window.NumEdit1KeyDown(Qt::Key_PageDown, Qt::NoModifier);
                      }),
              times);
        print("typed page + Enter (page box)",
              measure(window, times,
                      [&](int i) {
                          window.NumEdit1->SetValue((i * 7919) % pages + 1);
                          window.NumEdit1KeyDown(Qt::Key_Return, Qt::NoModifier);
                      }),
              times);
        print("Ctrl+End / Ctrl+Home",
              measure(window, times,
                      [&](int i) {
                          window.NumEdit1KeyDown(i % 2 ? Qt::Key_Home : Qt::Key_End,
                                                 Qt::ControlModifier);
                      }),
              times);
    }

    std::printf("\nzoom changes (all nine entries in turn, on page %d):\n", pages / 2);
    window.ppViewer1->gotoPage(pages / 2);
    const int entries = window.AdrockComboBox1->count();
    auto chooseEntry = [&](int i) {
        window.AdrockComboBox1->setCurrentIndex(i % entries);
        window.AdrockComboBox1Change();
    };
    // The first time at a zoom also rasterises the glyphs of its font sizes.
    print("zoom entry, first time each", measure(window, entries, chooseEntry, false), entries);
    const int zoomTimes = entries * 10;
    print("zoom entry, again", measure(window, zoomTimes, chooseEntry), zoomTimes);

    std::printf("\nreport laid out %d time(s) in all (once when the page box was entered)\n",
                generations);
    return generations == 1 ? 0 : 1;
}
