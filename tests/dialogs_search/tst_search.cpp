// The search dialog on real databases, driven offscreen with real keys and clicks: searches,
// sorts, the keyboard, the one instance kept between calls, and typed text that must never
// become SQL.
#include "dialogs/C_PesquisaGlobal5.h"
#include "errors/U_Erro.h"
#include "module/ModuleParts.h"
#include "platform/db/database.h"
#include "platform/db/formatsettings.h"
#include "platform/db/query.h"
#include "platform/db/unicodecase.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/moduleapplication.h"
#include "tests/modulesupport/uitesthelpers.h"
#include "tests/support/suitefixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include <map>

using namespace kavlo;

namespace {

// Open counts the columns of this statement from 1, so resultField 1 returns "Código" and
// defaultField 2 preselects "Nome". clickTitle and the model count from 0, so "Empresa" is field 3
// for Open but column 2 for clickTitle.
const QString Almoxarifados = QStringLiteral(
    "SELECT codigo_almoxarifado AS \"Código\", nome AS \"Nome\", codigo_empresa AS \"Empresa\" "
    "FROM kavlo_mat.almoxarifado");

// How letter case counts in a comparison: the first two fold both the stored value and the typed
// text, to upper or lower case, and Identico compares them as they stand. setCriteria maps each
// value to its radio button.
enum Case { Maiusculas, Minusculas, Identico };

// Sends the key to whichever widget has the focus at that moment. A test that sets no focus first
// therefore also depends on where the dialog itself put it.
void pressOnFocus(int key)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
}

// Accents in both cases and a backslash, for case folding and LIKE's escape character.
const QString AccentsAndBackslashes =
    QStringLiteral("SELECT 1 AS \"Código\", 'ALMOXARIFADO MANUTENÇÃO' AS \"Nome\" "
                   "UNION ALL SELECT 2, 'C:\\TEMP\\ÁGUA' "
                   "UNION ALL SELECT 3, 'região sul'");

} // namespace

// Runs each test once per backend, through the global rows of initTestCase_data. One search dialog
// and one error dialog serve the whole run, so text, case and sort state carry over from test to
// test, while the database object is renewed around each test by init and cleanup. A test reaches
// the dialog through a modal hook: the hook is set first, Open then blocks, and the drive function
// acts and closes the dialog so that Open can return.
class TestSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void createdAtModuleStartUp();
    void statementAsOracleReadsIt();
    void searchCases_data();
    void searchCases();
    void typedTextStaysData_data();
    void typedTextStaysData();
    void accentsAndBackslashes_data();
    void accentsAndBackslashes();
    void openListTakesEnterAndEscape_data();
    void openListTakesEnterAndEscape();
    void focusedButtonPressedByEnter_data();
    void focusedButtonPressedByEnter();
    void centredWithSortedColumnShown();
    void enterWithTwoMatchesKeepsSearching();
    void enterWithNoMatchConfirmsNull();
    void keysAndMouseConfirmOrCancel_data();
    void keysAndMouseConfirmOrCancel();
    void severalPicked_data();
    void severalPicked();
    void sortAndSearchKeepEachOther();
    void rowIdHiddenYetCounted();
    void oddColumnNamesStayIdentifiers_data();
    void oddColumnNamesStayIdentifiers();
    void datesReadTheModuleWay();
    void singleStyleHasNoSearching();
    void secondCallKeepsSearchTextAndCase();
    void warehousePick();
    void rejectedSearchReachesErrorDialog_data();
    void rejectedSearchReachesErrorDialog();

private:
    test::SuiteFixture &fixture();
    // Runs Open; `drive` acts on the shown dialog and must close it.
    QVariant open(const std::function<void()> &drive, const QString &sql = Almoxarifados,
                  int resultField = 1, int defaultField = 2, int defaultOperator = 1,
                  pgStyle style = pgWordSearch,
                  const QString &orderField = QStringLiteral("Código"));
    void setCriteria(const QString &field, const QString &operador, Case letterCase,
                     const QString &text);
    // The codes the grid shows, in grid order; "closed" once the dialog has closed.
    QString shownCodes() const;
    // What a search leaves: the statement it ran, the codes shown or the one code returned.
    struct Outcome
    {
        // The SQL lines of the dialog's Query, read after the dialog has closed.
        // typedTextStaysData compares two of these to show that the typed text has no influence on
        // them.
        QStringList statement;
        QString codes;
        // What Open returned: a value when the search closed the dialog by itself, null when
        // search() had to cancel it.
        QVariant result;
    };
    Outcome search(const QString &field, const QString &operador, Case letterCase,
                   const QString &text, const QString &sql = Almoxarifados);
    void clickTitle(int column);
    // Closes the error dialog that a failing handler opens next; returns the raw error.
    void expectErrorDialog(QString *raw, QString *shown);

    test::BackendFixtures m_fixtures;
    // Lives from init to cleanup, so a new one exists for each test on each backend.
    db::Database *m_db = nullptr;
    ui::ModuleApplication *m_app = nullptr;
    TF_Erro *m_erro = nullptr;
    TF_PesquisaGlobal5 *m_dialog = nullptr;
};

// Returns the current backend's fixture. The first call for a backend also opens its "host-"
// connection and inserts the warehouses; later calls find the connection by name and skip both, so
// the rows are not inserted twice.
test::SuiteFixture &TestSearch::fixture()
{
    const QString backend = test::currentBackend();
    test::SuiteFixture &suite = m_fixtures.fixture(backend);
    const QString host = QStringLiteral("host-") + backend;
    if (!QSqlDatabase::contains(host)) {
        // Company 3 is not the user's: its warehouses stay out of the warehouse pick.
        suite.openUserConnection(host, QStringLiteral("kavlo_test"), {1, 2});
        // The rows are chosen for the searches: mixed case in 2 and 3, a percent sign in 12, an
        // underscore in 20, and a quote, semicolon and comment mark in 21. Warehouse 20 is
        // inactive and 30 has a NULL name. The expected codes throughout the tests are worked out
        // from these eight rows, so a change here changes those lists too.
        suite.exec(QStringLiteral(
            "INSERT INTO kavlo_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo) "
            "VALUES (1, 'ALFA CENTRAL', 1, 1), (2, 'Beta Norte', 1, 1), (3, 'alfa sul', 2, 1), "
            "(10, 'GAMA', 1, 1), (12, 'DELTA 50% OFF', 1, 1), (20, 'EPSILON_X', 1, 0), "
            "(21, 'O''BRIEN; -- )', 2, 1), (30, NULL, 3, 1)"));
    }
    return suite;
}

void TestSearch::initTestCase_data()
{
    // These are global rows: QTest repeats the test functions for each of them, and init and the
    // tests read the value with QFETCH_GLOBAL.
    test::addBackendRows();
}

void TestSearch::initTestCase()
{
    // As the module's start-up sets it.
    db::FormatSettings::module().setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    // Comes before the first init, and so before fixture() opens a host connection.
    db::installUnicodeCase();
    m_app = new ui::ModuleApplication(this);
    m_erro = new TF_Erro();
    // An exception that reaches the application object ends in m_erro, which expectErrorDialog
    // waits for. Without this handler rejectedSearchReachesErrorDialog would have no dialog to
    // read the message from.
    m_app->setExceptionHandler(
        [this](QObject *sender, std::exception_ptr error) { m_erro->Translate(sender, error); });
    // Created once and reused on every backend, so a test must set the criteria it depends on or
    // expect what an earlier call left behind.
    m_dialog = new TF_PesquisaGlobal5();
}

void TestSearch::init()
{
    QFETCH_GLOBAL(QString, backend);
    // Called for its side effect: it opens the connection that adoptHandle names two lines below,
    // so the order matters.
    fixture();
    m_db = new db::Database(QStringLiteral("Data_Base"), this);
    m_db->adoptHandle(QStringLiteral("host-") + backend);
}

void TestSearch::cleanup()
{
    delete m_db;
    m_db = nullptr;
    // A drive function that ends early on a failed check could leave the dialog on screen, and the
    // next test would start from that state. The cursor check does the same for a wait cursor that
    // was not restored.
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(!QApplication::overrideCursor());
}

void TestSearch::cleanupTestCase()
{
    // The dialogs go before the fixtures are cleared, so the dialog's Query no longer exists when
    // its databases are given up.
    delete m_dialog;
    delete m_erro;
    m_fixtures.clear();
}

// Open blocks until the dialog closes, so the hook has to be registered before the call. The
// QVERIFY and QCOMPARE checks inside `drive` return from the lambda alone: after a failed one, the
// code that follows Open in the test still runs.
QVariant TestSearch::open(const std::function<void()> &drive, const QString &sql, int resultField,
                          int defaultField, int defaultOperator, pgStyle style,
                          const QString &orderField)
{
    bool driven = false;
    test::onNextModal([&](QWidget *modal) {
        QCOMPARE(modal, m_dialog);
        driven = true;
        drive();
    });
    const QVariant result =
        m_dialog->Open(sql, resultField, defaultField, defaultOperator, style, orderField);
    // Catches a call that returned without showing the dialog, where the checks in `drive` would
    // silently not have run. QFAIL cannot be used here, because it expands to a bare return and
    // this function returns a value.
    if (!driven)
        QTest::qFail("the dialog never showed", __FILE__, __LINE__);
    return result;
}

// Fills in the criteria without running a search; the caller does that with F3, Enter or the
// button. The field and the operator are found by their visible text, and findText gives -1 for an
// unknown one, which leaves the list with no selection.
void TestSearch::setCriteria(const QString &field, const QString &operador, Case letterCase,
                             const QString &text)
{
    m_dialog->ComboBox1->setCurrentIndex(m_dialog->ComboBox1->findText(field));
    m_dialog->ComboBox2->setCurrentIndex(m_dialog->ComboBox2->findText(operador));
    QRadioButton *radio = letterCase == Maiusculas   ? m_dialog->RadioMaiuscula
                          : letterCase == Minusculas ? m_dialog->RadioMinuscula
                                                     : m_dialog->RadioIdentico;
    radio->setChecked(true);
    m_dialog->Word_Search->setText(text);
}

QString TestSearch::shownCodes() const
{
    // Keeps a closed dialog apart from an open one with an empty grid, which gives an empty
    // string.
    if (!m_dialog->isVisible())
        return QStringLiteral("closed");
    const ui::QueryTableModel *model = m_dialog->DataSource1;
    int column = 0;
    // The column is looked up by name because its place varies: datesReadTheModuleWay selects
    // "Código" second.
    while (column < model->columns().size() && model->columns().at(column).field != u"Código")
        ++column;
    QStringList codes;
    for (int row = 0; row < model->rowCount(); ++row)
        codes << model->data(model->index(row, column), Qt::DisplayRole).toString();
    return codes.join(QLatin1Char(','));
}

// Runs one search with F3 and normalises its two endings. With several matches or none the dialog
// stays open, the codes are read from the grid and Cancela ends the call with null. With one match
// the dialog closes by itself, and the returned code takes the place of "closed": "=" with "gama"
// gives codes "10" and result 10.
TestSearch::Outcome TestSearch::search(const QString &field, const QString &operador,
                                       Case letterCase, const QString &text, const QString &sql)
{
    Outcome outcome;
    outcome.result = open(
        [&] {
            setCriteria(field, operador, letterCase, text);
            pressOnFocus(Qt::Key_F3);
            outcome.codes = shownCodes();
            if (m_dialog->isVisible())
                m_dialog->B_Cancela->click();
        },
        sql);
    outcome.statement = m_dialog->Query->sql();
    // With the default result field the returned value is the code itself, so the data rows can
    // write one match and several in the same way.
    if (outcome.codes == u"closed")
        outcome.codes = outcome.result.toString();
    return outcome;
}

// Takes the column counted from 0. The click goes to the header's viewport, which receives its
// mouse events, and to the middle of the title, away from the edges where a drag resizes the
// section.
void TestSearch::clickTitle(int column)
{
    QHeaderView *header = m_dialog->DBGrid1->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Must be called before the action that fails, since the error dialog opens while that action is
// still running. Both strings are written through the pointers at that time, so they have to
// outlive the action.
void TestSearch::expectErrorDialog(QString *raw, QString *shown)
{
    test::onNextModal([this, raw, shown](QWidget *modal) {
        QCOMPARE(modal, m_erro);
        *raw = m_erro->sMensagemTecnica;
        *shown = m_erro->Memo1->toPlainText();
        // Closes the error dialog so that the key press or click that led to it can return to the
        // test.
        m_erro->reject();
    });
}

void TestSearch::createdAtModuleStartUp()
{
    // Asks the registered factory for a new dialog instead of using m_dialog, because the initial
    // state checked here, such as the disabled button, would be changed by earlier calls of Open.
    const auto &factory = module::moduleParts().createSearchDialog;
    QVERIFY(factory);
    std::unique_ptr<QWidget> made(factory(nullptr));
    auto *dialog = qobject_cast<TF_PesquisaGlobal5 *>(made.get());
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Pesquisa "));
    QVERIFY(!dialog->B_Localiza->isEnabled());
    QVERIFY(dialog->RadioMaiuscula->isChecked());
    QCOMPARE(dialog->RadioMaiuscula->text(), QStringLiteral("&Maiúsculas"));
    QCOMPARE(dialog->RadioMinuscula->text(), QStringLiteral("Mi&núsculas"));
    QCOMPARE(dialog->RadioIdentico->text(), QStringLiteral("&Idêntico"));
    QCOMPARE(dialog->B_OK->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog->B_Cancela->text(), QStringLiteral("&Cancela"));
    QCOMPARE(dialog->B_Localiza->text(), QStringLiteral("&Localizar"));
    QCOMPARE(dialog->B_Localiza->toolTip(), QStringLiteral("Localiza um registro"));
    QStringList operators;
    for (int i = 0; i < dialog->ComboBox2->count(); ++i)
        operators << dialog->ComboBox2->itemText(i);
    // The order is part of the contract: the defaultOperator of Open is a position in this list
    // counted from 1, so 1 is "Iniciado", 2 "Finalizado" and 3 "Contendo".
    QCOMPARE(operators,
             (QStringList{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));
}

// Renders the statement in the Oracle dialect whatever backend is running, at three moments: on
// show, after a search and after a click on a title. The stages are collected in the lambda and
// compared afterwards, so a mismatch cannot keep the dialog from being closed.
void TestSearch::statementAsOracleReadsIt()
{
    // The caller's SQL stands unchanged on lines of its own inside the subquery, so a line comment
    // at its end could not swallow the closing parenthesis.
    const QString head = QStringLiteral("SELECT * FROM (\n") + Almoxarifados +
                         QStringLiteral("\n)\n/* Clausula WHERE */\n");
    QStringList stages;
    open([&] {
        stages << m_dialog->Query->renderedStatements(db::Dialect::Oracle).join(QString());
        setCriteria(QStringLiteral("Nome"), QStringLiteral("Contendo"), Maiusculas,
                    QStringLiteral("a"));
        pressOnFocus(Qt::Key_F3);
        stages << m_dialog->Query->renderedStatements(db::Dialect::Oracle).join(QString());
        clickTitle(2);
        stages << m_dialog->Query->renderedStatements(db::Dialect::Oracle).join(QString());
        m_dialog->B_Cancela->click();
    });
    QCOMPARE(stages.value(0),
             head + QStringLiteral("/* Clausula ORDER BY */\nORDER BY \"Código\""));
    // The search adds one WHERE line with a placeholder and keeps the order of the call. The typed
    // "a" appears nowhere in the text.
    QCOMPARE(stages.value(1),
             head + QStringLiteral("WHERE Upper(\"Nome\") LIKE :pesquisa_valor\n"
                                   "/* Clausula ORDER BY */\nORDER BY \"Código\""));
    // The title click replaces the ORDER BY column and leaves the filter in place.
    QCOMPARE(stages.value(2),
             head + QStringLiteral("WHERE Upper(\"Nome\") LIKE :pesquisa_valor\n"
                                   "/* Clausula ORDER BY */\nORDER BY \"Empresa\""));
    // Closed after the call, the statement still as it last ran.
    QVERIFY(!m_dialog->Query->isActive());
}

// Each row is one search over the eight warehouses, with the codes in the order of "Código".
// Warehouse 30 has no name, and a comparison with NULL is not true, so it is missing from every
// list that searches "Nome".
void TestSearch::searchCases_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("operador");
    QTest::addColumn<Case>("letterCase");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codes"); // one code: the dialog closed and returned it

    // Both sides are raised to upper case, so "alfa" finds 'ALFA CENTRAL' and 'alfa sul'. The
    // identical search two rows below finds only the second.
    QTest::newRow("Iniciado, upper") << "Nome"
                                     << "Iniciado" << Maiusculas << "alfa"
                                     << "1,3";
    QTest::newRow("Iniciado, lower") << "Nome"
                                     << "Iniciado" << Minusculas << "ALFA"
                                     << "1,3";
    QTest::newRow("Iniciado, identical") << "Nome"
                                         << "Iniciado" << Identico << "alfa"
                                         << "3";
    // The code is matched as text here: 1, 10 and 12 begin with "1", while 21 merely contains it.
    QTest::newRow("Iniciado, upper, number") << "Código"
                                             << "Iniciado" << Maiusculas << "1"
                                             << "1,10,12";
    QTest::newRow("Finalizado, upper") << "Nome"
                                       << "Finalizado" << Maiusculas << "norte"
                                       << "2";
    QTest::newRow("Finalizado, identical") << "Nome"
                                           << "Finalizado" << Identico << "norte"
                                           << "";
    QTest::newRow("Contendo, upper") << "Nome"
                                     << "Contendo" << Maiusculas << "l"
                                     << "1,3,12,20";
    QTest::newRow("Contendo, lower") << "Nome"
                                     << "Contendo" << Minusculas << "TA"
                                     << "2,12";
    QTest::newRow("Contendo, identical, number") << "Código"
                                                 << "Contendo" << Identico << "0"
                                                 << "10,20,30";
    // An empty text under "Contendo" matches any name that is there, so this list also shows that
    // 30 drops out for its NULL and not for its text.
    QTest::newRow("Contendo, empty") << "Nome"
                                     << "Contendo" << Maiusculas << ""
                                     << "1,2,3,10,12,20,21";
    QTest::newRow("=, upper") << "Nome"
                              << "=" << Maiusculas << "gama"
                              << "10";
    QTest::newRow("=, lower") << "Nome"
                              << "=" << Minusculas << "ALFA SUL"
                              << "3";
    QTest::newRow("=, identical") << "Nome"
                                  << "=" << Identico << "Gama"
                                  << "";
    // The blanks around the number do not stop it from matching code 10.
    QTest::newRow("=, identical, number") << "Código"
                                          << "=" << Identico << " 10 "
                                          << "10";
    QTest::newRow("=, empty") << "Nome"
                              << "=" << Maiusculas << ""
                              << "";
    // "b" becomes "B", and 'BETA NORTE' is greater than that because it is longer, so just the two
    // names starting with A are below it.
    QTest::newRow("<, upper") << "Nome"
                              << "<" << Maiusculas << "b"
                              << "1,3";
    QTest::newRow("<, lower") << "Nome"
                              << "<" << Minusculas << "B"
                              << "1,3";
    // Shows that an identical search on a number column compares numbers. Compared as text, 10,
    // 12, 20 and 21 would also come before "3".
    QTest::newRow("<, identical, number") << "Código"
                                          << "<" << Identico << "3"
                                          << "1,2";
    QTest::newRow("<=, upper") << "Nome"
                               << "<=" << Maiusculas << "beta norte"
                               << "1,2,3";
    // As text "2" and "3" would be greater than "10" and drop out; as numbers both belong to the
    // list.
    QTest::newRow("<=, identical, number") << "Código"
                                           << "<=" << Identico << "10"
                                           << "1,2,3,10";
    QTest::newRow(">, identical, number") << "Código"
                                          << ">" << Identico << "12"
                                          << "20,21,30";
    QTest::newRow(">=, identical, number") << "Código"
                                           << ">=" << Identico << "12"
                                           << "12,20,21,30";
    // The text is folded to "o", and of the stored names only "o'brien; -- )" sorts at or after
    // it.
    QTest::newRow(">=, lower") << "Nome"
                               << ">=" << Minusculas << "O"
                               << "21";
    QTest::newRow("<>, identical, number") << "Código"
                                           << "<>" << Identico << "1"
                                           << "2,3,10,12,20,21,30";
    // Two warehouses are missing: 10, which equals the text, and 30, because NULL <> 'GAMA' is not
    // true either.
    QTest::newRow("<>, upper") << "Nome"
                               << "<>" << Maiusculas << "gama"
                               << "1,2,3,12,20,21";
}

void TestSearch::searchCases()
{
    QFETCH(QString, field);
    QFETCH(QString, operador);
    QFETCH(Case, letterCase);
    QFETCH(QString, text);
    QFETCH(QString, codes);
    const Outcome outcome = search(field, operador, letterCase, text);
    QCOMPARE(outcome.codes, codes);
    // An empty list or one with a comma means that the dialog stayed open and search() cancelled
    // it, hence null. A single code means that it closed by itself, and then the returned value is
    // checked as well.
    if (codes.isEmpty() || codes.contains(QLatin1Char(',')))
        QVERIFY(outcome.result.isNull());
    else
        QCOMPARE(outcome.result.toInt(), codes.toInt());
}

void TestSearch::typedTextStaysData_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("operador");
    QTest::addColumn<Case>("letterCase");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codes");

    // Wildcards typed by the user keep their meaning.
    QTest::newRow("% alone") << "Nome"
                             << "Contendo" << Maiusculas << "%"
                             << "1,2,3,10,12,20,21";
    // The pattern starts with "A", then anything, then "L", which fits 'ALFA CENTRAL' and 'ALFA
    // SUL'.
    QTest::newRow("% inside") << "Nome"
                              << "Iniciado" << Maiusculas << "a%l"
                              << "1,3";
    // The typed percent sign still works as a wildcard here; 12 is the single result because no
    // other name contains "50".
    QTest::newRow("% as text") << "Nome"
                               << "Contendo" << Maiusculas << "50%"
                               << "12";
    // The underscore needs one character after the 1, so 10 and 12 match and code 1 does not.
    QTest::newRow("_ one character") << "Código"
                                     << "Iniciado" << Maiusculas << "1_"
                                     << "10,12";
    // The underscore stands for any character before a final X, its own kind included; 20 is the
    // one name that ends in X.
    QTest::newRow("_ matches _") << "Nome"
                                 << "Finalizado" << Identico << "_X"
                                 << "20";
    // Everything else is text to compare with.
    QTest::newRow("quote") << "Nome"
                           << "Iniciado" << Maiusculas << "o'brien"
                           << "21";
    QTest::newRow("comment") << "Nome"
                             << "Contendo" << Maiusculas << "-- )"
                             << "21";
    QTest::newRow("semicolon") << "Nome"
                               << "Contendo" << Identico << "; --"
                               << "21";
    // If the quote ended the literal, the condition would hold for every row. As plain text no
    // name begins with it, so the grid stays empty.
    QTest::newRow("quote or") << "Nome"
                              << "Iniciado" << Identico << "' OR '1'='1"
                              << "";
    QTest::newRow("parenthesis or") << "Nome"
                                    << "=" << Maiusculas << "x') OR ('1'='1"
                                    << "";
    // Matches nothing as text. If it ran as a statement, the row count at the end of
    // typedTextStaysData would no longer be 8.
    QTest::newRow("drop") << "Nome"
                          << "=" << Minusculas << "'; DELETE FROM kavlo_mat.almoxarifado; --"
                          << "";
    // Compared as text, which every code passes.
    QTest::newRow("number or") << "Código"
                               << ">" << Maiusculas << "0) OR (1=1"
                               << "1,2,3,10,12,20,21,30";
    QTest::newRow("block comment") << "Nome"
                                   << "Contendo" << Maiusculas << "*/ OR 1=1 /*"
                                   << "";
    QTest::newRow("double quote") << "Nome"
                                  << "Contendo" << Maiusculas << "\"Nome\""
                                  << "";
    // Holds three common spellings of a bind placeholder, the dialog's own among them. They must
    // arrive as the value of the parameter and not be read as further parameters.
    QTest::newRow("placeholders") << "Nome"
                                  << "Contendo" << Maiusculas << ":pesquisa_valor ? $1"
                                  << "";
}

// Runs the same criteria twice, first with a harmless "x" and then with the text under test. The
// two statements must be identical, which shows that the text travels as a value whatever it
// contains.
void TestSearch::typedTextStaysData()
{
    QFETCH(QString, field);
    QFETCH(QString, operador);
    QFETCH(Case, letterCase);
    QFETCH(QString, text);
    QFETCH(QString, codes);
    const Outcome plain = search(field, operador, letterCase, QStringLiteral("x"));
    const Outcome typed = search(field, operador, letterCase, text);
    QCOMPARE(typed.statement, plain.statement);
    QCOMPARE(typed.codes, codes);
    // Counts through the fixture and not through the dialog, so the number does not depend on a
    // search. Eight is the number of rows that fixture() inserted.
    QCOMPARE(
        fixture().scalar(QStringLiteral("SELECT COUNT(*) FROM kavlo_mat.almoxarifado")).toInt(), 8);
}

void TestSearch::accentsAndBackslashes_data()
{
    QTest::addColumn<QString>("operador");
    QTest::addColumn<Case>("letterCase");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codes");
    // The stored name is 'região sul', so the match needs the accented letters folded too, not
    // just A to Z.
    QTest::newRow("upper finds stored lower case") << "Iniciado" << Maiusculas << "REGIÃO"
                                                   << "3";
    QTest::newRow("upper, typed lower case") << "Contendo" << Maiusculas << "manutenção"
                                             << "1";
    QTest::newRow("lower finds stored upper case") << "Contendo" << Minusculas << "MANUTENÇÃO"
                                                   << "1";
    QTest::newRow("lower, equal") << "=" << Minusculas << "Região Sul"
                                  << "3";
    // The backslashes have to match themselves. Where backslash is the escape character of LIKE,
    // an untreated one would be consumed and the name not found.
    QTest::newRow("backslash, upper") << "Iniciado" << Maiusculas << "c:\\temp\\água"
                                      << "2";
    QTest::newRow("backslash, identical") << "Contendo" << Identico << "\\"
                                          << "2";
    // The backslash is literal and the percent sign stays a wildcard. Read as an escaped percent
    // sign the pattern would find nothing, since none of the three names contains one.
    QTest::newRow("backslash before a wildcard") << "Contendo" << Identico << "\\%"
                                                 << "2";
}

void TestSearch::accentsAndBackslashes()
{
    QFETCH(QString, operador);
    QFETCH(Case, letterCase);
    QFETCH(QString, text);
    QFETCH(QString, codes);
    const Outcome outcome =
        search(QStringLiteral("Nome"), operador, letterCase, text, AccentsAndBackslashes);
    QCOMPARE(outcome.codes, codes);
}

void TestSearch::openListTakesEnterAndEscape_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("column") << "ComboBox1";
    QTest::newRow("operator") << "ComboBox2";
}

// While a list is open, Escape and Enter belong to the list: the first gives up the new choice,
// the second takes it, and neither may cancel or confirm the dialog.
void TestSearch::openListTakesEnterAndEscape()
{
    QFETCH(QString, list);
    const QVariant result = open([&] {
        auto *box = m_dialog->findChild<QComboBox *>(list);
        box->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), box);
        const int before = box->currentIndex();
        test::pressKey(Qt::Key_F4);
        QTRY_VERIFY(QApplication::activePopupWidget());
        test::pressKey(Qt::Key_Down);
        test::pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(m_dialog->isVisible());
        // Down had moved the highlight, so an unchanged index shows that Escape discarded the
        // move.
        QCOMPARE(box->currentIndex(), before);

        test::pressKey(Qt::Key_F4);
        QTRY_VERIFY(QApplication::activePopupWidget());
        test::pressKey(Qt::Key_Down);
        test::pressKey(Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(m_dialog->isVisible());
        // Needs an entry below the current one in both lists. The default call gives that: "Nome"
        // is the second of three columns and "Iniciado" the first operator.
        QCOMPARE(box->currentIndex(), before + 1);
        // The list closed, Escape is the dialog's again.
        test::pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!m_dialog->isVisible());
    });
    QVERIFY(result.isNull());
}

// The three endings differ so that a press of the focused button can be told from the dialog's own
// handling of Enter. OK returns 1, the current first row, without running the waiting search for
// "alfa"; Localizar runs it and leaves both matches on screen.
void TestSearch::focusedButtonPressedByEnter_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("codes"); // what the grid shows after Enter
    QTest::addColumn<QVariant>("result");
    QTest::newRow("Cancela") << "B_Cancela"
                             << "closed" << QVariant();
    QTest::newRow("Localizar") << "B_Localiza"
                               << "1,3" << QVariant();
    QTest::newRow("OK") << "B_OK"
                        << "closed" << QVariant(1);
}

void TestSearch::focusedButtonPressedByEnter()
{
    QFETCH(QString, button);
    QFETCH(QString, codes);
    QFETCH(QVariant, result);
    QString shown;
    const QVariant returned = open([&] {
        // The text is needed for the "Localizar" row too: the button is disabled while the search
        // box is empty, and a disabled button cannot take the focus.
        setCriteria(QStringLiteral("Nome"), QStringLiteral("Contendo"), Maiusculas,
                    QStringLiteral("alfa"));
        auto *pressed = m_dialog->findChild<QPushButton *>(button);
        pressed->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), pressed);
        test::pressKey(Qt::Key_Return);
        shown = shownCodes();
        if (m_dialog->isVisible())
            m_dialog->B_Cancela->click();
    });
    QCOMPARE(shown, codes);
    // Null is compared first, because toInt() turns a null result into 0 and would hide the
    // difference.
    QCOMPARE(returned.isNull(), result.isNull());
    if (!result.isNull())
        QCOMPARE(returned.toInt(), result.toInt());
}

void TestSearch::centredWithSortedColumnShown()
{
    QHeaderView *header = m_dialog->DBGrid1->horizontalHeader();
    auto centred = [this] {
        const QRect area = m_dialog->screen()->availableGeometry();
        // Allows two pixels in total, since the centre of a rectangle with an even side is rounded
        // to whole pixels.
        return (m_dialog->frameGeometry().center() - area.center()).manhattanLength() <= 2;
    };
    open([&] {
        QVERIFY(centred());
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), 0); // "Código", the call's order
        clickTitle(1);
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        clickTitle(1); // sorted the same way again: the arrow does not turn
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        // Moves the dialog into the corner so that the next call has to centre it again; otherwise
        // the second check could pass on the old position.
        m_dialog->move(0, 0);
        m_dialog->B_Cancela->click();
    });
    open(
        [&] {
            QVERIFY(centred()); // wherever the last call left it
            // The second call passes an empty order field, so no column may carry the arrow that
            // the first call left on "Nome".
            QCOMPARE(header->sortIndicatorSection(), -1);
            m_dialog->B_Cancela->click();
        },
        Almoxarifados, 1, 2, 1, pgWordSearch, QString());
}

// Enter in the search box runs the search. With two matches the dialog stays open on the first row
// and the focus remains in the box, so the user can refine the text at once.
void TestSearch::enterWithTwoMatchesKeepsSearching()
{
    const QVariant result = open([&] {
        setCriteria(QStringLiteral("Nome"), QStringLiteral("Iniciado"), Maiusculas,
                    QStringLiteral("alfa"));
        QCOMPARE(QApplication::focusWidget(), m_dialog->Word_Search);
        pressOnFocus(Qt::Key_Return);
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(shownCodes(), QStringLiteral("1,3"));
        QCOMPARE(m_dialog->DBGrid1->currentIndex().row(), 0);
        // The query's record number must agree with the grid's current row, both counted from 0.
        QCOMPARE(m_dialog->Query->recNo(), 0);
        QCOMPARE(QApplication::focusWidget(), m_dialog->Word_Search);
        // The grid's own keys move the row that Enter then confirms.
        m_dialog->DBGrid1->setFocus();
        pressOnFocus(Qt::Key_Down);
        // Down has moved from code 1 to code 3. This is the keypad's Enter, while the search above
        // used the main Return key, so both keys are exercised.
        pressOnFocus(Qt::Key_Enter);
    });
    QCOMPARE(result.toInt(), 3);
}

void TestSearch::enterWithNoMatchConfirmsNull()
{
    bool wasEmpty = false;
    const QVariant result = open([&] {
        setCriteria(QStringLiteral("Nome"), QStringLiteral("Contendo"), Maiusculas,
                    QStringLiteral("nada disso"));
        pressOnFocus(Qt::Key_Enter);
        // With no match the focus moves to the grid, so the next Enter confirms instead of
        // repeating the search. With no row to take, the confirmation returns null.
        QCOMPARE(QApplication::focusWidget(), m_dialog->DBGrid1);
        wasEmpty = m_dialog->DataSource1->rowCount() == 0;
        pressOnFocus(Qt::Key_Return);
        QVERIFY(!m_dialog->isVisible());
    });
    QVERIFY(wasEmpty);
    QVERIFY(!result.isValid() || result.isNull());
}

// An empty QVariant stands for a cancelled call. The other inputs must return 2, the code of the
// second row, which the test makes current by a click before it applies the input.
void TestSearch::keysAndMouseConfirmOrCancel_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("Enter in the grid") << "enter grid" << QVariant(2);
    QTest::newRow("Enter in the column list") << "enter combo" << QVariant(2);
    QTest::newRow("Enter on a radio button") << "enter radio" << QVariant(2);
    QTest::newRow("double click") << "double click" << QVariant(2);
    QTest::newRow("OK button") << "ok" << QVariant(2);
    QTest::newRow("Escape in the search box") << "escape box" << QVariant();
    QTest::newRow("Escape in the grid") << "escape grid" << QVariant();
    QTest::newRow("Cancela button") << "cancel" << QVariant();
    QTest::newRow("close box") << "close" << QVariant();
}

void TestSearch::keysAndMouseConfirmOrCancel()
{
    QFETCH(QString, input);
    QFETCH(QVariant, expected);
    const QVariant result = open([&] {
        // The second row, made current the way a user would.
        QTest::mouseClick(
            m_dialog->DBGrid1->viewport(), Qt::LeftButton, {},
            m_dialog->DBGrid1->visualRect(m_dialog->DataSource1->index(1, 1)).center());
        if (input == u"enter grid") {
            pressOnFocus(Qt::Key_Return);
        } else if (input == u"enter combo") {
            m_dialog->ComboBox1->setFocus();
            pressOnFocus(Qt::Key_Return);
        } else if (input == u"enter radio") {
            m_dialog->RadioIdentico->setFocus();
            pressOnFocus(Qt::Key_Enter);
        } else if (input == u"double click") {
            QTest::mouseDClick(
                m_dialog->DBGrid1->viewport(), Qt::LeftButton, {},
                m_dialog->DBGrid1->visualRect(m_dialog->DataSource1->index(1, 1)).center());
        } else if (input == u"ok") {
            QTest::mouseClick(m_dialog->B_OK, Qt::LeftButton);
        } else if (input == u"escape box") {
            m_dialog->Word_Search->setFocus();
            pressOnFocus(Qt::Key_Escape);
        } else if (input == u"escape grid") {
            // The focus is still in the grid from the click at the start, so it needs no setFocus,
            // unlike the search box case above.
            pressOnFocus(Qt::Key_Escape);
        } else if (input == u"cancel") {
            QTest::mouseClick(m_dialog->B_Cancela, Qt::LeftButton);
        } else if (input == u"close") {
            m_dialog->close();
        }
        // There is no fallback that closes the dialog here: the input under test has to do it.
        QVERIFY(!m_dialog->isVisible());
    });
    if (expected.isValid())
        QCOMPARE(result.toInt(), expected.toInt());
    else
        QVERIFY(result.isNull());
}

void TestSearch::severalPicked_data()
{
    // Chooses between OpenMany, which returns a list, and Open, which returns one value.
    QTest::addColumn<bool>("many");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<Qt::KeyboardModifier>("modifier");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QVariantList>("expected");
    const auto ctrl = Qt::ControlModifier;
    // Rows by code: 1, 2, 3, 10, 12, 20, 21, 30.
    QTest::newRow("ctrl click, Enter")
        << true << QList<int>{0, 2} << ctrl << "enter" << QVariantList{1, 3};
    // Row 4 is clicked before row 1, yet the codes come back as 2 and 12: the result follows the
    // grid's order and not the order of the clicks.
    QTest::newRow("ctrl click upwards, OK")
        << true << QList<int>{4, 1} << ctrl << "ok" << QVariantList{2, 12};
    QTest::newRow("shift click, Enter")
        << true << QList<int>{1, 3} << Qt::ShiftModifier << "enter" << QVariantList{2, 3, 10};
    // The second click on row 0 takes it out of the selection, although it was the last row
    // clicked. The result is thus the selected rows and not the current one.
    QTest::newRow("ctrl click takes one back")
        << true << QList<int>{0, 2, 0} << ctrl << "enter" << QVariantList{3};
    QTest::newRow("one click, Enter")
        << true << QList<int>{1} << ctrl << "enter" << QVariantList{2};
    // Rows 0 and 2 are selected first, and the double click on row 3 discards them, leaving just
    // its own code, 10.
    QTest::newRow("double click picks its row")
        << true << QList<int>{0, 2} << ctrl << "double click" << QVariantList{10};
    // The search leaves 'GAMA' as its single match and closes the dialog. The earlier selection of
    // 1 and 3 must not end up in the result.
    QTest::newRow("search with one match")
        << true << QList<int>{0, 2} << ctrl << "search GAMA" << QVariantList{10};
    QTest::newRow("Escape") << true << QList<int>{0, 2} << ctrl << "escape" << QVariantList{};
    // After a pick of several, a single pick is single again.
    QTest::newRow("single pick: the last click")
        << false << QList<int>{0, 2} << ctrl << "enter" << QVariantList{3};
}

void TestSearch::severalPicked()
{
    QFETCH(bool, many);
    QFETCH(QList<int>, rows);
    QFETCH(Qt::KeyboardModifier, modifier);
    QFETCH(QString, confirm);
    QFETCH(QVariantList, expected);
    const auto drive = [&] {
        test::clickRows(m_dialog->DBGrid1, rows, modifier);
        QTableView *grid = m_dialog->DBGrid1;
        if (confirm == u"enter") {
            pressOnFocus(Qt::Key_Return);
        } else if (confirm == u"ok") {
            QTest::mouseClick(m_dialog->B_OK, Qt::LeftButton);
        } else if (confirm == u"double click") {
            // A double click's first press, then QTest's second one.
            const QPoint fourth = grid->visualRect(grid->model()->index(3, 0)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, fourth);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, fourth);
        } else if (confirm.startsWith(u"search ")) {
            // The dialog keeps the last call's text and case.
            QTest::mouseClick(m_dialog->RadioMaiuscula, Qt::LeftButton);
            m_dialog->Word_Search->setFocus();
            // Selects the text kept from an earlier call, so that the typed characters replace it.
            QTest::keyClick(m_dialog->Word_Search, Qt::Key_A, Qt::ControlModifier);
            // Skips the seven characters of "search ", so "search GAMA" types "GAMA".
            QTest::keyClicks(m_dialog->Word_Search, confirm.mid(7));
            pressOnFocus(Qt::Key_Return);
        } else {
            pressOnFocus(Qt::Key_Escape);
        }
        QVERIFY(!m_dialog->isVisible());
    };
    QVariantList result;
    bool driven = false;
    // A cancelled OpenMany goes first, so that the following Open has to put the grid back to
    // single selection. A cancelled call also returns an empty list.
    if (!many) {
        test::onNextModal([&](QWidget *modal) {
            QCOMPARE(modal, m_dialog);
            pressOnFocus(Qt::Key_Escape);
        });
        QVERIFY(m_dialog->OpenMany(Almoxarifados, 1, 2, 1, pgWordSearch).isEmpty());
    }
    test::onNextModal([&](QWidget *modal) {
        driven = modal == m_dialog;
        drive();
    });
    if (many) {
        result = m_dialog->OpenMany(Almoxarifados, 1, 2, 1, pgWordSearch, QStringLiteral("Código"));
    } else {
        const QVariant one =
            m_dialog->Open(Almoxarifados, 1, 2, 1, pgWordSearch, QStringLiteral("Código"));
        // A null adds nothing, so a single pick can be compared as a list of one or none.
        if (!one.isNull())
            result << one;
    }
    QVERIFY(driven);
    // Sizes are compared first because the loop runs over the result and indexes `expected` with
    // the same counter.
    QCOMPARE(result.size(), expected.size());
    for (qsizetype i = 0; i < result.size(); ++i)
        QCOMPARE(result.at(i).toInt(), expected.at(i).toInt());
}

void TestSearch::sortAndSearchKeepEachOther()
{
    open([&] {
        // Capitals only, so the order of names is the same under any collation.
        setCriteria(QStringLiteral("Nome"), QStringLiteral("Contendo"), Identico,
                    QStringLiteral("A"));
        pressOnFocus(Qt::Key_F3);
        // The match is on a capital A: 'Beta Norte' has only a small one and 'EPSILON_X' has none,
        // which leaves 1, 10 and 12.
        QCOMPARE(shownCodes(), QStringLiteral("1,10,12"));
        clickTitle(1); // "Nome": the filter stays
        // By name the order is ALFA, DELTA, GAMA, so 12 now comes before 10.
        QCOMPARE(shownCodes(), QStringLiteral("1,12,10"));
        clickTitle(1); // again: still ascending
        QCOMPARE(shownCodes(), QStringLiteral("1,12,10"));
        // A new search keeps the order by "Nome".
        m_dialog->Word_Search->setText(QStringLiteral("E"));
        pressOnFocus(Qt::Key_F3);
        QCOMPARE(shownCodes(), QStringLiteral("1,12,20,21"));
        clickTitle(0);
        QCOMPARE(shownCodes(), QStringLiteral("1,12,20,21"));
        clickTitle(2); // "Empresa": 1 1 1 2
        // Three rows share company 1 and the sort says nothing about their order among themselves,
        // so just the last row, of company 2, can be checked.
        QCOMPARE(shownCodes().split(QLatin1Char(',')).last(), QStringLiteral("21"));
        m_dialog->B_Cancela->click();
    });
}

// A column named "RowId" is left out of the grid and of the column list, yet it keeps its number
// for the caller. Field 3 is therefore "Nome", although "Nome" is the second entry of the list.
void TestSearch::rowIdHiddenYetCounted()
{
    const QString sql = QStringLiteral(
        "SELECT codigo_almoxarifado AS \"Código\", codigo_empresa AS \"RowId\", nome AS \"Nome\" "
        "FROM kavlo_mat.almoxarifado");
    const QVariant result = open(
        [&] {
            QStringList entries;
            for (int i = 0; i < m_dialog->ComboBox1->count(); ++i)
                entries << m_dialog->ComboBox1->itemText(i);
            QCOMPARE(entries, (QStringList{"Código", "Nome"}));
            QCOMPARE(m_dialog->ComboBox1->currentText(), QStringLiteral("Nome"));
            QCOMPARE(m_dialog->ComboBox2->currentText(), QStringLiteral("Contendo"));
            QVERIFY(m_dialog->DBGrid1->isColumnHidden(1));
            QVERIFY(!m_dialog->DBGrid1->isColumnHidden(2));
            m_dialog->RadioMaiuscula->setChecked(true);
            m_dialog->Word_Search->setText(QStringLiteral("alfa"));
            pressOnFocus(Qt::Key_F3);
            QCOMPARE(shownCodes(), QStringLiteral("1,3"));
            // Checked again because the search has loaded the rows anew, and the column must not
            // come back with them.
            QVERIFY(m_dialog->DBGrid1->isColumnHidden(1));
            m_dialog->Word_Search->setText(QStringLiteral("gama"));
            pressOnFocus(Qt::Key_F3);
        },
        sql, 3, 3, 3);
    // The value of field 3. If the hidden column were not counted, the position would be wrong and
    // this could not be the name.
    QCOMPARE(result.toString(), QStringLiteral("GAMA"));
}

// In a quoted identifier a double quote is written twice, so the alias in the first row reaches
// the dialog as Nome "x". The dialog has to quote the name again when it builds WHERE and ORDER BY
// from it.
void TestSearch::oddColumnNamesStayIdentifiers_data()
{
    QTest::addColumn<QString>("alias"); // as written in the statement
    QTest::addColumn<QString>("name");  // as the grid and the column list show it
    QTest::newRow("double quote") << "\"Nome \"\"x\"\"\""
                                  << "Nome \"x\"";
    QTest::newRow("apostrophe") << "\"Nome d'x\""
                                << "Nome d'x";
    QTest::newRow("comment and colon") << "\"Nome -- :x\""
                                       << "Nome -- :x";
}

void TestSearch::oddColumnNamesStayIdentifiers()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, alias);
    QFETCH(QString, name);
    if (backend == u"sqlite" && name.contains(QLatin1Char('"')))
        QSKIP("Qt's SQLite driver drops double quotes from the column names it reports");
    const QString sql = QStringLiteral("SELECT codigo_almoxarifado AS \"Código\", nome AS %1 "
                                       "FROM kavlo_mat.almoxarifado")
                            .arg(alias);
    // The order field is passed as the plain name, without quotes, so even the first statement
    // depends on the dialog quoting it properly.
    open(
        [&] {
            QCOMPARE(m_dialog->ComboBox1->currentText(), name);
            setCriteria(name, QStringLiteral("Iniciado"), Maiusculas, QStringLiteral("a"));
            pressOnFocus(Qt::Key_F3);
            QCOMPARE(shownCodes(), QStringLiteral("1,3"));
            clickTitle(1);
            QCOMPARE(shownCodes(), QStringLiteral("1,3"));
            m_dialog->B_Cancela->click();
        },
        sql, 1, 2, 1, pgWordSearch, name);
}

void TestSearch::datesReadTheModuleWay()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend == u"sqlite")
        QSKIP("SQLite keeps dates as ISO text: they are searched and returned as text");
    db::Query rows(m_db);
    // Key 9 marks this test's rows. Deleting them first keeps the count at three if some are
    // already there.
    rows.setSql(QStringLiteral("DELETE FROM kavlo.clausula_in WHERE chave = 9"));
    rows.execSql();
    rows.setSql(QStringLiteral(
        "INSERT INTO kavlo.clausula_in (chave, numero, data) VALUES (9, :numero, :data)"));
    // The statement is set once and run three times with new values. The first two dates are 5
    // January and 1 May, which turn into each other when day and month are swapped.
    for (const auto &[numero, date] :
         {std::pair{1, QDate(2026, 1, 5)}, {2, QDate(2026, 5, 1)}, {3, QDate(2026, 12, 31)}}) {
        rows.setFloat(QStringLiteral("numero"), numero);
        rows.setDateTime(QStringLiteral("data"), db::DayDateTime::fromDate(date));
        rows.execSql();
    }
    const QString sql = QStringLiteral("SELECT data AS \"Data\", numero AS \"Código\" "
                                       "FROM kavlo.clausula_in WHERE chave = 9");
    const QVariant result = open(
        [&] {
            const ui::QueryTableModel *model = m_dialog->DataSource1;
            QCOMPARE(model->data(model->index(0, 0), Qt::DisplayRole).toString(),
                     QStringLiteral("05/01/2026"));
            // Day first, as the module writes dates.
            setCriteria(QStringLiteral("Data"), QStringLiteral(">"), Identico,
                        QStringLiteral("02/01/2026"));
            pressOnFocus(Qt::Key_F3);
            // 02/01/2026 is 2 January, so all three dates are later. Read month first it would be
            // 1 February, and 5 January would be missing.
            QCOMPARE(shownCodes(), QStringLiteral("1,2,3"));
            m_dialog->ComboBox2->setCurrentIndex(
                m_dialog->ComboBox2->findText(QStringLiteral(">=")));
            m_dialog->Word_Search->setText(QStringLiteral("01/05/2026"));
            pressOnFocus(Qt::Key_F3);
            // 01/05/2026 is 1 May, which leaves out 5 January. Read month first it would be 5
            // January, and all three rows would remain.
            QCOMPARE(shownCodes(), QStringLiteral("2,3"));
            m_dialog->ComboBox2->setCurrentIndex(
                m_dialog->ComboBox2->findText(QStringLiteral("=")));
            pressOnFocus(Qt::Key_F3);
        },
        sql, 1, 1, 4, pgWordSearch, QStringLiteral("Data"));
    // The search with "=" had one match and closed the dialog. Field 1 is the date column, so the
    // result comes back as a date and not as the text shown in the grid.
    QCOMPARE(result.toDateTime().date(), QDate(2026, 5, 1));
}

// With pgSingle the dialog is a plain list: the search panel and button are hidden, the grid has
// the focus, F3 does nothing and Enter returns the current row.
void TestSearch::singleStyleHasNoSearching()
{
    QStringList before;
    const QVariant result = open(
        [&] {
            QVERIFY(m_dialog->Panel1->isHidden());
            QVERIFY(m_dialog->B_Localiza->isHidden());
            QCOMPARE(QApplication::focusWidget(), m_dialog->DBGrid1);
            before = m_dialog->Query->sql();
            m_dialog->Word_Search->setText(QStringLiteral("gama")); // kept from earlier calls
            pressOnFocus(Qt::Key_F3);
            // The search box holds "gama", so a search that ran in spite of the style would show
            // up as a changed statement.
            QCOMPARE(m_dialog->Query->sql(), before);
            QCOMPARE(shownCodes(), QStringLiteral("1,2,3,10,12,20,21,30"));
            pressOnFocus(Qt::Key_Return);
        },
        Almoxarifados, 2, 1, 1, pgSingle);
    // Field 2 of the first row: the order by "Código" puts warehouse 1 on top.
    QCOMPARE(result.toString(), QStringLiteral("ALFA CENTRAL"));
}

// The first call leaves "beta" and lower case behind and is cancelled without a search. The second
// must show that text and case again but take its column and operator from its own arguments.
void TestSearch::secondCallKeepsSearchTextAndCase()
{
    open([&] {
        setCriteria(QStringLiteral("Nome"), QStringLiteral("="), Minusculas,
                    QStringLiteral("beta"));
        pressOnFocus(Qt::Key_Escape);
    });
    open(
        [&] {
            QCOMPARE(QApplication::focusWidget(), m_dialog->Word_Search);
            QCOMPARE(m_dialog->Word_Search->text(), QStringLiteral("beta"));
            // The kept text is selected, so the user can search with it again or type over it.
            QCOMPARE(m_dialog->Word_Search->selectedText(), QStringLiteral("beta"));
            QVERIFY(m_dialog->RadioMinuscula->isChecked());
            QVERIFY(m_dialog->B_Localiza->isEnabled());
            // Column and operator come from this call; no search ran on show.
            QCOMPARE(m_dialog->ComboBox1->currentText(), QStringLiteral("Código"));
            QCOMPARE(m_dialog->ComboBox2->currentText(), QStringLiteral("Finalizado"));
            // All eight rows are there. The kept text applied with this call's column and operator
            // would have emptied the grid.
            QCOMPARE(shownCodes(), QStringLiteral("1,2,3,10,12,20,21,30"));
            // Typing replaces the selected text.
            QTest::keyClicks(m_dialog->Word_Search, QStringLiteral("2"));
            QCOMPARE(m_dialog->Word_Search->text(), QStringLiteral("2"));
            m_dialog->Word_Search->clear();
            QVERIFY(!m_dialog->B_Localiza->isEnabled());
            pressOnFocus(Qt::Key_Escape);
        },
        Almoxarifados, 1, 1, 2);
}

void TestSearch::warehousePick()
{
    // The balance sheet's call, with warehouse 2 already in the screen's list.
    db::Query list(m_db);
    // The rows under key 1 are the warehouses already listed on the screen, and the statement
    // below leaves them out. They are removed first so that 2 is the only one.
    list.setSql(QStringLiteral("DELETE FROM kavlo.clausula_in WHERE chave = 1"));
    list.execSql();
    list.setSql(
        QStringLiteral("INSERT INTO kavlo.clausula_in (chave, numero) VALUES (1, :numero)"));
    list.setFloat(QStringLiteral("numero"), 2);
    list.execSql();
    // A caller's statement with line breaks, aliases without AS and an ORDER BY of its own, to
    // show that the dialog can wrap it as it is.
    const QString sql = QStringLiteral(
        "select tmp.codigo_almoxarifado \"Código\", tmp.nome \"Descrição\"\n"
        "from (select codigo_almoxarifado, nome, ativo from kavlo_mat.almoxarifado\n"
        "where kavlo.permissao_empresa(codigo_empresa) = 1\n"
        "and not exists (select 1 from kavlo.clausula_in c where c.chave = 1 and c.numero = "
        "almoxarifado.codigo_almoxarifado)\n"
        "and ativo = 1\n"
        "order by codigo_almoxarifado asc) tmp");
    const QVariant result = open(
        [&] {
            QCOMPARE(m_dialog->ComboBox1->currentText(), QStringLiteral("Código"));
            QCOMPARE(m_dialog->ComboBox2->currentText(), QStringLiteral("Iniciado"));
            // The call passes the order field with blanks around it, and they must be gone from
            // the quoted name, since no column is called " Código ".
            QCOMPARE(m_dialog->Query->sql().last(), QStringLiteral("ORDER BY \"Código\""));
            // Of the eight warehouses 2 is already in the list, 20 is inactive and 30 belongs to
            // company 3, which the user may not see.
            QCOMPARE(shownCodes(), QStringLiteral("1,3,10,12,21"));
            // Set this variable to a file name to save a picture of the dialog; without it nothing
            // is written.
            const QString shot = qEnvironmentVariable("KAVLO_SEARCH_SHOT");
            if (!shot.isEmpty())
                m_dialog->grab().save(shot);
            m_dialog->Word_Search->setText(QStringLiteral("1"));
            pressOnFocus(Qt::Key_Return);
            QCOMPARE(shownCodes(), QStringLiteral("1,10,12"));
            m_dialog->Word_Search->setText(QStringLiteral("2"));
            // Of the codes that begin with 2, both 2 and 20 were left out by the statement, so 21
            // is the single match and Enter closes the dialog with it.
            pressOnFocus(Qt::Key_Return);
        },
        sql, 1, 1, 1, pgWordSearch, QStringLiteral(" Código "));
    QCOMPARE(result.toInt(), 21);
}

void TestSearch::rejectedSearchReachesErrorDialog_data()
{
    QTest::addColumn<bool>("tableGone");
    QTest::newRow("not a number, identical") << false;
    QTest::newRow("table gone") << true;
}

void TestSearch::rejectedSearchReachesErrorDialog()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(bool, tableGone);
    const bool sqlite = backend == u"sqlite";
    // Renames the table and undoes it on destruction if the test has not done so. Without that, an
    // early return would leave the table missing for the tests that follow.
    struct Rename
    {
        test::SuiteFixture &suite;
        bool active = false;
        void to(const QString &from, const QString &name)
        {
            suite.exec(QStringLiteral("ALTER TABLE kavlo_mat.%1 RENAME TO %2").arg(from, name));
            // True after the first rename and false after the one back, so the destructor has
            // nothing to do when the test has restored the table itself.
            active = !active;
        }
        ~Rename()
        {
            if (active)
                to(QStringLiteral("almoxarifado_fora"), QStringLiteral("almoxarifado"));
        }
    } rename{fixture()};

    QString raw, shown, rawSort, shownSort;
    open([&] {
        setCriteria(QStringLiteral("Código"), QStringLiteral("="), Identico, QStringLiteral("abc"));
        if (tableGone) {
            // The table goes away after the dialog has opened and loaded its rows, so it is the
            // search that fails and not the call.
            rename.to(QStringLiteral("almoxarifado"), QStringLiteral("almoxarifado_fora"));
        } else if (sqlite) {
            // SQLite compares a number with any text: nothing matches, nothing fails.
            pressOnFocus(Qt::Key_Return);
            QCOMPARE(shownCodes(), QString());
            QCOMPARE(QApplication::focusWidget(), m_dialog->DBGrid1);
            pressOnFocus(Qt::Key_Escape);
            // Leaves the lambda alone. The error checks below do not apply to SQLite in this row,
            // and the dialog has already been closed by Escape.
            return;
        }
        // Registered before the key press, because the error dialog opens during it. When
        // pressOnFocus returns, both strings have been filled.
        expectErrorDialog(&raw, &shown);
        pressOnFocus(Qt::Key_Return);
        // The database's own message must come through, naming the missing table or the rejected
        // text.
        QVERIFY2(raw.contains(tableGone ? QStringLiteral("almoxarifado") : QStringLiteral("abc")),
                 qPrintable(raw));
        QVERIFY(!shown.isEmpty());
        QVERIFY(m_dialog->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        // The rows of the previous statement must not remain on screen as if they were the result
        // of the failed search.
        QCOMPARE(m_dialog->DataSource1->rowCount(), 0);
        // Back from the error dialog, the focus where it was.
        QCOMPARE(m_dialog->focusWidget(), m_dialog->Word_Search);
        // The dialog remembers its focus widget while it is inactive, but the application's focus
        // widget, which pressOnFocus uses, needs the window active again.
        m_dialog->activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), m_dialog->Word_Search);
        // The failed filter stays: a sort fails the same way.
        expectErrorDialog(&rawSort, &shownSort);
        clickTitle(1);
        // The same message shows that the sort ran the statement with the failed filter still in
        // it.
        QCOMPARE(rawSort, raw);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(m_dialog->focusWidget(), m_dialog->DBGrid1); // where the title was clicked
        m_dialog->activateWindow();
        m_dialog->Word_Search->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), m_dialog->Word_Search);
        // The table has to be back before the good search. This also clears the flag, so the
        // destructor will not rename it a second time.
        if (tableGone)
            rename.to(QStringLiteral("almoxarifado_fora"), QStringLiteral("almoxarifado"));
        // Still usable: a good search, then a sort.
        setCriteria(QStringLiteral("Nome"), QStringLiteral("Iniciado"), Maiusculas,
                    QStringLiteral("alfa"));
        pressOnFocus(Qt::Key_Return);
        // Two matches keep the dialog open, which the sort below needs; a search with one match
        // would close it.
        QCOMPARE(shownCodes(), QStringLiteral("1,3"));
        clickTitle(1);
        QCOMPARE(shownCodes(), QStringLiteral("1,3"));
        pressOnFocus(Qt::Key_Escape);
    });
}

// The caller owns the object; main holds it in a unique_ptr. The function is how main gets at the
// class, which is defined in this source file and has no header.
QObject *createTestSearch()
{
    return new TestSearch;
}

#include "tst_search.moc"
