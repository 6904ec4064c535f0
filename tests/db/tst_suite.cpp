// The reference suite's routines and session-private data, the same on both databases.
#include "platform/db/connectionlocation.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dialect.h"
#include "platform/db/query.h"
#include "platform/db/statementcatalogue.h"
#include "platform/decimal/decimalvariant.h"
#include "suite/suitebuilder.h"
#include "tests/support/suitefixture.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <map>

using namespace kavlo;
using db::Database;
using db::DayDateTime;
using db::Query;

// Runs the suite's SQL routines and its session-private tables against each configured backend and
// compares the results with values worked out by hand. The global data rows repeat the tests per
// backend. Before each data row, init() resets that backend's fixture, grants companies to two
// users and wraps the "host-" connection in a new Database, which call() uses to evaluate one SQL
// expression. Tests about privacy between sessions open a second Database on the "other-"
// connection, which belongs to another user. The connections outlive the single tests, whereas the
// Database objects and the rows a test needs are set up again each time.
class TestSuite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();
    void cleanupTestCase();

    void routines_data();
    void routines();
    void roundingIsDecimal_data();
    void roundingIsDecimal();
    void arithmeticIsDecimal_data();
    void arithmeticIsDecimal();
    void routinesSeeTheSessionsOwnWrites();
    void currentCompanyAndPermission();
    void errorMessages_data();
    void errorMessages();
    void inconsistencyRecording();
    void sessionRowsArePrivate();
    void clauseListsArePrivate();
    void passwordReachesTheServerAsVerifier();
    void grantUserRefusesPrivilegedRoles_data();
    void grantUserRefusesPrivilegedRoles();
    void endedSessionsLeaveNoRows();

private:
    // Returns the fixture of the backend now under test, with both user connections registered.
    test::SuiteFixture &fixture();
    QVariant call(const QString &expression);
    // Keeps the fixtures alive between tests, so the connections are opened once per backend.
    // Emptied only in cleanupTestCase().
    test::BackendFixtures m_fixtures;
    // Session under test, on the "host-" connection. Valid only between init() and cleanup().
    Database *m_db = nullptr;
};

void TestSuite::initTestCase_data()
{
    // Rows added here are global: Qt Test runs the test functions again for each of them, and
    // QFETCH_GLOBAL reads the current one.
    test::addBackendRows();
}

test::SuiteFixture &TestSuite::fixture()
{
    const QString backend = test::currentBackend();
    test::SuiteFixture &suite = m_fixtures.fixture(backend);
    const QString other = QStringLiteral("other-") + backend;
    // One lookup covers both connections because "other-" is opened last: once its name is
    // registered, "host-" has been opened too. The names carry the backend, so the connections of
    // two backends can coexist.
    if (!QSqlDatabase::contains(other)) {
        // The two users share no company: kavlo_test gets 1 and 2, kavlo_other gets 3. The
        // permission checks depend on that split.
        suite.openUserConnection(QStringLiteral("host-") + backend, QStringLiteral("kavlo_test"),
                                 {1, 2});
        suite.openUserConnection(other, QStringLiteral("kavlo_other"), {3});
    }
    return suite;
}

void TestSuite::init()
{
    QFETCH_GLOBAL(QString, backend);
    // Must come before adoptHandle() below, since the first call for a backend is what opens the
    // "host-" connection.
    test::SuiteFixture &f = fixture();
    f.reset();
    // Grants the same companies as fixture() does when it opens the connections. That happens once
    // per backend, while this runs after each reset. User names are stored in upper case here,
    // although the logins are in lower case.
    f.exec(QStringLiteral(
        "INSERT INTO kavlo.usuario_empresa (usuario, codigo_empresa) VALUES ('KAVLO_TEST', 1), "
        "('KAVLO_TEST', 2), ('KAVLO_OTHER', 3)"));
    m_db = new Database(QStringLiteral("Data_Base"), this);
    m_db->adoptHandle(QStringLiteral("host-") + backend);
}

void TestSuite::cleanup()
{
    // Deleting the object also removes it from its parent's children, so the parent will not
    // delete it a second time.
    delete m_db;
    m_db = nullptr;
}

void TestSuite::cleanupTestCase()
{
    // Runs after the last cleanup(), when no Database of this class uses a fixture's connection
    // any longer.
    m_fixtures.clear();
}

namespace {

// The decimal a result holds, "~" for NULL.
QString resultText(const QVariant &value)
{
    return value.isNull() ? QStringLiteral("~") : kavlo::decimalText(value);
}

} // namespace

// Evaluates one SQL expression in the tested session and returns its value, a null QVariant for
// SQL NULL. The expression is pasted into the statement, not bound, so it may contain routine
// calls and @ macros. The alias r is what the value is read back by.
QVariant TestSuite::call(const QString &expression)
{
    Query q(m_db);
    q.setSql(QStringLiteral("select ") + expression + QStringLiteral(" r from dual"));
    q.open();
    return q.value(QStringLiteral("r"));
}

void TestSuite::routines_data()
{
    // The amounts that these expressions add up are inserted by routines(); a change there must be
    // matched here.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("expected"); // null QVariant: SQL NULL
    // Left default-constructed, hence invalid, which is how routines() recognises a row that
    // expects NULL.
    const QVariant null;
    // Account 1 opens at 1000.00 and moves on 10/01 (+50), 20/01 (-30) and 31/01 (+5).
    QTest::newRow("balance before a date")
        << "kavlo_fin.saldo_anterior(1, @TO_DATE('20/01/2026'))" << QVariant(1050.0);
    // All three movements lie before 01/02, so they all count: 1000 + 50 - 30 + 5 = 1025. In the
    // row above, the -30 dated 20/01 itself is left out, which gives 1050.
    QTest::newRow("balance before the last movement")
        << "kavlo_fin.saldo_anterior(1, @TO_DATE('01/02/2026'))" << QVariant(1025.0);
    // Account 2 opens at 0.30 and pays 0.10 and 0.20.
    QTest::newRow("balance whose movements cancel")
        << "kavlo_fin.saldo_anterior(2, @TO_DATE('01/02/2026'))" << QVariant(0.0);
    // An account that does not exist gives NULL, so it cannot be mistaken for one with a zero
    // balance.
    QTest::newRow("balance of an unknown account")
        << "kavlo_fin.saldo_anterior(99, @TO_DATE('01/02/2026'))" << null;
    // Receivable 10 of 300.00, received 100.00 on 15/01 and 50.00 on 15/02.
    QTest::newRow("receivable open before receipts")
        << "kavlo_fin.pkg_titulo_receber.valor_aberto(10, @TO_DATE('14/01/2026'))"
        << QVariant(300.0);
    // A receipt counts from its own day on: 300 - 100 = 200 on 15/01, against the full 300 on the
    // day before.
    QTest::newRow("receivable open on a receipt day")
        << "kavlo_fin.pkg_titulo_receber.valor_aberto(10, @TO_DATE('15/01/2026'))"
        << QVariant(200.0);
    // Receivable 13 of 1.00, received as 0.70 + 0.20 + 0.10.
    QTest::newRow("receivable received in parts that add up")
        << "kavlo_fin.pkg_titulo_receber.valor_aberto(13, @TO_DATE('31/12/2026'))" << QVariant(0.0);
    // Receivable 11 has no receipt rows; its 80.00 is closed by the data_baixa of 01/03 alone.
    QTest::newRow("receivable settled")
        << "kavlo_fin.pkg_titulo_receber.valor_aberto(11, @TO_DATE('31/12/2026'))" << QVariant(0.0);
    // Only the payment of 01/03 falls in the period: 500 - 100 = 400. The payment of 01/04 comes
    // later, and the compensations of payable 20 do not reduce this figure.
    QTest::newRow("payable partly paid")
        << "kavlo_fin.pkg_titulo_pagar.valor_aberto(20, @TO_DATE('31/03/2026'))" << QVariant(400.0);
    // The limit date is included: 30 from 01/02 plus 40 from 28/02 make 70, and the 1 dated 01/03
    // stays out.
    QTest::newRow("compensation up to a date")
        << "KAVLO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(20, @TO_DATE('28/02/2026'))"
        << QVariant(70.0);
    // With no compensation up to the date the result is NULL, not 0, unlike the advance below that
    // has nothing reimbursed yet.
    QTest::newRow("no compensation is null")
        << "KAVLO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(20, @TO_DATE('01/01/2026'))"
        << null;
    // Advance 5 is linked to receivable 12, whose single receipt of 100 is dated 01/06. Asked on
    // 31/12 it counts; asked on 31/05, in the next row, the answer is 0.
    QTest::newRow("reimbursed on an advance")
        << "KAVLO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(5, @TO_DATE('31/12/2026'))"
        << QVariant(100.0);
    QTest::newRow("nothing reimbursed yet")
        << "KAVLO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(5, @TO_DATE('31/05/2026'))"
        << QVariant(0.0);
    // An unknown advance gives NULL, which keeps it distinct from a known one with nothing
    // reimbursed.
    QTest::newRow("reimbursed on an unknown advance")
        << "KAVLO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(6, @TO_DATE('31/12/2026'))"
        << null;
    // The product is exactly 50.005, a tie, and goes up to 50.01. The next row has the negative
    // tie, where -0.125 moves away from zero to -0.13.
    QTest::newRow("half a cent rounds away from zero")
        << "@ROUND(100.01 * 0.5, 2)" << QVariant(50.01);
    QTest::newRow("negative half a cent") << "@ROUND(-0.125, 2)" << QVariant(-0.13);
    QTest::newRow("below half a cent") << "@ROUND(2.00499, 2)" << QVariant(2.0);
    // The quote in force is the latest one on or before the date: 01/02 with 5.25, not 01/03 with
    // 5.4. Before the first quote of 01/01 there is none, hence the NULL in the next row.
    QTest::newRow("index at a date")
        << "KAVLO_FIN.VALOR_INDICE(2, @TO_DATE('15/02/2026'))" << QVariant(5.25);
    QTest::newRow("index before its first quote")
        << "KAVLO_FIN.VALOR_INDICE(2, @TO_DATE('01/12/2025'))" << null;
    // Movements of the day itself count and other warehouses do not: 10 - 2.5 = 7.5. The 99 of
    // 01/02 and the 1000 in warehouse 8 are there to show up if either limit fails.
    QTest::newRow("stock on hand")
        << "kavlo_mat.estoque_atual_almoxarifado(100, 4, @TO_DATE('31/01/2026'))" << QVariant(7.5);
    // The cost dated 31/01 already applies on that day, so 12 is expected rather than the earlier
    // 11 or the later 13.
    QTest::newRow("average cost") << "kavlo_mat.custo_medio(100, @TO_DATE('31/01/2026'), 1)"
                                  << QVariant(12.0);
    // Costs are stored for company 1 only, so the same material and date give NULL for company 2.
    QTest::newRow("average cost of another company")
        << "kavlo_mat.custo_medio(100, @TO_DATE('31/01/2026'), 2)" << null;
}

void TestSuite::routines()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, expected);
    test::SuiteFixture &f = fixture();
    // The whole data set is loaded again for each expression, because init() resets the fixture
    // before every data row.
    f.exec(QStringLiteral(
        "INSERT INTO kavlo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, nome, "
        "numero_conta, saldo_inicial) VALUES (1, 1, 'C', '1', 1000), (2, 1, 'D', '2', 0.30)"));
    // No column list, so the order of values matters: account, date, amount going out, amount
    // coming in. Account 1 has 30 going out on 20/01.
    f.exec(QStringLiteral("INSERT INTO kavlo_fin.saldo_conta VALUES (1, '2026-01-10', 0, 50), "
                          "(1, '2026-01-20', 30, 0), (1, '2026-01-31', 0, 5), "
                          "(2, '2026-01-10', 0.10, 0), (2, '2026-01-11', 0.20, 0)"));
    // Receivable 11 is the only one with a data_baixa, and 12 is the one that advance 5 is
    // reimbursed through.
    f.exec(QStringLiteral(
        "INSERT INTO kavlo_fin.titulo_receber (sequencial_titulo_receber, origem, valor, "
        "data_baixa) "
        "VALUES (10, 'F', 300, NULL), (11, 'F', 80, '2026-03-01'), (12, 'R', 100, NULL), "
        "(13, 'F', 1.00, NULL)"));
    f.exec(QStringLiteral("INSERT INTO kavlo_fin.recebimento_titulo (id_recebimento_titulo, "
                          "sequencial_titulo_receber, "
                          "data, valor, valor_liquido) VALUES (1, 10, '2026-01-15', 100, 100), "
                          "(2, 10, '2026-02-15', 50, 50), (3, 12, '2026-06-01', 100, 100), "
                          "(4, 13, '2026-01-10', 0.70, 0.70), (5, 13, '2026-02-10', 0.20, 0.20), "
                          "(6, 13, '2026-03-10', 0.10, 0.10)"));
    f.exec(QStringLiteral("INSERT INTO kavlo_fin.titulo_pagar (sequencial_titulo_pagar, origem, "
                          "valor) VALUES (20, 'A', 500)"));
    f.exec(QStringLiteral("INSERT INTO kavlo_fin.pagamento_titulo (sequencial_titulo_pagar, data, "
                          "valor, valor_bruto) "
                          "VALUES (20, '2026-03-01', 100, 100), (20, '2026-04-01', 100, 100)"));
    f.exec(QStringLiteral(
        "INSERT INTO kavlo_fin.compensacao_adiantamento (sequencial_titulo_pagar, data, valor) "
        "VALUES (20, '2026-02-01', 30), (20, '2026-02-28', 40), (20, '2026-03-01', 1)"));
    f.exec(QStringLiteral("INSERT INTO kavlo_fin.adiantamento_fornecedor VALUES (5, 20, 500)"));
    f.exec(QStringLiteral(
        "INSERT INTO kavlo_fin.adiantamento_resarcimento (id_adiantamento_fornecedor, "
        "sequencial_titulo_receber) VALUES (5, 12)"));
    f.exec(QStringLiteral("INSERT INTO kavlo_fin.cotacao_indice VALUES (2, '2026-01-01', 5.1), (2, "
                          "'2026-02-01', 5.25), "
                          "(2, '2026-03-01', 5.4)"));
    f.exec(QStringLiteral("INSERT INTO kavlo_mat.movimento_estoque (codigo_material, "
                          "codigo_almoxarifado, data, quantidade) "
                          "VALUES (100, 4, '2026-01-05', 10), (100, 4, '2026-01-31', -2.5), (100, "
                          "4, '2026-02-01', 99), "
                          "(100, 8, '2026-01-05', 1000)"));
    f.exec(QStringLiteral(
        "INSERT INTO kavlo_mat.custo_medio_material VALUES (100, 1, '2026-01-01', 11), "
        "(100, 1, '2026-01-31', 12), (100, 1, '2026-02-01', 13)"));

    const QVariant actual = call(expression);
    // isValid() is asked of the expected value and isNull() of the actual one, since a driver may
    // return SQL NULL as a typed, valid QVariant that is null.
    if (!expected.isValid()) {
        QVERIFY2(actual.isNull(), qPrintable(actual.toString()));
    } else {
        QVERIFY2(!actual.isNull(), "unexpected NULL");
        // The comparison of doubles is relative and so allows no slack at zero. Account 2 needs
        // decimal arithmetic: in binary, 0.30 - 0.10 - 0.20 leaves about -2.8e-17, which would
        // fail against 0.0.
        QCOMPARE(actual.toDouble(), expected.toDouble());
    }
}

void TestSuite::roundingIsDecimal_data()
{
    // Each expression is the full argument list of @ROUND: the number, a comma and the count of
    // decimals. Results are compared as text, so a stray digit cannot hide in a floating-point
    // tolerance.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    // Amounts written as text reach both databases as the decimal written.
    auto n = [](const char *text) { return QStringLiteral("@TO_NUMBER('%1')").arg(text); };
    QTest::newRow("large amount kept") << n("123456789.12") + ", 2"
                                       << "123456789.12";
    // Zero decimals are dropped from the text: 4000000.004 rounds to 4000000.00 and reads
    // "4000000".
    QTest::newRow("large amount below half") << n("4000000.004") + ", 2"
                                             << "4000000";
    // The tie carries through all the digits: 999999999999.995 becomes 1000000000000.
    QTest::newRow("fifteen digits, half up") << n("999999999999.995") + ", 2"
                                             << "1000000000000";
    // The double nearest to 2.675 lies slightly below it and would round to 2.67. Only decimal
    // handling sees the tie and gives 2.68.
    QTest::newRow("half a cent") << n("2.675") + ", 2"
                                 << "2.68";
    QTest::newRow("negative half a cent") << n("-2.675") + ", 2"
                                          << "-2.68";
    // A negative amount that rounds away to nothing must read "0", without a leftover minus sign.
    QTest::newRow("negative below half") << n("-0.004") + ", 2"
                                         << "0";
    QTest::newRow("cost kept") << n("162077.658725") + ", 6"
                               << "162077.658725";
    QTest::newRow("cost, half at the seventh decimal") << n("12.3456785") + ", 6"
                                                       << "12.345679";
    QTest::newRow("negative cost, half") << n("-0.0000005") + ", 6"
                                         << "-0.000001";
    // 7.5 * 21.587633 is exactly 161.9072475, a tie at the seventh decimal, so the product must
    // reach @ROUND unrounded to give 161.907248.
    QTest::newRow("quantity times cost, half")
        << "@EXACT(" + n("7.5") + " * " + n("21.587633") + "), 6"
        << "161.907248";
    QTest::newRow("half of an odd cent") << "@EXACT(" + n("100.01") + " * " + n("0.5") + "), 2"
                                         << "50.01";
    // A negative count rounds to the left of the decimal point: with -1, 125 is a tie between 120
    // and 130 and goes up.
    QTest::newRow("tens") << n("125") + ", -1"
                          << "130";
    // A plain integer literal, without @TO_NUMBER, is accepted too and gains no decimals.
    QTest::newRow("whole number") << "7, 2"
                                  << "7";
}

void TestSuite::roundingIsDecimal()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    const QVariant actual = call(QStringLiteral("@ROUND(%1)").arg(expression));
    QCOMPARE(resultText(actual), expected);
}

void TestSuite::arithmeticIsDecimal_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    auto n = [](const char *text) { return QStringLiteral("@TO_NUMBER('%1')").arg(text); };
    // In binary, 0.10 + 0.20 - 0.30 leaves about 5.6e-17, so the text "0" proves decimal
    // arithmetic.
    QTest::newRow("tenths cancel") << n("0.10") + " + " + n("0.20") + " - " + n("0.30") << "0";
    // Multiplication first: 0.1 + 0.6 = 0.7. Working from left to right would give 0.9, the value
    // the parenthesised row below expects.
    QTest::newRow("precedence") << n("0.1") + " + " + n("0.2") + " * " + n("3") << "0.7";
    QTest::newRow("parentheses") << "(" + n("0.1") + " + " + n("0.2") + ") * " + n("3") << "0.9";
    // The minus applies to the whole group: 1 - 1.0 = 0. Dropping the parentheses would give 1 -
    // 0.7 + 0.2 + 0.1 = 0.6.
    QTest::newRow("sign of a group")
        << n("1") + " - (" + n("0.7") + " + " + n("0.2") + " + " + n("0.1") + ")"
        << "0";
    QTest::newRow("cents of a large amount")
        << n("9999999999999.99") + " - " + n("0.01") << "9999999999999.98";
    // A NULL operand makes the whole result NULL, which resultText() shows as "~".
    QTest::newRow("null stays null") << n("1") + " + NULL"
                                     << "~";
}

void TestSuite::arithmeticIsDecimal()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QCOMPARE(resultText(call(QStringLiteral("@EXACT(%1)").arg(expression))), expected);
}

void TestSuite::currentCompanyAndPermission()
{
    // No company is current until SetEmpresa has run in the session.
    QVERIFY(call(QStringLiteral("KAVLO.PKG_KAVLO.GET_EMPRESA")).isNull());
    Query set(m_db);
    set.setStatement(QString::fromLatin1(db::statements::SetEmpresa));
    set.setFloat(QStringLiteral("empresa"), 2);
    set.execSql();
    QCOMPARE(call(QStringLiteral("KAVLO.PKG_KAVLO.GET_EMPRESA")).toInt(), 2);
    // Permission follows the user's rows and not the current company: 1 is allowed while 2 is
    // current, and 3 is refused because only KAVLO_OTHER holds it.
    QCOMPARE(call(QStringLiteral("kavlo.permissao_empresa(1)")).toInt(), 1);
    QCOMPARE(call(QStringLiteral("kavlo.permissao_empresa(3)")).toInt(), 0);

    // Another session has its own company and its own user's permissions.
    QFETCH_GLOBAL(QString, backend);
    Database other(QStringLiteral("Other"));
    other.adoptHandle(QStringLiteral("other-") + backend);
    Query q(&other);
    q.setSql(QStringLiteral(
        "select KAVLO.PKG_KAVLO.GET_EMPRESA e, kavlo.permissao_empresa(3) p from dual"));
    q.open();
    // Company 2 was set by the first session only, so it must still be NULL here, while company 3,
    // refused above, is allowed for this user.
    QVERIFY(q.field(QStringLiteral("e")).isNull());
    QCOMPARE(q.field(QStringLiteral("p")).asInteger(), 1);
}

void TestSuite::errorMessages_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");
    // Both databases' wording for a division by zero must end in the same message, so the text
    // shown does not depend on the backend.
    QTest::newRow("PostgreSQL division")
        << "ERROR:  division by zero\n(22012)"
        << "Divisão por zero ao calcular o relatório: há título com valor zero rateado.";
    QTest::newRow("Oracle code")
        << "ORA-01476: divisor is equal to zero"
        << "Divisão por zero ao calcular o relatório: há título com valor zero rateado.";
    QTest::newRow("bad number") << "invalid input syntax for type numeric: \"1x\""
                                << "Valor numérico inválido nos dados do relatório.";
    // An unrecognised error keeps only its first line, behind a general prefix.
    QTest::newRow("unknown keeps its text") << "something odd happened\nsecond line"
                                            << "Erro no banco de dados: something odd happened";
}

void TestSuite::errorMessages()
{
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    Query q(m_db);
    q.setStatement(QString::fromLatin1(db::statements::MensagemErro));
    // The statement names its parameter "1", so it is bound by that name.
    q.setString(QStringLiteral("1"), raw);
    q.open();
    QCOMPARE(q.field(QStringLiteral("mensagem")).asString(), expected);
}

// The routines read what this session sees: its uncommitted rows inside a transaction, and
// its writes while a statement calling them is still open.
void TestSuite::routinesSeeTheSessionsOwnWrites()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend != u"sqlite")
        QSKIP("on PostgreSQL the routines run in the session's own transaction, and its users "
              "may not write the book");
    test::SuiteFixture &f = fixture();
    // Two receivables are needed: the open statement further down reads 10, then must still have
    // 11 to read after the write.
    f.exec(QStringLiteral("INSERT INTO kavlo_fin.titulo_receber (sequencial_titulo_receber, "
                          "origem, valor) VALUES (10, 'F', 300), (11, 'F', 80)"));
    f.exec(QStringLiteral("INSERT INTO kavlo_fin.recebimento_titulo (id_recebimento_titulo, "
                          "sequencial_titulo_receber, data, valor, valor_liquido) VALUES "
                          "(1, 10, '2026-01-15', 100, 100), (2, 10, '2026-02-15', 50, 50)"));
    const QString open10 =
        QStringLiteral("kavlo_fin.pkg_titulo_receber.valor_aberto(10, @TO_DATE('31/12/2026'))");
    // The starting point for the later figures: 300 - 100 - 50 = 150. The receipt added below
    // takes off another 40.
    QCOMPARE(resultText(call(open10)), QStringLiteral("150"));
    const QString receipt =
        QStringLiteral("insert into kavlo_fin.recebimento_titulo (id_recebimento_titulo, "
                       "sequencial_titulo_receber, data, valor, valor_liquido) values (%1, 10, "
                       "@TO_DATE('20/03/2026'), 40, 40)");

    // This is the connection that m_db adopted, so the transaction begun here also covers what the
    // Query objects on m_db do.
    QSqlDatabase handle = QSqlDatabase::database(QStringLiteral("host-") + backend);
    QVERIFY(handle.transaction());
    Query insert(m_db);
    insert.setSql(receipt.arg(990001));
    insert.execSql();
    QCOMPARE(resultText(call(open10)), QStringLiteral("110"));
    QVERIFY(handle.rollback());
    // Back to 150 after the rollback, so the routine may not keep the 110 it returned inside the
    // transaction.
    QCOMPARE(resultText(call(open10)), QStringLiteral("150"));

    // A statement calling the routine row by row stays open, one row read, while the session
    // writes.
    QSqlQuery reading(handle);
    // Stops the driver from caching rows for backward moves, so that rows are fetched as next()
    // asks for them and the statement really stays open.
    reading.setForwardOnly(true);
    // A plain QSqlQuery sends its text as it is, so the @ macros and routine names have to be
    // rendered for the backend first.
    QVERIFY(reading.exec(db::renderSql(
        QStringLiteral("select kavlo_fin.pkg_titulo_receber.valor_aberto("
                       "t.sequencial_titulo_receber, @TO_DATE('31/12/2026')) a "
                       "from kavlo_fin.titulo_receber t order by t.sequencial_titulo_receber"),
        db::dialectFromName(backend))));
    QVERIFY(reading.next());
    QSqlQuery later(handle);
    QVERIFY2(later.exec(db::renderSql(receipt.arg(990002), db::dialectFromName(backend))),
             qPrintable(later.lastError().text()));
    // The open statement must survive the write and still deliver its second row.
    QVERIFY(reading.next());
    // Releases the statement before the routine is called again. The receipt stays this time, so
    // the result is 150 - 40 = 110.
    reading.finish();
    QCOMPARE(resultText(call(open10)), QStringLiteral("110"));
}

void TestSuite::inconsistencyRecording()
{
    QFETCH_GLOBAL(QString, backend);
    Query pending(m_db);
    pending.setSql(QStringLiteral(
        "insert into kavlo_fis.inconsistencia_pendente (codigo_empresa, chave, especie, "
        "documento, descricao_erro) values (1, 'K1', 'NF', '123', :d)"));
    pending.setString(QStringLiteral("d"), QStringLiteral("Conta contábil não informada"));
    pending.execSql();
    // Another session's pending rows are not recorded by this one.
    Database other(QStringLiteral("Other"));
    other.adoptHandle(QStringLiteral("other-") + backend);
    Query otherPending(&other);
    otherPending.setSql(
        QStringLiteral("insert into kavlo_fis.inconsistencia_pendente (codigo_empresa, chave) "
                       "values (3, 'K3')"));
    otherPending.execSql();

    Query grava(m_db);
    grava.setStatement(QString::fromLatin1(db::statements::GravaInconsistencia));
    grava.execSql();
    Query list(m_db);
    list.setStatement(QString::fromLatin1(db::statements::Inconsistencias));
    list.open();
    // Exactly one row: K1 was recorded, and K3, pending in the other session when
    // GravaInconsistencia ran, was not.
    QCOMPARE(list.recordCount(), 1);
    QCOMPARE(list.field(QStringLiteral("CHAVE")).asString(), QStringLiteral("K1"));
    QCOMPARE(list.field(QStringLiteral("DESCRICAO")).asString(),
             QStringLiteral("Conta contábil não informada"));

    Query zera(m_db);
    zera.setStatement(QString::fromLatin1(db::statements::ZeraInconsistencia));
    zera.execSql();
    // Opened again to run the query anew, as the rows read earlier predate the clearing.
    list.open();
    QCOMPARE(list.recordCount(), 0);
    Query otherCount(&other);
    otherCount.setSql(QStringLiteral("select count(*) n from kavlo_fis.inconsistencia_pendente"));
    otherCount.open();
    // Neither the recording nor the clearing in the first session may touch the other session's
    // pending row.
    QCOMPARE(otherCount.field(QStringLiteral("n")).asInteger(), 1);
}

void TestSuite::sessionRowsArePrivate()
{
    QFETCH_GLOBAL(QString, backend);
    Query write(m_db);
    write.setSql(QStringLiteral(
        "insert into kavlo.kavlo_session (name, c_value, n_value) values (:n, :v, :o)"));
    // Both sessions store the same name with different values, 3 here and 2 there, so a mix-up
    // shows in the value as well as in the row count.
    write.setString(QStringLiteral("n"), QStringLiteral("*BDE*LANGUAGE"));
    write.setString(QStringLiteral("v"), QStringLiteral("3"));
    write.setInteger(QStringLiteral("o"), 1);
    write.execSql();

    Database other(QStringLiteral("Other"));
    other.adoptHandle(QStringLiteral("other-") + backend);
    Query otherWrite(&other);
    otherWrite.setSql(QStringLiteral("insert into kavlo.kavlo_session (name, c_value, n_value) "
                                     "values ('*BDE*LANGUAGE', '2', 1)"));
    otherWrite.execSql();

    // The other session neither sees nor deletes this session's rows.
    Query otherDelete(&other);
    otherDelete.setStatement(QString::fromLatin1(db::statements::SessionDelete));
    otherDelete.execSql();
    Query read(m_db);
    read.setStatement(QString::fromLatin1(db::statements::SessionRead));
    read.open();
    // One row means that the other session's row is invisible here and that its SessionDelete left
    // this one alone.
    QCOMPARE(read.recordCount(), 1);
    QCOMPARE(read.field(QStringLiteral("c_value")).asString(), QStringLiteral("3"));

    Query mine(m_db);
    mine.setStatement(QString::fromLatin1(db::statements::SessionDelete));
    mine.execSql();
    read.open();
    QCOMPARE(read.recordCount(), 0);
}

void TestSuite::clauseListsArePrivate()
{
    QFETCH_GLOBAL(QString, backend);
    // Inserts under key 1 whichever session is given, so the sessions collide on the key and only
    // their privacy keeps the lists apart. The number is bound as text.
    auto insert = [](Database *db, int value) {
        Query q(db);
        q.setStatement(QString::fromLatin1(db::statements::InsereClausulaInNumero));
        q.setInteger(QStringLiteral("CHAVE"), 1);
        q.setString(QStringLiteral("DADOS"), QString::number(value));
        q.execSql();
    };
    insert(m_db, 4);
    insert(m_db, 8);
    Database other(QStringLiteral("Other"));
    other.adoptHandle(QStringLiteral("other-") + backend);
    insert(&other, 12);

    Query exclui(&other);
    exclui.setStatement(QString::fromLatin1(db::statements::ExcluiClausulaIn));
    exclui.setInteger(QStringLiteral("Chave"), 1);
    exclui.execSql();

    Query read(m_db);
    read.setSql(
        QStringLiteral("select numero from kavlo.clausula_in where chave = 1 order by numero"));
    read.open();
    // 4 and 8 remain: the 12 of the other session is not seen, and its deletion of key 1 did not
    // reach these rows.
    QCOMPARE(read.recordCount(), 2);
    QCOMPARE(read.field(QStringLiteral("numero")).asInteger(), 4);

    // The other kinds of value land in their own columns, read back in the session's formats.
    Query data(m_db);
    data.setStatement(QString::fromLatin1(db::statements::InsereClausulaInData));
    data.setInteger(QStringLiteral("CHAVE"), 2);
    data.setString(QStringLiteral("DADOS"), QStringLiteral("31/12/2026 10:30:00"));
    data.execSql();
    Query numero(m_db);
    numero.setStatement(QString::fromLatin1(db::statements::InsereClausulaInNumero));
    numero.setInteger(QStringLiteral("CHAVE"), 2);
    // Written with a decimal comma, the session's format, and expected back as 12.5.
    numero.setString(QStringLiteral("DADOS"), QStringLiteral("12,5"));
    numero.execSql();
    // The date row has no numero. Ordering nulls last explicitly puts the number first and the
    // date second on both databases, whose default placement of nulls differs.
    read.setSql(QStringLiteral(
        "select data, numero from kavlo.clausula_in where chave = 2 order by numero nulls last"));
    read.open();
    QCOMPARE(read.recordCount(), 2);
    QCOMPARE(read.field(QStringLiteral("numero")).asFloat(), 12.5);
    read.next();
    QCOMPARE(read.field(QStringLiteral("data")).asDateTime().toDateTime(),
             QDateTime(QDate(2026, 12, 31), QTime(10, 30)));
}

// Supplies main() with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestSuite)
void TestSuite::passwordReachesTheServerAsVerifier()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend != u"postgresql")
        QSKIP("login passwords exist on PostgreSQL only");
    QSqlDatabase admin = fixture().admin();
    // Were the clear text sent, the server would store it hashed as this session asks: MD5.
    QSqlQuery q(admin);
    // Applies to this connection only, so grantUser() below has to run on the same admin
    // connection, before the RESET.
    QVERIFY(q.exec(QStringLiteral("SET password_encryption = 'md5'")));
    const QString password =
        QStringLiteral("Verif1cador-%1").arg(QCoreApplication::applicationPid());
    suite::grantUser(admin, db::Dialect::PostgreSql, QStringLiteral("kavlo_scram"), password, {1});
    QVERIFY(q.exec(QStringLiteral("RESET password_encryption")));
    QVERIFY(
        q.exec(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = 'kavlo_scram'")));
    QVERIFY(q.next());
    // On failure, only the first 14 characters are printed, the length of the expected prefix, so
    // the rest of the stored value stays out of the log.
    QVERIFY2(q.value(0).toString().startsWith(QStringLiteral("SCRAM-SHA-256$")),
             qPrintable(q.value(0).toString().left(14)));

    // The prefix only shows the format. Logging in with the clear password shows that the stored
    // verifier really belongs to it.
    db::ConnectionLocation target = db::ConnectionLocation::parse(fixture().location());
    target.user = QStringLiteral("kavlo_scram");
    target.password = password;
    // The returned handle is a temporary and is gone by the end of this statement;
    // removeDatabase() needs that, as Qt warns when a connection is removed while still in use.
    db::openConnection(target, QStringLiteral("scram-login")).close();
    QSqlDatabase::removeDatabase(QStringLiteral("scram-login"));
    QVERIFY(q.exec(QStringLiteral("DROP ROLE kavlo_scram")));
}

void TestSuite::grantUserRefusesPrivilegedRoles_data()
{
    QTest::addColumn<QString>("create"); // the role kavlo_privileged, and maybe kavlo_holder
    QTest::addColumn<QString>("message");
    QTest::newRow("superuser") << "CREATE ROLE kavlo_privileged LOGIN SUPERUSER"
                               << "O papel \"kavlo_privileged\" é superusuário";
    QTest::newRow("bypasses row security")
        << "CREATE ROLE kavlo_privileged LOGIN BYPASSRLS"
        << "O papel \"kavlo_privileged\" ignora a segurança por linha";
    QTest::newRow("creates roles") << "CREATE ROLE kavlo_privileged LOGIN CREATEROLE"
                                   << "O papel \"kavlo_privileged\" pode criar papéis";
    // Two statements, split at "; " by the test. The new role is no superuser itself; it must be
    // refused because of the role it belongs to, and the message names that role.
    QTest::newRow("member of a superuser role")
        << "CREATE ROLE kavlo_holder SUPERUSER; CREATE ROLE kavlo_privileged LOGIN IN ROLE "
           "kavlo_holder"
        << "O papel \"kavlo_privileged\" pertence a \"kavlo_holder\", que é superusuário";
}

// grant-user never resets a privileged role's password nor enrols it: row-level security would
// not keep it out of other sessions' rows.
void TestSuite::grantUserRefusesPrivilegedRoles()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, create);
    QFETCH(QString, message);
    if (backend != u"postgresql")
        QSKIP("login roles exist on PostgreSQL only");
    QSqlDatabase admin = fixture().admin();
    QSqlQuery q(admin);
    // Runs on every way out, including the early returns of failing checks, so the next row can
    // create the roles again. IF EXISTS is needed because only one row creates kavlo_holder.
    const auto dropRoles = qScopeGuard([&admin] {
        QSqlQuery drop(admin);
        drop.exec(QStringLiteral("DROP ROLE IF EXISTS kavlo_privileged"));
        drop.exec(QStringLiteral("DROP ROLE IF EXISTS kavlo_holder"));
    });
    for (const QString &statement : create.split(QStringLiteral("; ")))
        QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
    try {
        suite::grantUser(admin, db::Dialect::PostgreSql, QStringLiteral("kavlo_privileged"),
                         QStringLiteral("Qualquer-1"), {1});
        // Reached only if grantUser() does not throw; a normal return means that the role was
        // accepted.
        QFAIL("a privileged role was enrolled");
    } catch (const db::DatabaseError &error) {
        QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
    }
    // Looks for traces of a partial enrolment. The role was created without a password, so a NULL
    // rolpassword proves that none was set before the refusal.
    QVERIFY(q.exec(QStringLiteral(
        "SELECT rolpassword IS NULL, pg_has_role('kavlo_privileged', 'kavlo_user', 'MEMBER'), "
        "(SELECT count(*) FROM kavlo.usuario_empresa WHERE usuario = 'KAVLO_PRIVILEGED') "
        "FROM pg_authid WHERE rolname = 'kavlo_privileged'")));
    QVERIFY(q.next());
    QVERIFY(q.value(0).toBool());
    // PostgreSQL counts a superuser as a member of every role, so membership is checked only where
    // the create text does not mention SUPERUSER: the BYPASSRLS and CREATEROLE rows.
    QVERIFY(!q.value(1).toBool() || create.contains(QStringLiteral("SUPERUSER")));
    QCOMPARE(q.value(2).toInt(), 0);
}

void TestSuite::endedSessionsLeaveNoRows()
{
    QFETCH_GLOBAL(QString, backend);
    const bool postgres = backend == u"postgresql";
    test::SuiteFixture &f = fixture();
    // Puts one row in each of the three session-private tables, marked by tag or number so that
    // its session can be told later. A failing check inside returns from the lambda only, not from
    // the test.
    auto write = [](const QString &connection, const QString &tag, int numero) {
        QSqlQuery q(QSqlDatabase::database(connection, false));
        QVERIFY2(q.exec(QStringLiteral("insert into kavlo.kavlo_session (name, c_value) "
                                       "values ('*BDE*TAG', '%1')")
                            .arg(tag)),
                 qPrintable(q.lastError().text()));
        QVERIFY(q.exec(QStringLiteral("insert into kavlo.clausula_in (chave, numero) "
                                      "values (7, %1)")
                           .arg(numero)));
        QVERIFY(q.exec(QStringLiteral("insert into kavlo_fis.inconsistencia_pendente "
                                      "(codigo_empresa, descricao_erro) values (1, '%1')")
                           .arg(tag)));
    };
    // Rows of every session, as the suite's owner sees them.
    auto everyone = [&](const QString &column, const QString &table, const QString &where) {
        // On SQLite the rows of all sessions are read from the table with the _data suffix; on
        // PostgreSQL the admin connection reads the table itself.
        const QString stored = postgres ? table : table + QStringLiteral("_data");
        QSqlQuery q(f.admin());
        QStringList values;
        // A failing select yields an empty list, which cannot match the non-empty lists expected
        // below.
        if (q.exec(QStringLiteral("select %1 from %2 where %3 order by 1")
                       .arg(column, stored, where))) {
            while (q.next())
                values << q.value(0).toString();
        }
        return values;
    };

    const QString gone = QStringLiteral("gone-") + backend;
    f.openUserConnection(gone, QStringLiteral("kavlo_gone"), {1});
    write(gone, QStringLiteral("gone"), 1);
    int goneBackend = 0;
    // The process number has to be fetched while the connection is open, as it is the only way to
    // follow this backend after the close.
    if (postgres) {
        QSqlQuery pid(QSqlDatabase::database(gone, false));
        QVERIFY(pid.exec(QStringLiteral("select pg_backend_pid()")) && pid.next());
        goneBackend = pid.value(0).toInt();
    }
    // Written while the "gone" session is still connected, so these rows cannot be the ones that
    // clear up after it.
    write(QStringLiteral("other-") + backend, QStringLiteral("live"), 2);
    f.closeConnection(gone);
    if (postgres) {
        // The server ends the backend on its own time: wait until it is gone for good.
        QTRY_VERIFY_WITH_TIMEOUT(
            test::scalarOn(f.admin(),
                           QStringLiteral("select count(*) from pg_stat_activity where pid = %1")
                               .arg(goneBackend))
                    .toInt() == 0,
            60000);
    }
    // Ending a session removes nothing by itself: its row is still stored beside the live one.
    QCOMPARE(everyone(QStringLiteral("c_value"), QStringLiteral("kavlo.kavlo_session"),
                      QStringLiteral("name = '*BDE*TAG'")),
             (QStringList{QStringLiteral("gone"), QStringLiteral("live")}));

    // This session starts: its first rows clear what the ended one left, and only that.
    write(QStringLiteral("host-") + backend, QStringLiteral("host"), 3);
    QCOMPARE(everyone(QStringLiteral("c_value"), QStringLiteral("kavlo.kavlo_session"),
                      QStringLiteral("name = '*BDE*TAG'")),
             (QStringList{QStringLiteral("host"), QStringLiteral("live")}));
    // The sessions wrote 1, 2 and 3 in turn; only the 1 of the ended session is cleared, so the
    // live session's 2 survives the clean-up.
    QCOMPARE(everyone(QStringLiteral("numero"), QStringLiteral("kavlo.clausula_in"),
                      QStringLiteral("chave = 7")),
             (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    QCOMPARE(everyone(QStringLiteral("descricao_erro"),
                      QStringLiteral("kavlo_fis.inconsistencia_pendente"),
                      QStringLiteral("codigo_empresa = 1")),
             (QStringList{QStringLiteral("host"), QStringLiteral("live")}));
}

#include "tst_suite.moc"
