// The balance sheet screen inside the real module, on the demo book, driven offscreen with keys
// sent where focus is: defaults, checks, the warehouse list and its search, preview and print,
// the re-entry guard and the three languages.
#include "balance_sheet/core/BalanceSheetBatch.h"
#include "balance_sheet/screens/U_ColunasComparacao.h"
#include "balance_sheet/screens/U_DetalheBalanco.h"
#include "balance_sheet/screens/U_RBalancoPatrimonialFinanceiro.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "errors/U_Erro.h"
#include "module/Library.h"
#include "module/U_Datamodule_Library.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/statementcatalogue.h"
#include "platform/decimal/decimalvariant.h"
#include "platform/export/table.h"
#include "platform/i18n/languagecomponent.h"
#include "platform/i18n/languagedispatcher.h"
#include "platform/report/elements.h"
#include "platform/report/pdfdevice.h"
#include "platform/report/report.h"
#include "platform/reportui/exportdialog.h"
#include "platform/reportui/pageviewer.h"
#include "platform/ui/busyrun.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/lookupcombo.h"
#include "printing/U_Preview.h"
#include "routines/RotinasBanco.h"
#include "suite/generator.h"
#include "tests/export/balancesheetsheet.h"
#include "tests/export/xlsxreader.h"
#include "tests/modulesupport/modulefixture.h"
#include "tests/modulesupport/uitesthelpers.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <thread>
#include <tuple>

#include <sqlite3.h>

using namespace kavlo;

namespace {

void pressOnFocus(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
}

// Replaces a date box's text as a user would: select all, delete, type the digits.
void typeDate(ui::DateEdit *box, const QString &date)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QString digits = date;
    digits.remove(QLatin1Char('/'));
    QTest::keyClicks(box, digits);
}

void typeLines(QPlainTextEdit *box, const QStringList &lines)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, lines.at(i));
    }
}

// Makes a window the active one with its focus inside, as a window manager would on showing it.
bool activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitFor([window] {
        QWidget *focus = QApplication::focusWidget();
        return QApplication::activeWindow() == window && focus && focus->window() == window;
    });
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// Right-clicks the box through its window, as the mouse does; the menu that opens.
QMenu *openContextMenu(QWidget *box)
{
    QTest::mouseClick(box->window()->windowHandle(), Qt::RightButton, {},
                      box->mapTo(box->window(), box->rect().center()));
    QMenu *menu = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
    });
    return shown ? menu : nullptr;
}

// Clicks the entries of `path` in the box's context menu and the submenus that open; false when
// an entry is missing or disabled.
bool pickFromContextMenu(QWidget *box, const QStringList &path)
{
    QMenu *menu = openContextMenu(box);
    if (!menu)
        return false;
    for (const QString &entry : path) {
        const QList<QAction *> actions = menu->actions();
        const auto found = std::find_if(actions.begin(), actions.end(),
                                        [&](QAction *a) { return a->text() == entry; });
        if (found == actions.end() || !(*found)->isEnabled()) {
            menu->close();
            return false;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(*found).center());
        if (QMenu *submenu = (*found)->menu()) {
            // A click highlights a submenu's entry; Right opens it, as it does for a user.
            if (!submenu->isVisible())
                QTest::keyClick(menu, Qt::Key_Right);
            if (!QTest::qWaitFor([submenu] { return submenu->isVisible(); }))
                return false;
            menu = submenu;
        }
    }
    return QTest::qWaitFor([] { return !QApplication::activePopupWidget(); });
}

// The texts of the entries of a context-menu submenu, read while it is open.
QStringList submenuEntries(QWidget *box, const QString &submenu)
{
    QStringList entries;
    QMenu *menu = openContextMenu(box);
    if (!menu)
        return entries;
    for (QAction *action : menu->actions()) {
        if (action->text() == submenu && action->menu()) {
            for (QAction *entry : action->menu()->actions())
                entries << entry->text();
        }
    }
    menu->close();
    return entries;
}

// Empties the remembered periods for one test and puts the user's own back afterwards.
class PeriodSettings
{
public:
    PeriodSettings() : m_saved(exporting::userSettings().value(Key))
    {
        QSettings settings = exporting::userSettings();
        settings.remove(Key);
    }
    ~PeriodSettings()
    {
        QSettings settings = exporting::userSettings();
        if (m_saved.isValid())
            settings.setValue(Key, m_saved);
        else
            settings.remove(Key);
    }
    PeriodSettings(const PeriodSettings &) = delete;
    PeriodSettings &operator=(const PeriodSettings &) = delete;

private:
    static inline const QString Key =
        QStringLiteral("balancoPatrimonialFinanceiro/ultimosPeriodos");
    QVariant m_saved;
};

QString caption(const report::Report *report, const QString &element)
{
    return report->element<report::Label>(element)->text();
}

} // namespace

class TestScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();

    void defaultsOnShow();
    void keyboard();
    void checksStopTheRun_data();
    void checksStopTheRun();
    void warehouseLinesAndHeader();
    void badWarehouseLineReachesErrorDialog_data();
    void badWarehouseLineReachesErrorDialog();
    void noCompanyReachesErrorDialog();
    void uncheckedBoxGivesZero();
    void search_data();
    void search();
    void searchPicksSeveral_data();
    void searchPicksSeveral();
    void periodPresets_data();
    void periodPresets();
    void lastPeriodsRemembered();
    void warehouseNames_data();
    void warehouseNames();
    void cancelledSearchChangesNothing();
    void previewThenPrint();
    void batchExportMakesNoWindow();
    void previewExports_data();
    void previewExports();
    void secondClickIgnored();
    void languages_data();
    void languages();
    void pickLists();
    void lineOpensItsRecords_data();
    void lineOpensItsRecords();
    void changedBookIsTold();
    void lineWithoutRecordsSaysSo_data();
    void lineWithoutRecordsSaysSo();
    void unreadableRecordsReachErrorDialog();
    void slowRunCancelled_data();
    void slowRunCancelled();
    void recordsGrid();
    void compareChoicesByKeyboard_data();
    void compareChoicesByKeyboard();
    void wheelLeavesComparison();
    void customColumnsTyped_data();
    void customColumnsTyped();
    void badColumnRefused_data();
    void badColumnRefused();
    void columnOpensItsRecords_data();
    void columnOpensItsRecords();
    void comparisonPrinted_data();
    void comparisonPrinted();

private:
    // In the preview, picks the printed text `text` of element `element` on the first page with
    // a double click, or a click and Enter, and hands the window that opens, as `opened` finds
    // it among the visible top-level windows, to `drive`; false when none opened.
    // `beforeClick` runs once the pages are laid out.
    bool activateLine(const QString &element, const QString &text, bool withEnter,
                      const std::function<QWidget *(QWidget *)> &opened,
                      const std::function<void(QWidget *)> &drive,
                      const std::function<void()> &beforeClick);
    // The same, for the records window.
    bool openRecords(const QString &element, const QString &text, bool withEnter,
                     const std::function<void(TF_DetalheBalanco *)> &drive,
                     const std::function<void()> &beforeClick = {});
    QString backend() const { return test::currentBackend(); }
    test::SuiteFixture &suite() { return m_fixtures.fixture(backend()); }
    // The warehouse list the screen's session holds (list 1 of the IN-clause table).
    QList<int> listOne() const;
    // Opens the preview with the "&Visualiza" button and hands it to `drive`, then closes it.
    // False when no preview showed.
    bool preview(const std::function<void(TF_Preview *)> &drive);
    // Clicks the warehouse search button and hands the search dialog, active, to `drive`; the
    // dialog is closed after. False when it did not show.
    bool warehouseSearch(const std::function<void(TF_PesquisaGlobal5 *)> &drive);
    // Clicks a button and hands the error dialog that follows to `drive`; false without one.
    bool expectErrorDialog(QToolButton *button, const std::function<void(TF_Erro *)> &drive);
    void click(QToolButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Types the report's period, 01/03/2026 to 31/03/2026 at 31/03/2026, and leaves the focus
    // on "Comparar com" with a Tab from the base date.
    void mainMarchAndCompareBox();
    // Chooses "Personalizado…" with End on "Comparar com", types `rows` (start, end, base) into
    // the grid, adding a row after the first with its button, and hands the grid to `finish`.
    bool typeCustomColumns(const QList<QStringList> &rows,
                           const std::function<void(TF_ColunasComparacao *)> &finish);

    test::ModuleFixtures m_fixtures;
    TF_RBalancoPatrimonialFinanceiro *m_screen = nullptr;
};

void TestScreen::initTestCase_data()
{
    test::addBackendRows();
}

void TestScreen::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    for (const QString &backend : test::backends()) {
        QSqlDatabase admin = m_fixtures.fixture(backend).admin();
        suite::generateSuiteData(admin, m_fixtures.fixture(backend).dialect(),
                                 suite::demoOptions());
    }
}

void TestScreen::init()
{
    m_fixtures.useOwnLoginSettings(backend());
    module::StartUp();
    module::DBSync(m_fixtures.hostConnection(backend()).toUtf8().constData());
    module::DataModule_Library->SetEmpresa(1);
    module::ExcluiClausulaIn(1);
    module::Ex_F_RBalancoPatrimonialFinanceiro(false);
    m_screen = qobject_cast<TF_RBalancoPatrimonialFinanceiro *>(
        module::F_RBalancoPatrimonialFinanceiro.data());
    QVERIFY(m_screen);
    QVERIFY(activate(m_screen));
}

void TestScreen::cleanup()
{
    m_screen = nullptr;
    module::LibExit();
}

QList<int> TestScreen::listOne() const
{
    db::Query query(module::DataModule_Library->Database1);
    query.setSql(QStringLiteral("select numero from kavlo.clausula_in where chave = 1 "
                                "order by numero"));
    query.open();
    QList<int> numbers;
    for (; !query.eof(); query.next())
        numbers << int(query.field(QStringLiteral("numero")).asInteger());
    return numbers;
}

bool TestScreen::preview(const std::function<void(TF_Preview *)> &drive)
{
    bool shown = false;
    test::onNextModal([&](QWidget *modal) {
        auto *window = qobject_cast<TF_Preview *>(modal);
        const auto close = qScopeGuard([modal] { modal->close(); });
        if (!window)
            return;
        shown = activate(window) && QTest::qWaitFor([window] { return window->Executed; });
        if (shown && drive)
            drive(window);
    });
    click(m_screen->B_Visualiza);
    activate(m_screen);
    return shown;
}

bool TestScreen::warehouseSearch(const std::function<void(TF_PesquisaGlobal5 *)> &drive)
{
    auto *dialog = qobject_cast<TF_PesquisaGlobal5 *>(module::F_PesquisaGlobal5);
    bool shown = false;
    test::onNextModal([&](QWidget *modal) {
        const auto close = qScopeGuard([dialog] {
            if (dialog && dialog->isVisible())
                dialog->reject();
        });
        shown = dialog && modal == dialog && activate(dialog);
        if (shown)
            drive(dialog);
    });
    click(m_screen->Btn_PesquisaAlmoxarifado);
    activate(m_screen);
    return shown;
}

bool TestScreen::expectErrorDialog(QToolButton *button, const std::function<void(TF_Erro *)> &drive)
{
    bool shown = false;
    test::onNextModal([&](QWidget *modal) {
        const auto close = qScopeGuard([modal] { modal->close(); });
        shown = modal == module::F_Erro && activate(modal);
        if (shown)
            drive(module::F_Erro);
    });
    click(button);
    activate(m_screen);
    return shown;
}

void TestScreen::defaultsOnShow()
{
    QCOMPARE(m_screen->windowTitle(), QStringLiteral("Balanço Patrimonial (Financeiro)"));
    QCOMPARE(m_screen->B_Visualiza->text(), QStringLiteral("&Visualiza"));
    QCOMPARE(m_screen->B_Imprime->text(), QStringLiteral("&Imprime"));
    QCOMPARE(m_screen->B_Sair->text(), QStringLiteral("&Sair"));
    QCOMPARE(m_screen->B_Visualiza->toolTip(), QStringLiteral("Exibir o relatório em vídeo"));
    for (ui::DateEdit *box :
         {m_screen->Edt_DataInicio, m_screen->Edt_DataFim, m_screen->Edt_DataBase})
        QCOMPARE(box->text(), today());
    QCOMPARE(m_screen->cbxEmpresa->keyValue().toInt(), 1);
    QCOMPARE(m_screen->cbxEmpresa->currentText(), QStringLiteral("( 01) KAVLO DEMONSTRAÇÃO LTDA"));
    QCOMPARE(m_screen->cbxEmpresa->count(), 3);
    QCOMPARE(m_screen->cbxEmpresaLocal->keyValue().toInt(), 0);
    QCOMPARE(m_screen->cbxEmpresaLocal->currentText(), QStringLiteral(" <Todas>"));
    QCOMPARE(m_screen->cbxEmpresaLocal->count(), 4);
    QVERIFY(m_screen->MAlmoxarifado->toPlainText().isEmpty());
    QVERIFY(m_screen->ChkBxOcultarSaldoZero->isChecked());
    QCOMPARE(QApplication::focusWidget(), m_screen->cbxEmpresaLocal);
}

void TestScreen::keyboard()
{
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 8; ++i) {
        pressOnFocus(Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, (QStringList{"cbxEmpresaLocal", "cbxEmpresa", "Edt_DataInicio", "Edt_DataFim",
                                   "Edt_DataBase", "cbxCompararCom", "MAlmoxarifado",
                                   "ChkBxOcultarSaldoZero", "cbxEmpresaLocal"}));
    // Enter moves on from a date box and from "Comparar com" like Tab, and is a new line in the
    // warehouse box.
    m_screen->Edt_DataFim->setFocus();
    pressOnFocus(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), m_screen->Edt_DataBase);
    pressOnFocus(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), m_screen->cbxCompararCom);
    pressOnFocus(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), m_screen->MAlmoxarifado);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
    pressOnFocus(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("8"));
    QCOMPARE(m_screen->MAlmoxarifado->toPlainText(), QStringLiteral("4\n8"));
    QCOMPARE(m_screen->focusWidget(), m_screen->MAlmoxarifado);
    // Back from the preview, the user is in the box they left for it.
    QVERIFY(preview({}));
    QCOMPARE(m_screen->focusWidget(), m_screen->MAlmoxarifado);
}

void TestScreen::checksStopTheRun_data()
{
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("comparing"); // "Comparar com" on "Últimos 12 meses"
    const QStringList four{QStringLiteral("4")};
    QTest::newRow("no start date, comparing")
        << ""
        << "31/12/2026"
        << "31/12/2026" << four << "ATENÇÃO: É necessário informar a data inicial."
        << "Edt_DataInicio" << true;
    QTest::newRow("only empty warehouse lines, comparing")
        << "01/01/2026"
        << "31/12/2026"
        << "31/12/2026" << QStringList{""} << "Atenção! O Almoxarifado deve ser informado!."
        << "MAlmoxarifado" << true;
    QTest::newRow("no start date")
        << ""
        << "31/12/2026"
        << "31/12/2026" << four << "ATENÇÃO: É necessário informar a data inicial."
        << "Edt_DataInicio" << false;
    QTest::newRow("start date half typed")
        << "01/01/2"
        << "31/12/2026"
        << "31/12/2026" << four << "ATENÇÃO: A data 01/01/2___ está incompleta."
        << "Edt_DataInicio" << false;
    QTest::newRow("impossible start date")
        << "29/02/2026"
        << "31/12/2026"
        << "31/12/2026" << four << "ATENÇÃO: A data 29/02/2026 não existe."
        << "Edt_DataInicio" << false;
    QTest::newRow("impossible end date")
        << "01/01/2026"
        << "31/04/2026"
        << "31/12/2026" << four << "ATENÇÃO: A data 31/04/2026 não existe."
        << "Edt_DataFim" << false;
    QTest::newRow("no end date") << "01/01/2026"
                                 << ""
                                 << "31/12/2026" << four
                                 << "ATENÇÃO: É necessário informar a data final."
                                 << "Edt_DataFim" << false;
    QTest::newRow("end before start")
        << "02/01/2026"
        << "01/01/2026"
        << "31/12/2026" << four << "ATENÇÃO: A data final deve ser maior ou igual a data inicial."
        << "Edt_DataInicio" << false;
    QTest::newRow("no base date") << "01/01/2026"
                                  << "31/12/2026"
                                  << "" << four << "ATENÇÃO: É necessário informar a data base."
                                  << "Edt_DataBase" << false;
    QTest::newRow("impossible base date")
        << "01/01/2026"
        << "31/12/2026"
        << "31/02/2026" << four << "ATENÇÃO: A data 31/02/2026 não existe."
        << "Edt_DataBase" << false;
    QTest::newRow("only empty warehouse lines") << "01/01/2026"
                                                << "31/12/2026"
                                                << "31/12/2026" << QStringList{"", " ", ""}
                                                << "Atenção! O Almoxarifado deve ser informado!."
                                                << "MAlmoxarifado" << false;
}

void TestScreen::checksStopTheRun()
{
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(QString, base);
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(bool, comparing);
    if (comparing)
        m_screen->cbxCompararCom->setCurrentIndex(
            int(TF_RBalancoPatrimonialFinanceiro::Comparacao::Ultimos12));
    module::InsereClausulaIn(1, 99); // a previous run's list
    typeDate(m_screen->Edt_DataInicio, inicio);
    typeDate(m_screen->Edt_DataFim, fim);
    typeDate(m_screen->Edt_DataBase, base);
    typeLines(m_screen->MAlmoxarifado, lines);
    test::RecordingPresenter messages;
    click(m_screen->B_Visualiza);
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.messages.first().kind, ui::MessagePresenter::Kind::Warning);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(!m_screen->Qr_Relatorio->isActive());
    QVERIFY(!F_Preview);
    // A refused run writes nothing: list 1 is still the previous run's.
    QCOMPARE(listOne(), QList<int>{99});
    QVERIFY(!m_screen->BotaoClicado);
}

void TestScreen::warehouseLinesAndHeader()
{
    typeDate(m_screen->Edt_DataInicio, QStringLiteral("01/01/2026"));
    typeDate(m_screen->Edt_DataFim, QStringLiteral("31/12/2026"));
    typeDate(m_screen->Edt_DataBase, QStringLiteral("31/12/2026"));
    typeLines(m_screen->MAlmoxarifado, {QStringLiteral("4"), QString(), QStringLiteral("8")});
    QString header;
    int rows = 0;
    QVERIFY(preview([&](TF_Preview *window) {
        header = caption(m_screen->ppReport, QStringLiteral("ppAlmoxarifado"));
        rows = m_screen->Qr_Relatorio->recordCount();
        QVERIFY(window->ppViewer1->pageCount() > 0);
    }));
    QCOMPARE(header, QStringLiteral("4,8"));
    QCOMPARE(m_screen->Almoxarifado, QStringLiteral("4,8"));
    QCOMPARE(listOne(), (QList<int>{4, 8}));
    QVERIFY(rows > 0);
    // The preview is released; the dataset stays open until the next run.
    QTRY_VERIFY(!F_Preview);
    QVERIFY(m_screen->Qr_Relatorio->isActive());
    QVERIFY(!m_screen->BotaoClicado);
}

void TestScreen::badWarehouseLineReachesErrorDialog_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("letters") << "x1";
    QTest::newRow("beyond 32 bits") << "4294967296";
    QTest::newRow("decimal") << "4,5";
}

void TestScreen::badWarehouseLineReachesErrorDialog()
{
    QFETCH(QString, line);
    module::InsereClausulaIn(1, 99); // a previous run's list
    typeLines(m_screen->MAlmoxarifado, {QStringLiteral("4"), line, QStringLiteral("8")});
    QString shown;
    QVERIFY(expectErrorDialog(m_screen->B_Visualiza,
                              [&](TF_Erro *dialog) { shown = dialog->Memo1->toPlainText(); }));
    QVERIFY2(shown.contains(QStringLiteral("'%1' não é um valor inteiro válido").arg(line)),
             qPrintable(shown));
    QCOMPARE(listOne(), QList<int>{99});
    QVERIFY(!m_screen->Qr_Relatorio->isActive());
    QVERIFY(!m_screen->BotaoClicado);
    // The screen stays usable: the corrected list runs.
    typeLines(m_screen->MAlmoxarifado, {QStringLiteral("4"), QStringLiteral("8")});
    QVERIFY(preview({}));
    QCOMPARE(listOne(), (QList<int>{4, 8}));
}

void TestScreen::noCompanyReachesErrorDialog()
{
    m_screen->cbxEmpresa->setKeyValue(QVariant());
    module::InsereClausulaIn(1, 99); // a previous run's list
    typeLines(m_screen->MAlmoxarifado, {QStringLiteral("4")});
    QString shown;
    QVERIFY(expectErrorDialog(m_screen->B_Visualiza,
                              [&](TF_Erro *dialog) { shown = dialog->Memo1->toPlainText(); }));
    QVERIFY2(shown.contains(QStringLiteral("Empresa não informada")), qPrintable(shown));
    QCOMPARE(listOne(), QList<int>{99});
    QVERIFY(!m_screen->Qr_Relatorio->isActive());
}

void TestScreen::uncheckedBoxGivesZero()
{
    typeDate(m_screen->Edt_DataInicio, QStringLiteral("01/01/2026"));
    typeDate(m_screen->Edt_DataFim, QStringLiteral("31/12/2026"));
    typeDate(m_screen->Edt_DataBase, QStringLiteral("31/12/2026"));
    typeLines(m_screen->MAlmoxarifado, {QStringLiteral("4")});
    auto run = [this](bool hide) {
        m_screen->ChkBxOcultarSaldoZero->setFocus();
        if (m_screen->ChkBxOcultarSaldoZero->isChecked() != hide)
            pressOnFocus(Qt::Key_Space);
        QStringList accounts;
        bool printedChecked = !hide;
        const bool shown = preview([&](TF_Preview *) {
            printedChecked =
                m_screen->ppReport->element<report::CheckBox>(QStringLiteral("myCheckBoxSaldoZero"))
                    ->isChecked();
            db::Query *rows = m_screen->Qr_Relatorio;
            for (rows->first(); !rows->eof(); rows->next())
                accounts << rows->field(QStringLiteral("DESCRICAO_SUBGRUPO")).asString();
        });
        return std::make_tuple(shown, printedChecked, accounts);
    };
    const auto [hiddenShown, hiddenChecked, hidden] = run(true);
    const auto [allShown, allChecked, all] = run(false);
    QVERIFY(hiddenShown && allShown);
    QVERIFY(hiddenChecked);
    QVERIFY(!allChecked);
    // The demo book has bank accounts with nothing in them: only the second run lists them.
    QVERIFY2(all.size() > hidden.size(), qPrintable(all.join(u'|')));
    for (const QString &account : hidden)
        QVERIFY(all.contains(account));
}

void TestScreen::search_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QStringList>("after");
    // Company 1 has 1, 2 and 4; company 2 has 8 and an inactive 5.
    QTest::newRow("company 1, 4 typed") << 1 << QStringList{"4"} << "1,2"
                                        << "2" << QStringList{"4", "2"};
    QTest::newRow("company 1, empty box") << 1 << QStringList{} << "1,2,4"
                                          << "4" << QStringList{"4"};
    QTest::newRow("company 2") << 2 << QStringList{"1"} << "8"
                               << "8" << QStringList{"1", "8"};
}

void TestScreen::search()
{
    QFETCH(int, empresa);
    QFETCH(QStringList, typed);
    QFETCH(QString, offered);
    QFETCH(QString, pick);
    QFETCH(QStringList, after);
    m_screen->cbxEmpresa->setFocus();
    m_screen->cbxEmpresa->setKeyValue(empresa);
    typeLines(m_screen->MAlmoxarifado, typed);
    QString shown;
    QVERIFY(warehouseSearch([&](TF_PesquisaGlobal5 *dialog) {
        QStringList codes;
        const QAbstractItemModel *model = dialog->DBGrid1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            codes << model->data(model->index(row, 0)).toString();
        shown = codes.join(u',');
        QCOMPARE(dialog->ComboBox2->currentText(), QStringLiteral("Iniciado"));
        QTest::keyClicks(QApplication::focusWidget(), pick);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }));
    QCOMPARE(shown, offered);
    QCOMPARE(m_screen->MAlmoxarifado->toPlainText().split(u'\n'), after);
    QList<int> written;
    for (const QString &code : typed)
        written << code.toInt();
    std::sort(written.begin(), written.end());
    QCOMPARE(listOne(), written);
    QCOMPARE(m_screen->focusWidget(), m_screen->MAlmoxarifado);
}

void TestScreen::searchPicksSeveral_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<Qt::KeyboardModifier>("modifier");
    QTest::addColumn<QStringList>("after");
    // Company 1 offers 1, 2 and 4; "9" stays as typed above what is picked.
    QTest::newRow("ctrl click") << QList<int>{0, 2} << Qt::ControlModifier
                                << QStringList{"9", "1", "4"};
    QTest::newRow("shift click") << QList<int>{0, 2} << Qt::ShiftModifier
                                 << QStringList{"9", "1", "2", "4"};
    QTest::newRow("ctrl click, upwards")
        << QList<int>{2, 1} << Qt::ControlModifier << QStringList{"9", "2", "4"};
    QTest::newRow("plain click picks one")
        << QList<int>{0, 1} << Qt::NoModifier << QStringList{"9", "2"};
}

void TestScreen::searchPicksSeveral()
{
    QFETCH(QList<int>, rows);
    QFETCH(Qt::KeyboardModifier, modifier);
    QFETCH(QStringList, after);
    typeLines(m_screen->MAlmoxarifado, {QStringLiteral("9")});
    QVERIFY(warehouseSearch([&](TF_PesquisaGlobal5 *dialog) {
        test::clickRows(dialog->DBGrid1, rows, modifier);
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
    }));
    QCOMPARE(m_screen->MAlmoxarifado->toPlainText().split(u'\n'), after);
}

void TestScreen::periodPresets_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    const QDate leapDay(2024, 2, 15);
    const QDate newYear(2026, 1, 10);
    QTest::newRow("current month, leap February") << "Edt_DataInicio"
                                                  << "Mês atual" << leapDay << "01/02/2024"
                                                  << "29/02/2024";
    QTest::newRow("previous month across the year") << "Edt_DataFim"
                                                    << "Mês anterior" << newYear << "01/12/2025"
                                                    << "31/12/2025";
    QTest::newRow("previous month, from a 31st")
        << "Edt_DataBase"
        << "Mês anterior" << QDate(2026, 3, 31) << "01/02/2026"
        << "28/02/2026";
    QTest::newRow("current year") << "Edt_DataFim"
                                  << "Ano atual" << newYear << "01/01/2026"
                                  << "31/12/2026";
    QTest::newRow("previous year") << "Edt_DataBase"
                                   << "Ano anterior" << leapDay << "01/01/2023"
                                   << "31/12/2023";
}

void TestScreen::periodPresets()
{
    QFETCH(QString, box);
    QFETCH(QString, preset);
    QFETCH(QDate, today);
    QFETCH(QString, start);
    QFETCH(QString, end);
    m_screen->Hoje = [today] { return today; };
    auto *target = m_screen->findChild<ui::DateEdit *>(box);
    QVERIFY(target);
    target->setFocus();
    QVERIFY(pickFromContextMenu(target, {preset}));
    QCOMPARE(m_screen->Edt_DataInicio->text(), start);
    QCOMPARE(m_screen->Edt_DataFim->text(), end);
    QCOMPARE(m_screen->Edt_DataBase->text(), end);
    // The box's own entries stay, ahead of the presets.
    QMenu *menu = openContextMenu(target);
    QVERIFY(menu);
    const auto close = qScopeGuard([menu] { menu->close(); });
    // Told by their keys, in whatever language Qt's own texts are.
    QStringList shortcuts;
    QStringList texts;
    for (QAction *action : menu->actions()) {
        texts << action->text();
        shortcuts << action->text().section(u'\t', 1);
    }
    const qsizetype selectAll = shortcuts.indexOf(QKeySequence(QKeySequence::SelectAll).toString());
    QVERIFY2(shortcuts.contains(QKeySequence(QKeySequence::Copy).toString()) && selectAll >= 0,
             qPrintable(texts.join(u'|')));
    QCOMPARE(
        texts.mid(texts.indexOf(QStringLiteral("Mês atual"))),
        (QStringList{"Mês atual", "Mês anterior", "Ano atual", "Ano anterior", "Últimos usados"}));
    QVERIFY(texts.indexOf(QStringLiteral("Mês atual")) > selectAll);
}

void TestScreen::lastPeriodsRemembered()
{
    const PeriodSettings isolated;
    QCOMPARE(submenuEntries(m_screen->Edt_DataInicio, QStringLiteral("Últimos usados")),
             QStringList());
    QVERIFY(!pickFromContextMenu(m_screen->Edt_DataInicio, {QStringLiteral("Últimos usados")}));
    const QDate today = QDate::currentDate();
    m_screen->Hoje = [today] { return today; };
    typeLines(m_screen->MAlmoxarifado, {QStringLiteral("4")});
    // Two runs: this month's, then one with a base date of its own.
    QVERIFY(pickFromContextMenu(m_screen->Edt_DataFim, {QStringLiteral("Mês atual")}));
    QVERIFY(preview({}));
    const QString first = m_screen->Edt_DataInicio->text() + QStringLiteral(" a ") +
                          m_screen->Edt_DataFim->text() + QStringLiteral(" (base ") +
                          m_screen->Edt_DataFim->text() + u')';
    QVERIFY(pickFromContextMenu(m_screen->Edt_DataFim, {QStringLiteral("Ano anterior")}));
    typeDate(m_screen->Edt_DataBase, QStringLiteral("15/06/2025"));
    const QString year = QString::number(today.year() - 1);
    QVERIFY(preview({}));
    const QString second = QStringLiteral("01/01/%1 a 31/12/%1 (base 15/06/2025)").arg(year);
    // The same period again is not listed twice; the most recent comes first.
    QVERIFY(preview({}));
    QCOMPARE(submenuEntries(m_screen->Edt_DataBase, QStringLiteral("Últimos usados")),
             (QStringList{second, first}));
    QVERIFY(pickFromContextMenu(m_screen->Edt_DataBase, {QStringLiteral("Últimos usados"), first}));
    QCOMPARE(m_screen->Edt_DataInicio->text(),
             QDate(today.year(), today.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(m_screen->Edt_DataBase->text(), m_screen->Edt_DataFim->text());
    QVERIFY(
        pickFromContextMenu(m_screen->Edt_DataInicio, {QStringLiteral("Últimos usados"), second}));
    QCOMPARE(m_screen->Edt_DataBase->text(), QStringLiteral("15/06/2025"));
    // Only the last few are kept.
    for (int month = 1; month <= 6; ++month) {
        typeDate(m_screen->Edt_DataInicio,
                 QStringLiteral("01/%1/2025").arg(month, 2, 10, QLatin1Char('0')));
        QVERIFY(preview({}));
    }
    QCOMPARE(TF_RBalancoPatrimonialFinanceiro::UltimosPeriodos().size(),
             TF_RBalancoPatrimonialFinanceiro::MaxUltimosPeriodos);
    QCOMPARE(TF_RBalancoPatrimonialFinanceiro::UltimosPeriodos().first().inicio, QDate(2025, 6, 1));
}

void TestScreen::warehouseNames_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("names");
    const QString missing = QStringLiteral("(não encontrado)");
    QTest::newRow("company 1") << 1 << QStringList{"1", " 4", "", "8", "x"}
                               << QStringList{"ALMOXARIFADO CENTRAL",
                                              "DEPÓSITO DE PRODUTOS ACABADOS", "", missing,
                                              missing};
    // Inactive 5 is no pick, so no name either.
    QTest::newRow("company 2") << 2 << QStringList{"1", "8", "5"}
                               << QStringList{missing, "DEPÓSITO FILIAL SUL", missing};
}

void TestScreen::warehouseNames()
{
    QFETCH(int, empresa);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, names);
    m_screen->cbxEmpresa->setFocus();
    m_screen->cbxEmpresa->setKeyValue(empresa);
    typeLines(m_screen->MAlmoxarifado, typed);
    QCOMPARE(m_screen->MNomesAlmoxarifado->toPlainText().split(u'\n'), names);
    // The run gets the lines as typed, names or not.
    QCOMPARE(m_screen->pedido().almoxarifados, typed);
    // Lines stay side by side when the box scrolls.
    QCOMPARE(m_screen->MNomesAlmoxarifado->verticalScrollBar()->value(),
             m_screen->MAlmoxarifado->verticalScrollBar()->value());
}

void TestScreen::cancelledSearchChangesNothing()
{
    typeLines(m_screen->MAlmoxarifado, {QStringLiteral("4"), QString()});
    QVERIFY(warehouseSearch([](TF_PesquisaGlobal5 *) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }));
    QCOMPARE(m_screen->MAlmoxarifado->toPlainText(), QStringLiteral("4\n"));
}

void TestScreen::previewThenPrint()
{
    QSqlDatabase admin = suite().admin();
    const QByteArray logo =
        suite()
            .scalar(
                QStringLiteral("select logotipo from kavlo_fis.empresa where codigo_empresa = 1"))
            .toByteArray();
    QVERIFY(!logo.isEmpty());
    const auto restore = qScopeGuard([&admin, logo] {
        QSqlQuery update(admin);
        update.prepare(
            QStringLiteral("update kavlo_fis.empresa set logotipo = ? where codigo_empresa = 1"));
        update.addBindValue(logo);
        update.exec();
    });
    typeDate(m_screen->Edt_DataInicio, QStringLiteral("01/01/2026"));
    typeDate(m_screen->Edt_DataFim, QStringLiteral("31/12/2026"));
    typeDate(m_screen->Edt_DataBase, QStringLiteral("31/12/2026"));
    typeLines(m_screen->MAlmoxarifado, {QStringLiteral("4")});
    auto *image = m_screen->ppReport->element<report::Image>(QStringLiteral("ppImage1"));
    QVERIFY(preview({}));
    QVERIFY(!image->image().isNull());
    QCOMPARE(caption(m_screen->ppReport, QStringLiteral("ppEmpresaLocal")),
             QStringLiteral(" <Todas>"));
    QCOMPARE(caption(m_screen->ppReport, QStringLiteral("ppPeriodo")),
             QStringLiteral("01/01/2026 a 31/12/2026"));
    QCOMPARE(caption(m_screen->ppReport, QStringLiteral("ppNomeUsuario")).toLower(),
             QStringLiteral("kavlo_test"));

    // The company loses its logo and the user picks another local company and base date.
    suite().exec(
        QStringLiteral("update kavlo_fis.empresa set logotipo = null where codigo_empresa = 1"));
    m_screen->cbxEmpresaLocal->setFocus();
    pressOnFocus(Qt::Key_Down);
    QCOMPARE(m_screen->cbxEmpresaLocal->keyValue().toInt(), 1);
    typeDate(m_screen->Edt_DataBase, QStringLiteral("30/06/2026"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("impresso.pdf"));
    bool sawDialog = false;
    QString proposed;
    test::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QPrintDialog *>(modal);
        const auto close = qScopeGuard([modal] {
            if (modal->isVisible())
                modal->close();
        });
        if (!dialog)
            return;
        sawDialog = true;
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        if (!printers || !file)
            return;
        // The last entry is "print to file", which the report allows.
        printers->setCurrentIndex(printers->count() - 1);
        proposed = QFileInfo(file->text()).fileName();
        file->setText(pdf);
        dialog->accept();
    });
    click(m_screen->B_Imprime);
    QVERIFY(sawDialog);
    QVERIFY2(!image->image().isNull(), "the first run's logo is kept");
    QCOMPARE(caption(m_screen->ppReport, QStringLiteral("ppEmpresaLocal")),
             QStringLiteral("( 01) KAVLO DEMONSTRAÇÃO LTDA"));
    QCOMPARE(caption(m_screen->ppReport, QStringLiteral("ppDataBase")),
             QStringLiteral("30/06/2026"));
    QVERIFY(m_screen->ppReport->allowPrintToFile());
    QCOMPARE(m_screen->ppReport->deviceType(), report::PrinterDeviceType);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30'000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(printed.contains(QStringLiteral("Data Base: 30/06/2026")), qPrintable(printed));
    QVERIFY2(printed.contains(QStringLiteral("Empresa Local: ( 01) KAVLO DEMONSTRAÇÃO LTDA")),
             qPrintable(printed));

    // The file is proposed by report, company and base date, titled by the screen's caption,
    // written whole (no temporary left), and the user is told where it went.
    QCOMPARE(proposed, QStringLiteral("Balanço Patrimonial - %1 - 2026-06-30.pdf")
                           .arg(m_screen->resultado().captions.empresa));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30'000));
    const QString metadata = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(metadata.contains(QRegularExpression(
                 QStringLiteral("^Title:\\s+Balanço Patrimonial \\(Financeiro\\)$"),
                 QRegularExpression::MultilineOption)),
             qPrintable(metadata));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("impresso.pdf")});
    auto *notice =
        m_screen->findChild<QMessageBox *>(QLatin1String(exporting::WrittenFileNoticeName));
    QVERIFY(notice && notice->isVisible());
    QVERIFY(notice->text().endsWith(pdf));
    QVERIFY(notice->findChild<QPushButton *>(QStringLiteral("AbrirPasta")));
    notice->close();
}

// The files of a batch run come from the report's core: no screen and no widget of any kind is
// made for them, and the open screen is left as it was.
void TestScreen::batchExportMakesNoWindow()
{
    const QList<QWidget *> before = QApplication::allWidgets();
    QTemporaryDir dir;
    balance_sheet::BalanceSheetFilesRequest request;
    request.pdfFile = dir.filePath(QStringLiteral("balanco.pdf"));
    request.csvFile = dir.filePath(QStringLiteral("balanco.csv"));
    request.empresa = QStringLiteral("1");
    request.dataInicio = QStringLiteral("01/01/2026");
    request.dataFim = QStringLiteral("31/12/2026");
    request.dataBase = QStringLiteral("31/12/2026");
    request.almoxarifados = QStringLiteral("4,8");
    try {
        module::Ex_Export_RBalancoPatrimonialFinanceiro(request);
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    QVERIFY(QFileInfo(request.pdfFile).size() > 0);
    QVERIFY(QFileInfo(request.csvFile).size() > 0);
    QCOMPARE(QApplication::allWidgets().size(), before.size());
    QCOMPARE(module::F_RBalancoPatrimonialFinanceiro.data(), static_cast<QWidget *>(m_screen));
    QVERIFY(!m_screen->Qr_Relatorio->isActive());
}

void TestScreen::previewExports_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("file");
    QTest::newRow("PDF") << "PDF (*.pdf)"
                         << "balanço.pdf";
    QTest::newRow("XLSX") << "Planilha Excel (*.xlsx)"
                          << "balanço.xlsx";
    QTest::newRow("CSV") << "Texto separado (CSV) (*.csv)"
                         << "balanço.csv";
}

// "Exportar…" in the preview writes the run shown: its header and its rows, in any format.
void TestScreen::previewExports()
{
    QFETCH(QString, filter);
    QFETCH(QString, file);
    typeDate(m_screen->Edt_DataInicio, QStringLiteral("01/01/2026"));
    typeDate(m_screen->Edt_DataFim, QStringLiteral("31/12/2026"));
    typeDate(m_screen->Edt_DataBase, QStringLiteral("31/12/2026"));
    typeLines(m_screen->MAlmoxarifado, {QStringLiteral("4")});
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    QStringList filters;
    int rows = 0;
    QVERIFY(preview([&](TF_Preview *window) {
        rows = m_screen->Qr_Relatorio->recordCount();
        test::onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<exporting::ExportDialog *>(modal);
            QVERIFY(dialog);
            filters = dialog->nameFilters();
            dialog->selectNameFilter(filter);
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(path);
            static_cast<QDialog *>(dialog)->accept();
        });
        click(window->B_Exporta);
    }));
    QCOMPARE(filters, (QStringList{"PDF (*.pdf)", "Planilha Excel (*.xlsx)",
                                   "Texto separado (CSV) (*.csv)"}));
    QVERIFY(QFile::exists(path));
    if (file.endsWith(u"xlsx")) {
        QString error;
        const QJsonObject book = readXlsx(path, &error);
        QVERIFY2(!book.isEmpty(), qPrintable(error));
        const BalanceSheetSheet sheet = readBalanceSheetSheet(book);
        QVERIFY2(sheet.problems.isEmpty(), qPrintable(sheet.problems.join(u'\n')));
        QCOMPARE(sheet.lines, rows);
        const QJsonObject cells = book[u"sheets"].toArray().at(0).toObject()[u"cells"].toObject();
        QCOMPARE(cells[u"B3"].toObject()[u"value"].toString(),
                 QStringLiteral("( 01) KAVLO DEMONSTRAÇÃO LTDA"));
    } else if (file.endsWith(u"csv")) {
        QFile csv(path);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(csv.readAll());
        QVERIFY2(text.contains(QStringLiteral("\r\nEmpresa:;( 01) KAVLO DEMONSTRAÇÃO LTDA\r\n")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("\r\nRESULTADO DO BALANÇO;")));
    } else {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {path});
        QVERIFY(info.waitForFinished(30'000));
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QStringLiteral("Balanço Patrimonial (Financeiro) - ( 01) KAVLO "
                                             "DEMONSTRAÇÃO LTDA - 01/01/2026 a 31/12/2026")));
    }
}

void TestScreen::secondClickIgnored()
{
    typeLines(m_screen->MAlmoxarifado, {QStringLiteral("4")});
    test::RecordingPresenter messages;
    bool sameWindow = false;
    int previews = 0;
    QVERIFY(preview([&](TF_Preview *window) {
        QVERIFY(m_screen->BotaoClicado);
        // Should a second run start anyway, its windows are closed so the test goes on.
        QTimer intruders;
        QObject::connect(&intruders, &QTimer::timeout, [window] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal != window)
                modal->close();
        });
        intruders.start(10);
        // Clicks dispatched while the preview runs, as its event loop would dispatch them.
        m_screen->B_Visualiza->click();
        m_screen->B_Imprime->click();
        QCoreApplication::processEvents();
        sameWindow = QApplication::activeModalWidget() == window;
        previews = int(m_screen->findChildren<TF_Preview *>().size());
    }));
    QVERIFY(sameWindow);
    QCOMPARE(previews, 1);
    QVERIFY(messages.messages.isEmpty());
    QVERIFY(!m_screen->BotaoClicado);
    // The guard lets the next run through.
    QVERIFY(preview({}));
}

void TestScreen::languages_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("hints");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("boxes"); // warning, error, information captions; OK
    // "Comparar com": its label, hint, first and last choices, a summary of three columns and
    // the first line of the summary's hint, its dates as D.
    QTest::addColumn<QStringList>("compare");
    QTest::newRow("Portuguese") << 1 << QStringList{"&Visualiza", "&Imprime", "&Sair"}
                                << QStringList{"Exibir o relatório em vídeo",
                                               "Imprimir o relatório", "Fechar a janela"}
                                << "Balanço Patrimonial (Financeiro)"
                                << QStringList{"Warning", "Error", "Information", "OK"}
                                << QStringList{"Comparar com",
                                               "Colunas de outros períodos ao lado do período do "
                                               "relatório",
                                               "Nenhum",
                                               "Personalizado…",
                                               "3 colunas",
                                               "1: D a D (base D)"};
    QTest::newRow("Spanish") << 2 << QStringList{"&Ver", "&Imprime", "&Salir"}
                             << QStringList{"Vea el informe en video", "Imprimir el informe",
                                            "Cierre la ventana"}
                             << "Reporte"
                             << QStringList{"Advertencia", "Error", "Información", "OK"}
                             << QStringList{"Comparar con",
                                            "Columnas de otros períodos al lado del período del "
                                            "informe",
                                            "Ninguno",
                                            "Personalizado…",
                                            "3 columnas",
                                            "1: D a D (base D)"};
    QTest::newRow("English")
        << 3 << QStringList{"&View", "&Print", "E&xit"}
        << QStringList{"View the report on video", "Print the report", "Close the window"}
        << "Report" << QStringList{"Warning", "Error", "Information", "OK"}
        << QStringList{"Compare with", "Columns of other periods beside the report's period",
                       "None",         "Custom…",
                       "3 columns",    "1: D to D (base D)"};
}

void TestScreen::languages()
{
    QFETCH(int, language);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, hints);
    QFETCH(QString, title);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, compare);
    m_screen->cbxCompararCom->setCurrentIndex(
        int(TF_RBalancoPatrimonialFinanceiro::Comparacao::Ultimos3));
    // Switched while the screen is open: it follows at once.
    module::DataModule_Library->siLangDispatcher_Main->setActiveLanguage(language == 1 ? 3 : 1);
    module::DataModule_Library->siLangDispatcher_Main->setActiveLanguage(language);
    const QList<QToolButton *> toolbar{m_screen->B_Visualiza, m_screen->B_Imprime,
                                       m_screen->B_Sair};
    QStringList texts, tips;
    for (QToolButton *button : toolbar) {
        texts << button->text();
        tips << button->toolTip();
    }
    QCOMPARE(texts, buttons);
    QCOMPARE(tips, hints);
    QCOMPARE(m_screen->windowTitle(), title);
    QComboBox *choices = m_screen->cbxCompararCom;
    QString firstColumn = m_screen->Label_ResumoComparacao->toolTip().section(u'\n', 0, 0);
    firstColumn.replace(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4}")),
                        QStringLiteral("D"));
    QCOMPARE((QStringList{m_screen->Label_CompararCom->text(), choices->toolTip(),
                          choices->itemText(0), choices->itemText(choices->count() - 1),
                          m_screen->Label_ResumoComparacao->text(), firstColumn}),
             compare);
    m_screen->cbxCompararCom->setCurrentIndex(0);
    QCOMPARE((QStringList{i18n::warningCaption(language), i18n::errorCaption(language),
                          i18n::informationCaption(language), i18n::okButton(language)}),
             boxes);
    // A real warning box of the screen, in that language.
    QString boxTitle, okText;
    test::onNextModal([&](QWidget *modal) {
        const auto close = qScopeGuard([modal] { modal->close(); });
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box || !activate(box))
            return;
        boxTitle = box->windowTitle();
        okText = box->buttons().value(0) ? box->buttons().first()->text() : QString();
    });
    click(m_screen->B_Visualiza); // no warehouse typed
    QCOMPARE(boxTitle, boxes.first());
    QCOMPARE(okText, boxes.last());
    // The screen's own labels stay Portuguese.
    QCOMPARE(m_screen->Label_Periodo->text(), QStringLiteral("Período Emissão"));
}

void TestScreen::pickLists()
{
    QCOMPARE(db::catalogueStatement(QString::fromLatin1(db::statements::Empresa)).oracleText(),
             QStringLiteral("select codigo_empresa,\n"
                            "       '(' || to_char(codigo_empresa, '00') || ') ' || razao_social "
                            "razao_social\n"
                            "  from kavlo_fis.empresa\n"
                            " where kavlo.permissao_empresa(codigo_empresa) = 1\n"
                            " order by codigo_empresa"));
    QCOMPARE(db::catalogueStatement(QString::fromLatin1(db::statements::EmpresaLocal)).oracleText(),
             QStringLiteral("select 0 codigo_empresa, ' <Todas>' razao_social\n"
                            "  from kavlo.dual\n"
                            "union\n"
                            "select codigo_empresa,\n"
                            "       '(' || to_char(codigo_empresa, '00') || ') ' || razao_social "
                            "razao_social\n"
                            "  from kavlo_fis.empresa\n"
                            " where kavlo.permissao_empresa(codigo_empresa) = 1\n"
                            " order by codigo_empresa"));
    // Codes of one, two and three digits, seen by a user allowed those only.
    suite().exec(QStringLiteral("insert into kavlo_fis.empresa (codigo_empresa, razao_social) "
                                "values (5, 'EMPRESA CINCO'), (7, 'EMPRESA SETE'), "
                                "(123, 'EMPRESA CENTO E VINTE E TRES')"));
    const auto remove = qScopeGuard([this] {
        suite().exec(
            QStringLiteral("delete from kavlo_fis.empresa where codigo_empresa in (5, 7, 123)"));
    });
    const QString overflow = suite().dialect() == db::Dialect::PostgreSql
                                 ? QStringLiteral(" ##")  // PostgreSQL keeps the sign's place
                                 : QStringLiteral("###"); // as Oracle prints it
    struct Case
    {
        QString user;
        QList<int> empresas;
        QStringList empresa;
    };
    const QList<Case> cases{
        {QStringLiteral("kavlo_picks"),
         {5, 7, 123},
         {QStringLiteral("5=( 05) EMPRESA CINCO"), QStringLiteral("7=( 07) EMPRESA SETE"),
          QStringLiteral("123=(%1) EMPRESA CENTO E VINTE E TRES").arg(overflow)}},
        {QStringLiteral("kavlo_nobody"), {}, {}},
    };
    for (const Case &c : cases) {
        const QString connection = suite().openUserConnection(
            QStringLiteral("picks-%1-%2").arg(backend(), c.user), c.user, c.empresas);
        const auto closeConnection = qScopeGuard([&] { suite().closeConnection(connection); });
        db::Database database(QStringLiteral("Picks_Base"));
        database.adoptHandle(connection);
        auto rows = [&database](const char *statement) {
            db::Query query(&database);
            query.setStatement(QString::fromLatin1(statement));
            query.open();
            QStringList list;
            for (; !query.eof(); query.next())
                list << query.field(QStringLiteral("codigo_empresa")).asString() + u'=' +
                            query.field(QStringLiteral("razao_social")).asString();
            return list;
        };
        QCOMPARE(rows(db::statements::Empresa), c.empresa);
        QCOMPARE(rows(db::statements::EmpresaLocal), QStringList{"0= <Todas>"} + c.empresa);
        database.releaseHandle();
    }
}

void TestScreen::unreadableRecordsReachErrorDialog()
{
    // A payable of value 0 allocated to the suppliers' account after the report ran: its share
    // cannot be computed, and the list of the group fails as the database says, in the error
    // dialog, with no listing left open.
    const auto removed = qScopeGuard([this] {
        suite().exec(QStringLiteral(
            "DELETE FROM kavlo_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 999999"));
        suite().exec(QStringLiteral(
            "DELETE FROM kavlo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 999999"));
    });
    QString shown;
    QVERIFY(activateLine(
        QStringLiteral("ppDBCalcSubtotal"), QStringLiteral("641.229,51"), false,
        [](QWidget *top) { return top == module::F_Erro ? top : nullptr; },
        [&](QWidget *) { shown = module::F_Erro->Memo1->toPlainText(); },
        [this] {
            suite().exec(QStringLiteral(
                "INSERT INTO kavlo_fin.titulo_pagar (sequencial_titulo_pagar, origem, "
                "codigo_empresa, codigo_empresa_local, data_emissao, valor) "
                "VALUES (999999, 'M', 1, 1, '2026-03-01', 0)"));
            suite().exec(
                QStringLiteral("INSERT INTO kavlo_fin.custo_titulo_pagar (sequencial_titulo_pagar, "
                               "codigo_empenho, valor) VALUES (999999, 57, 10)"));
        }));
    QVERIFY2(shown.contains(QStringLiteral("há título com valor zero rateado")), qPrintable(shown));
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TF_DetalheBalanco *>(top) || !top->isVisible());
}

QTEST_MAIN(TestScreen)
#include "tst_screen.moc"

bool TestScreen::openRecords(const QString &element, const QString &text, bool withEnter,
                             const std::function<void(TF_DetalheBalanco *)> &drive,
                             const std::function<void()> &beforeClick)
{
    return activateLine(
        element, text, withEnter,
        [](QWidget *top) { return qobject_cast<TF_DetalheBalanco *>(top); },
        [&](QWidget *window) { drive(static_cast<TF_DetalheBalanco *>(window)); }, beforeClick);
}

bool TestScreen::activateLine(const QString &element, const QString &text, bool withEnter,
                              const std::function<QWidget *(QWidget *)> &opened,
                              const std::function<void(QWidget *)> &drive,
                              const std::function<void()> &beforeClick)
{
    typeDate(m_screen->Edt_DataInicio, QStringLiteral("01/01/2026"));
    typeDate(m_screen->Edt_DataFim, QStringLiteral("31/12/2026"));
    typeDate(m_screen->Edt_DataBase, QStringLiteral("31/12/2026"));
    typeLines(m_screen->MAlmoxarifado, {QStringLiteral("4")});
    bool shownWindow = false;
    const bool shown = preview([&](TF_Preview *window) {
        report::PageViewer *viewer = window->ppViewer1;
        const report::Document &document = viewer->document();
        const report::Primitive *target = nullptr;
        for (const report::Primitive &p : document.primitives(0)) {
            if (p.element == element && (text.isEmpty() || p.text == text))
                target = &p;
        }
        QVERIFY2(target, qPrintable(element + QLatin1Char(' ') + text));
        const qreal pixelsPerMm =
            viewer->pageImage().width() / document.pageSetup().pageSize().width();
        const QPoint at = QPoint(viewer->deadSpace(), viewer->deadSpace()) +
                          (target->rect.center() * pixelsPerMm).toPoint();
        if (beforeClick)
            beforeClick();
        // The window opens over the preview, itself modal: wait for that very window.
        auto *timer = new QTimer(this);
        const QDeadlineTimer deadline(10000);
        connect(timer, &QTimer::timeout, this, [&, timer, deadline] {
            QWidget *found = nullptr;
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (QWidget *candidate = opened(top); candidate && candidate->isVisible())
                    found = candidate;
            }
            if (!found && !deadline.hasExpired())
                return;
            timer->stop();
            timer->deleteLater();
            if (!found)
                return;
            const auto close = qScopeGuard([found] {
                if (auto *dialog = qobject_cast<QDialog *>(found))
                    dialog->reject();
                else
                    found->close();
            });
            shownWindow = activate(found);
            if (shownWindow)
                drive(found);
        });
        timer->start(10);
        const QPointer<QTimer> watch = timer;
        // No listing opened: the watch must not outlive what it refers to.
        const auto stopWatch = qScopeGuard([watch] { delete watch.data(); });
        if (withEnter) {
            QTest::mouseClick(viewer->widget(), Qt::LeftButton, {}, at);
            QVERIFY(viewer->selectedRow());
            QTest::keyClick(viewer, Qt::Key_Return);
        } else {
            QTest::mouseDClick(viewer->widget(), Qt::LeftButton, {}, at);
        }
        activate(window);
    });
    return shown && shownWindow;
}

void TestScreen::lineOpensItsRecords_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withEnter");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("total");
    QTest::newRow("a line, double click")
        << "ppDBTextDescricaoSubgrupo"
        << "DUPLICATA MERCANTIL" << false
        << "Registros de CLIENTES — DUPLICATA MERCANTIL (89.286,62) em 31/12/2026"
        << "89.286,62";
    QTest::newRow("a line, Enter")
        << "ppDBTextSaldo"
        << "3.940,51" << true << "Registros de BANCOS — CONTA MOVIMENTO 1 — 12345-6 em 31/12/2026"
        << "3.940,51";
    QTest::newRow("a subtotal: the whole group")
        << "ppDBCalcSubtotal"
        << "404.243,81" << false << "Registros de CLIENTES — subtotal (404.243,81) em 31/12/2026"
        << "404.243,81";
}

void TestScreen::lineOpensItsRecords()
{
    QFETCH(QString, element);
    QFETCH(QString, text);
    QFETCH(bool, withEnter);
    QFETCH(QString, title);
    QFETCH(QString, total);
    QString shownTitle;
    QString shownTotal;
    bool differs = true;
    int rows = 0;
    int exported = 0;
    QString printed;
    QTemporaryDir dir;
    QVERIFY(openRecords(element, text, withEnter, [&](TF_DetalheBalanco *detalhe) {
        shownTitle = detalhe->windowTitle();
        shownTotal = detalhe->L_Total->text();
        differs = !detalhe->L_Diferenca->isHidden();
        rows = detalhe->Grid->model()->rowCount();
        const exporting::Table table = detalhe->tabela();
        exported = int(table.rows.size());
        QVERIFY(table.columns.constLast().total);
        // The A4 listing, as printed to a file.
        const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
        report::PdfDevice::write(*detalhe->Relatorio, pdf);
        QProcess tool;
        tool.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(tool.waitForFinished(30'000));
        printed = QString::fromUtf8(tool.readAllStandardOutput());
    }));
    QCOMPARE(exported, rows);
    QVERIFY2(printed.contains(QStringLiteral("Total: ") + total), qPrintable(printed));
    QVERIFY(printed.contains(QStringLiteral("Registros do Balanço Patrimonial")));
    QCOMPARE(shownTitle.section(QStringLiteral(" — "), 0, 1),
             title.section(QStringLiteral(" — "), 0, 1));
    QVERIFY2(shownTotal.endsWith(QStringLiteral("Total: ") + total), qPrintable(shownTotal));
    QVERIFY(!differs);
    QVERIFY(rows > 0);
}

void TestScreen::lineWithoutRecordsSaysSo_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("the result") << "RESULTADO DO BALANÇO";
    QTest::newRow("a side's total") << "1.479.649,30";
}

void TestScreen::lineWithoutRecordsSaysSo()
{
    QFETCH(QString, text);
    typeDate(m_screen->Edt_DataInicio, QStringLiteral("01/01/2026"));
    typeDate(m_screen->Edt_DataFim, QStringLiteral("31/12/2026"));
    typeDate(m_screen->Edt_DataBase, QStringLiteral("31/12/2026"));
    typeLines(m_screen->MAlmoxarifado, {QStringLiteral("4")});
    QString status;
    bool opened = false;
    QVERIFY(preview([&](TF_Preview *window) {
        report::PageViewer *viewer = window->ppViewer1;
        const report::Document &document = viewer->document();
        for (int page = 0; page < document.pageCount() && status.isEmpty(); ++page) {
            for (const report::Primitive &p : document.primitives(page)) {
                if (p.text != text)
                    continue;
                viewer->gotoPage(page + 1);
                const qreal pixelsPerMm =
                    viewer->pageImage().width() / document.pageSetup().pageSize().width();
                const QPoint at = QPoint(viewer->deadSpace(), viewer->deadSpace()) +
                                  (p.rect.center() * pixelsPerMm).toPoint();
                viewer->ensureVisible(at.x(), at.y());
                QTest::mouseDClick(viewer->widget(), Qt::LeftButton, {}, at);
                status = window->L_Status->text();
                break;
            }
        }
        for (QWidget *top : QApplication::topLevelWidgets())
            opened = opened || (qobject_cast<TF_DetalheBalanco *>(top) && top->isVisible());
    }));
    QCOMPARE(status, TF_RBalancoPatrimonialFinanceiro::SemRegistros());
    QCOMPARE(status, QStringLiteral("Esta linha não tem uma lista de registros."));
    QVERIFY(!opened);
}

void TestScreen::changedBookIsTold()
{
    // A receivable added after the report ran: the list is the book as it is now, and says
    // that its total is not the printed one.
    const auto removed = qScopeGuard([this] {
        suite().exec(QStringLiteral(
            "DELETE FROM kavlo_fin.titulo_receber WHERE sequencial_titulo_receber = 999999"));
    });
    QString warning;
    QString shownTotal;
    QVERIFY(openRecords(
        QStringLiteral("ppDBTextDescricaoSubgrupo"), QStringLiteral("DUPLICATA MERCANTIL"), false,
        [&](TF_DetalheBalanco *detalhe) {
            warning = detalhe->L_Diferenca->isHidden() ? QString() : detalhe->L_Diferenca->text();
            shownTotal = detalhe->L_Total->text();
        },
        [this] {
            suite().exec(QStringLiteral(
                "INSERT INTO kavlo_fin.titulo_receber (sequencial_titulo_receber, numero_titulo, "
                "origem, codigo_empresa, codigo_empresa_local, codigo_cliente, "
                "id_especie_cobranca, sequencial_especie_titulo, data_emissao, valor, "
                "codigo_indice) VALUES (999999, 'NOVO', 'F', 1, 1, 1, 1, 1, '2026-06-01', "
                "1000, 1)"));
        }));
    QVERIFY2(shownTotal.endsWith(QStringLiteral("Total: 90.286,62")), qPrintable(shownTotal));
    QVERIFY2(warning.contains(QStringLiteral("difere do valor impresso no balanço (89.286,62)")),
             qPrintable(warning));
}

// A run the database holds up (PostgreSQL: another session locks a table the statement reads;
// SQLite: every hundred steps of the statement take a pause, so it would run for minutes): the
// cursor is busy, the progress window comes, its "Cancelar" ends the statement on the server,
// nothing is shown or kept of the run, and the screen's next run works. The holdup is released
// only after the run came back, so the run can only have ended by the cancel; a progress window
// that never comes releases it too, so the test cannot hang. The preview window is built, hidden,
// while the statement runs, and goes with the cancelled run.
void TestScreen::slowRunCancelled_data()
{
    QTest::addColumn<bool>("comparing"); // "Comparar com" on "Mês anterior": every column's run
    QTest::newRow("single") << false;
    QTest::newRow("comparing") << true;
}

void TestScreen::slowRunCancelled()
{
    QFETCH(bool, comparing);
    if (comparing)
        m_screen->cbxCompararCom->setCurrentIndex(
            int(TF_RBalancoPatrimonialFinanceiro::Comparacao::MesAnterior));
    typeDate(m_screen->Edt_DataInicio, QStringLiteral("01/01/2026"));
    typeDate(m_screen->Edt_DataFim, QStringLiteral("31/12/2026"));
    typeDate(m_screen->Edt_DataBase, QStringLiteral("31/12/2026"));
    typeLines(m_screen->MAlmoxarifado, {QStringLiteral("4")});
    const qsizetype rowsBefore = m_screen->resultado().rowCount();

    std::function<void()> release;
    if (suite().dialect() == db::Dialect::PostgreSql) {
        QSqlDatabase admin = suite().admin();
        QVERIFY(admin.transaction());
        QSqlQuery lock(admin);
        QVERIFY2(
            lock.exec(QStringLiteral("lock table kavlo_fin.saldo_conta in access exclusive mode")),
            qPrintable(lock.lastError().text()));
        release = [admin]() mutable { admin.rollback(); };
    } else {
        const QVariant handle =
            module::DataModule_Library->Database1->connection().driver()->handle();
        QCOMPARE(handle.typeName(), "sqlite3*");
        sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.data());
        sqlite3_progress_handler(
            connection, 100,
            [](void *) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return 0;
            },
            nullptr);
        release = [connection] { sqlite3_progress_handler(connection, 0, nullptr, nullptr); };
    }
    bool released = false;
    const auto releaseOnce = [&] {
        if (!released)
            release();
        released = true;
    };
    const auto atEnd = qScopeGuard(releaseOnce);

    bool sawWindow = false;
    bool busyCursor = false;
    bool previewWaiting = false;
    QWidget *other = nullptr;
    QElapsedTimer sinceCancel;
    QTimer watch;
    const QDeadlineTimer deadline(60'000);
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (window && window->objectName() != QLatin1String(ui::BusyWindowName)) {
            other = window;
            window->reject(); // a preview or an error dialog: the checks below fail
        } else if (window && window->isActiveWindow() && !sawWindow) {
            sawWindow = true;
            busyCursor = QApplication::overrideCursor() &&
                         QApplication::overrideCursor()->shape() == Qt::BusyCursor;
            const auto *waiting = m_screen->findChild<TF_Preview *>();
            previewWaiting = waiting && !waiting->isVisible();
            auto *cancel = window->findChild<QPushButton *>(QStringLiteral("Cancelar"));
            QVERIFY(cancel);
            sinceCancel.start();
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else if (!sawWindow && deadline.hasExpired()) {
            releaseOnce();
        }
    });
    watch.start(10);
    click(m_screen->B_Visualiza);
    watch.stop();
    const qint64 afterCancel = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
    QVERIFY2(!released, "the run ended only when the holdup was released");
    QVERIFY(sawWindow);
    QVERIFY(busyCursor);
    QVERIFY2(previewWaiting, "the preview is built, unseen, while the statement runs");
    qInfo("the statement ended %lld ms after the click on Cancelar", afterCancel);
    QVERIFY2(!other, "the cancelled run opens neither the preview nor an error dialog");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(!m_screen->findChild<TF_Preview *>(), "the cancelled run's preview is gone");
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(m_screen->resultado().rowCount(), rowsBefore);
    QCOMPARE(m_screen->resultadoComparativo().columnCount(), 0);
    QVERIFY(activate(m_screen));

    releaseOnce();
    // The next run works, its preview included: Ctrl+F finds a caption on the page.
    QString status;
    QVERIFY(preview([&](TF_Preview *window) {
        test::pressKey(Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("FORNECEDORES"));
        test::pressKey(Qt::Key_Return);
        status = window->L_Status->text();
        test::saveScreenshot(window, QStringLiteral("preview-search"));
    }));
    QVERIFY2(status.startsWith(QStringLiteral("\"FORNECEDORES\" encontrado na página")),
             qPrintable(status));
    if (comparing)
        QCOMPARE(m_screen->resultadoComparativo().columnCount(), 2);
    else
        QVERIFY(m_screen->resultado().rowCount() > 0);
}

// The records of a whole group, worked with as a user would: a click on the amount's header
// sorts by amount (a second click reverses), typing in the box above keeps the rows that hold
// the text, a click and a Shift+click select rows whose count and decimal sum the status line
// shows, and Ctrl+C copies them under a header, tab-separated, amounts with a decimal comma.
// Lines that share a caption are told apart; the header names the company.
void TestScreen::recordsGrid()
{
    typeDate(m_screen->Edt_DataInicio, QStringLiteral("01/01/2026"));
    typeDate(m_screen->Edt_DataFim, QStringLiteral("31/12/2026"));
    typeDate(m_screen->Edt_DataBase, QStringLiteral("31/12/2026"));
    typeLines(m_screen->MAlmoxarifado, {QStringLiteral("4")});
    QVERIFY(openRecords(
        QStringLiteral("ppDBCalcSubtotal"), QStringLiteral("404.243,81"), false,
        [&](TF_DetalheBalanco *detalhe) {
            const balance_sheet::DetailListing &registros = detalhe->registros();
            QAbstractItemModel *grid = detalhe->Grid->model();
            const int valor = int(registros.columns.indexOf(QStringLiteral("VALOR")));
            QVERIFY(valor > 0);
            QVERIFY(detalhe->L_Titulo->text().contains(QStringLiteral("KAVLO")));
            QCOMPARE(detalhe->L_Selecao->text(),
                     QStringLiteral("%1 de %1 registros na lista").arg(registros.rows.size()));

            // Each line number reads as one caption, and no caption names two lines.
            QHash<int, QSet<QString>> captions;
            QHash<QString, QSet<int>> lines;
            for (qsizetype i = 0; i < registros.rows.size(); ++i) {
                captions[registros.lines[i]].insert(registros.rows[i][0].toString());
                lines[registros.rows[i][0].toString()].insert(registros.lines[i]);
            }
            for (const QSet<QString> &names : std::as_const(captions))
                QCOMPARE(names.size(), 1);
            for (const QSet<int> &numbers : std::as_const(lines))
                QCOMPARE(numbers.size(), 1);

            QHeaderView *header = detalhe->Grid->horizontalHeader();
            const auto clickHeader = [header](int column) {
                const QPoint at(header->sectionViewportPosition(column) +
                                    header->sectionSize(column) / 2,
                                header->height() / 2);
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
            };
            const auto amounts = [grid, valor] {
                QList<Decimal> list;
                for (int row = 0; row < grid->rowCount(); ++row)
                    list << decimalOf(grid->index(row, valor).data(Qt::UserRole)).value_or(0);
                return list;
            };
            detalhe->Grid->scrollTo(grid->index(0, valor));
            clickHeader(valor);
            QList<Decimal> sorted = amounts();
            QVERIFY(std::is_sorted(sorted.begin(), sorted.end()));
            QVERIFY(sorted.first() < sorted.last());
            clickHeader(valor);
            sorted = amounts();
            QVERIFY(std::is_sorted(sorted.rbegin(), sorted.rend()));

            // The filter: a client's name as typed, in any case.
            const int cliente = int(registros.columns.indexOf(QStringLiteral("CLIENTE")));
            QVERIFY(cliente >= 0);
            const QString nome = grid->index(0, cliente).data().toString();
            const QString palavra = nome.toLower();
            QTest::mouseClick(detalhe->E_Filtro, Qt::LeftButton);
            QTest::keyClicks(detalhe->E_Filtro, palavra);
            QVERIFY(grid->rowCount() > 0);
            QVERIFY(grid->rowCount() < int(registros.rows.size()));
            for (int row = 0; row < grid->rowCount(); ++row) {
                bool holds = false;
                for (int column = 0; column < grid->columnCount(); ++column)
                    holds = holds || grid->index(row, column)
                                         .data()
                                         .toString()
                                         .contains(palavra, Qt::CaseInsensitive);
                QVERIFY(holds);
            }

            // A click and a Shift+click select the first three rows shown.
            QVERIFY(grid->rowCount() >= 1);
            const int last = std::min(2, grid->rowCount() - 1);
            QWidget *cells = detalhe->Grid->viewport();
            const auto cellAt = [&](int row) {
                return detalhe->Grid->visualRect(grid->index(row, 1)).center();
            };
            QTest::mouseClick(cells, Qt::LeftButton, {}, cellAt(0));
            QTest::mouseClick(cells, Qt::LeftButton, Qt::ShiftModifier, cellAt(last));
            Decimal sum;
            for (int row = 0; row <= last; ++row)
                sum += decimalOf(grid->index(row, valor).data(Qt::UserRole)).value_or(0);
            QCOMPARE(
                detalhe->L_Selecao->text(),
                QStringLiteral("%1 selecionados    Soma: %2")
                    .arg(last + 1)
                    .arg(QString::fromStdString(sum.rounded(2).toString())
                             .replace(QLatin1Char('.'), QLatin1Char(','))
                             .replace(QRegularExpression(QStringLiteral("(\\d)(?=(\\d{3})+,)")),
                                      QStringLiteral("\\1."))));

            QApplication::clipboard()->clear();
            QTest::keyClick(detalhe->Grid, Qt::Key_C, Qt::ControlModifier);
            const QStringList copied =
                QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QCOMPARE(copied.size(), last + 2);
            QCOMPARE(copied[0].split(QLatin1Char('\t')).size(), grid->columnCount());
            QCOMPARE(copied[0].split(QLatin1Char('\t')).at(valor), QStringLiteral("Valor"));
            for (int row = 0; row <= last; ++row) {
                const QStringList cellsCopied = copied[row + 1].split(QLatin1Char('\t'));
                QCOMPARE(cellsCopied.size(), grid->columnCount());
                QCOMPARE(cellsCopied.at(cliente), grid->index(row, cliente).data().toString());
                QString amount = cellsCopied.at(valor);
                QVERIFY2(!amount.contains(QLatin1Char('.')), qPrintable(amount));
                QVERIFY(Decimal::parse(
                            amount.replace(QLatin1Char(','), QLatin1Char('.')).toStdString()) ==
                        decimalOf(grid->index(row, valor).data(Qt::UserRole)));
            }
            test::saveScreenshot(detalhe, QStringLiteral("registros-selecao"));
        }));
}

void TestScreen::mainMarchAndCompareBox()
{
    typeDate(m_screen->Edt_DataInicio, QStringLiteral("01/03/2026"));
    typeDate(m_screen->Edt_DataFim, QStringLiteral("31/03/2026"));
    typeDate(m_screen->Edt_DataBase, QStringLiteral("31/03/2026"));
    pressOnFocus(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_screen->cbxCompararCom);
}

namespace {

QStringList columnDates(const balance_sheet::ComparisonRequest &request)
{
    QStringList dates;
    for (int column = 0; column < request.columnCount(); ++column) {
        const balance_sheet::BalanceSheetRequest dias = request.columnRequest(column);
        dates << QStringList{dias.dataInicial.date().toString(QStringLiteral("dd/MM/yyyy")),
                             dias.dataFinal.date().toString(QStringLiteral("dd/MM/yyyy")),
                             dias.dataBase.date().toString(QStringLiteral("dd/MM/yyyy"))}
                     .join(u' ');
    }
    return dates;
}

} // namespace

void TestScreen::compareChoicesByKeyboard_data()
{
    QTest::addColumn<int>("downs");
    QTest::addColumn<QStringList>("bases"); // every column's base date, main first
    QTest::addColumn<QString>("second");    // the second column's start, end and base
    QTest::addColumn<QString>("summary");
    QTest::newRow("Nenhum") << 0 << QStringList{"31/03/2026"} << ""
                            << "";
    QTest::newRow("Mês anterior") << 1 << QStringList{"31/03/2026", "28/02/2026"}
                                  << "01/02/2026 28/02/2026 28/02/2026"
                                  << "2 colunas";
    QTest::newRow("Ano anterior") << 2 << QStringList{"31/03/2026", "31/03/2025"}
                                  << "01/03/2025 31/03/2025 31/03/2025"
                                  << "2 colunas";
    QTest::newRow("Últimos 3 meses") << 3 << QStringList{"31/03/2026", "28/02/2026", "31/01/2026"}
                                     << "01/02/2026 28/02/2026 28/02/2026"
                                     << "3 colunas";
    QTest::newRow("Últimos 6 meses") << 4 << QStringList{"31/03/2026", "28/02/2026", "31/01/2026",
                                                         "31/12/2025", "30/11/2025", "31/10/2025"}
                                     << "01/02/2026 28/02/2026 28/02/2026"
                                     << "6 colunas";
    QTest::newRow("Últimos 12 meses")
        << 5 << QStringList{"31/03/2026", "28/02/2026", "31/01/2026", "31/12/2025",
                            "30/11/2025", "31/10/2025", "30/09/2025", "31/08/2025",
                            "31/07/2025", "30/06/2025", "31/05/2025", "30/04/2025"}
        << "01/02/2026 28/02/2026 28/02/2026"
        << "12 colunas";
}

void TestScreen::compareChoicesByKeyboard()
{
    QFETCH(int, downs);
    QFETCH(QStringList, bases);
    QFETCH(QString, second);
    QFETCH(QString, summary);
    mainMarchAndCompareBox();
    QCOMPARE(m_screen->cbxCompararCom->currentIndex(), 0);
    QCOMPARE(m_screen->Label_ResumoComparacao->text(), QString());
    for (int i = 0; i < downs; ++i)
        pressOnFocus(Qt::Key_Down);
    // Enter moves on, as from every box of the screen.
    pressOnFocus(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), m_screen->MAlmoxarifado);
    const balance_sheet::ComparisonRequest request = m_screen->pedidoComparativo();
    QStringList got;
    for (const QString &dates : columnDates(request))
        got << dates.section(u' ', 2);
    QCOMPARE(got, bases);
    QCOMPARE(columnDates(request).value(1), second);
    QCOMPARE(m_screen->Label_ResumoComparacao->text(), summary);
    // Everything but the dates is the report's own in every column.
    for (int column = 1; column < request.columnCount(); ++column) {
        const balance_sheet::BalanceSheetRequest coluna = request.columnRequest(column);
        QCOMPARE(coluna.empresa, request.main.empresa);
        QCOMPARE(coluna.ocultarSaldoZero, request.main.ocultarSaldoZero);
    }
}

void TestScreen::wheelLeavesComparison()
{
    // A wheel passing over the list on its way down the screen would otherwise step onto
    // "Personalizado…" and open the grid.
    mainMarchAndCompareBox();
    QComboBox *box = m_screen->cbxCompararCom;
    const QPoint centre = box->rect().center();
    // Were the grid to open, it is closed again so the test reports rather than waits.
    bool gridOpened = false;
    QTimer closer;
    connect(&closer, &QTimer::timeout, &closer, [&] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            gridOpened = true;
            modal->reject();
        }
    });
    closer.start(50);
    for (int i = 0; i < box->count(); ++i) {
        QWheelEvent wheel(centre, box->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
    }
    QVERIFY(!gridOpened);
    QCOMPARE(box->currentIndex(), 0);
}

bool TestScreen::typeCustomColumns(const QList<QStringList> &rows,
                                   const std::function<void(TF_ColunasComparacao *)> &finish)
{
    bool shown = false;
    test::onNextModal([&](QWidget *modal) {
        auto *grid = qobject_cast<TF_ColunasComparacao *>(modal);
        if (!grid)
            return;
        shown = true;
        for (qsizetype row = 0; row < rows.size(); ++row) {
            if (row > 0) {
                // Enter from the last box lands on "Adicionar", and presses it.
                if (QApplication::focusWidget() != grid->Btn_Adicionar) {
                    shown = false;
                    return;
                }
                pressOnFocus(Qt::Key_Return);
                if (grid->linhas() != row + 1 ||
                    QApplication::focusWidget() != grid->caixa(int(row), 0)) {
                    shown = false;
                    return;
                }
            }
            // Typed as in the screen's date boxes; Enter goes on to the next box.
            for (int date = 0; date < 3; ++date) {
                ui::DateEdit *box = grid->caixa(int(row), date);
                if (QApplication::focusWidget() != box) {
                    shown = false;
                    return;
                }
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(box, Qt::Key_Delete);
                QTest::keyClicks(box, QString(rows.at(row).at(date)).remove(u'/'));
                if (row + 1 < rows.size() || date < 2)
                    pressOnFocus(Qt::Key_Return);
            }
        }
        finish(grid);
    });
    pressOnFocus(Qt::Key_End);
    activate(m_screen);
    return shown;
}

void TestScreen::customColumnsTyped_data()
{
    QTest::addColumn<int>("before"); // Down presses before "Personalizado…"
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("columns"); // start, end and base of each column, main first
    QTest::addColumn<QString>("summary");
    const QString main = QStringLiteral("01/03/2026 31/03/2026 31/03/2026");
    QTest::newRow("two columns typed")
        << 0 << true << "Personalizado…"
        << QStringList{main, "01/01/2026 31/01/2026 31/01/2026", "01/12/2025 31/12/2025 15/12/2025"}
        << "3 colunas";
    QTest::newRow("cancel keeps Nenhum") << 0 << false << "Nenhum" << QStringList{main} << "";
    QTest::newRow("cancel keeps Mês anterior")
        << 1 << false << "Mês anterior" << QStringList{main, "01/02/2026 28/02/2026 28/02/2026"}
        << "2 colunas";
}

void TestScreen::customColumnsTyped()
{
    QFETCH(int, before);
    QFETCH(bool, confirm);
    QFETCH(QString, choice);
    QFETCH(QStringList, columns);
    QFETCH(QString, summary);
    mainMarchAndCompareBox();
    for (int i = 0; i < before; ++i)
        pressOnFocus(Qt::Key_Down);
    const QList<QStringList> typed{
        {"01/01/2026", "31/01/2026", "31/01/2026"},
        {"01/12/2025", "31/12/2025", "15/12/2025"},
    };
    QVERIFY(typeCustomColumns(typed, [&](TF_ColunasComparacao *grid) {
        if (confirm)
            QTest::mouseClick(grid->Btn_OK, Qt::LeftButton);
        else
            test::pressKey(Qt::Key_Escape);
    }));
    QCOMPARE(m_screen->cbxCompararCom->currentText(), choice);
    QCOMPARE(columnDates(m_screen->pedidoComparativo()), columns);
    QCOMPARE(m_screen->Label_ResumoComparacao->text(), summary);
    QCOMPARE(QApplication::focusWidget(), m_screen->cbxCompararCom);
}

void TestScreen::badColumnRefused_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QStringList good{"01/01/2026", "31/01/2026", "31/01/2026"};
    QTest::newRow("end before start")
        << QList<QStringList>{{"01/02/2026", "31/01/2026", "31/01/2026"}}
        << "ATENÇÃO: Coluna 2: A data final deve ser maior ou igual a data inicial."
        << "Edt_Coluna2_0";
    QTest::newRow("no base date") << QList<QStringList>{{"01/02/2026", "28/02/2026", ""}}
                                  << "ATENÇÃO: Coluna 2: É necessário informar a data base."
                                  << "Edt_Coluna2_2";
    QTest::newRow("no start date, third column")
        << QList<QStringList>{good, {"", "28/02/2026", "28/02/2026"}}
        << "ATENÇÃO: Coluna 3: É necessário informar a data inicial."
        << "Edt_Coluna3_0";
    QTest::newRow("impossible end date, third column")
        << QList<QStringList>{good, {"01/04/2026", "31/04/2026", "30/04/2026"}}
        << "ATENÇÃO: Coluna 3: A data 31/04/2026 não existe."
        << "Edt_Coluna3_1";
}

void TestScreen::badColumnRefused()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    mainMarchAndCompareBox();
    QStringList told;
    QString focused;
    bool stayed = false;
    QVERIFY(typeCustomColumns(rows, [&](TF_ColunasComparacao *grid) {
        const test::RecordingPresenter messages;
        QTest::mouseClick(grid->Btn_OK, Qt::LeftButton);
        QTest::qWait(0);
        told = messages.texts();
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "";
        stayed = grid->isVisible();
        test::pressKey(Qt::Key_Escape);
    }));
    QCOMPARE(told, QStringList{message});
    QCOMPARE(focused, focus);
    QVERIFY(stayed);
    // Refused and cancelled: the choice is what it was.
    QCOMPARE(m_screen->comparacaoEscolhida(), TF_RBalancoPatrimonialFinanceiro::Comparacao::Nenhum);
    QVERIFY(m_screen->ColunasPersonalizadas.isEmpty());
}

void TestScreen::columnOpensItsRecords_data()
{
    QTest::addColumn<int>("downs"); // on "Comparar com"
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("base");
    QTest::newRow("second column, Mês anterior") << 1 << 1 << "30/11/2026";
    QTest::newRow("main column, Mês anterior") << 1 << 0 << "31/12/2026";
    QTest::newRow("third column, Últimos 3 meses") << 3 << 2 << "31/10/2026";
}

void TestScreen::columnOpensItsRecords()
{
    QFETCH(int, downs);
    QFETCH(int, column);
    QFETCH(QString, base);
    m_screen->cbxCompararCom->setFocus();
    for (int i = 0; i < downs; ++i)
        pressOnFocus(Qt::Key_Down);
    const QString line = QStringLiteral("DUPLICATA MERCANTIL");
    const QString element = QStringLiteral("ppDBTextSaldo_%1").arg(column);
    // The amount that column prints on the line, read from the preview's page.
    typeDate(m_screen->Edt_DataInicio, QStringLiteral("01/01/2026"));
    typeDate(m_screen->Edt_DataFim, QStringLiteral("31/12/2026"));
    typeDate(m_screen->Edt_DataBase, QStringLiteral("31/12/2026"));
    typeLines(m_screen->MAlmoxarifado, {QStringLiteral("4")});
    QString amount;
    QVERIFY(preview([&](TF_Preview *window) {
        const report::Document &document = window->ppViewer1->document();
        std::optional<qreal> row;
        for (const report::Primitive &p : document.primitives(0)) {
            if (p.text == line)
                row = p.rect.center().y();
        }
        for (const report::Primitive &p : document.primitives(0)) {
            if (row && p.element == element && qAbs(p.rect.center().y() - *row) < 0.5)
                amount = p.text;
        }
    }));
    QVERIFY(!amount.isEmpty());
    QVERIFY(m_screen->relatorioAtual() != m_screen->ppReport);
    QString title;
    QString total;
    bool differs = true;
    int rows = 0;
    QVERIFY(openRecords(element, amount, false, [&](TF_DetalheBalanco *detalhe) {
        title = detalhe->windowTitle();
        total = detalhe->L_Total->text();
        differs = !detalhe->L_Diferenca->isHidden();
        rows = detalhe->Grid->model()->rowCount();
    }));
    QVERIFY2(title.contains(line) && title.endsWith(QStringLiteral("em ") + base),
             qPrintable(title));
    QVERIFY2(title.contains(amount), qPrintable(title));
    // The records of that column's dates sum to what it printed.
    QVERIFY2(total.endsWith(QStringLiteral("Total: ") + amount), qPrintable(total));
    QVERIFY(!differs);
    QVERIFY(rows > 0);
}

void TestScreen::comparisonPrinted_data()
{
    QTest::addColumn<QList<int>>("runs"); // "Comparar com" of each run, the last one printed
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QString>("proposed");
    const int mes = int(TF_RBalancoPatrimonialFinanceiro::Comparacao::MesAnterior);
    const int nenhum = int(TF_RBalancoPatrimonialFinanceiro::Comparacao::Nenhum);
    QTest::newRow("Mês anterior") << QList<int>{mes}
                                  << QStringList{"31/12/2026", "30/11/2026", "Variação"}
                                  << QStringList{} << "Balanço Patrimonial Comparativo";
    QTest::newRow("Nenhum after a comparison")
        << QList<int>{mes, nenhum} << QStringList{"Data Base: 31/12/2026"}
        << QStringList{"30/11/2026", "Variação"} << "Balanço Patrimonial";
}

void TestScreen::comparisonPrinted()
{
    QFETCH(QList<int>, runs);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, absent);
    QFETCH(QString, proposed);
    typeDate(m_screen->Edt_DataInicio, QStringLiteral("01/01/2026"));
    typeDate(m_screen->Edt_DataFim, QStringLiteral("31/12/2026"));
    typeDate(m_screen->Edt_DataBase, QStringLiteral("31/12/2026"));
    typeLines(m_screen->MAlmoxarifado, {QStringLiteral("4")});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("impresso.pdf"));
    QString name;
    for (const int run : runs) {
        m_screen->cbxCompararCom->setCurrentIndex(run);
        test::onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QPrintDialog *>(modal);
            if (!dialog)
                return;
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            if (!printers || !file)
                return;
            printers->setCurrentIndex(printers->count() - 1); // print to file
            name = QFileInfo(file->text()).completeBaseName();
            file->setText(pdf);
            dialog->accept();
        });
        click(m_screen->B_Imprime);
        if (auto *notice =
                m_screen->findChild<QMessageBox *>(QLatin1String(exporting::WrittenFileNoticeName)))
            notice->close();
    }
    QCOMPARE(name.section(QStringLiteral(" - "), 0, 0), proposed);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30'000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString &expected : printed)
        QVERIFY2(page.contains(expected), qPrintable(expected + QLatin1Char('\n') + page));
    for (const QString &unexpected : absent)
        QVERIFY2(!page.contains(unexpected), qPrintable(unexpected + QLatin1Char('\n') + page));
}
