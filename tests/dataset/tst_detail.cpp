// The records behind every balance sheet line add up to the line, on the demo book and on a
// generated book, on every database, found by the line's number and by its key alike; each
// record sits under exactly one line of its group, and a line's key keeps finding its records
// when the book changes and the lines renumber.
#include "balance_sheet/core/BalanceSheetDetail.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/query.h"
#include "platform/decimal/decimalvariant.h"
#include "tests/support/suitefixture.h"

#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <map>

using namespace kavlo;
using balance_sheet::BalanceSheetParams;
using balance_sheet::DetailListing;

namespace {

db::DayDateTime day(const char *text)
{
    return *db::DayDateTime::fromText(QString::fromLatin1(text));
}

// Company 1's balance sheet for 2026, at the year's end.
BalanceSheetParams companyOneTheYear()
{
    BalanceSheetParams params;
    params.codigoEmpresa = 1;
    params.dataInicial = day("01/01/2026");
    params.dataFinal = day("31/12/2026");
    params.dataBase = day("31/12/2026");
    return params;
}

// An amount to the cent; a null amount adds nothing, as the printed totals take it.
QString cents(const std::optional<Decimal> &value)
{
    return QString::fromStdString(value ? value->rounded(2).toString() : std::string("0"));
}

struct Line
{
    int grupo = 0;
    int numero = 0;
    QString descricao;
    std::optional<Decimal> saldo;
    QString chave;
};

} // namespace

class TestDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void cleanupTestCase();
    void everyLineIsTheSumOfItsRecords_data();
    void everyLineIsTheSumOfItsRecords();
    void aRecordSitsUnderOneLine_data();
    void aRecordSitsUnderOneLine();
    void aLineKeepsItsRecordsWhenLinesRenumber();
    void aGroupWithoutRecordsIsRefused();
    void aFailingRecordFailsTheList();

private:
    db::Database &book(const QString &name) { return m_books.database(name); }
    test::SuiteFixture &fixture(const QString &name) { return m_books.fixture(name); }
    QList<Line> balanceSheet(db::Database &database, const BalanceSheetParams &params);

    test::GeneratedBooks m_books;
};

void TestDetail::initTestCase_data()
{
    test::addBackendRows();
}

void TestDetail::cleanupTestCase()
{
    m_books.clear();
}

QList<Line> TestDetail::balanceSheet(db::Database &database, const BalanceSheetParams &params)
{
    db::Query query(&database);
    balance_sheet::prepareBalanceSheet(query, params);
    query.open();
    QList<Line> lines;
    for (query.first(); !query.eof(); query.next()) {
        lines << Line{int(query.field(QStringLiteral("CODIGO_GRUPO")).asInteger()),
                      int(query.field(QStringLiteral("ROWCONTROL_NUM")).asInteger()),
                      query.field(QStringLiteral("DESCRICAO_SUBGRUPO")).asString(),
                      decimalOf(query.value(QStringLiteral("SALDO"))),
                      query.field(QStringLiteral("CHAVE_LINHA")).asString()};
    }
    return lines;
}

namespace {

void addRuns()
{
    QTest::addColumn<QString>("bookName");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<int>("empresaLocal");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("hide");
    for (const char *bookName : {"demo", "scale-1"}) {
        for (int hide : {0, 1}) {
            const QByteArray tag = QByteArray(bookName) + (hide ? " hiding" : " showing");
            QTest::newRow(QByteArray(tag + " company 1, the year").constData())
                << QString::fromLatin1(bookName) << 1 << 0 << "01/01/2026"
                << "31/12/2026"
                << "31/12/2026" << hide;
            QTest::newRow(QByteArray(tag + " every company, base mid-year").constData())
                << QString::fromLatin1(bookName) << 0 << 2 << "01/03/2026"
                << "30/11/2026"
                << "30/06/2026" << hide;
        }
    }
}

BalanceSheetParams runParams()
{
    QFETCH(int, empresa);
    QFETCH(int, empresaLocal);
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(QString, base);
    QFETCH(int, hide);
    BalanceSheetParams params;
    params.codigoEmpresa = empresa;
    params.codigoEmpresaLocal = empresaLocal;
    params.dataInicial = *db::DayDateTime::fromText(inicio);
    params.dataFinal = *db::DayDateTime::fromText(fim);
    params.dataBase = *db::DayDateTime::fromText(base);
    params.ocultarSaldoZero = hide;
    return params;
}

} // namespace

void TestDetail::everyLineIsTheSumOfItsRecords_data()
{
    addRuns();
}

void TestDetail::everyLineIsTheSumOfItsRecords()
{
    QFETCH(QString, bookName);
    db::Database &database = book(bookName);
    const BalanceSheetParams params = runParams();
    const QList<Line> lines = balanceSheet(database, params);
    QSet<int> groups;
    int withRecords = 0;
    for (const Line &line : lines) {
        const DetailListing listing =
            balance_sheet::loadBalanceSheetDetail(&database, params, line.grupo, line.numero);
        const QString where =
            QStringLiteral("%1:%2 %3").arg(line.grupo).arg(line.numero).arg(line.descricao);
        QVERIFY2(cents(listing.total) == cents(line.saldo),
                 qPrintable(where + QStringLiteral(": records ") + cents(listing.total) +
                            QStringLiteral(", line ") + cents(line.saldo)));
        for (int numero : listing.lines)
            QCOMPARE(numero, line.numero);
        // The preview finds the line by its key: the same records, in the same order.
        QVERIFY2(!line.chave.isEmpty(), qPrintable(where));
        const DetailListing byKey =
            balance_sheet::loadBalanceSheetLineDetail(&database, params, line.grupo, line.chave);
        QVERIFY2(byKey.records == listing.records, qPrintable(where));
        QCOMPARE(cents(byKey.total), cents(listing.total));
        groups.insert(line.grupo);
        withRecords += listing.rows.isEmpty() ? 0 : 1;
    }
    // Every group has its statement, and the books put records behind most lines.
    for (int grupo : groups)
        QVERIFY(balance_sheet::detailGroups().contains(grupo));
    QVERIFY2(withRecords * 2 > lines.size(), "most lines should have records behind them");
}

void TestDetail::aRecordSitsUnderOneLine_data()
{
    addRuns();
}

void TestDetail::aRecordSitsUnderOneLine()
{
    QFETCH(QString, bookName);
    db::Database &database = book(bookName);
    const BalanceSheetParams params = runParams();
    std::map<int, int> linesPerGroup;
    for (const Line &line : balanceSheet(database, params))
        linesPerGroup[line.grupo] = std::max(linesPerGroup[line.grupo], line.numero);
    for (const auto &[grupo, count] : linesPerGroup) {
        const DetailListing whole =
            balance_sheet::loadBalanceSheetDetail(&database, params, grupo, 0);
        QSet<QString> seen;
        for (qsizetype i = 0; i < whole.records.size(); ++i) {
            QVERIFY2(!seen.contains(whole.records[i]),
                     qPrintable(QStringLiteral("%1: %2 twice").arg(grupo).arg(whole.records[i])));
            seen.insert(whole.records[i]);
            QVERIFY(whole.lines[i] >= 1 && whole.lines[i] <= count);
        }
        // The lines' lists, put together, are the group's list.
        qsizetype listed = 0;
        for (int numero = 1; numero <= count; ++numero) {
            const DetailListing one =
                balance_sheet::loadBalanceSheetDetail(&database, params, grupo, numero);
            for (const QString &record : one.records)
                QVERIFY(seen.contains(record));
            listed += one.records.size();
        }
        QCOMPARE(listed, whole.records.size());
    }
}

void TestDetail::aLineKeepsItsRecordsWhenLinesRenumber()
{
    // The demo book prints three supplier lines that differ only by their amounts. A payable
    // added to the smallest after the run makes it the largest: it moves from first to last,
    // and its key still lists its records, the new one with them.
    db::Database &database = book(QStringLiteral("demo"));
    const BalanceSheetParams params = companyOneTheYear();
    QList<Line> suppliers;
    for (const Line &line : balanceSheet(database, params)) {
        if (line.grupo == 201)
            suppliers << line;
    }
    QVERIFY(suppliers.size() >= 2);
    const Line clicked = suppliers.constFirst();
    const DetailListing before =
        balance_sheet::loadBalanceSheetLineDetail(&database, params, 201, clicked.chave);

    const test::SuiteFixture &book = fixture(QStringLiteral("demo"));
    const auto restored = qScopeGuard([&book] {
        book.exec(QStringLiteral(
            "DELETE FROM kavlo_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 999999"));
        book.exec(QStringLiteral(
            "DELETE FROM kavlo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 999999"));
    });
    book.exec(QStringLiteral("INSERT INTO kavlo_fin.titulo_pagar (sequencial_titulo_pagar, origem, "
                             "codigo_empresa, codigo_empresa_local, data_emissao, valor) "
                             "VALUES (999999, '%1', 1, 1, '2026-03-10', 5000000)")
                  .arg(clicked.chave));
    book.exec(QStringLiteral("INSERT INTO kavlo_fin.custo_titulo_pagar (sequencial_titulo_pagar, "
                             "codigo_empenho, valor) VALUES (999999, 57, 5000000)"));

    QList<Line> renumbered;
    for (const Line &line : balanceSheet(database, params)) {
        if (line.grupo == 201)
            renumbered << line;
    }
    QCOMPARE(renumbered.constLast().chave, clicked.chave);
    QVERIFY(renumbered.constFirst().chave != clicked.chave);

    const DetailListing after =
        balance_sheet::loadBalanceSheetLineDetail(&database, params, 201, clicked.chave);
    QCOMPARE(after.records.size(), before.records.size() + 1);
    for (const QString &record : before.records)
        QVERIFY2(after.records.contains(record), qPrintable(record));
    QCOMPARE(cents(after.total), cents(*clicked.saldo + Decimal(5000000)));
}

void TestDetail::aGroupWithoutRecordsIsRefused()
{
    db::Database &database = book(QStringLiteral("demo"));
    const BalanceSheetParams params = companyOneTheYear();
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
                             balance_sheet::loadBalanceSheetDetail(&database, params, 106, 1));
}

void TestDetail::aFailingRecordFailsTheList()
{
    // A payable of value 0 allocated to account 57 makes the group's share fail; its list
    // fails the same way, as a database error, with nothing half-read.
    test::SuiteFixture fixture(test::currentBackend());
    fixture.exec(QStringLiteral("INSERT INTO kavlo_ger.grupo_empenho VALUES (1, 'PASSIVO', 'P')"));
    fixture.exec(
        QStringLiteral("INSERT INTO kavlo_fis.conta_contabil VALUES (1, 57, 'FORNECEDORES', 1)"));
    fixture.exec(QStringLiteral(
        "INSERT INTO kavlo_fin.titulo_pagar (sequencial_titulo_pagar, origem, codigo_empresa, "
        "codigo_empresa_local, data_emissao, valor) VALUES (1, 'M', 1, 1, '2026-03-10', 0)"));
    fixture.exec(QStringLiteral(
        "INSERT INTO kavlo_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_empenho, valor) "
        "VALUES (1, 57, 10)"));
    fixture.openUserConnection(QStringLiteral("failing"));
    m_books.closeDatabase();
    db::Database database(QStringLiteral("Data_Base"));
    database.adoptHandle(QStringLiteral("failing"));
    const BalanceSheetParams params = companyOneTheYear();
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
                             balance_sheet::loadBalanceSheetDetail(&database, params, 201, 1));
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError, balance_sheet::loadBalanceSheetLineDetail(
                                                    &database, params, 201, QStringLiteral("M")));
}

QTEST_GUILESS_MAIN(TestDetail)
#include "tst_detail.moc"
