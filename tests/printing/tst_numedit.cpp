// The numeric edit box driven with real key and mouse events, offscreen, under a decimal comma
// locale and a decimal point one.

#include "printing/NumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {

// Sends what a user types to the focused widget. "\b" is Backspace, "\r" Enter, "\x03" Ctrl+C,
// "\x1a" Ctrl+Z; any other character is typed as itself.
void typeKeys(const QString &keys)
{
    for (const QChar key : keys) {
        // Looked up again for each key, because a key may move the focus. A failed check leaves
        // typeKeys() only; the calling test goes on to its own comparisons.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        switch (key.unicode()) {
        case u'\b':
            QTest::keyClick(focus, Qt::Key_Backspace);
            break;
        case u'\r':
            QTest::keyClick(focus, Qt::Key_Return);
            break;
        case 0x03:
            QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
            break;
        case 0x1a:
            QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
            break;
        default:
            // The cast keeps one byte, so key strings have to stay within single-byte characters.
            QTest::keyClick(focus, char(key.unicode()));
        }
    }
}

// Records the keys the box's owner sees before the box does.
class KeyWatcher : public QObject
{
public:
    // Qt::Key codes in the order they were pressed.
    QList<int> keys;

protected:
    // An event filter runs before the watched object's own handling. Returning false lets the
    // event go on to the box, so watching changes nothing in what the box does.
    bool eventFilter(QObject *, QEvent *event) override
    {
        // keyClick() sends a press and a release; counting presses gives one entry per key.
        if (event->type() == QEvent::KeyPress)
            keys.append(static_cast<QKeyEvent *>(event)->key());
        return false;
    }
};

} // namespace

// Drives TNumEdit through a real window. Functions ending in _data fill the table for the test of
// the same name, which then runs once per row. A test that depends on separators sets the default
// locale before it builds the box, and cleanup() puts the system's back. Signal spies are created
// after the setup steps whose signals must not be counted.
class TestNumEdit : public QObject
{
    Q_OBJECT

    // The box and a plain line edit after it in tab order, in an active window.
    struct Form
    {
        // Owns both widgets below as their parent, so the two pointers are valid as long as the
        // Form lives and are not deleted by hand.
        QWidget window;
        TNumEdit *box;
        QLineEdit *next;

        Form()
        {
            auto *layout = new QHBoxLayout(&window);
            box = new TNumEdit(&window);
            box->setObjectName(QStringLiteral("box"));
            // The box refuses digits it has no room for (see typingStopsWhereTheBoxIsFull), so the
            // width is fixed and wide enough for the texts used here.
            box->setFixedWidth(160);
            next = new QLineEdit(&window);
            next->setObjectName(QStringLiteral("next"));
            layout->addWidget(box);
            layout->addWidget(next);
            // Focus starts on the plain edit, so the box begins unfocused and a later setFocus(),
            // Tab or click is a true entry into it.
            next->setFocus();
            window.show();
            window.activateWindow();
        }
        // Has to succeed before a test relies on focus: QApplication::focusWidget() names a widget
        // only in the active window.
        bool active() { return QTest::qWaitForWindowActive(&window); }
    };

private Q_SLOTS:
    // QTest calls this after each test function and each data row, so a locale set by one row does
    // not reach the next. Tests that set no locale run under the system's.
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    // Each row gives the starting text, caret and selection, the keys to type, and the text, caret
    // and number of beeps expected afterwards. Carets count the characters to their left, so 0 is
    // the start and 5 the end of "12,34".
    void keys_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("selected"); // characters selected from the caret; -1: all
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCaret");
        QTest::addColumn<int>("beeps");

        const QString br = QStringLiteral("pt_BR");
        const QString us = QStringLiteral("en_US");
        // clang-format off
        QTest::newRow("full fraction: a digit shifts out the last one")
            << br << 2 << "12,34" << 4 << 0 << "5" << "12,35" << 5 << 0;
        // In the row above the caret stands before the 4: the 5 goes in and pushes the 4 out,
        // giving "12,35". Here nothing stands to the right that could make room, so the key is
        // refused with one beep.
        QTest::newRow("full fraction, caret at the end: beep")
            << br << 2 << "12,34" << 5 << 0 << "5" << "12,34" << 5 << 1;
        QTest::newRow("no decimals: comma beeps")
            << br << 0 << "15" << 2 << 0 << "," << "15" << 2 << 1;
        QTest::newRow("no decimals: point beeps")
            << br << 0 << "15" << 2 << 0 << "." << "15" << 2 << 1;
        // The caret keeps its neighbours: 1|50 becomes -1|50, so the position goes from 1 to 2.
        // The second minus of the next row takes it back to 1.
        QTest::newRow("minus makes it negative, caret by the same digit")
            << br << 0 << "150" << 1 << 0 << "-" << "-150" << 2 << 0;
        QTest::newRow("minus twice gives it back")
            << br << 0 << "150" << 1 << 0 << "--" << "150" << 1 << 0;
        QTest::newRow("minus with the caret at the start")
            << br << 0 << "150" << 0 << 0 << "-" << "-150" << 1 << 0;
        // Removing the sign would move the caret one to the left, but at position 0 it stays where
        // it is.
        QTest::newRow("minus on a negative with the caret at the start")
            << br << 0 << "-150" << 0 << 0 << "-" << "150" << 0 << 0;
        // Zero has no negative form here. The key is accepted without a beep and simply has no
        // effect.
        QTest::newRow("minus on zero leaves the text")
            << br << 0 << "0" << 1 << 0 << "-" << "0" << 1 << 0;
        // Two characters from position 1, the "2,", are selected. They are kept, and the caret
        // ends at 2: the selection's start plus one for the new sign.
        QTest::newRow("minus with a partial selection toggles")
            << br << 2 << "12,34" << 1 << 2 << "-" << "-12,34" << 2 << 0;
        // With everything selected the minus is ordinary input that replaces the text; toggling
        // would have given "5".
        QTest::newRow("minus replaces a whole selection")
            << br << 0 << "-5" << 0 << -1 << "-" << "-" << 1 << 0;
        QTest::newRow("minus in an empty box")
            << br << 2 << "" << 0 << 0 << "-" << "-" << 1 << 0;
        // A digit before the sign would make "1-5", so it is refused.
        QTest::newRow("nothing in front of the minus")
            << br << 0 << "-5" << 0 << 0 << "1" << "-5" << 0 << 1;
        // The fraction already has its separator, so the key moves the caret just behind it, to
        // position 3, instead of adding another, and does not beep.
        QTest::newRow("comma jumps behind the separator")
            << br << 2 << "12,34" << 0 << 0 << "," << "12,34" << 3 << 0;
        QTest::newRow("point jumps the same way")
            << br << 2 << "12,34" << 0 << 0 << "." << "12,34" << 3 << 0;
        QTest::newRow("point is typed as the decimal comma")
            << br << 2 << "12" << 2 << 0 << ".5" << "12,5" << 4 << 0;
        // The comma splits 12|345 into "12,345". Two decimals are allowed, so the 5 is cut off and
        // "12,34" remains, with the caret behind the comma.
        QTest::newRow("separator keeps at most Decimals digits after it")
            << br << 2 << "12345" << 2 << 0 << "," << "12,34" << 3 << 0;
        // A whole selection takes precedence over the jump: the comma replaces the text.
        QTest::newRow("separator with everything selected is typed")
            << br << 2 << "12,34" << 0 << -1 << "," << "," << 1 << 0;
        QTest::newRow("digit replaces a whole selection")
            << br << 2 << "12,34" << 0 << -1 << "7" << "7" << 1 << 0;
        QTest::newRow("Enter is rejected")
            << br << 2 << "12" << 2 << 0 << "\r" << "12" << 2 << 1;
        // The letter, the blank and the second letter are refused one by one, hence three beeps.
        QTest::newRow("letters and blanks are rejected")
            << br << 2 << "12" << 2 << 0 << "a b" << "12" << 2 << 3;
        // Deleting must not trigger the shifting that typed digits do: 12,3|4 loses the 3 and
        // becomes 12,|4.
        QTest::newRow("backspace inside a full fraction deletes one character")
            << br << 2 << "12,34" << 4 << 0 << "\b" << "12,4" << 3 << 0;
        QTest::newRow("backspace at the end of a full fraction")
            << br << 2 << "12,34" << 5 << 0 << "\b" << "12,3" << 4 << 0;
        // A copy shortcut must neither count as a typed character, which would shift out a digit,
        // nor be refused with a beep.
        QTest::newRow("copy inside a full fraction changes nothing")
            << br << 2 << "12,34" << 4 << 0 << "\x03" << "12,34" << 4 << 0;
        QTest::newRow("Ctrl+Z is no edit key")
            << br << 2 << "12" << 2 << 0 << "\x1a" << "12" << 2 << 1;
        // The same rules with the roles of comma and point swapped: either key stands for the
        // locale's own decimal separator.
        QTest::newRow("decimal point: a digit shifts out the last one")
            << us << 2 << "12.34" << 4 << 0 << "5" << "12.35" << 5 << 0;
        QTest::newRow("decimal point: comma is typed as the point")
            << us << 2 << "12" << 2 << 0 << ",5" << "12.5" << 4 << 0;
        QTest::newRow("decimal point: comma jumps behind the point")
            << us << 2 << "1.5" << 0 << 0 << "," << "1.5" << 2 << 0;
        QTest::newRow("decimal point: no decimals, point beeps")
            << us << 0 << "7" << 1 << 0 << "." << "7" << 1 << 1;
        // clang-format on
    }
    void keys()
    {
        QFETCH(QString, locale);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, selected);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QFETCH(int, expectedCaret);
        QFETCH(int, beeps);
        // Set before the Form is built, so the box has this locale from its construction on.
        QLocale::setDefault(QLocale(locale));
        Form form;
        QVERIFY(form.active());
        form.box->SetDecimals(quint8(decimals));
        form.box->setFocus();
        QCOMPARE(QApplication::focusWidget(), form.box);
        // Entering the box can select its text, as display() checks, so the row's text, caret and
        // selection are set after the focus.
        form.box->setText(text);
        if (selected < 0)
            form.box->selectAll();
        else if (selected > 0)
            form.box->setSelection(caret, selected);
        else
            form.box->setCursorPosition(caret);
        // Created last, so it counts the beeps of the typed keys alone.
        QSignalSpy beeped(form.box, &TNumEdit::beeped);
        typeKeys(keys);
        QCOMPARE(form.box->text(), expected);
        QCOMPARE(form.box->cursorPosition(), expectedCaret);
        QCOMPARE(beeped.size(), beeps);
        // No key of the table, Enter included, may move the focus away.
        QCOMPARE(QApplication::focusWidget(), form.box);
    }

    // Conversion never fails: characters that mean nothing are skipped, and a text without digits
    // gives 0.
    void textToValue_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        const QString br = QStringLiteral("pt_BR");
        const QString us = QStringLiteral("en_US");
        QTest::newRow("empty") << br << "" << 0.0;
        QTest::newRow("plain") << br << "42" << 42.0;
        QTest::newRow("decimal comma") << br << "12,5" << 12.5;
        QTest::newRow("leading minus") << br << "-12,5" << -12.5;
        // A minus counts only in front of the number. Elsewhere it is skipped and the digits close
        // up, so "12-5" reads as 125.
        QTest::newRow("minus elsewhere does nothing") << br << "12-5" << 125.0;
        QTest::newRow("trailing minus does nothing") << br << "7-" << 7.0;
        QTest::newRow("minus alone") << br << "-" << 0.0;
        QTest::newRow("minus zero") << br << "-0" << 0.0;
        QTest::newRow("thousands points skipped") << br << "1.234.567,89" << 1234567.89;
        // The second comma is skipped but its digit is kept: "1,2,3" reads as 1,23.
        QTest::newRow("only the first separator counts") << br << "1,2,3" << 1.23;
        QTest::newRow("letters and blanks skipped") << br << " 1a2 b,5x" << 12.5;
        QTest::newRow("letters only") << br << "abc" << 0.0;
        QTest::newRow("minus before letters") << br << "-x5" << -5.0;
        QTest::newRow("separator alone") << br << "," << 0.0;
        QTest::newRow("decimal point locale") << us << "-1,234.56" << -1234.56;
        // The comma is the grouping character here and is skipped, so the text that means 1.5 in
        // the Brazilian locale means 15.
        QTest::newRow("decimal point: commas skipped") << us << "1,5" << 15.0;
    }
    void textToValue()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, value);
        QLocale::setDefault(QLocale(locale));
        TNumEdit box;
        // The conversion is checked directly and then through the box's own text, so both ways
        // must agree. QCOMPARE allows doubles a small relative tolerance.
        QCOMPARE(box.TextToValue(text), value);
        box.setText(text);
        QCOMPARE(box.Value(), value);
    }

    // The unfocused text may carry thousands separators; the focused text is for editing and has
    // none. Both are padded to the set number of decimals, as 1234.5 with three becomes
    // "1,234.500" and "1234.500".
    void display_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("separator");
        QTest::addColumn<QString>("unfocused");
        QTest::addColumn<QString>("focused");
        QTest::newRow("decimal comma, thousands point")
            << "pt_BR" << 1234.5 << 2 << true << "1.234,50"
            << "1234,50";
        QTest::newRow("no separator") << "pt_BR" << 1234.5 << 2 << false << "1234,50"
                                      << "1234,50";
        QTest::newRow("negative") << "pt_BR" << -1234567.0 << 0 << true << "-1.234.567"
                                  << "-1234567";
        QTest::newRow("decimal point") << "en_US" << 1234.5 << 3 << true << "1,234.500"
                                       << "1234.500";
        QTest::newRow("zero") << "pt_BR" << 0.0 << 2 << true << "0,00"
                              << "0,00";
    }
    void display()
    {
        QFETCH(QString, locale);
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, separator);
        QFETCH(QString, unfocused);
        QFETCH(QString, focused);
        QLocale::setDefault(QLocale(locale));
        Form form;
        QVERIFY(form.active());
        form.box->SetDecimals(quint8(decimals));
        form.box->SetShowSeparator(separator);
        form.box->SetValue(value);
        // Focus is still on the plain edit, so this is read before the box has been entered.
        QCOMPARE(form.box->UnfocusedText(), unfocused);
        // Shift+Tab goes back from the plain edit to the box, entering it by keyboard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form.box);
        QCOMPARE(form.box->text(), focused);
        // Entering by keyboard selects the whole text, so the next digit typed replaces it.
        QCOMPARE(form.box->selectedText(), focused);
    }

    // Where the unfocused text is painted: the ink's extent inside the box.
    void alignment_data()
    {
        // Stored as a plain int, which needs no metatype for the table, and cast back in the test.
        QTest::addColumn<int>("alignment");
        QTest::newRow("right") << int(Qt::AlignRight);
        QTest::newRow("left") << int(Qt::AlignLeft);
        QTest::newRow("centre") << int(Qt::AlignHCenter);
    }
    void alignment()
    {
        QFETCH(int, alignment);
        QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
        Form form;
        QVERIFY(form.active());
        form.box->SetAlignment(Qt::Alignment(alignment));
        form.box->SetValue(1234.5);
        // The box paints differently with focus, so the measurement holds only while the focus is
        // elsewhere.
        QVERIFY(!form.box->hasFocus());
        const QImage image = form.box->grab().toImage();
        // Starts as an empty extent: the first dark pixel sets both ends. Without one, right stays
        // -1 and the check after the loops fails.
        int left = image.width(), right = -1;
        // Only the text's rows, clear of the frame.
        for (int y = 4; y < image.height() - 4; ++y) {
            for (int x = 4; x < image.width() - 4; ++x) {
                // Dark pixels count as ink; the lighter background and the faint edges of smoothed
                // glyphs do not.
                if (qGray(image.pixel(x, y)) < 100) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
            }
        }
        QVERIFY2(right > left, "no text painted");
        const int width = image.width();
        // The test sets neither decimals nor separator, so "1.234,50" also relies on the box
        // starting out with two decimals and thousands separators shown.
        const int textWidth = form.box->fontMetrics().horizontalAdvance(QStringLiteral("1.234,50"));
        // The glyphs' side bearings make the ink a little narrower than the advance.
        QVERIFY2(right - left <= textWidth && right - left >= textWidth - 8,
                 qPrintable(QStringLiteral("%1..%2, text %3").arg(left).arg(right).arg(textWidth)));
        switch (alignment) {
        case Qt::AlignRight:
            QVERIFY2(width - right < 10, qPrintable(QString::number(right)));
            break;
        case Qt::AlignLeft:
            QVERIFY2(left < 10, qPrintable(QString::number(left)));
            break;
        default:
            // Centred ink has equal margins, so left + right equals the width: 55 and 105 in a box
            // of 160. Moving the text by one pixel changes the sum by two, so 4 allows a shift of
            // two pixels.
            QVERIFY2(qAbs(left + right - width) <= 4,
                     qPrintable(QStringLiteral("%1..%2 of %3").arg(left).arg(right).arg(width)));
        }
    }

    // The check happens on leaving the box. Bounds belong to the range, and 0 for both means no
    // range at all, so 11 passes in the last row. A refused value beeps only when nothing is
    // connected to OnOutOfRange.
    void rangeCheck_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("receiver"); // something listens to OnOutOfRange
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<int>("beeps");
        QTest::newRow("inside") << 1.0 << 10.0 << "5" << false << true << 0;
        QTest::newRow("bounds are inside") << 1.0 << 10.0 << "10" << false << true << 0;
        QTest::newRow("above, nobody told: beep") << 1.0 << 10.0 << "11" << false << false << 1;
        QTest::newRow("above, receiver told") << 1.0 << 10.0 << "11" << true << false << 0;
        QTest::newRow("below") << 1.0 << 10.0 << "0" << false << false << 1;
        QTest::newRow("no range") << 0.0 << 0.0 << "11" << false << true << 0;
    }
    void rangeCheck()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(QString, text);
        QFETCH(bool, receiver);
        QFETCH(bool, leaves);
        QFETCH(int, beeps);
        QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
        Form form;
        QVERIFY(form.active());
        form.box->SetDecimals(0);
        form.box->SetMinValue(min);
        form.box->SetMaxValue(max);
        int told = 0;
        if (receiver) {
            connect(form.box, &TNumEdit::OnOutOfRange, form.box, [&](TNumEdit *sender) {
                // A mismatch returns from the lambda only; told is then not raised, and the count
                // is checked after the Tab.
                QCOMPARE(sender, form.box);
                ++told;
            });
        }
        form.box->setFocus();
        // The spies come after setFocus(), so the first entry is not among the signals counted.
        QSignalSpy beeped(form.box, &TNumEdit::beeped);
        QSignalSpy exits(form.box, &TNumEdit::OnExit);
        QSignalSpy enters(form.box, &TNumEdit::OnEnter);
        typeKeys(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // QTRY_COMPARE keeps the event loop running while it waits, which gives the box time to
        // take the focus back after a refused exit.
        QTRY_COMPARE(QApplication::focusWidget(), leaves ? form.next : form.box);
        QCOMPARE(beeped.size(), beeps);
        // The receiver is told once per refused exit, and not at all when the value is accepted.
        QCOMPARE(told, receiver && !leaves ? 1 : 0);
        QCOMPARE(exits.size(), leaves ? 1 : 0);
        if (leaves)
            return;
        // Focus never left: no new entry, the text selected for correcting.
        QCOMPARE(enters.size(), 0);
        QCOMPARE(form.box->selectedText(), text);
        // The refused text is selected, so the 5 replaces it instead of making "115". 5 lies
        // within 1 to 10, and the next Tab gets through.
        typeKeys(QStringLiteral("5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.next);
        QCOMPARE(exits.size(), 1);
    }

    // With a second numeric box as the Tab target, a refused exit must not show up there as an
    // entry and an exit, even if the focus passes through on its way back.
    void failedCheckLeavesTheNextBoxAlone()
    {
        Form form;
        auto *next = new TNumEdit(&form.window);
        form.window.layout()->addWidget(next);
        // A child added to a window that is already shown starts hidden, and a hidden widget
        // cannot take the focus.
        next->show();
        // Puts the new box directly behind the first, ahead of the plain edit, so that Tab leads
        // to it.
        QWidget::setTabOrder(form.box, next);
        QVERIFY(form.active());
        form.box->SetDecimals(0);
        form.box->SetMinValue(1);
        form.box->SetMaxValue(10);
        form.box->setFocus();
        typeKeys(QStringLiteral("11"));
        // Watches the second box from just before the Tab, so a passing visit would be recorded.
        QSignalSpy nextEnters(next, &TNumEdit::OnEnter);
        QSignalSpy nextExits(next, &TNumEdit::OnExit);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), form.box);
        QCOMPARE(nextEnters.size(), 0);
        QCOMPARE(nextExits.size(), 0);
        // Corrected, the box lets focus go, and the next box is entered as usual.
        typeKeys(QStringLiteral("5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), next);
        QCOMPARE(nextEnters.size(), 1);
        QCOMPARE(nextExits.size(), 0);
    }

    // Enter reaches the owner's filter first, and the box then refuses it: one beep, no
    // returnPressed, text and focus unchanged. An owner that wants to act on Enter therefore has
    // to watch the key, not the signal.
    void ownerSeesEnter()
    {
        Form form;
        QVERIFY(form.active());
        KeyWatcher owner;
        form.box->installEventFilter(&owner);
        form.box->setFocus();
        form.box->setText(QStringLiteral("3"));
        QSignalSpy beeped(form.box, &TNumEdit::beeped);
        QSignalSpy returned(form.box, &QLineEdit::returnPressed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(owner.keys, QList<int>{Qt::Key_Return});
        QCOMPARE(beeped.size(), 1);
        QCOMPARE(returned.size(), 0);
        QCOMPARE(form.box->text(), QStringLiteral("3"));
        QCOMPARE(QApplication::focusWidget(), form.box);
    }

    void clickSelectsAllWhenEntering()
    {
        Form form;
        QVERIFY(form.active());
        form.box->SetDecimals(0);
        // Without decimals the focused text is "1234", free of separators, which is what the click
        // has to select.
        form.box->SetValue(1234);
        // This click is what brings the focus, so the selection made on entry must outlast the
        // press and release that would normally place a caret.
        QTest::mouseClick(form.box, Qt::LeftButton, {}, QPoint(10, form.box->height() / 2));
        QCOMPARE(QApplication::focusWidget(), form.box);
        QCOMPARE(form.box->selectedText(), QStringLiteral("1234"));
        // A click in a box that has focus places the caret.
        QTest::mouseClick(form.box, Qt::LeftButton, {}, QPoint(10, form.box->height() / 2));
        QVERIFY(!form.box->hasSelectedText());
    }

    // Switching to another window takes the focus from the box, yet counts neither as leaving nor,
    // on return, as entering. 11 is outside 1 to 10, so a range check run by mistake would show up
    // as a beep.
    void windowDeactivationIsNoExit()
    {
        Form form;
        QVERIFY(form.active());
        form.box->SetDecimals(0);
        form.box->SetMinValue(1);
        form.box->SetMaxValue(10);
        form.box->setFocus();
        typeKeys(QStringLiteral("11"));
        QSignalSpy beeped(form.box, &TNumEdit::beeped);
        QSignalSpy exits(form.box, &TNumEdit::OnExit);
        QSignalSpy enters(form.box, &TNumEdit::OnEnter);
        QWidget other;
        other.show();
        other.activateWindow();
        // Waits until the other window is really active; otherwise the box might not have lost the
        // focus yet and the test would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!form.box->hasFocus());
        form.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QCOMPARE(QApplication::focusWidget(), form.box);
        // The unfinished entry must survive the round trip as typed.
        QCOMPARE(form.box->text(), QStringLiteral("11"));
        QCOMPARE(beeped.size(), 0);
        QCOMPARE(exits.size(), 0);
        QCOMPARE(enters.size(), 0);
    }

    void typingStopsWhereTheBoxIsFull()
    {
        Form form;
        QVERIFY(form.active());
        form.box->SetDecimals(0);
        // Narrow enough that ten digits cannot fit, while at least one can.
        form.box->setFixedWidth(40);
        form.box->setFocus();
        QSignalSpy beeped(form.box, &TNumEdit::beeped);
        typeKeys(QStringLiteral("1234567890"));
        // How many digits fit depends on the font, so the count is read from the box and the rest
        // derived from it: if 4 fit, the text is "1234" and the other 6 keys each beeped.
        const int typed = int(form.box->text().size());
        QVERIFY(typed >= 1 && typed < 10);
        QCOMPARE(form.box->text(), QStringLiteral("1234567890").left(typed));
        QCOMPARE(beeped.size(), 10 - typed);
    }

    // A drop or an X11 middle-click paste obeys the same rules as typing.
    void textArrivingOtherThanByKeys_data()
    {
        QTest::addColumn<bool>("middleClick");
        QTest::newRow("drop") << false;
        QTest::newRow("middle click") << true;
    }

    void textArrivingOtherThanByKeys()
    {
        QFETCH(bool, middleClick);
        Form form;
        QVERIFY(form.active());
        form.box->SetDecimals(0);
        form.box->setFocus();
        // Emptied while focused, so the result consists of the arriving text alone.
        form.box->clear();
        QSignalSpy beeped(form.box, &TNumEdit::beeped);
        // Three digits to keep and three characters to refuse: the a, the blank and the x. Hence
        // "123" and three beeps below.
        const QString text = QStringLiteral("1a2 x3");
        if (middleClick) {
            QClipboard *clipboard = QGuiApplication::clipboard();
            // The selection clipboard is separate from the ordinary one and exists on X11 but not
            // everywhere; without it the row is skipped, not failed.
            if (!clipboard->supportsSelection())
                QSKIP("This platform has no selection to paste");
            clipboard->setText(text, QClipboard::Selection);
            QTest::mouseClick(form.box, Qt::MiddleButton, {}, QPoint(10, form.box->height() / 2));
        } else {
            // The event only points to this data, so it has to live until the drop is delivered.
            QMimeData data;
            data.setText(text);
            QDropEvent drop(QPointF(10, form.box->height() / 2), Qt::CopyAction, &data,
                            Qt::LeftButton, Qt::NoModifier);
            // Delivered as the drag manager does; the application object wants a real drag.
            static_cast<QObject *>(form.box)->event(&drop);
        }
        QCOMPARE(form.box->text(), QStringLiteral("123"));
        QCOMPARE(beeped.size(), 3);
    }
};

// The class is defined in this source file, so main() creates it through this function. The caller
// takes ownership.
QObject *createTestNumEdit()
{
    return new TestNumEdit;
}

#include "tst_numedit.moc"
