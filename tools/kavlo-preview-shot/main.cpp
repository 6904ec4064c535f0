// Opens the preview window on the balance sheet printed from a CSV file of rows and saves a
// picture of the window, as a user sees it after opening the preview.

#include "balance_sheet/core/BalanceSheetCsv.h"
#include "balance_sheet/core/BalanceSheetHeaderOptions.h"
#include "balance_sheet/core/BalanceSheetLayout.h"
#include "platform/report/report.h"
#include "platform/reportui/pageviewer.h"
#include "platform/ui/messagepresenter.h"
#include "printing/U_Preview.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <optional>

using namespace kavlo;

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "kavlo-preview-shot: %s\n", qPrintable(message));
    return 1;
}

// A failure while the window shows would otherwise wait in a message box nobody sees.
class StderrPresenter : public ui::MessagePresenter
{
public:
    // Prints and returns at once, whatever the kind of message, so the event loop in main keeps
    // running.
    void show(QWidget *, Kind, const QString &text) override
    {
        std::fprintf(stderr, "kavlo-preview-shot: %s\n", qPrintable(text));
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kavlo-preview-shot"));
    StderrPresenter presenter;
    // Installed before the window is built. The presenter is a local declared earlier than the
    // window, so it is destroyed after it and can still be called while the window closes.
    ui::MessagePresenter::install(&presenter);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Shows the balance sheet from a CSV file of rows in the preview window and saves a "
        "picture of the window. Run it under a display (xvfb-run for a headless machine)."));
    parser.addHelpOption();
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("Rows to show."),
                                 QStringLiteral("ROWS.csv"));
    const QCommandLineOption png(QStringLiteral("png"), QStringLiteral("Picture to write."),
                                 QStringLiteral("OUT.png"));
    const QCommandLineOption zoom(QStringLiteral("zoom"),
                                  QStringLiteral("Zoom entry to choose, as the combo names it."),
                                  QStringLiteral("ENTRY"));
    const balance_sheet::BalanceSheetHeaderOptions captions;
    parser.addOption(csv);
    parser.addOption(png);
    parser.addOption(zoom);
    captions.addTo(parser);
    // process() prints the help or a parsing error and ends the program by itself, so the checks
    // below see only options that were understood.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        return fail(
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));
    if (!parser.isSet(csv) || !parser.isSet(png))
        return fail(QStringLiteral("both --csv and --png are required"));

    // Declared outside the try block because the row source, the layout and the captions are all
    // taken from it further down.
    balance_sheet::BalanceSheetResult result;
    try {
        result = balance_sheet::BalanceSheetCsv::readFile(parser.value(csv));
    } catch (const balance_sheet::CsvError &error) {
        return fail(QStringLiteral("%1: %2").arg(parser.value(csv), error.message()));
    }
    captions.applyTo(parser, result.captions);
    // The layout receives only a bare pointer to these rows. Their owner is declared before the
    // window, so the rows are still there while the window is shown, drawn and destroyed.
    const std::unique_ptr<report::RowSource> rows = result.rowSource();
    report::Report *layout = balance_sheet::BalanceSheetLayout::create(&app);
    layout->setDataSource(rows.get());
    balance_sheet::BalanceSheetLayout::apply(*layout, result);

    TF_Preview window;
    // findText returns -1 when no entry has exactly this text, upper and lower case included.
    // Asking before the window is shown makes a mistyped entry fail at once, not after the wait
    // below.
    if (parser.isSet(zoom) && window.AdrockComboBox1->findText(parser.value(zoom)) < 0)
        return fail(QStringLiteral("no zoom entry \"%1\"").arg(parser.value(zoom)));
    window.ppViewer1->setReport(layout);
    // Maximised, as Execute shows it; without a window manager that is the screen's size.
    window.setGeometry(app.primaryScreen()->availableGeometry());
    window.show();
    window.activateWindow();
    // Until the window is active and painted.
    const QDeadlineTimer deadline(5000);
    // Each pass handles events for up to 50 ms, then sleeps 10 ms so that an idle wait does not
    // keep a processor busy. Running out of time is no failure in itself: the test of Executed
    // below decides whether there is a report to picture.
    while (!window.isActiveWindow() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    if (!window.Executed)
        return fail(QStringLiteral("the report was not generated"));
    if (parser.isSet(zoom)) {
        // The entry is chosen only after the report was generated, as a user would do it in an
        // open preview. The handler is then called directly, so the zoom does not depend on the
        // index change reaching it.
        window.AdrockComboBox1->setCurrentIndex(
            window.AdrockComboBox1->findText(parser.value(zoom)));
        window.AdrockComboBox1Change();
    }
    // Handles what the zoom change left in the event queue before the window is drawn into the
    // picture.
    QCoreApplication::processEvents();
    // save() takes the picture format from the file name's suffix, and returns false for a suffix
    // it does not know as well as for a file it cannot write.
    if (!window.grab().save(parser.value(png)))
        return fail(QStringLiteral("cannot write %1").arg(parser.value(png)));
    return 0;
}
