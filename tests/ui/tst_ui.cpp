// The window platform of the module: the handler guard, the base screens' keyboard, the
// localizer's file and the module's own formats.
#include "dialogs/C_Form5.h"
#include "platform/db/databaseerror.h"
#include "platform/db/formatsettings.h"
#include "platform/i18n/localizer.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/messagepresenter.h"
#include "platform/ui/moduleapplication.h"
#include "platform/ui/silentabort.h"
#include "tests/modulesupport/uitesthelpers.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kavlo;

namespace {

// A widget whose key handler fails, as a screen's handler might.
class FailingKeys : public ui::Guarded<QWidget>
{
public:
    // Set it before sending a key: calling an empty std::function throws std::bad_function_call,
    // which would look like the handler's own error.
    std::function<void()> onKey;

protected:
    void keyPressEvent(QKeyEvent *) override { onKey(); }
};

// An ordinary screen: two single-line fields, a multi-line box and a grid.
class SampleScreen : public TF_Single_Form5
{
public:
    SampleScreen()
    {
        // Qt's tab order follows creation order, so first, second, memo, grid is also the path
        // that Enter is expected to take.
        first = new QLineEdit(clientArea());
        first->setObjectName(QStringLiteral("first"));
        second = new QLineEdit(clientArea());
        second->setObjectName(QStringLiteral("second"));
        memo = new QPlainTextEdit(clientArea());
        grid = new QTableView(clientArea());
        // Two rows by three columns; the grid case counts on three columns for its wrap.
        auto *model = new QStandardItemModel(2, 3, grid);
        grid->setModel(model);
        auto *layout = new QVBoxLayout(clientArea());
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(memo);
        layout->addWidget(grid);
        resize(400, 400);
        // Comes last, when the fields, the layout and the size are already in place.
        FormCreate();
    }
    QLineEdit *first;
    QLineEdit *second;
    QPlainTextEdit *memo;
    QTableView *grid;
};

void pressOnFocus(int key)
{
    // Looks the focus up anew for each key, so a second press goes to wherever the first one moved
    // it. Some widget must have the focus, which is why callers wait for an active window first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
}

} // namespace

class TestUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void guardHandsErrorsToHandler();
    void guardSwallowsSilentAbort();
    void guardWithoutHandlerShowsPlainBox();
    void guardShowsFailingHandlersError();
    void guardCoversEventHandlers();

    void globalFormLooks();
    void enterMovesToNextField();
    void enterInMultiLineBoxIsNewLine();
    void enterInGridMovesColumnAndWraps();
    void escapeClosesFromAnyField_data();
    void escapeClosesFromAnyField();
    void exitButtonCloses();

    void localizerFileErrors_data();
    void localizerFileErrors();
    void localizerReadsLatin1();

    void moduleFormats();
    void dateEditEntries_data();
    void dateEditEntries();
    void dateEditPopupFollowsLocalizer();
    void focusReturnsAfterMessageBox_data();
    void focusReturnsAfterMessageBox();
    void dateEditKeepsFocusOnNoDate_data();
    void dateEditKeepsFocusOnNoDate();

private:
    // Made only by the guard cases. Their handlers capture locals of the case by reference, so the
    // object must not live on into the next case.
    std::unique_ptr<ui::ModuleApplication> m_app;
};

void TestUi::cleanup()
{
    // Qt Test calls this after each case, also when a failed check returned early, so no handler
    // is carried over. Cases that never made an application reset a null pointer, which does
    // nothing.
    m_app.reset();
}

void TestUi::guardHandsErrorsToHandler()
{
    m_app = std::make_unique<ui::ModuleApplication>();
    QObject *seenSender = nullptr;
    QString seenText;
    // Keeps both halves of what the guard passes on: the object given to runGuarded() and the
    // exception, turned into text while it is still at hand.
    m_app->setExceptionHandler([&](QObject *sender, std::exception_ptr error) {
        seenSender = sender;
        seenText = ui::errorText(error);
    });
    test::RecordingPresenter boxes;
    ui::runGuarded(this, [] { throw db::DatabaseError(QStringLiteral("ORA-00001: chave")); });
    QCOMPARE(seenSender, this);
    QCOMPARE(seenText, QStringLiteral("ORA-00001: chave"));
    // An empty list shows that the handler took the place of the message box and was not an
    // addition to it.
    QCOMPARE(boxes.texts(), QStringList());
}

void TestUi::guardSwallowsSilentAbort()
{
    m_app = std::make_unique<ui::ModuleApplication>();
    bool handled = false;
    m_app->setExceptionHandler([&handled](QObject *, std::exception_ptr) { handled = true; });
    test::RecordingPresenter boxes;
    // The abort must end the action without a trace, so both outlets are checked: the handler's
    // flag and the recorded boxes.
    ui::runGuarded(this, [] { throw ui::SilentAbort(); });
    QVERIFY(!handled);
    QCOMPARE(boxes.texts(), QStringList());
}

void TestUi::guardWithoutHandlerShowsPlainBox()
{
    test::RecordingPresenter boxes;
    // Runs before any ModuleApplication exists, while the next call has one without a handler.
    // Both must fall back to the plain box.
    ui::runGuarded(this, [] { throw std::runtime_error("falhou"); });
    m_app = std::make_unique<ui::ModuleApplication>(); // no handler installed yet
    // An int is no std::exception and carries no text, so the box shows the generic "Erro
    // desconhecido".
    ui::runGuarded(this, [] { throw 42; });
    QCOMPARE(boxes.texts(), (QStringList{"falhou", "Erro desconhecido"}));
    QCOMPARE(boxes.messages.first().kind, ui::MessagePresenter::Kind::Error);
}

void TestUi::guardShowsFailingHandlersError()
{
    m_app = std::make_unique<ui::ModuleApplication>();
    // The handler fails while dealing with "primeiro". Only its own error is expected in a box,
    // and the exception must not escape runGuarded().
    m_app->setExceptionHandler([](QObject *, std::exception_ptr) {
        throw db::DatabaseError(QStringLiteral("a conexão foi perdida"));
    });
    test::RecordingPresenter boxes;
    ui::runGuarded(this, [] { throw db::DatabaseError(QStringLiteral("primeiro")); });
    QCOMPARE(boxes.texts(), QStringList{"a conexão foi perdida"});
}

void TestUi::guardCoversEventHandlers()
{
    m_app = std::make_unique<ui::ModuleApplication>();
    QString seen;
    m_app->setExceptionHandler(
        [&seen](QObject *, std::exception_ptr error) { seen = ui::errorText(error); });
    FailingKeys widget;
    widget.setFocusPolicy(Qt::StrongFocus);
    // Here the exception starts inside a virtual handler called by Qt's event delivery, with no
    // explicit runGuarded() in the case. The Guarded base has to stop it and report it.
    widget.onKey = [] { throw db::DatabaseError(QStringLiteral("da tecla")); };
    widget.show();
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    QTest::keyClick(&widget, Qt::Key_A);
    QCOMPARE(seen, QStringLiteral("da tecla"));
    widget.onKey = [] { throw ui::SilentAbort(); };
    // Without this, "da tecla" from the first key would still be there, and the last check could
    // not tell whether the handler had run again.
    seen.clear();
    QTest::keyClick(&widget, Qt::Key_A);
    QCOMPARE(seen, QString());
}

void TestUi::globalFormLooks()
{
    // The base form is checked without FormCreate(), so these values come from its construction
    // alone. SampleScreen calls FormCreate() in its constructor.
    TF_Global_Form5 bare;
    QCOMPARE(bare.windowTitle(), QStringLiteral("<Inserir um Título>"));
    QCOMPARE(bare.size(), QSize(398, 210));
    QCOMPARE(bare.Panel_ToolBar->height(), 37);
    QCOMPARE(bare.Panel_TopToolBar->height(), 5);
    QCOMPARE(bare.Panel_Separator_1->width(), 1);
    SampleScreen screen;
    QCOMPARE(screen.B_Sair->text(), QStringLiteral("&Sair"));
    QCOMPARE(screen.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    QCOMPARE(screen.B_Sair->size(), QSize(65, 26));
    QCOMPARE(screen.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    QVERIFY(screen.windowFlags() & Qt::WindowMinimizeButtonHint);
    // Qt clamps resize() to the minimum and maximum size, so a form of fixed size would not reach
    // 700 by 500.
    screen.resize(700, 500); // sizeable
    QCOMPARE(screen.size(), QSize(700, 500));
}

void TestUi::enterMovesToNextField()
{
    SampleScreen screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    screen.first->setFocus();
    screen.first->setText(QStringLiteral("abc"));
    // Stays false only if the screen takes Enter before the line edit acts on it. A field's own
    // returnPressed handler therefore does not run on such screens.
    bool returnPressed = false;
    connect(screen.first, &QLineEdit::returnPressed, this,
            [&returnPressed] { returnPressed = true; });
    // Return and the keypad's Enter are separate key codes in Qt, so each is tried once: first to
    // second, then second to memo.
    pressOnFocus(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), screen.second);
    pressOnFocus(Qt::Key_Enter); // the keypad's
    QCOMPARE(QApplication::focusWidget(), screen.memo);
    QVERIFY(!returnPressed);
    // A QDialog normally answers Enter by clicking its default button, so the case also makes sure
    // that the screen did not close.
    QVERIFY(screen.isVisible());
    QCOMPARE(screen.first->text(), QStringLiteral("abc"));
}

void TestUi::enterInMultiLineBoxIsNewLine()
{
    SampleScreen screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    screen.memo->setFocus();
    // Typing on both sides of the Return shows that the line break lands at the cursor and that
    // the box keeps the focus for the second word.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("um"));
    pressOnFocus(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("dois"));
    QCOMPARE(QApplication::focusWidget(), screen.memo);
    QCOMPARE(screen.memo->toPlainText(), QStringLiteral("um\ndois"));
}

void TestUi::enterInGridMovesColumnAndWraps()
{
    SampleScreen screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    screen.grid->setFocus();
    // Starts at row 1, column 0. Three presses give columns 1, 2 and then 0 again, with the row
    // still 1: the wrap returns to the start of the same row.
    screen.grid->setCurrentIndex(screen.grid->model()->index(1, 0));
    QList<int> columns;
    for (int i = 0; i < 3; ++i) {
        pressOnFocus(Qt::Key_Return);
        columns << screen.grid->currentIndex().column();
    }
    QCOMPARE(columns, (QList<int>{1, 2, 0}));
    QCOMPARE(screen.grid->currentIndex().row(), 1);
    QCOMPARE(QApplication::focusWidget(), screen.grid);
}

void TestUi::escapeClosesFromAnyField_data()
{
    // The names are matched in the case itself, not against object names. Anything other than
    // "second" or "memo" selects the grid.
    QTest::addColumn<QString>("field");
    QTest::newRow("single-line") << QStringLiteral("second");
    QTest::newRow("multi-line") << QStringLiteral("memo");
    QTest::newRow("grid") << QStringLiteral("grid");
}

void TestUi::escapeClosesFromAnyField()
{
    QFETCH(QString, field);
    SampleScreen screen;
    QWidget *target = field == QLatin1String("second") ? static_cast<QWidget *>(screen.second)
                      : field == QLatin1String("memo") ? static_cast<QWidget *>(screen.memo)
                                                       : static_cast<QWidget *>(screen.grid);
    // The dialog's own Escape would reject it too: the screen must close through its exit
    // button, as the menu's shortcut does.
    QSignalSpy exitClicked(screen.B_Sair, &QToolButton::clicked);
    // Must be registered before exec(), which blocks in its own event loop until the screen
    // closes. The focus is set inside the callback because the screen is not shown earlier.
    test::onNextModal([target](QWidget *) {
        target->setFocus();
        pressOnFocus(Qt::Key_Escape);
    });
    const int result = screen.exec();
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!screen.isVisible());
    // Exactly one click: none would mean that the dialog rejected itself, two that the key was
    // handled twice.
    QCOMPARE(exitClicked.count(), 1);
}

void TestUi::exitButtonCloses()
{
    SampleScreen screen;
    // If the button failed to close the screen, exec() would not return.
    test::onNextModal([&screen](QWidget *) { screen.B_Sair->click(); });
    screen.exec();
    QVERIFY(!screen.isVisible());
}

void TestUi::localizerFileErrors_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("cannot be opened")
        << QStringLiteral("directory")
        << QStringLiteral("Não foi possível abrir o arquivo de tradução");
    QTest::newRow("no language") << QStringLiteral("empty")
                                 << QStringLiteral("não define nenhum idioma");
}

void TestUi::localizerFileErrors()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(i18n::Localizer::fileName());
    if (kind == QLatin1String("directory")) {
        // A folder in the file's place makes opening fail for every user, including one whom file
        // permissions would not stop.
        QVERIFY(QDir().mkpath(path));
    } else {
        // The file object ends with this block, which flushes and closes it before loadFrom()
        // reads the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("; nada aqui\n");
    }
    i18n::Localizer localizer;
    try {
        localizer.loadFrom(dir.path());
        // Reached when loadFrom() returns without throwing, whatever its result, because these
        // errors must arrive as exceptions.
        QFAIL("the file was accepted");
    } catch (const i18n::LocalizerError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // After a failed load the localizer must still be usable: inactive, and answering with the
    // caller's own text.
    QVERIFY(!localizer.isActive());
    QCOMPARE(localizer.text(QStringLiteral("x"), QStringLiteral("interno")),
             QStringLiteral("interno"));
}

void TestUi::localizerReadsLatin1()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(i18n::Localizer::fileName()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The byte E9 is é in Latin-1 but, followed by a space, is not valid UTF-8. The space also
    // ends the hex escape, which would otherwise swallow the d of "dia". The sample covers CRLF
    // line ends and a quoted value whose quotes are dropped.
    file.write("[1033]\r\nsdxHoje=Today\r\n[1046]\r\nsdxHoje=\"Hoje \xe9 dia\"\r\n");
    file.close();
    i18n::Localizer localizer;
    QVERIFY(localizer.loadFrom(dir.path()));
    // The index counts sections from 0 in file order, so 1 is the second one, [1046].
    localizer.selectLanguage(1);
    localizer.setActive(true);
    QCOMPARE(localizer.text(QStringLiteral("sdxHoje"), QString()), QStringLiteral("Hoje é dia"));
}

void TestUi::moduleFormats()
{
    db::FormatSettings &formats = db::FormatSettings::module();
    // The settings object is shared by the whole process, so the format is kept here and put back
    // at the end.
    const QString kept = formats.shortDateFormat();
    formats.setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    const db::DayDateTime midnight = db::DayDateTime::fromDate(QDate(2026, 1, 9));
    // A value at midnight is written without a time; the one at 07:30:05 below gets it after a
    // space.
    QCOMPARE(formats.dateTimeToText(midnight), QStringLiteral("09/01/2026"));
    QCOMPARE(formats.dateTimeToText(
                 db::DayDateTime::fromDateTime(QDateTime(QDate(2026, 1, 9), QTime(7, 30, 5)))),
             QStringLiteral("09/01/2026 07:30:05"));
    QCOMPARE(formats.textToDate(QStringLiteral("09/01/2026")), std::optional(midnight));
    // Taking out the decimal separator leaves 12345675 under any locale, which shows that there is
    // neither digit grouping nor an exponent.
    QCOMPARE(formats.floatToText(1234567.5).remove(formats.locale().decimalPoint()),
             QStringLiteral("12345675"));
    // Must be the short form, without the digits of the binary approximation of 0.1.
    QCOMPARE(formats.floatToText(0.1), QStringLiteral("0") + formats.locale().decimalPoint() + "1");
    formats.setShortDateFormat(kept);
}

void TestUi::dateEditEntries_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date"); // invalid: no date
    // Only digits are typed; the field supplies the slashes, so 07032026 reads as 07/03/2026.
    QTest::newRow("full date") << QStringLiteral("07032026") << QDate(2026, 3, 7);
    QTest::newRow("nothing") << QString() << QDate();
    QTest::newRow("unfinished") << QStringLiteral("0703") << QDate();
    QTest::newRow("impossible day") << QStringLiteral("31022026") << QDate();
}

void TestUi::dateEditEntries()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    // These settings write the month as mm. The comparison below goes through QDate, whose pattern
    // needs MM because mm means minutes there.
    db::FormatSettings::module().setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    ui::DateEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    edit.setFocus();
    // Puts the cursor at the start, so that the digits fill the day, month and year in order.
    edit.home(false);
    QList<double> reported;
    connect(&edit, &ui::DateEdit::dateChanged, this,
            [&reported](db::DayDateTime d) { reported << d.days(); });
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.hasDate(), date.isValid());
    if (date.isValid()) {
        QCOMPARE(edit.date(), db::DayDateTime::fromDate(date));
        QCOMPARE(edit.text(), date.toString(QStringLiteral("dd/MM/yyyy")));
        // Eight keystrokes, one signal: the half-typed states on the way are not reported as
        // dates.
        QCOMPARE(reported.size(), 1);
    } else {
        QCOMPARE(edit.date().days(), ui::DateEdit::NullDate);
        // Entries that never become a date stay silent, also 31022026, which fills every position.
        QVERIFY(reported.isEmpty());
    }
    // Day 0 stands for no date, so setting it clears the field.
    edit.setDate(db::DayDateTime(0));
    QVERIFY(!edit.hasDate());
}

void TestUi::dateEditPopupFollowsLocalizer()
{
    ui::DateEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    edit.showPopup();
    // This pointer is used again after the localizer is loaded, which relies on the popup keeping
    // its buttons and only changing their text.
    auto *today = edit.popup()->findChild<QPushButton *>(QStringLiteral("Today"));
    // No localizer has been made the main one in this case so far, so this is the built-in text.
    QCOMPARE(today->text(), QStringLiteral("Hoje"));
    today->click();
    QCOMPARE(edit.date(), db::DayDateTime::fromDate(QDate::currentDate()));
    QVERIFY(!edit.popup()->isVisible());

    QTemporaryDir dir;
    QFile file(dir.filePath(i18n::Localizer::fileName()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The sections are in the opposite order to the Latin-1 case, so index 1 now selects [1033],
    // the English one.
    file.write("[1046]\ncxSDatePopupToday=Hoje\n[1033]\ncxSDatePopupToday=Today\n");
    file.close();
    i18n::Localizer localizer;
    // The edit is never handed a localizer, so this one has to be made the main one for the popup
    // to find it.
    localizer.makeMain();
    QVERIFY(localizer.loadFrom(dir.path()));
    localizer.selectLanguage(1);
    localizer.setActive(true);
    // The texts are checked after the popup is shown again, since the language changed while it
    // was hidden.
    edit.showPopup();
    QCOMPARE(today->text(), QStringLiteral("Today"));
    // The file has no entry for this button, so its built-in text remains although the localizer
    // is active.
    QCOMPARE(edit.popup()->findChild<QPushButton *>(QStringLiteral("Clear"))->text(),
             QStringLiteral("Limpar"));
    edit.popup()->findChild<QPushButton *>(QStringLiteral("Clear"))->click();
    QVERIFY(!edit.hasDate());
}

void TestUi::dateEditKeepsFocusOnNoDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("leave"); // tab, backtab or click
    QTest::addColumn<QString>("problem");
    // All eight digits are present, so the complaint is about the calendar. The next message is
    // for an entry with blanks left, shown as underscores.
    const QString notInCalendar = QStringLiteral("ATENÇÃO: A data 31/02/2026 não existe.");
    const QString unfinished = QStringLiteral("ATENÇÃO: A data 07/03/____ está incompleta.");
    QTest::newRow("impossible day, tab") << "31022026"
                                         << "tab" << notInCalendar;
    QTest::newRow("impossible day, backtab") << "31022026"
                                             << "backtab" << notInCalendar;
    QTest::newRow("impossible day, click") << "31022026"
                                           << "click" << notInCalendar;
    QTest::newRow("unfinished, tab") << "0703"
                                     << "tab" << unfinished;
    // A real day the suite cannot hold, day 0 (which a date value cannot tell from none) too.
    QTest::newRow("before the suite's dates, tab")
        << "30121899"
        << "tab"
        << "ATENÇÃO: Data inválida: 30/12/1899 (use uma data de 31/12/1899 a 31/12/9999).";
    // The lower edge: 31/12/1899 is day 1 and accepted, one day after the refused row above.
    QTest::newRow("first day of the suite, tab") << "31121899"
                                                 << "tab" << QString();
    // 2028 is a leap year, so this must pass where 31022026 is refused. The empty problem text
    // marks the rows in which the focus may leave.
    QTest::newRow("leap day, tab") << "29022028"
                                   << "tab" << QString();
    QTest::newRow("blank, tab") << ""
                                << "tab" << QString();
}

void TestUi::dateEditKeepsFocusOnNoDate()
{
    QFETCH(QString, typed);
    QFETCH(QString, leave);
    QFETCH(QString, problem);
    db::FormatSettings::module().setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    QWidget window;
    // One neighbour on each side, created in tab order, so that Tab, Shift+Tab and a click each
    // have somewhere to go.
    auto *before = new QLineEdit(&window);
    auto *edit = new ui::DateEdit(&window);
    auto *after = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(edit);
    layout->addWidget(after);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    edit->home(false);
    QTest::keyClicks(edit, typed);
    // Taken before the focus tries to leave, to show later that a refusal keeps the typed text for
    // correction.
    const QString shown = edit->displayText();
    // The problem can be asked for while the focus is still inside; leaving is what turns it into
    // a refusal.
    QCOMPARE(edit->problem(), problem);
    QSignalSpy refused(edit, &ui::DateEdit::entryRefused);
    QWidget *target = leave == u"backtab" ? before : after;
    if (leave == u"click")
        QTest::mouseClick(after, Qt::LeftButton);
    else
        QTest::keyClick(&window, leave == u"tab" ? Qt::Key_Tab : Qt::Key_Backtab,
                        leave == u"tab" ? Qt::NoModifier : Qt::ShiftModifier);
    if (problem.isEmpty()) {
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QTest::qWait(20); // the box would take the focus back on the next turn of the loop
        QCOMPARE(QApplication::focusWidget(), target);
        QVERIFY(refused.isEmpty());
        QVERIFY(edit->toolTip().isEmpty());
        return;
    }
    // The refusal may come on a later turn of the event loop, hence the retrying check. The direct
    // checks after it rely on the focus being back once the signal is out.
    QTRY_COMPARE(refused.size(), 1);
    QCOMPARE(refused.first().first().toString(), problem);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->displayText(), shown);
    QCOMPARE(edit->toolTip(), problem);
    // Compared with the application's default palette and not with a fixed colour, so the case
    // holds under any style.
    QVERIFY(edit->palette().color(QPalette::Base) != QPalette().color(QPalette::Base));
}

void TestUi::focusReturnsAfterMessageBox_data()
{
    // An index into the three edits: 0 and 2 are the two ends. Restoring the focus to whichever
    // control comes first would pass with 0 and fail with 2.
    QTest::addColumn<int>("control");
    QTest::addColumn<bool>("focusWentAway"); // as without a window manager
    QTest::newRow("first control") << 0 << false;
    QTest::newRow("last control") << 2 << false;
    QTest::newRow("first control, focus lost meanwhile") << 0 << true;
    QTest::newRow("last control, focus lost meanwhile") << 2 << true;
}

void TestUi::focusReturnsAfterMessageBox()
{
    QFETCH(int, control);
    QFETCH(bool, focusWentAway);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QList<QLineEdit *> edits;
    for (int i = 0; i < 3; ++i) {
        edits << new QLineEdit(&window);
        layout->addWidget(edits.last());
    }
    // Has no parent, so it is a window of its own and can take the activation from the one under
    // test.
    QLineEdit elsewhere;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edits[control]->setFocus();
    QCOMPARE(QApplication::focusWidget(), edits[control]);
    bool shown = false;
    bool elsewhereActive = false;
    // Registered before showWarning(), which blocks until the box closes. The captured locals
    // therefore outlive the callback, and its flags are final when they are checked.
    test::onNextModal([&](QWidget *box) {
        shown = true;
        if (focusWentAway) {
            // The box closes while another window holds the keyboard.
            box->hide();
            elsewhere.show();
            elsewhere.activateWindow();
            elsewhereActive = QTest::qWaitForWindowActive(&elsewhere);
        }
        if (auto *dialog = qobject_cast<QDialog *>(box))
            dialog->accept();
    });
    ui::showWarning(&window, QStringLiteral("Aviso"));
    QVERIFY(shown);
    // Makes sure that the scenario took place: in the rows where the focus goes away, the other
    // window must really have become active, or the case would prove nothing.
    QVERIFY(!focusWentAway || elsewhereActive);
    // Activation comes back through the window system and may take a while. The focus widget is
    // compared only after that, because it is null while no window of the application is active.
    QTRY_VERIFY(window.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), edits[control]);
}

QTEST_MAIN(TestUi)
#include "tst_ui.moc"
