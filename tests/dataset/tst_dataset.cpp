// The balance sheet dataset on small hand-checked books, the same rows on every database.
#include "balance_sheet/core/BalanceSheetLayout.h"
#include "balance_sheet/core/BalanceSheetStatement.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/query.h"
#include "platform/decimal/decimalvariant.h"
#include "suite/generator.h"
#include "tests/support/suitefixture.h"

#include <QTest>

#include <map>

using namespace kavlo;
using balance_sheet::BalanceSheetParams;
using db::DayDateTime;

namespace {

// The text is read day first, as in "31/12/2026". fromText gives a result that may hold nothing
// and it is dereferenced unchecked, so pass only well-formed dates.
DayDateTime day(const char *text)
{
    return *DayDateTime::fromText(QString::fromLatin1(text));
}

// Turns a test value into SQL text for row(). An invalid or null variant, such as a plain
// QVariant(), becomes NULL, which is how a test blanks a column that a helper fills by default.
QString literal(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    // Only strings are quoted, and a quote inside is doubled: O'X becomes 'O''X'. Dates travel as
    // strings too, so they take this path. Names, dates and one-letter codes are written as plain
    // C strings in the maps and arrive here as QString.
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString();
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    // Numbers go in unquoted, in the shortest text that gives the same double back, so 100.02 is
    // written as 100.02 and 0.3333335 keeps its seven decimals.
    return v.toString();
}

// Formats an amount for comparison to the cent, with "~" for null so that a missing amount and
// 0.00 stay different.
QString amount(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("~");
    const double d = v.toDouble();
    // Values closer to zero than half a cent are replaced by 0.0 before formatting, otherwise
    // -0.001 would print as "-0.00" and fail against "0.00". A tiny residue is therefore hidden
    // here; tests that must see it pass exactAmount instead.
    return QString::number(std::abs(d) < 0.005 ? 0.0 : d, 'f', 2);
}

// The exact decimal, so that a residue of binary arithmetic shows.
QString exactAmount(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("~") : decimalText(v);
}

// Null prints as "~", so it can't be mistaken for an empty string between two bars of a line.
QString text(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("~") : v.toString();
}

} // namespace

// Each test slot writes a small book through the fixture, runs the statement with m_params and
// compares its lines as joined text. init() rebuilds the same master data before every test and
// every data row, so no test depends on another. The exception is the last test, which keeps its
// lines across backends to compare them. Expected amounts are worked out by hand from the rows
// inserted, so a changed row means a changed figure further down.
class TestDataset : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();
    void cleanupTestCase();

    void noDataGivesTheSixFixedLines();
    void banks();
    void banksHideZeroAndNull_data();
    void banksHideZeroAndNull();
    void customers();
    void stock();
    void compensations();
    void loansAndSundryReceivables();
    void suppliers();
    void customerAdvancesAndUnidentifiedCredits();
    void salesReturns();
    void chosenCompanyOnly_data();
    void chosenCompanyOnly();
    void loansAndSundryPayables();
    void supplierAdvances();
    void supplierAdvancesByCurrencyAndGroups();
    void amountsThatCancelAreZero_data();
    void amountsThatCancelAreZero();
    void failuresRejectTheWholeStatement_data();
    void failuresRejectTheWholeStatement();
    void numberingAgreesWithOrder();
    void demoBookBalancesAndMatchesAcrossDatabases();

private:
    test::SuiteFixture &fixture() { return m_fixtures.fixtureWithHost(); }
    // Inserts one row; the map's keys are the column names, and columns left out get whatever the
    // table gives by default.
    void row(const QString &table, const QVariantMap &values);
    void receber(int seq, const char *origem, const QVariantMap &fields = {});
    void pagar(int seq, const char *origem, const QVariantMap &fields = {});
    // The rows of the groups asked for, as "group|origem|sub-group|caption|details 1|details
    // 2|saldo|computed|count|num".
    QStringList lines(const QList<int> &groups, const BalanceSheetParams &params,
                      QString (*amountText)(const QVariant &) = amount);
    // Reads m_params at the time of the call, which lets a test change one parameter and ask again
    // for the same book.
    QStringList lines(const QList<int> &groups) { return lines(groups, m_params); }

    test::BackendFixtures m_fixtures;
    // Created by init() and deleted by cleanup(), so it lives for one test run only; queries built
    // on it must not outlive the test function.
    db::Database *m_db = nullptr;
    // Set afresh by init(), so tests may change it freely without putting it back.
    BalanceSheetParams m_params;
};

// Supplies the global data, so every test runs once for each backend row. init() and the tests
// that depend on the backend read its name with QFETCH_GLOBAL.
void TestDataset::initTestCase_data()
{
    test::addBackendRows();
}

// Builds the column list and the value list in the same pass over the map, so the two stay paired
// whatever order the map keeps. The map must hold at least one column, as an empty one would give
// "() VALUES ()".
void TestDataset::row(const QString &table, const QVariantMap &values)
{
    QStringList columns;
    QStringList literals;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << it.key();
        literals << literal(it.value());
    }
    // The three texts go to a single arg() call, which replaces the markers in one pass. Chained
    // calls would treat a "%2" inside an inserted value as a marker.
    fixture().exec(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), literals.join(QStringLiteral(", "))));
}

// Inserts a receivable that is ordinary in every respect: company 1, local company 1, issued on
// 2026-03-10 inside the default period, value 100 in index 1, not settled. A test states only what
// makes its title special. There is no default codigo_empenho, so titles meant for a group that
// reads the ledger account must give one.
void TestDataset::receber(int seq, const char *origem, const QVariantMap &fields)
{
    QVariantMap values{{"sequencial_titulo_receber", seq},
                       {"origem", QString::fromLatin1(origem)},
                       {"codigo_empresa", 1},
                       {"codigo_empresa_local", 1},
                       {"codigo_cliente", 1},
                       {"id_especie_cobranca", 1},
                       {"sequencial_especie_titulo", 1},
                       {"data_emissao", "2026-03-10"},
                       {"valor", 100},
                       {"codigo_indice", 1}};
    // Inserting one map into another replaces the values of keys already there, so the caller's
    // fields win over the defaults. {"id_especie_cobranca", QVariant()} thus turns the default 1
    // into NULL.
    values.insert(fields);
    row(QStringLiteral("kavlo_fin.titulo_receber"), values);
}

// The payable counterpart of receber(). By default it has no settlement date and no approval
// state, which the supplier advance tests add, and no cost allocation, which the groups split by
// account need as a separate row.
void TestDataset::pagar(int seq, const char *origem, const QVariantMap &fields)
{
    QVariantMap values{{"sequencial_titulo_pagar", seq},
                       {"origem", QString::fromLatin1(origem)},
                       {"codigo_empresa", 1},
                       {"codigo_empresa_local", 1},
                       {"codigo_fornecedor", 1},
                       {"data_emissao", "2026-03-10"},
                       {"valor", 100},
                       {"codigo_indice", 1}};
    // As in receber(), the caller's fields replace the defaults of the same name.
    values.insert(fields);
    row(QStringLiteral("kavlo_fin.titulo_pagar"), values);
}

// Runs before every test and every data row, for the backend of the current global row. It empties
// the book, writes the master data the tests share, then opens the database object and the default
// parameters.
void TestDataset::init()
{
    QFETCH_GLOBAL(QString, backend);
    test::SuiteFixture &f = fixture();
    f.reset();
    // Company 0 is a real row here because one test files a receivable under it. Elsewhere 0 as a
    // parameter means every company.
    f.exec(QStringLiteral(
        "INSERT INTO kavlo_fis.empresa (codigo_empresa, razao_social) VALUES (0, 'ZERO'), "
        "(1, 'UM'), (2, 'DOIS')"));
    f.exec(QStringLiteral("INSERT INTO kavlo_fin.cliente (codigo_cliente, nome) VALUES (1, 'C1')"));
    f.exec(QStringLiteral(
        "INSERT INTO kavlo_mat.fornecedor (codigo_fornecedor, nome) VALUES (1, 'F1')"));
    // Two collection kinds, so that tests can check that titles are split by kind: 1 is the
    // default of receber(), 2 has to be asked for.
    f.exec(QStringLiteral(
        "INSERT INTO kavlo_fin.especie_cobranca VALUES (1, 'DUPLICATA'), (2, 'BOLETO')"));
    f.exec(QStringLiteral("INSERT INTO kavlo_fin.especie_titulo VALUES (1, 'NORMAL')"));
    f.exec(
        QStringLiteral("INSERT INTO kavlo_fin.banco VALUES (1, 'BANCO UM'), (237, 'BANCO DOIS')"));
    f.exec(QStringLiteral("INSERT INTO kavlo_fin.agencia (sequencial_agencia, codigo_banco) VALUES "
                          "(1, 1), (2, 237)"));
    f.exec(QStringLiteral("INSERT INTO kavlo_fin.tipo_baixa VALUES (1, 'LIQUIDACAO')"));
    // Contract 1 is of the type marked 'CL' and contract 2 of the type marked 'FO'. The tests
    // expect receivables under contract 1 in group 180 and payables under contract 2 in group 280,
    // and neither the other way round.
    f.exec(QStringLiteral(
        "INSERT INTO kavlo_fin.tipo_contrato VALUES (1, 'MUTUO', 'CL'), (2, 'FINANC', 'FO')"));
    f.exec(QStringLiteral(
        "INSERT INTO kavlo_fin.contrato (id_contrato, id_tipo_contrato) VALUES (1, 1), (2, 2)"));
    // Only allocations to items of the group marked 'P' reach the payable groups. The 'R' group
    // and the one with a NULL type are there to be left out.
    f.exec(QStringLiteral(
        "INSERT INTO kavlo_ger.grupo_empenho VALUES (1, 'PASSIVO', 'P'), (2, 'RESULTADO', 'R'), "
        "(3, 'SEM TIPO', NULL)"));
    // The second column is the account code printed as the sub-group. Receivables reach it
    // directly by code: 1101, 1801 and 1991 have no row in empenho below, yet receivables of 1801
    // and 1991 get their captions from here.
    f.exec(QStringLiteral(
        "INSERT INTO kavlo_fis.conta_contabil VALUES (1, 57, 'FORNECEDORES', 1), "
        "(2, 1101, 'CLIENTES', 2), (3, 1801, 'MUTUOS', 2), (4, 1991, 'ADIANT FUNC', 2), "
        "(5, 2801, 'FINANCIAMENTOS', 1), (6, 2991, 'IMPOSTOS', 1), (7, 3101, 'DESPESAS', 2)"));
    // The last column is the id of the ledger account, so 57 leads to row 1 and 2801 to row 5.
    // Three items cover the odd cases: 3101 belongs to the result group, 3102 to the group without
    // a type, and 2999 has no ledger account.
    f.exec(QStringLiteral(
        "INSERT INTO kavlo_ger.empenho VALUES (57, 'FORN', 1, 1), (2801, 'FIN', 1, 5), "
        "(2991, 'IMP', 1, 6), (3101, 'DESP', 2, 7), (3102, 'SEM TIPO', 3, 7), (2999, 'SEM CONTA', "
        "1, NULL)"));

    m_db = new db::Database(QStringLiteral("Data_Base"), this);
    // The handle's name ends in the backend's name, so the statement runs on the same kind of
    // database that the fixture has just filled for this global row.
    m_db->adoptHandle(QStringLiteral("host-") + backend);
    m_params = {};
    // The defaults are company 1, every local company (0), the whole of 2026 and zero balances
    // shown. The final date and the base date are the same day here; a test that must tell them
    // apart moves dataBase.
    m_params.codigoEmpresa = 1;
    m_params.codigoEmpresaLocal = 0;
    m_params.dataInicial = day("01/01/2026");
    m_params.dataFinal = day("31/12/2026");
    m_params.dataBase = day("31/12/2026");
    m_params.ocultarSaldoZero = 0;
}

// Runs after each test, failed ones included. The pointer is cleared so that, if a later init()
// stops before creating a new object, the next cleanup() deletes null and not an object already
// gone.
void TestDataset::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

// Releases the backends once all tests are over. By then cleanup() has already deleted the last
// m_db, so no database object is left on a released fixture.
void TestDataset::cleanupTestCase()
{
    m_fixtures.clear();
}

// Runs the whole statement and returns the chosen groups as text, one string for each line. The
// order of the statement is kept, so comparing the lists also checks the sorting. A fresh query is
// opened on every call, which makes calls after a change of data or parameters independent.
QStringList TestDataset::lines(const QList<int> &groups, const BalanceSheetParams &params,
                               QString (*amountText)(const QVariant &))
{
    db::Query q(m_db);
    balance_sheet::prepareBalanceSheet(q, params);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        const int group = q.field(QStringLiteral("CODIGO_GRUPO")).asInteger();
        // An empty group list means every group. Lines are dropped here, after the statement has
        // numbered them, so the count and number at the end of a line are still those of the
        // statement.
        if (!groups.isEmpty() && !groups.contains(group))
            continue;
        // Text columns and the row control print null as "~", while the two amounts go through
        // amountText, which decides between cents and the exact decimal.
        out << QStringList{QString::number(group),
                           text(q.value(QStringLiteral("ORIGEM"))),
                           text(q.value(QStringLiteral("CODIGO_SUBGRUPO"))),
                           text(q.value(QStringLiteral("DESCRICAO_SUBGRUPO"))),
                           text(q.value(QStringLiteral("DETALHES_1"))),
                           text(q.value(QStringLiteral("DETALHES_2"))),
                           amountText(q.value(QStringLiteral("SALDO"))),
                           amountText(q.value(QStringLiteral("SALDO_COMPUTADO"))),
                           text(q.value(QStringLiteral("ROWCONTROL_COUNT"))),
                           text(q.value(QStringLiteral("ROWCONTROL_NUM")))}
                   .join(QLatin1Char('|'));
    }
    return out;
}

// With master data only, six lines still come out: each fixed line exists whether or not it has an
// amount. Five of them carry null amounts, but sales returns carries 0.00, so the two must not be
// treated as the same.
void TestDataset::noDataGivesTheSixFixedLines()
{
    QCOMPARE(lines({}), (QStringList{
                            "104|AF|1|ANDIANTAMENTO FORNECEDORES|~|~|~|~|1|1",
                            "105|B|9998|RECEBIMENTOS A REGULARIZAR|~|~|~|~|2|1",
                            "105|DC|9999|DEVOLUÇÕES DE COMPRAS|~|~|~|~|2|2",
                            "202|AC|1|ADIANTAMENTO CLIENTES|~|~|~|~|2|1",
                            "202|CI|2|CREDITOS NÃO IDENTIFICADOS|~|~|~|~|2|2",
                            "203|DV|1|DEVOLUCOES DE VENDAS|~|~|0.00|0.00|1|1",
                        }));
    // The grand groups and captions ride on every line.
    db::Query q(m_db);
    // lines() returns only part of the columns, so a second query is opened to look at the column
    // names and the group captions.
    balance_sheet::prepareBalanceSheet(q, m_params);
    q.open();
    // The printed columns, then the line's key for the list of its records.
    QCOMPARE(q.fieldNames().join(QLatin1Char(',')).toUpper(),
             (balance_sheet::balanceSheetColumns() + QStringList{QStringLiteral("CHAVE_LINHA")})
                 .join(QLatin1Char(',')));
    // Read straight after open(), with no call to first(): the query already stands on its first
    // record, the supplier advances of group 104, on the assets side.
    QCOMPARE(q.field(QStringLiteral("DESCRICAO_GRANDE_GRUPO")).asString(), QStringLiteral("ATIVO"));
    QCOMPARE(q.field(QStringLiteral("DESCRICAO_GRUPO")).asString(),
             QStringLiteral("ADIANTAMENTOS"));
    // Moves from the first record to one near the end, on the other side of the sheet: its grand
    // group is 2, where the first record belongs to ATIVO.
    q.moveTo(5);
    QCOMPARE(q.field(QStringLiteral("CODIGO_GRANDE_GRUPO")).asInteger(), 2);
    QCOMPARE(q.field(QStringLiteral("DESCRICAO_GRUPO")).asString(), QStringLiteral("COMPENSAÇÕES"));
}

// Seven accounts, of which only the first two belong in company 1's list. The others each break
// one condition: inactive, outside the cash flow, another company, no agency and no company. A
// line shown for any of them points at the condition that was lost.
void TestDataset::banks()
{
    // The check digit is a QVariant so that it can be null. The expected lines show the effect:
    // account 1234 with digit 5 prints as "1234-5", account 777 without one prints bare, with no
    // hyphen.
    auto conta = [this](int seq, int empresa, int agencia, const char *nome, const char *numero,
                        QVariant digito, double inicial, const char *ativa = "S", int fluxo = 1) {
        row(QStringLiteral("kavlo_fin.conta_corrente"), {{"sequencial_conta_corrente", seq},
                                                         {"codigo_empresa", empresa},
                                                         {"sequencial_agencia", agencia},
                                                         {"nome", nome},
                                                         {"numero_conta", numero},
                                                         {"digito", digito},
                                                         {"saldo_inicial", inicial},
                                                         {"ativa", ativa},
                                                         {"incide_fluxo", fluxo}});
    };
    conta(1, 1, 2, "MOVIMENTO", "1234", "5", 1000);
    conta(2, 1, 1, "COBRANCA", "777", QVariant(), 50);
    conta(3, 1, 1, "INATIVA", "1", QVariant(), 10, "N");
    conta(4, 1, 1, "FORA DO FLUXO", "2", QVariant(), 10, "S", 0);
    conta(5, 2, 1, "OUTRA EMPRESA", "3", QVariant(), 10);
    // Accounts 6 and 7 are written by hand because the helper takes the agency and the company as
    // int and can't pass NULL. They leave ativa and incide_fluxo unset, as the accounts of
    // banksHideZeroAndNull() do, and those are listed; so it is the NULL alone that keeps these
    // two out.
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, "
        "sequencial_agencia, nome, numero_conta, saldo_inicial) VALUES (6, 1, NULL, 'SEM AGENCIA', "
        "'4', 10)"));
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, "
        "sequencial_agencia, nome, numero_conta, saldo_inicial) VALUES (7, NULL, 1, 'SEM EMPRESA', "
        "'5', 10)"));
    // Account 1: 100 credited before the final date; on the final date 30 out and 5 in.
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_fin.saldo_conta VALUES (1, '2026-06-01', 0, 100), "
        "(1, '2026-12-31', 30, 5), (1, '2027-01-02', 0, 999), (0, '2026-12-31', 1, 1)"));
    // Account 1 is 1000 + 100 − 30 + 5 = 1075. The credit of 999 is dated after the final date and
    // is not added, and the balance row of account 0 matches no account. Account 2 has no balance
    // rows and keeps its opening 50. The sub-group is the bank's code, so bank 1 comes before 237.
    QCOMPARE(lines({101}), (QStringList{
                               "101|B|1|COBRANCA|777|BANCO UM|50.00|50.00|2|1",
                               "101|B|237|MOVIMENTO|1234-5|BANCO DOIS|1075.00|1075.00|2|2",
                           }));
    // Every company: the other company's account joins, the one without a company never does.
    m_params.codigoEmpresa = 0;
    // Accounts 1, 2 and 5. Accounts 3, 4 and 6 stay out too, because asking for every company
    // lifts the company condition only.
    QCOMPARE(lines({101}).size(), 3);
    QVERIFY(lines({101}).join(QLatin1Char('\n')).contains(QStringLiteral("OUTRA EMPRESA")));
}

// The same three accounts with the flag off and on. With it on, both the zero and the null balance
// disappear, and the remaining line is numbered 1 of 1: hiding happens before the lines are
// counted. The order with the flag off follows the account numbers 1, 2, 3 and not the names.
void TestDataset::banksHideZeroAndNull_data()
{
    QTest::addColumn<int>("hide");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("shown") << 0
                           << QStringList{"101|B|1|ZERO|1|BANCO UM|0.00|0.00|3|1",
                                          "101|B|1|NULA|2|BANCO UM|~|~|3|2",
                                          "101|B|1|VIVA|3|BANCO UM|1.00|1.00|3|3"};
    QTest::newRow("hidden") << 1 << QStringList{"101|B|1|VIVA|3|BANCO UM|1.00|1.00|1|1"};
}

// The account with a null opening balance and no balance rows has to print null and not 0.00,
// which is why the data function expects "~" for it.
void TestDataset::banksHideZeroAndNull()
{
    QFETCH(int, hide);
    QFETCH(QStringList, expected);
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, "
        "sequencial_agencia, nome, numero_conta, saldo_inicial) VALUES "
        "(1, 1, 1, 'ZERO', '1', 0), (2, 1, 1, 'NULA', '2', NULL), (3, 1, 1, 'VIVA', '3', 1)"));
    m_params.ocultarSaldoZero = hide;
    QCOMPARE(lines({101}), expected);
    // No other group reacts to the flag.
    QCOMPARE(lines({203}).size(), 1);
}

// Each title differs from the default in the one point its remark names, and the values mostly
// double from one to the next. A wrong total therefore tells which title was wrongly added or left
// out: 400 too much, for instance, is title 3.
void TestDataset::customers()
{
    // Invoices in situation I (issued) and C (cancelled).
    fixture().exec(
        QStringLiteral("INSERT INTO kavlo_mat.nota_saida (sequencial_nota_saida, situacao) VALUES "
                       "(1, 'I'), (2, 'I'), (3, 'C'), (4, NULL)"));
    receber(1, "F", {{"valor", 100}});                             // no link: counts
    receber(2, "F", {{"valor", 200}, {"id_especie_cobranca", 2}}); // two links in I: counts twice
    receber(3, "F", {{"valor", 400}}); // only a cancelled invoice: left out
    receber(4, "F", {{"valor", 800}, {"data_baixa", "2026-06-01"}}); // settled before the base date
    receber(5, "F", {{"valor", 1600}, {"data_emissao", "2025-12-31"}}); // issued before the period
    receber(6, "F", {{"valor", 3200}, {"codigo_empresa_local", 2}});    // another local company
    receber(7, "F", {{"valor", 6400}, {"id_especie_cobranca", QVariant()}}); // no collection kind
    receber(8, "F", {{"valor", 50}});                                        // received in full
    receber(9, "F", {{"valor", 10}, {"codigo_empresa", 2}});
    receber(10, "F", {{"valor", 20}, {"data_baixa", "2027-01-05"}}); // settled after the base date
    receber(11, "F", {{"valor", 40}, {"id_especie_cobranca", 2}});   // invoice of no situation
    // Origin M is not part of this group, so this large value would stand out at once if the
    // filter on the origin were lost.
    receber(12, "M", {{"valor", 12800}});
    // Pairs of title and invoice. Title 2 is linked to two issued invoices and its 200 is counted
    // once for each link. Title 3 has only the cancelled invoice 3 and drops out, while invoice 4,
    // whose situation is null, keeps title 11 in.
    for (const auto &[titulo, nota] : QList<std::pair<int, int>>{{2, 1}, {2, 2}, {3, 3}, {11, 4}})
        row(QStringLiteral("kavlo_fin.relacionamento_titulo_receber"),
            {{"sequencial_titulo_receber", titulo}, {"sequencial_nota_saida", nota}});
    // Title 8 is received in full, 50 − 50, and so adds nothing to its kind.
    row(QStringLiteral("kavlo_fin.recebimento_titulo"), {{"id_recebimento_titulo", 1},
                                                         {"sequencial_titulo_receber", 8},
                                                         {"data", "2026-05-01"},
                                                         {"valor", 50},
                                                         {"valor_liquido", 50}});
    row(QStringLiteral("kavlo_fin.recebimento_titulo"), {{"id_recebimento_titulo", 2},
                                                         {"sequencial_titulo_receber", 1},
                                                         {"data", "2026-05-01"},
                                                         {"valor", 30},
                                                         {"valor_liquido", 30}});
    // DUPLICATA: title 1 open for 100 − 30 = 70, title 6 for 3200 and title 10 for 20, together
    // 3290. BOLETO: title 2 twice, 400, and title 11 for 40, together 440.
    QCOMPARE(lines({102}), (QStringList{
                               "102|F|1|DUPLICATA|~|~|3290.00|3290.00|2|1",
                               "102|F|2|BOLETO|~|~|440.00|440.00|2|2",
                           }));
    // A local company restricts the group; every company adds company 2's title.
    m_params.codigoEmpresaLocal = 2;
    // Only title 6 belongs to local company 2, so the BOLETO line vanishes altogether instead of
    // showing zero, and the count falls to 1.
    QCOMPARE(lines({102}), QStringList{"102|F|1|DUPLICATA|~|~|3200.00|3200.00|1|1"});
    m_params.codigoEmpresaLocal = 0;
    m_params.codigoEmpresa = 0;
    // Title 9 of company 2 adds its 10 to the 3290. Only the first line is compared, as the BOLETO
    // line has nothing from company 2.
    QCOMPARE(lines({102}).constFirst(),
             QStringLiteral("102|F|1|DUPLICATA|~|~|3300.00|3300.00|2|1"));
}

// Materials 1 and 6 are the ones that count; materials 2 to 5 each miss one condition, and each
// has 5 units in warehouse 4 but no cost row. The numbers are chosen so that rounding, the
// doubling through two products and a material without movements all show in the two totals.
void TestDataset::stock()
{
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa) VALUES "
        "(4, 'ACABADOS', 1), (8, 'FILIAL', 1), (5, 'TERCEIROS', 1), (9, 'OUTRA', 2)"));
    fixture().exec(QStringLiteral("INSERT INTO kavlo_mat.familia VALUES (1, 'F1'), (2, 'F2')"));
    fixture().exec(QStringLiteral("INSERT INTO kavlo_mat.grupo VALUES (1, 1, 'G1'), (2, 2, 'G2')"));
    // Material 1: a plain material; 2: direct application; 3: null application; 4: group of
    // another family; 5: without a product; 6: with two products.
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_mat.material (codigo_material, codigo_familia, codigo_grupo, "
        "aplicacao_direta) VALUES (1, 1, 1, 0), (2, 1, 1, 1), (3, 1, 1, NULL), (4, 1, 2, 0), "
        "(5, 1, 1, 0), (6, 2, 2, 0)"));
    fixture().exec(
        QStringLiteral("INSERT INTO kavlo_ven.produto (codigo_produto, codigo_material) VALUES "
                       "(1, 1), (2, 2), (3, 3), (4, 4), (6, 6), (7, 6)"));
    // Pairs of material and warehouse. Material 1 is kept in warehouse 8 as well but never moves
    // there, so its quantity is null; the warehouse's total must survive that.
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_mat.estoque VALUES (1, 4), (2, 4), (3, 4), (4, 4), (5, 4), "
        "(6, 8), (1, 5), (6, 9), (1, 8)"));
    // The last movement, 50 units of material 1 in January 2027, falls after the final date and is
    // left out; with it warehouse 4 would hold 53 units and not 3. Warehouse 5 holds 100 units of
    // material 1 and belongs to company 1, yet no line is expected for it, so belonging to the
    // company is not enough to be listed.
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_mat.movimento_estoque (codigo_material, codigo_almoxarifado, data, "
        "quantidade) VALUES (1, 4, '2026-01-10', 3), (2, 4, '2026-01-10', 5), (3, 4, '2026-01-10', "
        "5), "
        "(4, 4, '2026-01-10', 5), (5, 4, '2026-01-10', 5), (6, 8, '2026-01-10', 2), "
        "(1, 5, '2026-01-10', 100), (6, 9, '2026-01-10', 100), (1, 4, '2027-01-10', 50)"));
    // Material 6 has two cost rows of the same date that differ in the second column. Company 1's
    // line uses 2.5, the row with 1 there; using 7 would give 28 for warehouse 8 and not 10.
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_mat.custo_medio_material VALUES (1, 1, '2026-01-01', 0.3333335), "
        "(6, 1, '2026-01-01', 2.5), (6, 2, '2026-01-01', 7)"));
    // Warehouse 4: 3 × 0.3333335 = 1.0000005; warehouse 8: material 6 twice (two products),
    // 2 × 2.5 each, and material 1 without stock there (a null product counts as 0).
    QCOMPARE(lines({103}), (QStringList{
                               "103|E|4|ACABADOS|~|~|1.00|1.00|2|1",
                               "103|E|8|FILIAL|~|~|10.00|10.00|2|2",
                           }));
    m_params.codigoEmpresa = 2;
    // Warehouse 9 belongs to company 2 and holds 100 units of material 6, which even has a cost
    // row for 2, but it gives no line either.
    QCOMPARE(lines({103}), QStringList{});
}

// Covers the receipts to regularise and the purchase returns. A receipt counts when it is dated in
// the month of the final date, up to that date, and its bank movement comes after the final date,
// unless it is registered as an identified credit.
void TestDataset::compensations()
{
    // The account is inactive, which keeps it out of the bank balances but must not keep its
    // movements out of this line.
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, "
        "sequencial_agencia, nome, numero_conta, ativa) VALUES (1, 1, 1, 'C', '1', 'N')"));
    fixture().exec(
        QStringLiteral("INSERT INTO kavlo_fin.movimento_bancario (sequencial_movimento_bancario, "
                       "sequencial_conta_corrente, data, valor) VALUES (1, 1, '2027-01-01', 0), "
                       "(2, 1, '2026-12-31', 0), (3, 1, '2027-01-01', 0), (4, 1, '2027-01-01', 0), "
                       "(5, 1, '2027-01-03', 0)"));
    // Titles 1 and 3 are issued in 2025, before the period starts. Their receipts still count,
    // because the receipt's date decides and not the title's.
    receber(1, "F", {{"codigo_empenho", 1101}, {"data_emissao", "2025-01-01"}});
    receber(2, "O", {{"codigo_empenho", 1101}, {"codigo_empresa", 2}});
    receber(3, "F", {{"codigo_empenho", 1101}, {"data_emissao", "2025-06-01"}, {"valor", 1000}});
    // The net value equals the value in every receipt. All movements are in company 1's account,
    // so receipt 4 shows that the company comes from the title: its 80 belongs to company 2.
    auto receipt = [this](int id, int titulo, int movimento, const char *data, double liquido) {
        row(QStringLiteral("kavlo_fin.recebimento_titulo"),
            {{"id_recebimento_titulo", id},
             {"sequencial_titulo_receber", titulo},
             {"sequencial_movimento_bancario", movimento},
             {"codigo_tipo_baixa", 1},
             {"data", data},
             {"valor", liquido},
             {"valor_liquido", liquido}});
    };
    receipt(1, 1, 1, "2026-12-31", 10);  // final date, movement the next day: counts
    receipt(2, 1, 2, "2026-12-20", 20);  // movement on the final date: no
    receipt(3, 1, 3, "2026-11-30", 40);  // previous month: no
    receipt(4, 2, 4, "2026-12-15", 80);  // company 2's, never company 1's
    receipt(5, 3, 5, "2026-12-01", 160); // first day of the month, any issue date: counts
    receipt(6, 3, 5, "2026-12-02", 320); // registered as an identified credit: no
    // Receipt 6 would otherwise qualify, with the same movement as receipt 5 and a date in the
    // right month. This row alone removes its 320.
    row(QStringLiteral("kavlo_fin.credito_identificado"), {{"id_recebimento_titulo", 6}});

    // Purchase returns: receivable 20 points to a return invoice, 21 does not.
    fixture().exec(QStringLiteral("INSERT INTO kavlo_mat.nota_saida (sequencial_nota_saida, "
                                  "situacao) VALUES (1, 'I'), (2, 'I')"));
    fixture().exec(QStringLiteral("INSERT INTO kavlo_mat.nota_devolucao VALUES (1)"));
    // Both titles have origin D and the same account. The link to a return invoice is what moves
    // title 20 to the purchase returns line and out of group 199, where title 21 stays alone with
    // 300; a title must not show in both.
    receber(20, "D", {{"valor", 700}, {"codigo_empenho", 1991}});
    receber(21, "D", {{"valor", 300}, {"codigo_empenho", 1991}});
    row(QStringLiteral("kavlo_fin.relacionamento_titulo_receber"),
        {{"sequencial_titulo_receber", 20}, {"sequencial_nota_saida", 1}});
    row(QStringLiteral("kavlo_fin.relacionamento_titulo_receber"),
        {{"sequencial_titulo_receber", 21}, {"sequencial_nota_saida", 2}});

    // Receipts 1 and 5 make 10 + 160 = 170. The purchase returns are the one asset line here whose
    // two amounts have opposite signs: −700 is printed and 700 goes into the result.
    QCOMPARE(lines({105, 199}), (QStringList{
                                    "105|B|9998|RECEBIMENTOS A REGULARIZAR|~|~|170.00|170.00|2|1",
                                    "105|DC|9999|DEVOLUÇÕES DE COMPRAS|~|~|-700.00|700.00|2|2",
                                    "199|D|1991|ADIANT FUNC|~|~|300.00|300.00|1|1",
                                }));
    // Both lines follow the chosen company.
    m_params.codigoEmpresa = 2;
    // Company 2 has only receipt 4, worth 80. It has no purchase returns, so that line stays with
    // null amounts and still counts as the second of two.
    QCOMPARE(lines({105}), (QStringList{
                               "105|B|9998|RECEBIMENTOS A REGULARIZAR|~|~|80.00|80.00|2|1",
                               "105|DC|9999|DEVOLUÇÕES DE COMPRAS|~|~|~|~|2|2",
                           }));
}

// Group 180 takes titles of origin T under a contract of type 'CL', and group 199 takes origins D
// and O. Title 1 is the only loan that passes: the others fail on the contract type, the issue
// date after the final date, the company, and the missing ledger account 4444.
void TestDataset::loansAndSundryReceivables()
{
    receber(1, "T", {{"valor", 1000}, {"id_contrato", 1}, {"codigo_empenho", 1801}});
    receber(2, "T",
            {{"valor", 2000},
             {"id_contrato", 2},
             {"codigo_empenho", 1801}}); // financing: not a loan granted
    receber(3, "T",
            {{"valor", 4000},
             {"id_contrato", 1},
             {"codigo_empenho", 1801},
             {"data_emissao", "2027-01-02"}});
    receber(4, "T",
            {{"valor", 8000}, {"id_contrato", 1}, {"codigo_empenho", 1801}, {"codigo_empresa", 0}});
    receber(5, "T",
            {{"valor", 10}, {"id_contrato", 1}, {"codigo_empenho", 4444}}); // no ledger account
    // Issued two years before the period and still counted, so the renegotiated titles have no
    // lower limit on the issue date.
    receber(6, "O", {{"valor", 100}, {"id_especie_cobranca", 1}, {"data_emissao", "2024-01-01"}});
    receber(7, "O", {{"valor", 200}, {"id_especie_cobranca", 2}});
    receber(8, "O", {{"valor", 400}, {"id_especie_cobranca", 1}});
    // The title without a special kind drops out, so only the 60 of title 10 is left on account
    // 1991. Title 10 is of local company 3, which does not matter while the parameter is 0.
    receber(9, "D",
            {{"valor", 50}, {"codigo_empenho", 1991}, {"sequencial_especie_titulo", QVariant()}});
    receber(10, "D", {{"valor", 60}, {"codigo_empenho", 1991}, {"codigo_empresa_local", 3}});
    // The renegotiated titles give one line for each collection kind, though the kind is not
    // printed: 200 for kind 2, and 100 + 400 = 500 for kind 1. Both lines share origin, sub-group
    // and caption, and the smaller amount comes first.
    QCOMPARE(lines({180, 199}),
             (QStringList{
                 "180|T|1801|MUTUOS|~|~|1000.00|1000.00|1|1",
                 "199|D|1991|ADIANT FUNC|~|~|60.00|60.00|3|1",
                 "199|O|9997|RENEGOCIACOES (TITULOS CONVERTIDOS)|~|~|200.00|200.00|3|2",
                 "199|O|9997|RENEGOCIACOES (TITULOS CONVERTIDOS)|~|~|500.00|500.00|3|3",
             }));
    // The exact company filter: 0 takes only titles of company 0.
    m_params.codigoEmpresa = 0;
    // For banks and customers 0 stands for every company. Here it is compared as a company code,
    // so company 1's titles disappear and only title 4, filed under company 0, remains.
    QCOMPARE(lines({180, 199}), QStringList{"180|T|1801|MUTUOS|~|~|8000.00|8000.00|1|1"});
}

// The open value of a payable is shared out by its cost allocations, and group 201 shows the share
// of item 57. Origin A (payable 3) and an allocation to another item only (payable 4) must add
// nothing.
void TestDataset::suppliers()
{
    // Allocates part of a payable to an item. The share is the allocation divided by the payable's
    // value, so payable 1 has 50.01 / 100.02 = 0.5 on item 57.
    auto custo = [this](int titulo, int empenho, double valor) {
        row(QStringLiteral("kavlo_fin.custo_titulo_pagar"),
            {{"sequencial_titulo_pagar", titulo}, {"codigo_empenho", empenho}, {"valor", valor}});
    };
    pagar(1, "M", {{"valor", 100.02}});
    custo(1, 57, 50.01);
    custo(1, 3101, 50.01);
    pagar(2, "O", {{"valor", 300}});
    custo(2, 57, 300);
    pagar(3, "A", {{"valor", 1000}});
    custo(3, 57, 1000);
    pagar(4, "M", {{"valor", 7}});
    custo(4, 3101, 7);
    pagar(5, "M", {{"valor", 500}, {"codigo_empresa_local", 2}});
    custo(5, 57, 500);
    // The allocation covers a third of the value. The share 11.11 / 33.33 has no finite decimal
    // form, so the product must still round to exactly 11.11.
    pagar(6, "M", {{"valor", 33.33}});
    custo(6, 57, 11.11);
    // Payable 1 is half on account 57: 50.01. Payable 6: a third of 33.33 is 11.11.
    row(QStringLiteral("kavlo_fin.pagamento_titulo"),
        {{"sequencial_titulo_pagar", 1}, {"data", "2026-04-01"}, {"valor", 0.01}});
    // 100.01 open × 0.5 = 50.005, rounded half away from zero.
    // One line per origin code: O 300; M 50.01 + 500 + 11.11.
    QCOMPARE(lines({201}), (QStringList{
                               "201|M|57|FORNECEDORES|~|~|300.00|-300.00|2|1",
                               "201|M|57|FORNECEDORES|~|~|561.12|-561.12|2|2",
                           }));
    m_params.codigoEmpresaLocal = 1;
    // Without the 500 of payable 5 the M total is 50.01 + 11.11 = 61.12. It is now the smaller
    // amount, so the two lines change places.
    QCOMPARE(lines({201}), (QStringList{
                               "201|M|57|FORNECEDORES|~|~|61.12|-61.12|2|1",
                               "201|M|57|FORNECEDORES|~|~|300.00|-300.00|2|2",
                           }));
}

void TestDataset::customerAdvancesAndUnidentifiedCredits()
{
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, "
        "sequencial_agencia, nome, numero_conta) VALUES (1, 1, 1, 'C', '1'), (2, 1, NULL, 'S', "
        "'2')"));
    auto movimento = [this](int seq, int conta, const char *data, double valor) {
        row(QStringLiteral("kavlo_fin.movimento_bancario"), {{"sequencial_movimento_bancario", seq},
                                                             {"sequencial_conta_corrente", conta},
                                                             {"data", data},
                                                             {"valor", valor}});
    };
    // Most credits need only a type and a value; the extra map adds the dates and the reversal
    // that make a case special.
    auto credito = [this](int id, int movimento, const char *tipo, double valor,
                          QVariantMap extra = {}) {
        QVariantMap values{{"id_credito_indefinido", id},
                           {"sequencial_movimento_bancario", movimento},
                           {"tipo", tipo},
                           {"valor", valor}};
        values.insert(extra);
        row(QStringLiteral("kavlo_fin.credito_indefinido"), values);
    };
    // Moved to June while the final date stays at the end of the year, so that events between the
    // two show which date a condition uses.
    m_params.dataBase = day("30/06/2026");
    // Every credit gets a bank movement of its own, because receipts and cheques reach a credit
    // through the movement. Sharing one would take the same receipt off two credits. The movements
    // are worth 0, so the amounts can only come from the credits.
    for (int m = 1; m <= 12; ++m)
        movimento(m, 1, "2026-03-01", 0);
    movimento(20, 2, "2026-03-01", 0); // account without agency
    movimento(30, 1, "2026-05-01", 5); // a refund's own movement
    movimento(31, 1, "2026-08-01", 7); // a refund after the base date
    // Line 1: advances from customers.
    credito(1, 1, "A", 1000,
            {{"data_identificacao", "2026-09-01"}}); // identified after the base date
    row(QStringLiteral("kavlo_fin.recebimento_titulo"), {{"id_recebimento_titulo", 1},
                                                         {"sequencial_movimento_bancario", 1},
                                                         {"data", "2026-04-01"},
                                                         {"valor_liquido", 100}});
    row(QStringLiteral("kavlo_fin.movimento_cheque_pre"),
        {{"sequencial_movimento_bancario", 1}, {"data", "2026-04-02"}, {"valor_liquido", 20}});
    // The refund's amount and date come from the movement it points to: movement 30 takes off 5,
    // while movement 31 is dated in August, after the base date, and its 7 is not deducted.
    row(QStringLiteral("kavlo_fin.credito_identificado_devolucao"),
        {{"id_credito_indefinido", 1}, {"sequencial_movimento_bancario", 30}});
    row(QStringLiteral("kavlo_fin.credito_identificado_devolucao"),
        {{"id_credito_indefinido", 1}, {"sequencial_movimento_bancario", 31}});
    credito(2, 2, "A", 50, {{"usuario_estorno", "X"}}); // reversed, never identified
    credito(3, 3, "A", 70,
            {{"usuario_estorno", "X"},
             {"data_identificacao", "2026-07-01"}});                // reversed, identified late
    // Identified on the base date itself, which already counts as identified, so the 90 is out.
    // Credit 3, identified one day later, is in.
    credito(4, 4, "A", 90, {{"data_identificacao", "2026-06-30"}}); // identified by the base date
    credito(5, 20, "A", 5000);                                      // no agency: never
    // Line 2: unidentified credits.
    credito(6, 5, "I", 300); // pending
    credito(7, 6, "I", 400); // partly identified by a receipt
    row(QStringLiteral("kavlo_fin.recebimento_titulo"), {{"id_recebimento_titulo", 2},
                                                         {"sequencial_movimento_bancario", 6},
                                                         {"data", "2026-04-01"},
                                                         {"valor_liquido", 150}});
    // Ties receipt 2 to credit 7 as its identification, and the 150 comes off the 400.
    row(QStringLiteral("kavlo_fin.credito_identificado"),
        {{"id_credito_indefinido", 7}, {"id_recebimento_titulo", 2}});
    credito(8, 7, "I", 500, {{"usuario_estorno", "X"}}); // reversed: never
    credito(9, 8, "V", 600); // to be returned, no return date: full value
    credito(10, 9, "V", 700, {{"data_devolucao", "2026-05-01"}}); // returned in the period: nothing
    credito(11, 10, "I", 800);                                    // fully identified by a cheque
    row(QStringLiteral("kavlo_fin.movimento_cheque_pre"),
        {{"sequencial_movimento_bancario", 10}, {"data", "2026-04-02"}, {"valor_liquido", 800}});
    // The first line is 875 left of credit 1 plus the whole 70 of credit 3. On the second line
    // credit 11 is used up, 800 − 800, and credits 8 and 10 give nothing.
    QCOMPARE(lines({202}), (QStringList{
                               // 1000 − 100 − 20 − 5, plus 70 identified after the base date
                               "202|AC|1|ADIANTAMENTO CLIENTES|~|~|945.00|-945.00|2|1",
                               // 300 + (400 − 150) + 600
                               "202|CI|2|CREDITOS NÃO IDENTIFICADOS|~|~|1150.00|-1150.00|2|2",
                           }));
}

// The line starts from the value of returned invoices, takes off abatements, puts back reversed
// abatements, and takes off what was offset or reimbursed. Each source also has a row that must
// not count, mostly because it is dated in 2027.
void TestDataset::salesReturns()
{
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, "
        "data_entrada, "
        "valor_total) VALUES (1, 1, '2026-02-01', 1000), (2, 2, '2026-02-01', 5000), "
        "(3, 1, '2027-02-01', 9000), (4, 1, '2026-03-01', 300)"));
    // Bulletins 4 and 5 both name invoice 4, whose 300 therefore counts twice. Bulletin 6 names
    // invoice 1 but has NULL in its second column and is ignored, otherwise another 1000 would be
    // added.
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_ven.boletim_ocorrencia_dev VALUES (1, 1, 1), (2, 1, 2), (3, 1, 3), "
        "(4, 1, 4), (5, 1, 4), (6, NULL, 1)"));
    fixture().exec(QStringLiteral("INSERT INTO kavlo_fin.instrucao_cobranca VALUES (1, 'ABAT', "
                                  "'A'), (2, 'CANC', 'S'), (3, 'PRORR', 'P')"));
    // The complement is text that is converted to a number only for instruction kinds 'A' and 'S'.
    // The third row proves that text of another kind is never converted, since a conversion would
    // make the whole statement fail.
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_fin.instrucao_titulo (codigo_instrucao_cobranca, "
        "id_boletim_ocorrencia_dev, "
        "data, complemento) VALUES (1, 1, '2026-02-10', '100.50'), (2, 1, '2026-02-11', '20'), "
        "(3, 1, '2026-02-12', 'not a number but never read'), (1, 2, '2026-02-10', '9999'), "
        "(1, 1, '2027-02-10', '1')"));
    fixture().exec(QStringLiteral("INSERT INTO kavlo_fin.pagamento_fatura VALUES (1, '2026-03-01', "
                                  "40), (2, '2027-03-01', 80)"));
    // The first pair is written twice on purpose. The payment of 40 has to be taken off once, not
    // as 80. The second transaction leads to the payment of 2027, after the final date, and its 80
    // is not deducted.
    fixture().exec(QStringLiteral("INSERT INTO kavlo_fin.transacao_receber_pagar "
                                  "(id_transacao_pagamento, sequencial_nota_entrada) "
                                  "VALUES (1, 1), (1, 1), (2, 1)"));
    fixture().exec(QStringLiteral("INSERT INTO kavlo_fin.transacao_pagar_efetuada "
                                  "(id_transacao_pagamento, id_pagamento_fatura) "
                                  "VALUES (1, 1), (2, 2)"));
    // The reimbursement goes from the invoice through its instalment to this payable of origin V.
    // What is deducted is the 25 actually paid, not the 60 of the title or of the instalment.
    pagar(1, "V", {{"valor", 60}});
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, "
        "valor_pago) VALUES (1, 1, 60)"));
    fixture().exec(QStringLiteral("INSERT INTO kavlo_fin.pagamento_titulo "
                                  "(sequencial_titulo_pagar, data, valor, valor_bruto) "
                                  "VALUES (1, '2026-04-01', 25, 25)"));
    // Returned 1000 + 300 twice (two bulletins share invoice 4) = 1600; abated 100.50;
    // abatement reversed 20; offset 40 (the pair counted once); reimbursed 25.
    QCOMPARE(lines({203}), QStringList{"203|DV|1|DEVOLUCOES DE VENDAS|~|~|1454.50|-1454.50|1|1"});
    // Company 2's return: invoice 2 less its abatement.
    m_params.codigoEmpresa = 2;
    // 5000 − 9999 = −4999. An abatement greater than the invoice is carried through as a negative
    // balance and not cut off at zero.
    QCOMPARE(lines({203}), QStringList{"203|DV|1|DEVOLUCOES DE VENDAS|~|~|-4999.00|4999.00|1|1"});
}

// The figures follow from the rows in the test: company 1 has 1000 − 100 + 20 − 40 − 25 = 855 and
// company 2 has 3000 − 300 − 200 − 50 = 2450. A row leaking from one company to the other would
// change both lines.
void TestDataset::chosenCompanyOnly_data()
{
    QTest::addColumn<bool>("demoBook");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QStringList>("expected"); // groups 105 and 203
    QTest::addColumn<bool>("noMovement");
    // The same as for a book without data: null for the two lines of group 105 and 0.00 for sales
    // returns.
    const QStringList none{"105|B|9998|RECEBIMENTOS A REGULARIZAR|~|~|~|~|2|1",
                           "105|DC|9999|DEVOLUÇÕES DE COMPRAS|~|~|~|~|2|2",
                           "203|DV|1|DEVOLUCOES DE VENDAS|~|~|0.00|0.00|1|1"};
    QTest::newRow("company 1")
        << false << 1
        << QStringList{"105|B|9998|RECEBIMENTOS A REGULARIZAR|~|~|10.00|10.00|2|1",
                       "105|DC|9999|DEVOLUÇÕES DE COMPRAS|~|~|~|~|2|2",
                       "203|DV|1|DEVOLUCOES DE VENDAS|~|~|855.00|-855.00|1|1"}
        << false;
    QTest::newRow("company 2")
        << false << 2
        << QStringList{"105|B|9998|RECEBIMENTOS A REGULARIZAR|~|~|80.00|80.00|2|1",
                       "105|DC|9999|DEVOLUÇÕES DE COMPRAS|~|~|~|~|2|2",
                       "203|DV|1|DEVOLUCOES DE VENDAS|~|~|2450.00|-2450.00|1|1"}
        << false;
    QTest::newRow("company without movement") << false << 3 << none << true;
    // Company 4 is asked for in a book full of other companies' movements, which is a harder check
    // than the small book, where few rows could leak.
    QTest::newRow("demo book, company without movement") << true << 4 << none << true;
}

// Companies 1 and 2 each have receipts to regularise and sales returns with every kind of
// abatement and settlement; each sees its own, and a company without movement sees nothing.
void TestDataset::chosenCompanyOnly()
{
    QFETCH(bool, demoBook);
    QFETCH(int, empresa);
    QFETCH(QStringList, expected);
    QFETCH(bool, noMovement);
    // The rows written by init() are cleared first, so the book holds only what the generator
    // writes. The small book in the other branch is built on top of init()'s master data.
    if (demoBook) {
        fixture().reset();
        suite::GeneratorOptions options = suite::demoOptions();
        options.withLogos = false;
        QSqlDatabase admin = fixture().admin();
        suite::generateSuiteData(admin, fixture().dialect(), options);
    } else {
        fixture().exec(QStringLiteral(
            "INSERT INTO kavlo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, "
            "sequencial_agencia, nome, numero_conta, saldo_inicial, ativa, incide_fluxo) VALUES "
            "(1, 1, 1, 'UM', '1', 500, 'S', 1), (2, 2, 1, 'DOIS', '2', 700, 'S', 1)"));
        // Both movements are dated after the final date of 2026-12-31, so the receipts of 20
        // December that point to them are still to be regularised.
        fixture().exec(QStringLiteral(
            "INSERT INTO kavlo_fin.movimento_bancario (sequencial_movimento_bancario, "
            "sequencial_conta_corrente, data, valor) VALUES (1, 1, '2027-01-02', 0), "
            "(2, 2, '2027-01-03', 0)"));
        receber(1, "F", {{"codigo_empenho", 1101}, {"valor", 100}});
        receber(2, "F", {{"codigo_empenho", 1101}, {"valor", 900}, {"codigo_empresa", 2}});
        // The receipt's id serves as the movement's number as well, so receipt 1 goes through
        // company 1's account and receipt 2 through company 2's.
        for (const auto &[id, titulo, liquido] :
             QList<std::tuple<int, int, double>>{{1, 1, 10}, {2, 2, 80}})
            row(QStringLiteral("kavlo_fin.recebimento_titulo"),
                {{"id_recebimento_titulo", id},
                 {"sequencial_titulo_receber", titulo},
                 {"sequencial_movimento_bancario", id},
                 {"codigo_tipo_baixa", 1},
                 {"data", "2026-12-20"},
                 {"valor", liquido},
                 {"valor_liquido", liquido}});
        fixture().exec(QStringLiteral(
            "INSERT INTO kavlo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, "
            "data_entrada, valor_total) VALUES (1, 1, '2026-02-01', 1000), "
            "(2, 2, '2026-02-01', 3000)"));
        fixture().exec(QStringLiteral(
            "INSERT INTO kavlo_ven.boletim_ocorrencia_dev VALUES (1, 1, 1), (2, 1, 2)"));
        fixture().exec(QStringLiteral("INSERT INTO kavlo_fin.instrucao_cobranca VALUES (1, "
                                      "'ABAT', 'A'), (2, 'CANC', 'S')"));
        fixture().exec(QStringLiteral(
            "INSERT INTO kavlo_fin.instrucao_titulo (codigo_instrucao_cobranca, "
            "id_boletim_ocorrencia_dev, data, complemento) VALUES (1, 1, '2026-02-10', '100'), "
            "(2, 1, '2026-02-11', '20'), (1, 2, '2026-02-10', '300')"));
        fixture().exec(QStringLiteral("INSERT INTO kavlo_fin.pagamento_fatura VALUES "
                                      "(1, '2026-03-01', 40), (2, '2026-03-01', 200)"));
        fixture().exec(QStringLiteral("INSERT INTO kavlo_fin.transacao_receber_pagar "
                                      "(id_transacao_pagamento, sequencial_nota_entrada) "
                                      "VALUES (1, 1), (2, 2)"));
        fixture().exec(QStringLiteral("INSERT INTO kavlo_fin.transacao_pagar_efetuada "
                                      "(id_transacao_pagamento, id_pagamento_fatura) "
                                      "VALUES (1, 1), (2, 2)"));
        // Payables 1 and 2 carry the reimbursements of 25 and 50. The second needs its company
        // spelt out, because pagar() files everything under company 1.
        pagar(1, "V", {{"valor", 25}});
        pagar(2, "V", {{"valor", 50}, {"codigo_empresa", 2}});
        fixture().exec(
            QStringLiteral("INSERT INTO kavlo_mat.vencimentos_nota (sequencial_nota_entrada, "
                           "sequencial_titulo_pagar, valor_pago) VALUES (1, 1, 25), (2, 2, 50)"));
        fixture().exec(
            QStringLiteral("INSERT INTO kavlo_fin.pagamento_titulo "
                           "(sequencial_titulo_pagar, data, valor, valor_bruto) "
                           "VALUES (1, '2026-04-01', 25, 25), (2, '2026-04-01', 50, 50)"));
    }
    m_params.codigoEmpresa = empresa;
    // The local company and the period do not restrict either line.
    m_params.codigoEmpresaLocal = 7;
    // The period now starts in December, long after the invoices, instructions and payments of
    // February to April, and local company 7 appears in no row of the small book. The expected
    // figures are nevertheless the full ones.
    m_params.dataInicial = day("01/12/2026");
    QCOMPARE(lines({105, 203}), expected);
    if (!noMovement)
        return;
    // For a company without movement the check widens from groups 105 and 203 to every line of the
    // statement: each amount must be null or exactly zero. The exact decimal is used so that an
    // amount below half a cent can't pass as 0.00, and a failure names the line by its caption.
    db::Query q(m_db);
    balance_sheet::prepareBalanceSheet(q, m_params);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        for (const char *column : {"SALDO", "SALDO_COMPUTADO"}) {
            const QVariant v = q.value(QString::fromLatin1(column));
            QVERIFY2(v.isNull() || exactAmount(v).toDouble() == 0,
                     qPrintable(q.field(QStringLiteral("DESCRICAO_SUBGRUPO")).asString()));
        }
    }
}

// Group 280 holds payables of origin T under a contract of type 'FO', and group 299 those of
// origin D. Both are split by allocation, and only allocations to items of the 'P' group count.
void TestDataset::loansAndSundryPayables()
{
    auto custo = [this](int titulo, int empenho, double valor) {
        row(QStringLiteral("kavlo_fin.custo_titulo_pagar"),
            {{"sequencial_titulo_pagar", titulo}, {"codigo_empenho", empenho}, {"valor", valor}});
    };
    // Of the 1000, only the 600 on item 2801 is a liability. The 400 on the result item is dropped
    // and is not spread over the rest.
    pagar(1, "T", {{"valor", 1000}, {"id_contrato", 2}});
    custo(1, 2801, 600);
    custo(1, 3101, 400);                                 // result item: not a liability
    pagar(2, "T", {{"valor", 100}, {"id_contrato", 1}}); // loan granted: not here
    custo(2, 2801, 100);
    pagar(3, "T", {{"valor", 100}, {"id_contrato", 2}}); // no allocation: nothing
    // The balance is reached through the allocations, so a payable without any adds nothing, not
    // even a line with a null account.
    pagar(4, "D", {{"valor", 90}});
    custo(4, 2991, 30);
    custo(4, 2999, 60); // liability item without a ledger account
    // With this row the allocations add up to 91 for a payable of 90. The share is taken from the
    // payable's value, 30 / 90, so item 2991 still gets 30.00; dividing by 91 would give 29.67.
    custo(4, 3102, 1);  // group without a type
    pagar(5, "D", {{"valor", 80}, {"codigo_empresa", 2}});
    custo(5, 2991, 80);
    // Item 2999 has no ledger account, yet its 60 is kept on a line with a null sub-group and
    // caption. This differs from the receivables, where a title with an unknown account drops out.
    QCOMPARE(lines({280, 299}), (QStringList{
                                    "280|T|2801|FINANCIAMENTOS|~|~|600.00|-600.00|1|1",
                                    "299|D|2991|IMPOSTOS|~|~|30.00|-30.00|2|1",
                                    "299|D|~|~|~|~|60.00|-60.00|2|2",
                                }));
}

// An advance counts when it was approved and paid out within the period, and it is reduced by the
// invoices entered up to the base date. All payables here share origin A, so the approval state,
// the payout date and the links decide.
void TestDataset::supplierAdvances()
{
    // 1: paid out in the period, one instalment link paying it all, invoice entered before
    //    the base date: consumed. 2: the same with the invoice entered after the base date.
    pagar(1, "A", {{"valor", 500}, {"situacao_aprovacao", "A"}, {"data_baixa", "2026-02-01"}});
    pagar(2, "A", {{"valor", 700}, {"situacao_aprovacao", "A"}, {"data_baixa", "2026-02-01"}});
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_mat.nota_entrada (sequencial_nota_entrada, data_entrada, data_emissao, "
        "valor_total) VALUES (1, '2026-03-01', '2026-03-01', 500), (2, '2027-01-05', '2027-01-05', "
        "700)"));
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, "
        "valor_pago) VALUES (1, 1, 500), (2, 2, 700)"));
    // Never counted: paid out before the period, rejected, no approval, a travel advance.
    pagar(3, "A", {{"valor", 11}, {"situacao_aprovacao", "A"}, {"data_baixa", "2025-12-31"}});
    pagar(4, "A", {{"valor", 13}, {"situacao_aprovacao", "R"}, {"data_baixa", "2026-02-01"}});
    pagar(5, "A",
          {{"valor", 17}, {"situacao_aprovacao", QVariant()}, {"data_baixa", "2026-02-01"}});
    // Approved and paid out like a valid advance. It is excluded by the chain below: the payable
    // has an advance record, and that record is listed as a travel advance.
    pagar(6, "A", {{"valor", 19}, {"situacao_aprovacao", "A"}, {"data_baixa", "2026-02-01"}});
    row(QStringLiteral("kavlo_fin.adiantamento_fornecedor"), {{"id_adiantamento_fornecedor", 6},
                                                              {"sequencial_titulo_pagar", 6},
                                                              {"valor_adiantamento", 19}});
    row(QStringLiteral("kavlo_ven.adiantamento_viagem"), {{"id_adiantamento_fornecedor", 6}});
    // 7: a registered advance, partly compensated before the base date (source 6).
    pagar(7, "A",
          {{"valor", 1000},
           {"situacao_aprovacao", "A"},
           {"data_baixa", "2026-02-01"},
           {"data_emissao", "2026-01-20"}});
    row(QStringLiteral("kavlo_fin.adiantamento_fornecedor"), {{"id_adiantamento_fornecedor", 7},
                                                              {"sequencial_titulo_pagar", 7},
                                                              {"valor_adiantamento", 1000}});
    // A compensation of value 0 dated before the base date, so the 1000 of advance 7 stays whole.
    row(QStringLiteral("kavlo_fin.compensacao_adiantamento"),
        {{"sequencial_titulo_pagar", 7}, {"data", "2026-05-01"}, {"valor", 0}});
    // Advance 1 is used up, 500 − 500. Advance 2 remains with 700, as its invoice enters in 2027,
    // and advance 7 adds 1000, which makes 1700.
    QCOMPARE(lines({104}),
             QStringList{"104|AF|1|ANDIANTAMENTO FORNECEDORES|~|~|1700.00|1700.00|1|1"});
    // Base date before the first invoice entered: advance 1 is open as well.
    m_params.dataBase = day("15/02/2026");
    // The invoice of 1 March is now later than the base date and no longer consumes advance 1, so
    // its 500 comes back: 500 + 700 + 1000 = 2200. All three were paid out on 1 February and are
    // still inside.
    QCOMPARE(lines({104}),
             QStringList{"104|AF|1|ANDIANTAMENTO FORNECEDORES|~|~|2200.00|2200.00|1|1"});
}

// Three advances that together make 500, each by another route: a closing rate, an index rate, and
// an advance whose deductions fall into two groups with different starting values.
void TestDataset::supplierAdvancesByCurrencyAndGroups()
{
    // One rate of 5 for currency 2, dated 1 January. Advance 2 is issued on 10 March, so the rate
    // in force at the issue date is the earlier one and an exact match of dates is not needed.
    fixture().exec(
        QStringLiteral("INSERT INTO kavlo_fin.cotacao_indice VALUES (2, '2026-01-01', 5)"));
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_mat.nota_entrada (sequencial_nota_entrada, data_entrada, data_emissao, "
        "valor_total) VALUES (1, '2026-03-01', '2026-03-01', 40), (2, '2026-03-01', '2026-03-01', "
        "30)"));
    // 1: 100 in currency 2 at a closing rate of 4; an instalment of 40 as stored.
    pagar(1, "A",
          {{"valor", 100},
           {"situacao_aprovacao", "A"},
           {"data_baixa", "2026-02-01"},
           {"codigo_indice", 2},
           {"valor_fechamento_cambio", 4}});
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, "
        "valor_pago) VALUES (1, 1, 40)"));
    // 2: 10 in currency 2 without a closing rate: the index of its issue date, 5.
    pagar(2, "A",
          {{"valor", 10},
           {"situacao_aprovacao", "A"},
           {"data_baixa", "2026-02-01"},
           {"codigo_indice", 2},
           {"valor_fechamento_cambio", 0},
           {"sequencial_nota_entrada", 2}});
    // 3: its record holds 80 of its 100; a reimbursement of 30 (source 1, advance value 80)
    //    and an instalment of 50 (source 2, advance value 100) make two groups.
    pagar(3, "A", {{"valor", 100}, {"situacao_aprovacao", "A"}, {"data_baixa", "2026-02-01"}});
    row(QStringLiteral("kavlo_fin.adiantamento_fornecedor"), {{"id_adiantamento_fornecedor", 3},
                                                              {"sequencial_titulo_pagar", 3},
                                                              {"valor_adiantamento", 80}});
    // The reimbursement is a receivable linked to the advance record; the 30 received on it is
    // what reduces the advance.
    receber(30, "R", {{"valor", 30}, {"data_emissao", "2026-04-01"}});
    row(QStringLiteral("kavlo_fin.adiantamento_resarcimento"),
        {{"id_adiantamento_fornecedor", 3}, {"sequencial_titulo_receber", 30}});
    row(QStringLiteral("kavlo_fin.recebimento_titulo"), {{"id_recebimento_titulo", 30},
                                                         {"sequencial_titulo_receber", 30},
                                                         {"data", "2026-04-10"},
                                                         {"valor", 30},
                                                         {"valor_liquido", 30}});
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_mat.nota_entrada (sequencial_nota_entrada, data_entrada, data_emissao, "
        "valor_total) VALUES (3, '2026-03-01', '2026-03-01', 50)"));
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, "
        "valor_pago) VALUES (3, 3, 50)"));
    // 1: 400 − 40 = 360. 2: 50 − 10 (own invoice of 30 capped at its value of 10) = 40.
    // 3: group 80 − 30 = 50, group 100 − 50 = 50; the advance itself (source 6) registered 80
    //    against 50 compensated for, no compensation: a row of 0 in the group of 100.
    QCOMPARE(lines({104}),
             QStringList{"104|AF|1|ANDIANTAMENTO FORNECEDORES|~|~|500.00|500.00|1|1"});
}

// Expected amounts are written as "0" because this test prints the exact decimal. With the flag
// on, both accounts must vanish, which happens only if their balances are recognised as zero and
// not as a tiny remainder.
void TestDataset::amountsThatCancelAreZero_data()
{
    QTest::addColumn<int>("hide");
    QTest::addColumn<QStringList>("banks");
    QTest::newRow("zero balances shown")
        << 0
        << QStringList{"101|B|1|DEBITOS|1|BANCO UM|0|0|2|1", "101|B|1|NO DIA|2|BANCO UM|0|0|2|2"};
    QTest::newRow("zero balances hidden") << 1 << QStringList{};
}

// The values are ones that binary arithmetic can't hold: in doubles, 0.30 − 0.10 − 0.20 leaves
// about −0.00000000000000003. Each group gets amounts that cancel or add up to a plain 0.3, so a
// residue shows in the text or as a line that should not exist.
void TestDataset::amountsThatCancelAreZero()
{
    QFETCH(int, hide);
    QFETCH(QStringList, banks);
    // Banks: 0.30 less 0.10 and 0.20 before the final date; 0.10 less 0.30 plus 0.20 on it.
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, "
        "sequencial_agencia, nome, numero_conta, saldo_inicial) VALUES "
        "(1, 1, 1, 'DEBITOS', '1', 0.30), (2, 1, 1, 'NO DIA', '2', 0.10)"));
    fixture().exec(
        QStringLiteral("INSERT INTO kavlo_fin.saldo_conta VALUES (1, '2026-05-01', 0.10, 0), "
                       "(1, '2026-06-01', 0.20, 0), (2, '2026-12-31', 0.30, 0.20)"));
    // Receivables: 1.00 received as 0.70 + 0.20 + 0.10 is not open; 0.20 and 0.10 still are.
    // Sundry receivables of one account, one overpaid by 0.20, cancel out.
    receber(1, "F", {{"valor", 1.00}});
    receber(2, "F", {{"valor", 0.30}, {"id_especie_cobranca", 2}});
    receber(3, "F", {{"valor", 0.10}, {"id_especie_cobranca", 2}});
    receber(4, "D", {{"valor", 0.10}, {"codigo_empenho", 1991}});
    receber(5, "D", {{"valor", 0.20}, {"codigo_empenho", 1991}});
    int receipt = 0;
    // Receipts by title. Title 1 gets its whole 1.00 in three parts, and title 4 gets 0.30 against
    // a value of 0.10. The running number gives each receipt its own id.
    for (const auto &[titulo, valor] :
         QList<std::pair<int, double>>{{1, 0.70}, {1, 0.20}, {1, 0.10}, {2, 0.10}, {4, 0.30}})
        row(QStringLiteral("kavlo_fin.recebimento_titulo"), {{"id_recebimento_titulo", ++receipt},
                                                             {"sequencial_titulo_receber", titulo},
                                                             {"data", "2026-05-01"},
                                                             {"valor", valor},
                                                             {"valor_liquido", valor}});
    // Payables: 0.30 paid as 0.10 + 0.20; half of 0.40 open; 0.10. Sundry: 0.30 in two
    // allocations, paid in full.
    auto custo = [this](int titulo, int empenho, double valor) {
        row(QStringLiteral("kavlo_fin.custo_titulo_pagar"),
            {{"sequencial_titulo_pagar", titulo}, {"codigo_empenho", empenho}, {"valor", valor}});
    };
    pagar(1, "M", {{"valor", 0.30}});
    custo(1, 57, 0.30);
    // The allocation is half of the value, and 0.60 − 0.20 = 0.40 is open, so item 57 gets 0.20.
    // With the 0.10 of payable 3 the group comes to 0.3, while payable 1 is paid off.
    pagar(2, "M", {{"valor", 0.60}});
    custo(2, 57, 0.30);
    pagar(3, "M", {{"valor", 0.10}});
    custo(3, 57, 0.10);
    pagar(4, "D", {{"valor", 0.30}});
    custo(4, 2991, 0.10);
    custo(4, 2991, 0.20);
    for (const auto &[titulo, valor] :
         QList<std::pair<int, double>>{{1, 0.10}, {1, 0.20}, {2, 0.20}, {4, 0.10}, {4, 0.20}})
        row(QStringLiteral("kavlo_fin.pagamento_titulo"),
            {{"sequencial_titulo_pagar", titulo}, {"data", "2026-04-01"}, {"valor", valor}});
    // Stock: warehouse 4 holds 0.7 + 0.2 + 0.1 at 0.3 and 0.5 at 0.000001 (0.0000005 rounds
    // up); in warehouse 8, -0.1 at 3 and 0.1 + 0.2 at 1 cancel.
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa) VALUES "
        "(4, 'ACABADOS', 1), (8, 'FILIAL', 1)"));
    fixture().exec(QStringLiteral("INSERT INTO kavlo_mat.familia VALUES (1, 'F1')"));
    fixture().exec(QStringLiteral("INSERT INTO kavlo_mat.grupo VALUES (1, 1, 'G1')"));
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_mat.material (codigo_material, codigo_familia, codigo_grupo, "
        "aplicacao_direta) VALUES (1, 1, 1, 0), (2, 1, 1, 0), (3, 1, 1, 0), (4, 1, 1, 0)"));
    fixture().exec(
        QStringLiteral("INSERT INTO kavlo_ven.produto (codigo_produto, codigo_material) VALUES "
                       "(1, 1), (2, 2), (3, 3), (4, 4)"));
    fixture().exec(
        QStringLiteral("INSERT INTO kavlo_mat.estoque VALUES (1, 4), (2, 4), (3, 8), (4, 8)"));
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_mat.movimento_estoque (codigo_material, codigo_almoxarifado, data, "
        "quantidade) VALUES (1, 4, '2026-01-10', 0.7), (1, 4, '2026-02-10', 0.2), "
        "(1, 4, '2026-03-10', 0.1), (2, 4, '2026-01-10', 0.5), (3, 8, '2026-01-10', -0.1), "
        "(4, 8, '2026-01-10', 0.1), (4, 8, '2026-02-10', 0.2)"));
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_mat.custo_medio_material VALUES (1, 1, '2026-01-01', 0.3), "
        "(2, 1, '2026-01-01', 0.000001), (3, 1, '2026-01-01', 3), (4, 1, '2026-01-01', 1)"));

    m_params.ocultarSaldoZero = hide;
    // Group 199 is asked for although no line of it is expected: −0.20 and 0.20 cancel on account
    // 1991 and the line drops out. A residue would bring it back.
    const QStringList actual = lines({101, 102, 103, 199, 201, 299}, m_params, exactAmount);
    // There is no DUPLICATA line either, as title 1 is fully received. Warehouse 8 and account
    // 2991 do keep a line with 0, and they keep it with the flag on as well, since only the bank
    // lines react to it.
    QCOMPARE(actual, (banks + QStringList{
                                  "102|F|2|BOLETO|~|~|0.3|0.3|1|1",
                                  "103|E|4|ACABADOS|~|~|0.3|0.3|2|1",
                                  "103|E|8|FILIAL|~|~|0|0|2|2",
                                  "201|M|57|FORNECEDORES|~|~|0.3|-0.3|1|1",
                                  "299|D|2991|IMPOSTOS|~|~|0|0|1|1",
                              }));
}

// Each row holds statements separated by semicolons and a piece of the error they must cause. The
// test splits the text at every semicolon, so none may appear inside a value and none may end the
// setup. The same message is expected whichever database runs.
void TestDataset::failuresRejectTheWholeStatement_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message"); // the database's own words
    // Both the payable and its allocation are 0, so the share of item 57 would be 0 / 0.
    QTest::newRow("payable of value 0 reaching a share")
        << "INSERT INTO kavlo_fin.titulo_pagar (sequencial_titulo_pagar, origem, codigo_empresa, "
           "codigo_empresa_local, "
           "data_emissao, valor) VALUES (9, 'M', 1, 1, '2026-03-01', 0);"
           "INSERT INTO kavlo_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_empenho, "
           "valor) VALUES (9, 57, 0)"
        << "division by zero";
    // The instruction is of kind 'A', whose complement is read as a number. Compare
    // salesReturns(), where a text that is no number is harmless under another kind.
    QTest::newRow("abatement that is not a number")
        << "INSERT INTO kavlo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, "
           "data_entrada, valor_total) "
           "VALUES (1, 1, '2026-02-01', 10);"
           "INSERT INTO kavlo_ven.boletim_ocorrencia_dev VALUES (1, 1, 1);"
           "INSERT INTO kavlo_fin.instrucao_cobranca VALUES (1, 'ABAT', 'A');"
           "INSERT INTO kavlo_fin.instrucao_titulo (codigo_instrucao_cobranca, "
           "id_boletim_ocorrencia_dev, data, complemento) "
           "VALUES (1, 1, '2026-02-10', '10,5x')"
        << "invalid input syntax for type numeric: \"10,5x\"";
    // The message quotes the text without its dots, 31022026, so the separators are removed before
    // the date is read. February has no 31st day, and the statement has to fail instead of
    // choosing a nearby date.
    QTest::newRow("occurrence that is not a date")
        << "INSERT INTO kavlo_fin.titulo_pagar (sequencial_titulo_pagar, origem, codigo_empresa, "
           "codigo_fornecedor, "
           "data_emissao, data_baixa, valor, situacao_aprovacao, codigo_indice) VALUES (9, 'A', 1, "
           "1, '2026-03-01', "
           "'2026-03-01', 10, 'A', 1);"
           "INSERT INTO kavlo_fin.parametros VALUES (1, 7);"
           "INSERT INTO kavlo_fin.historico_ocorrencia (sequencial_titulo_pagar, "
           "id_ocorrencia_pagar, complemento) "
           "VALUES (9, 7, '31.02.2026')"
        << "invalid value for date (DD/MM/YYYY): \"31022026\"";
    // Only SQLite can hold it: PostgreSQL refuses the row when it is written.
    QTest::newRow("amount written as text")
        << "INSERT INTO kavlo_fin.titulo_receber (sequencial_titulo_receber, origem, "
           "codigo_empresa, codigo_empresa_local, id_especie_cobranca, data_emissao, valor) "
           "VALUES (9, 'F', 1, 1, 1, '2026-03-10', '12,3x')"
        << "invalid input syntax for type numeric: \"12,3x\"";
}

// One bad row anywhere must reject the statement as a whole: an error with the expected words, and
// no records to read afterwards.
void TestDataset::failuresRejectTheWholeStatement()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    // The row can't be set up on PostgreSQL, since the insert itself would fail before the
    // statement is ever run.
    if (backend == u"postgresql" && QByteArray(QTest::currentDataTag()) == "amount written as text")
        QSKIP("PostgreSQL never stores a number as text");
    // Rows that would print fine, so a partial result would show.
    fixture().exec(QStringLiteral(
        "INSERT INTO kavlo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, "
        "sequencial_agencia, nome, numero_conta, saldo_inicial) VALUES (1, 1, 1, 'C', '1', 10)"));
    for (const QString &statement : setup.split(QLatin1Char(';')))
        fixture().exec(statement);
    db::Query q(m_db);
    balance_sheet::prepareBalanceSheet(q, m_params);
    // The error is expected from open(), not from prepareBalanceSheet(), which stands outside the
    // try block. If open() succeeds, QFAIL ends the test at once.
    try {
        q.open();
        QFAIL("the statement ran");
    } catch (const db::DatabaseError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
    }
    // After the failure the query has to be closed and empty, so a caller that catches the error
    // can't go on to print the bank line, which is valid by itself.
    QVERIFY(!q.isActive());
    QCOMPARE(q.recordCount(), 0);
}

// The number and count of each line must agree with the order in which the lines arrive, even
// where the sort columns tie.
void TestDataset::numberingAgreesWithOrder()
{
    // Ties on sub-group and details: renegotiation lines of two collection kinds.
    receber(1, "O", {{"valor", 300}, {"id_especie_cobranca", 2}});
    receber(2, "O", {{"valor", 100}, {"id_especie_cobranca", 1}});
    receber(3, "D", {{"valor", 7}, {"codigo_empenho", 9999}}); // no ledger account 9999: drops out
    receber(4, "D", {{"valor", 5}, {"codigo_empenho", 1991}});
    db::Query q(m_db);
    balance_sheet::prepareBalanceSheet(q, m_params);
    q.open();
    QList<std::tuple<int, int, int>> rows; // group, num, count in delivered order
    for (q.first(); !q.eof(); q.next())
        rows.append({int(q.field(QStringLiteral("CODIGO_GRUPO")).asInteger()),
                     int(q.field(QStringLiteral("ROWCONTROL_NUM")).asInteger()),
                     int(q.field(QStringLiteral("ROWCONTROL_COUNT")).asInteger())});
    // Compares each line with its neighbours. Groups never go backwards, the number restarts at 1
    // when the group changes and otherwise grows by one, and it equals the count on the last line
    // of a group and on no other. In a group of three the numbers are 1, 2, 3 and the count is 3.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const auto [group, num, count] = rows[i];
        const bool first = i == 0 || std::get<0>(rows[i - 1]) != group;
        const bool last = i + 1 == rows.size() || std::get<0>(rows[i + 1]) != group;
        QVERIFY(i == 0 || std::get<0>(rows[i - 1]) <= group);
        QCOMPARE(num, first ? 1 : std::get<1>(rows[i - 1]) + 1);
        QCOMPARE(last, num == count);
    }
    // The account line comes first, then the two renegotiation lines by rising amount, 100 before
    // 300, although the title of 300 was inserted first. Title 3 is missing from the lines and
    // from the count of 3.
    QCOMPARE(lines({199}),
             (QStringList{
                 "199|D|1991|ADIANT FUNC|~|~|5.00|5.00|3|1",
                 "199|O|9997|RENEGOCIACOES (TITULOS CONVERTIDOS)|~|~|100.00|100.00|3|2",
                 "199|O|9997|RENEGOCIACOES (TITULOS CONVERTIDOS)|~|~|300.00|300.00|3|3",
             }));
}

// Runs the generated demo book under three sets of parameters. It checks that the totals agree
// within each run and then that both databases deliver the same lines.
void TestDataset::demoBookBalancesAndMatchesAcrossDatabases()
{
    QFETCH_GLOBAL(QString, backend);
    fixture().reset();
    QSqlDatabase admin = fixture().admin();
    suite::GeneratorOptions options = suite::demoOptions();
    options.withLogos = false; // no fonts without a GUI application, and no figure depends on them
    suite::generateSuiteData(admin, fixture().dialect(), options);
    // The runs vary every parameter at least once: company 0, 1 and 2, a local company for company
    // 2 only, final dates in November and December, a June base date for company 2, and zero
    // balances hidden for company 1 only (1 % 2 = 1).
    const QList<BalanceSheetParams> runs = [this] {
        QList<BalanceSheetParams> list;
        for (int empresa : {0, 1, 2}) {
            BalanceSheetParams p = m_params;
            p.codigoEmpresa = empresa;
            p.codigoEmpresaLocal = empresa == 2 ? 2 : 0;
            p.dataInicial = day("01/03/2026");
            p.dataFinal = day(empresa == 1 ? "31/12/2026" : "30/11/2026");
            p.dataBase = day(empresa == 2 ? "30/06/2026" : "31/12/2026");
            p.ocultarSaldoZero = empresa % 2;
            list << p;
        }
        return list;
    }();
    QStringList all;
    for (const BalanceSheetParams &params : runs) {
        db::Query q(m_db);
        balance_sheet::prepareBalanceSheet(q, params);
        q.open();
        // Sums over the printed balances of the two sides, and over the computed balances that
        // make up the result. The computed purchase returns are kept apart because the final
        // comparison needs them.
        double ativo = 0;
        double passivo = 0;
        double resultado = 0;
        double devolucoesCompras = 0;
        QSet<int> groups;
        for (q.first(); !q.eof(); q.next()) {
            const double saldo = q.field(QStringLiteral("SALDO")).asFloat();
            const double computado = q.field(QStringLiteral("SALDO_COMPUTADO")).asFloat();
            (q.field(QStringLiteral("CODIGO_GRANDE_GRUPO")).asInteger() == 1 ? ativo : passivo) +=
                saldo;
            resultado += computado;
            // Sub-group 9999 is the purchase returns line, the one whose printed and computed
            // amounts have opposite signs on the assets side.
            if (q.field(QStringLiteral("CODIGO_SUBGRUPO")).asInteger() == 9999)
                devolucoesCompras = computado;
            groups.insert(int(q.field(QStringLiteral("CODIGO_GRUPO")).asInteger()));
        }
        // The printed totals and the result differ by twice the purchase returns.
        QCOMPARE(qRound64((ativo - passivo + 2 * devolucoesCompras) * 100),
                 qRound64(resultado * 100));
        // Company 1's run must show every group, and its purchase returns must be above zero;
        // otherwise the comparison above could hold without ever testing the correction.
        if (params.codigoEmpresa == 1) {
            QCOMPARE(groups,
                     (QSet<int>{101, 102, 103, 104, 105, 180, 199, 201, 202, 203, 280, 299}));
            QVERIFY(devolucoesCompras > 0);
        }
        // Collects the lines of all three runs in one list, so the comparison between databases
        // covers every set of parameters.
        all << lines({}, params);
    }
    // Every database gives the same rows, to the cent, in the same order.
    static QHash<QString, QStringList> byBackend;
    // The hash is static because the test runs again for each backend on the same process, and the
    // first run's lines must still be there for the second.
    byBackend.insert(backend, all);
    // The comparison takes place in whichever run comes second. In the first run the hash has one
    // entry, and the test simply passes if a PostgreSQL server is available; without one it is
    // marked as skipped, so the missing comparison is visible. The keys must match the backend
    // names of the global data.
    if (byBackend.size() == 2)
        QCOMPARE(byBackend.value(QStringLiteral("postgresql")),
                 byBackend.value(QStringLiteral("sqlite")));
    else if (!test::postgresAvailable())
        QSKIP("no PostgreSQL server: the rows were not compared across databases");
}

// Runs on a core application without a GUI, so no display is needed. The .moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
