// The preview window on a generated six-page report, driven offscreen with real keys sent where
// focus is.

#include "platform/report/document.h"
#include "platform/reportui/exportdialog.h"
#include "platform/reportui/pageviewer.h"
#include "printing/NumEdit.h"
#include "printing/U_Preview.h"
#include "tests/modulesupport/uitesthelpers.h"
#include "tests/reportsupport/smallreport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using kavlo::report::PageViewer;

namespace {

// The fixture adds 15 rows for each of these pages. The status texts ("Página 1 de 6") and the
// pages expected in search_data() have six pages written into them, so a change here needs those
// changed too.
constexpr int Pages = 6;

// The target is looked up at each call, so a test that moves the focus also decides where its next
// key lands.
void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    // A failed check returns from this helper alone: the failure is recorded, but the calling test
    // goes on with its next line.
    QVERIFY(focus);
    QTest::keyClick(focus, k, modifiers);
}

// Keeps the low byte of each character, so the text has to be plain ASCII, as it is in the data
// rows here.
void type(const QString &text)
{
    // The focus is asked for anew for each character, so if one of them moved the focus, the rest
    // would go to the new widget.
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
}

// Runs `action` once `ready` holds, checking every few milliseconds for up to five seconds:
// for windows that a modal loop opens.
void whenReady(std::function<bool()> ready, std::function<void()> action)
{
    // The timer has no parent because it must outlive this call; it disposes of itself on the tick
    // that runs the action.
    auto *timer = new QTimer;
    timer->setInterval(10);
    int tries = 0;
    QObject::connect(timer, &QTimer::timeout, [=]() mutable {
        // The 500th failed check falls through as well (500 checks of 10 ms are the five seconds),
        // so the action also runs when `ready` never held. Each action therefore has to look again
        // at what is open before it relies on it, and gets the chance to close a modal loop that
        // would otherwise hang the test.
        if (!ready() && ++tries < 500)
            return;
        // Stopped before the action runs: an action that spins the event loop would otherwise let
        // the timer tick again and start it a second time.
        timer->stop();
        // Deferred, because this lambda is still being called from the timer's own signal.
        timer->deleteLater();
        action();
    });
    timer->start();
}

// Returns -1 when the file cannot be opened, so an output that was never written fails a page
// count comparison.
int pdfPageCount(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 maps every byte to one character, so the binary streams in the PDF cannot upset the
    // decoding.
    const QString pdf = QString::fromLatin1(file.readAll());
    // The [^s] keeps the page tree node out: "/Type /Page" followed by a line break counts, "/Type
    // /Pages" does not. The page dictionaries must stand uncompressed in the file to be seen.
    return int(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

} // namespace

// Nearly every test builds its own Preview, opens it and then works through the focused widget, so
// no window state passes from one test to the next; the default locale is the one thing they
// share. The generation counter runs through most of them to show that paging, zooming, scrolling
// and exporting reuse the pages already laid out. closes() sets up its report and window by hand
// because it enters through the modal Execute().
class TestPreview : public QObject
{
    Q_OBJECT

    // Fifteen rows a page: 90 rows make six pages.
    struct Preview
    {
        // The report and the counter are declared before the window so that they are destroyed
        // after it: the viewer inside the window points at this report.
        SmallReport small;
        int generations = 0;
        TF_Preview window;

        Preview()
        {
            // Row n prints on page n / 15 + 1 with integer division: r14 ends page 1, r15 starts
            // page 2 and r89 is the last row of page 6.
            for (int n = 0; n < 15 * Pages; ++n)
                small.addRow(QStringLiteral("A"), 1, QStringLiteral("r%1").arg(n), 1.0);
            // The hook runs at the start of each generation, so the counter tells a new layout
            // from mere redrawing.
            small.report.setBeforePrint([this] { ++generations; });
            // ctrlPPrints() chooses the file entry of the print dialog and depends on this.
            small.report.setAllowPrintToFile(true);
            window.ppViewer1->setReport(&small.report);
            // A fixed size keeps the page larger than the view at 300% zoom, which scrollKeys()
            // checks before it relies on it.
            window.resize(900, 700);
        }
        // Returns false if the window does not become active or the page box does not get the
        // focus in time. Tests must check the result before sending keys, since key() and type()
        // go wherever the focus is.
        bool open()
        {
            window.show();
            window.activateWindow();
            return QTest::qWaitForWindowActive(&window) && QTest::qWaitFor([this] {
                       return QApplication::focusWidget() == window.NumEdit1;
                   });
        }
        PageViewer *viewer() const { return window.ppViewer1; }
    };

private Q_SLOTS:
    // Set before any test builds its window, and put back to the system locale at the end so that
    // the setting does not reach tests run later in the same process.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("pt_BR"))); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    void generatesOnceOnEntry()
    {
        Preview p;
        QCOMPARE(p.generations, 0); // binding alone generates nothing
        QVERIFY(p.open());
        QCOMPARE(p.generations, 1);
        QVERIFY(p.window.Executed);
        QCOMPARE(p.viewer()->pageCount(), Pages);
        QCOMPARE(p.window.L_Status->text(), QStringLiteral("Página 1 de 6"));
        QCOMPARE(p.window.NumEdit1->Value(), 1.0);

        // Tab goes round two controls, the page box and the zoom list; the buttons are not stops
        // on the way.
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), p.window.AdrockComboBox1);
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), p.window.NumEdit1);
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), p.window.AdrockComboBox1);
        key(Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), p.window.NumEdit1);
        // Moves the focus away first, otherwise the click below would prove nothing.
        key(Qt::Key_Z, Qt::ControlModifier);
        QTest::mouseClick(p.window.NumEdit1, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), p.window.NumEdit1);
        QCOMPARE(p.generations, 1);

        // Shown anew: the zoom choice starts over and the report is generated again.
        key(Qt::Key_Z, Qt::ControlModifier);
        // End picks the last of the nine zoom entries, index 8, so that the return to index 0
        // after the window is shown again can be seen.
        key(Qt::Key_End);
        QCOMPARE(p.window.AdrockComboBox1->currentIndex(), 8);
        p.window.hide();
        // (The offscreen platform does not activate a window shown again; the page box is
        // entered as the window shows all the same.)
        p.window.show();
        QCOMPARE(p.window.AdrockComboBox1->currentIndex(), 0);
        QCOMPARE(p.generations, 2);
    }

    void zoomEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<PageViewer::ZoomSetting>("setting");
        // The percentage the viewer holds afterwards. zoomEntries() sets 33 beforehand, so 33 in a
        // row means the choice left the number alone: the two fitting modes change the setting but
        // not the percentage.
        QTest::addColumn<int>("percent");
        const auto width = PageViewer::ZoomSetting::PageWidth;
        const auto whole = PageViewer::ZoomSetting::WholePage;
        const auto percentage = PageViewer::ZoomSetting::Percentage;
        QTest::newRow("page width") << "Largura da Página" << width << 33;
        QTest::newRow("whole page") << "Página Inteira" << whole << 33;
        QTest::newRow("normal size") << "Tamanho Normal" << percentage << 100;
        for (int percent : {10, 25, 50, 75, 100, 150})
            QTest::newRow(qPrintable(QStringLiteral("%1%").arg(percent)))
                << QStringLiteral("%1%").arg(percent) << percentage << percent;
        // Only the nine known texts zoom; the viewer keeps what it had.
        QTest::newRow("unknown text") << "200%" << percentage << 33;
    }
    void zoomEntries()
    {
        QFETCH(QString, entry);
        QFETCH(PageViewer::ZoomSetting, setting);
        QFETCH(int, percent);
        Preview p;
        // Added before the window opens, as a tenth entry that can be chosen like the others but
        // is not among the known texts.
        p.window.AdrockComboBox1->addItem(QStringLiteral("200%"));
        QVERIFY(p.open());
        // 33 matches no entry of the list, so a percentage written by the choice can be told from
        // one left untouched.
        p.viewer()->setZoomPercentage(33);
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), p.window.AdrockComboBox1);
        // Chosen with the arrow keys from the entry next to it.
        const int index = p.window.AdrockComboBox1->findText(entry);
        QVERIFY(index >= 0);
        {
            // Moving to the neighbouring entry must not count as a choice, which would zoom and
            // send the focus back to the page box before the key is pressed.
            const QSignalBlocker quiet(p.window.AdrockComboBox1);
            // The first entry has no predecessor, so it is reached from index 1 with Up; any
            // other, say index 3, is reached from index 2 with Down.
            p.window.AdrockComboBox1->setCurrentIndex(index == 0 ? 1 : index - 1);
        }
        key(index == 0 ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(p.window.AdrockComboBox1->currentText(), entry);
        QCOMPARE(p.viewer()->zoomSetting(), setting);
        QCOMPARE(p.viewer()->zoomPercentage(), percent);
        // Choosing a zoom hands the focus back to the page box.
        QCOMPARE(QApplication::focusWidget(), p.window.NumEdit1);
        QCOMPARE(p.generations, 1);
    }

    void pageBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Qt::Key>("leave"); // the key that ends the typing
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("staysInBox");
        // Enter accounts for one beep by itself and Tab for none; the letter adds one more, hence
        // 2 for "a" and Enter.
        QTest::addColumn<int>("beeps");
        QTest::newRow("3 and Enter") << "3" << Qt::Key_Return << 3 << true << 1;
        QTest::newRow("3 and keypad Enter") << "3" << Qt::Key_Enter << 3 << true << 1;
        QTest::newRow("3 and Tab") << "3" << Qt::Key_Tab << 3 << false << 0;
        QTest::newRow("0 shows the first page") << "0" << Qt::Key_Return << 1 << true << 1;
        QTest::newRow("beyond the report shows the last page")
            << "99" << Qt::Key_Return << Pages << true << 1;
        QTest::newRow("negative shows the first page") << "-3" << Qt::Key_Tab << 1 << false << 0;
        QTest::newRow("a letter beeps and changes nothing")
            << "a" << Qt::Key_Return << 2 << true << 2;
    }
    void pageBox()
    {
        QFETCH(QString, typed);
        QFETCH(Qt::Key, leave);
        QFETCH(int, page);
        QFETCH(bool, staysInBox);
        QFETCH(int, beeps);
        Preview p;
        QVERIFY(p.open());
        // Starts from page 2, so that "0" and "-3" leading to page 1 differ from nothing having
        // happened, and the refused letter can be seen to leave page 2 in place.
        p.window.SpeedButton5->click();
        QCOMPARE(p.viewer()->absolutePageNo(), 2);
        // The number must be selected after paging: typing then replaces it, where "3" would
        // otherwise be added to the "2".
        QCOMPARE(p.window.NumEdit1->selectedText(), QStringLiteral("2"));
        // Attached after the click, so that only beeps from the typing and the leaving key are
        // counted.
        QSignalSpy beeped(p.window.NumEdit1, &TNumEdit::beeped);
        type(typed);
        key(leave);
        QCOMPARE(p.viewer()->absolutePageNo(), page);
        QCOMPARE(QApplication::focusWidget(),
                 staysInBox ? static_cast<QWidget *>(p.window.NumEdit1) : p.window.AdrockComboBox1);
        // The box names the page on view, whatever was typed.
        QCOMPARE(p.window.NumEdit1->Value(), double(page));
        QCOMPARE(p.window.L_Status->text(), QStringLiteral("Página %1 de 6").arg(page));
        QCOMPARE(beeped.size(), beeps);
        QCOMPARE(p.generations, 1);
    }

    // Keys in the page box scroll the view and turn pages at its top and bottom. Positions:
    // top, bottom, middle; "+1"/"-1" one scroll step, "+10"/"-10" ten steps from the start.
    void scrollKeys_data()
    {
        QTest::addColumn<int>("zoom"); // a percentage, or 0 for the whole page
        QTest::addColumn<int>("startPage");
        QTest::addColumn<QString>("startAt");
        QTest::addColumn<Qt::Key>("pressed");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("endAt"); // empty: not checked
        QTest::addColumn<bool>("horizontal");
        // The values streamed into a row must have exactly the column's type. A bare
        // Qt::NoModifier is an enumerator of another type, hence these two typed constants.
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        // clang-format off
        QTest::newRow("Page Down at the bottom: top of the next page")
            << 300 << 2 << "bottom" << Qt::Key_PageDown << none << 3 << "top" << false;
        QTest::newRow("Page Up at the top: bottom of the previous page")
            << 300 << 3 << "top" << Qt::Key_PageUp << none << 2 << "bottom" << false;
        QTest::newRow("Page Down inside the page scrolls ten steps")
            << 300 << 2 << "top" << Qt::Key_PageDown << none << 2 << "+10" << false;
        QTest::newRow("Page Up inside the page scrolls ten steps back")
            << 300 << 2 << "bottom" << Qt::Key_PageUp << none << 2 << "-10" << false;
        // Nothing is left to scroll at this zoom, so the start counts as top and bottom at once
        // and one key press turns the page.
        QTest::newRow("Page Down with the whole page in view turns the page")
            << 0 << 2 << "top" << Qt::Key_PageDown << none << 3 << "top" << false;
        QTest::newRow("End: bottom of the page")
            << 300 << 2 << "top" << Qt::Key_End << none << 2 << "bottom" << false;
        QTest::newRow("Ctrl+End: last page")
            << 300 << 2 << "top" << Qt::Key_End << ctrl << Pages << "" << false;
        // Ctrl jumps to the last page only when it is held alone; with Shift added, End acts as it
        // does without modifiers.
        QTest::newRow("Ctrl+Shift+End stays on the page")
            << 300 << 2 << "top" << Qt::Key_End << (Qt::ControlModifier | Qt::ShiftModifier)
            << 2 << "bottom" << false;
        QTest::newRow("Home: top of the page")
            << 300 << 3 << "bottom" << Qt::Key_Home << none << 3 << "top" << false;
        QTest::newRow("Ctrl+Home: first page")
            << 300 << 3 << "bottom" << Qt::Key_Home << ctrl << 1 << "" << false;
        QTest::newRow("Ctrl+Alt+Home stays on the page")
            << 300 << 3 << "bottom" << Qt::Key_Home << (Qt::ControlModifier | Qt::AltModifier)
            << 3 << "top" << false;
        QTest::newRow("Down arrow: one step")
            << 300 << 2 << "middle" << Qt::Key_Down << none << 2 << "+1" << false;
        QTest::newRow("Up arrow: one step back")
            << 300 << 2 << "middle" << Qt::Key_Up << none << 2 << "-1" << false;
        QTest::newRow("Right arrow: one step")
            << 300 << 2 << "middle" << Qt::Key_Right << none << 2 << "+1" << true;
        QTest::newRow("Left arrow: one step back")
            << 300 << 2 << "middle" << Qt::Key_Left << none << 2 << "-1" << true;
        // clang-format on
    }
    void scrollKeys()
    {
        QFETCH(int, zoom);
        QFETCH(int, startPage);
        QFETCH(QString, startAt);
        QFETCH(Qt::Key, pressed);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, page);
        QFETCH(QString, endAt);
        QFETCH(bool, horizontal);
        Preview p;
        QVERIFY(p.open());
        PageViewer *v = p.viewer();
        if (zoom == 0)
            v->setZoomSetting(PageViewer::ZoomSetting::WholePage);
        else
            v->setZoomPercentage(zoom);
        // The page is set before the range and the increment are read below, so that they belong
        // to the page and zoom under test.
        v->gotoPage(startPage);
        auto position = [&] {
            return horizontal ? v->horizontalPosition() : v->verticalPosition();
        };
        auto setPosition = [&](int at) {
            horizontal ? v->setHorizontalPosition(at) : v->setVerticalPosition(at);
        };
        // The last scroll position is the page extent less what the view shows: a range of 3000 in
        // a view of 700 would give 2300. It can be negative when the whole page fits, hence the
        // qMax(0, ...) further down.
        const int bottom = horizontal ? v->horizontalRange() - v->clientWidth()
                                      : v->verticalRange() - v->clientHeight();
        const int step = horizontal ? v->horizontalIncrement() : v->verticalIncrement();
        // Keeps the expected positions off the limits. Vertical rows move up to ten steps from
        // either end, and with more than 20 steps of travel the result cannot be cut short or meet
        // the other end. Horizontal rows move one step from the middle, for which more than two
        // are enough.
        if (zoom != 0)
            QVERIFY2(bottom > (horizontal ? 2 : 20) * step,
                     "the page must be larger than the view");
        const int start = startAt == QLatin1String("top")      ? 0
                          : startAt == QLatin1String("bottom") ? bottom
                                                               : bottom / 2;
        setPosition(start);
        // Confirms that the viewer took the start position, since the relative expectations are
        // computed from `start`.
        QCOMPARE(position(), qMax(0, start));

        key(pressed, modifiers);
        QCOMPARE(v->absolutePageNo(), page);
        QCOMPARE(p.window.NumEdit1->Value(), double(page));
        QCOMPARE(QApplication::focusWidget(), p.window.NumEdit1);
        // With a start of 0 and a step of 20, "+10" would expect 200. value() gives 0 for a name
        // not listed here, so a misspelt one in the data would be read as "top".
        const QMap<QString, int> expected{{QStringLiteral("top"), 0},
                                          {QStringLiteral("bottom"), qMax(0, bottom)},
                                          {QStringLiteral("+1"), start + step},
                                          {QStringLiteral("-1"), start - step},
                                          {QStringLiteral("+10"), start + 10 * step},
                                          {QStringLiteral("-10"), start - 10 * step}};
        if (!endAt.isEmpty())
            QCOMPARE(position(), expected.value(endAt));
        QCOMPARE(p.generations, 1);
    }

    void pagingButtons()
    {
        Preview p;
        QVERIFY(p.open());
        // The order matters, as each click starts from the page the one before it left: 2, 3, 6,
        // still 6, 5, 1, still 1. The repeated pages show that next stops at the last page and
        // previous at the first.
        const QList<std::pair<QToolButton *, int>> clicks{
            {p.window.SpeedButton5, 2},         {p.window.SpeedButton5, 3},
            {p.window.SpeedButton6, Pages},     {p.window.SpeedButton5, Pages},
            {p.window.SpeedButton4, Pages - 1}, {p.window.SpeedButton3, 1},
            {p.window.SpeedButton4, 1}};
        for (const auto &[button, page] : clicks) {
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(p.viewer()->absolutePageNo(), page);
            QCOMPARE(p.window.NumEdit1->Value(), double(page));
            QCOMPARE(p.window.L_Status->text(), QStringLiteral("Página %1 de 6").arg(page));
            // The buttons leave the focus in the page box.
            QCOMPARE(QApplication::focusWidget(), p.window.NumEdit1);
        }
        QCOMPARE(p.generations, 1);
    }

    void closes_data()
    {
        QTest::addColumn<Qt::Key>("pressed");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // Converted explicitly, because a row value must have the column's flags type and not that
        // of the enumerator.
        QTest::newRow("Esc") << Qt::Key_Escape << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("Alt+S") << Qt::Key_S << Qt::KeyboardModifiers(Qt::AltModifier);
    }
    void closes()
    {
        QFETCH(Qt::Key, pressed);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        SmallReport small;
        // 40 rows at fifteen a page make three pages of 15, 15 and 10 rows.
        for (int n = 0; n < 40; ++n)
            small.addRow(QStringLiteral("A"), 1, QStringLiteral("r%1").arg(n), 1.0);
        int generations = 0;
        small.report.setBeforePrint([&] { ++generations; });
        TF_Preview window;
        bool sent = false;
        // Has to be armed before Execute(), which does not return until the window closes; the
        // timer runs inside its modal loop.
        whenReady(
            [&] {
                return QApplication::activeModalWidget() == &window &&
                       QApplication::focusWidget() == window.NumEdit1;
            },
            [&] {
                // Looked up again because the action also runs when the wait has expired, and then
                // the key may have gone elsewhere.
                sent = QApplication::activeModalWidget() == &window;
                key(pressed, modifiers);
                if (window.isVisible()) // leaves the modal loop on failure
                    window.reject();
            });
        window.Execute(&small.report);
        QVERIFY(sent);
        QVERIFY(!window.isVisible());
        // The maximized state set for the modal run can still be read after the window has closed.
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        QCOMPARE(generations, 1);
        QCOMPARE(window.ppViewer1->pageCount(), 3);
    }

    void escapeInOpenZoomListClosesOnlyTheList()
    {
        Preview p;
        QVERIFY(p.open());
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), p.window.AdrockComboBox1);
        kavlo::test::pressKey(Qt::Key_F4);
        // Retried while events are processed, since the list may open and close after the key call
        // has returned.
        QTRY_VERIFY(QApplication::activePopupWidget());
        kavlo::test::pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // Checked once the list has gone, so the first Escape is known to have been spent on the
        // list.
        QVERIFY(p.window.isVisible());
        // The list closed, Escape closes the preview again.
        kavlo::test::pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!p.window.isVisible());
    }

    void ctrlPPrints()
    {
        Preview p;
        QVERIFY(p.open());
        // Leaves page 1, so that a preview thrown back to its start by printing would show in the
        // last check.
        p.window.SpeedButton5->click();
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("printed.pdf"));
        bool sawDialog = false;
        // Armed before Ctrl+P is sent, because the print dialog runs its own modal loop inside
        // that key press.
        whenReady([] { return qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()); },
                  [&] {
                      auto *dialog =
                          qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
                      if (!dialog)
                          return;
                      sawDialog = true;
                      // The dialog's own "print to file" entry, as a user would choose it.
                      auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
                      auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
                      if (printers && file) {
                          printers->setCurrentIndex(printers->count() - 1);
                          file->setText(fileName);
                          dialog->accept();
                      } else {
                          dialog->reject();
                      }
                  });
        key(Qt::Key_P, Qt::ControlModifier);
        QVERIFY(sawDialog);
        QCOMPARE(pdfPageCount(fileName), Pages);
        // Printing generates with the same parameters; the preview keeps its page.
        QCOMPARE(p.generations, 2);
        QCOMPARE(p.viewer()->absolutePageNo(), 2);
    }

    // "Exportar…" comes after the window's own controls and writes the pages shown, without
    // laying the report out again.
    void exportsThePagesShown()
    {
        Preview p;
        QVERIFY(p.open());
        // Listed from left to right; each control must end strictly before the next begins, so
        // touching or overlapping ones fail.
        const QList<QWidget *> order{p.window.B_Sair, p.window.B_Imprime, p.window.Panel4,
                                     p.window.B_Exporta};
        for (qsizetype i = 1; i < order.size(); ++i)
            QVERIFY(order.at(i - 1)->geometry().right() < order.at(i)->geometry().left());
        QCOMPARE(p.window.B_Exporta->text(), QStringLiteral("&Exportar…"));

        QTemporaryDir dir;
        QStringList filters;
        // Registered before the click, as the export dialog is modal and the click does not return
        // until it is closed.
        kavlo::test::onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<kavlo::exporting::ExportDialog *>(modal);
            QVERIFY(dialog);
            filters = dialog->nameFilters();
            // Typed in the name box, as a user would.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            // The name is given without an extension, yet the file is looked for as relatorio.pdf:
            // the export has to add the suffix.
            name->setText(dir.filePath(QStringLiteral("relatorio")));
            // Called through QDialog, where accept() is public; being virtual, it still runs the
            // dialog's own override if there is one.
            static_cast<QDialog *>(dialog)->accept();
        });
        // In place before the export starts, so that the empty list afterwards shows that no
        // message was raised.
        kavlo::test::RecordingPresenter messages;
        QTest::mouseClick(p.window.B_Exporta, Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(filters, QStringList{QStringLiteral("PDF (*.pdf)")});
        QCOMPARE(pdfPageCount(dir.filePath(QStringLiteral("relatorio.pdf"))), Pages);
        QCOMPARE(p.generations, 1);
    }

    void popupMenu()
    {
        Preview p;
        QStringList items;
        // The window is not shown here, so the menu has to be complete after construction.
        // toString() gives the portable form of a shortcut, such as "Ctrl+P", whatever the locale.
        for (QAction *action : p.window.PopupMenu1->actions()) {
            items << (action->isSeparator()
                          ? QStringLiteral("-")
                          : action->text() + u' ' + action->shortcut().toString());
        }
        QCOMPARE(items, (QStringList{"Imprime Ctrl+P", "-", "Ir para página ... Ctrl+G",
                                     "Zoom Ctrl+Z", "Pesquisar ... Ctrl+F", "Próxima ocorrência F3",
                                     "Ocorrência anterior Shift+F3", "-", "Sair Esc"}));
    }

    // Ctrl+F opens the find bar; Enter, F3, Shift+F3 and the bar's buttons step through the
    // matches, round the report; rows r0..r89 print fifteen to a page.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("steps"); // enter, shift+enter, f3, shift+f3, next, prior
        // The whole text of the printed item, not just the part that matched: a search for "r5"
        // can show "r50".
        QTest::addColumn<QString>("found");     // the text of the match shown; empty: none
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("status");
        QTest::newRow("first match")
            << "r5" << QStringList{"enter"} << "r5" << 1 << "\"r5\" encontrado na página 1 de 6";
        // The matches for "r5" are r5 on page 1 and r50 to r59, which all lie on page 4 because 50
        // / 15 + 1 and 59 / 15 + 1 both give 4.
        QTest::newRow("next, on a later page") << "r5" << QStringList{"enter", "f3"} << "r50" << 4
                                               << "\"r5\" encontrado na página 4 de 6";
        // Goes r5, r50, r51 and back to r50.
        QTest::newRow("button next, then previous")
            << "r5" << QStringList{"enter", "next", "next", "prior"} << "r50" << 4
            << "\"r5\" encontrado na página 4 de 6";
        // With no match yet to step back from, the search takes the page on view, where r5 is the
        // only match.
        QTest::newRow("previous starts on the page shown")
            << "r5" << QStringList{"shift+enter"} << "r5" << 1
            << "\"r5\" encontrado na página 1 de 6";
        QTest::newRow("previous goes round to the end")
            << "r5" << QStringList{"enter", "shift+enter"} << "r59" << 4
            << "\"r5\" encontrado na página 4 de 6";
        // r89 occurs once, so the second Enter goes round the whole report and comes back to the
        // same match.
        QTest::newRow("next goes round to the start")
            << "r89" << QStringList{"enter", "enter"} << "r89" << 6
            << "\"r89\" encontrado na página 6 de 6";
        // "R7" first finds r7 on page 1; stepping back from there goes round to r79, on page 79 /
        // 15 + 1 = 6.
        QTest::newRow("case ignored") << "R7" << QStringList{"enter", "shift+f3"} << "r79" << 6
                                      << "\"R7\" encontrado na página 6 de 6";
        QTest::newRow("nowhere") << "zz" << QStringList{"enter"} << "" << 1
                                 << "Texto não encontrado: \"zz\"";
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, steps);
        QFETCH(QString, found);
        QFETCH(int, page);
        QFETCH(QString, status);
        Preview p;
        QVERIFY(p.open());
        // The bar may not exist before it is first asked for, so a null pointer counts as hidden.
        QVERIFY(!p.window.PanelPesquisa || p.window.PanelPesquisa->isHidden());
        key(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(p.window.PanelPesquisa->isVisible());
        QCOMPARE(QApplication::focusWidget(), p.window.E_Pesquisa);
        type(text);
        for (const QString &step : steps) {
            if (step == u"next")
                QTest::mouseClick(p.window.B_PesquisaProxima, Qt::LeftButton);
            else if (step == u"prior")
                QTest::mouseClick(p.window.B_PesquisaAnterior, Qt::LeftButton);
            else
                key(step.endsWith(u"f3") ? Qt::Key_F3 : Qt::Key_Return,
                    step.startsWith(u"shift") ? Qt::ShiftModifier : Qt::NoModifier);
        }
        QCOMPARE(p.viewer()->absolutePageNo(), page);
        QCOMPARE(p.window.L_Status->text(), status);
        if (found.isEmpty()) {
            QCOMPARE(p.viewer()->foundPage(), -1);
        } else {
            // foundPage() counts from 0 with -1 for no match, while absolutePageNo() counts from
            // 1.
            QCOMPARE(p.viewer()->foundPage(), page - 1);
            QString shown;
            // The match is known by its area alone, so its text is read from the item of that page
            // whose rectangle is the same.
            for (const kavlo::report::Primitive &item :
                 p.viewer()->document().primitives(page - 1)) {
                if (item.rect == p.viewer()->foundArea())
                    shown = item.text;
            }
            QCOMPARE(shown, found);
            // The mark is painted over the page: the canvas is no longer the bare page.
            const QImage bare = p.viewer()->pageImage();
            // Brought to the format of the bare page because QImage treats images of different
            // formats as unequal, and the comparison would then pass even without a mark.
            const QImage canvas =
                p.viewer()->widget()->grab().toImage().convertToFormat(bare.format());
            // The page is drawn this far in from the canvas edge, so the copy has to start there
            // to line up with the bare page.
            const int margin = p.viewer()->deadSpace();
            QVERIFY(canvas.copy(margin, margin, bare.width(), bare.height()) != bare);
        }
        // Escape closes the bar, not the window, and the page box has the focus again.
        key(Qt::Key_Escape);
        QVERIFY(p.window.isVisible());
        QVERIFY(p.window.PanelPesquisa->isHidden());
        // Closing the bar also drops the match, not just the panel.
        QCOMPARE(p.viewer()->foundPage(), -1);
        QCOMPARE(QApplication::focusWidget(), p.window.NumEdit1);
    }

    // Shown while another window has the focus, and with nobody activating it or focusing its
    // box, the window still gives the page box the focus: Page Down turns the page.
    void pageBoxTakesFocusOnOpen()
    {
        QLineEdit elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        // The second round builds a new window, so taking the focus must not depend on being the
        // first preview of the process.
        for (int opening = 0; opening < 2; ++opening) {
            Preview p;
            p.window.show();
            QVERIFY(QTest::qWaitForWindowActive(&p.window));
            QTRY_COMPARE(QApplication::focusWidget(), p.window.NumEdit1);
            // The first presses may only scroll within page 1, depending on how much of it fits in
            // the view, so up to ten are allowed and the loop stops as soon as the page turns.
            for (int press = 0; press < 10 && p.viewer()->absolutePageNo() == 1; ++press)
                key(Qt::Key_PageDown);
            QCOMPARE(p.viewer()->absolutePageNo(), 2);
            p.window.close();
        }
    }
};

// The test class is defined in this .cpp alone, so other code gets hold of it through this
// function. The object has no parent and belongs to the caller.
QObject *createTestPreview()
{
    return new TestPreview;
}

#include "tst_preview.moc"
