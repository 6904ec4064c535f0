// The checks of a balance sheet request without a screen or a database: the first problem in
// the screen's order, in its words, with the box it concerns; and what a valid request binds.
#include "balance_sheet/core/BalanceSheetRequest.h"

#include <QTest>

#include <functional>

using namespace kavlo;
using balance_sheet::BalanceSheetRequest;
using balance_sheet::RequestField;
using balance_sheet::RequestProblem;

Q_DECLARE_METATYPE(std::function<void(BalanceSheetRequest &)>)

namespace {

db::DayDateTime day(const char *text)
{
    return *db::DayDateTime::fromText(QString::fromLatin1(text));
}

// What the screen holds after the user filled every box for company 1's year.
BalanceSheetRequest filled()
{
    BalanceSheetRequest request;
    request.empresa = 1;
    request.empresaLocal = 0;
    request.dataInicial = day("01/01/2026");
    request.dataFinal = day("31/12/2026");
    request.dataBase = day("31/12/2026");
    request.almoxarifados = {QStringLiteral("4"), QString(), QStringLiteral(" 8 ")};
    return request;
}

using Change = std::function<void(BalanceSheetRequest &)>;

} // namespace

class TestRequest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstProblem_data();
    void firstProblem();
    void aValidRequestBindsAsTyped();
};

void TestRequest::firstProblem_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<RequestField>("field");
    QTest::addColumn<QString>("message");
    const auto warning = [](const char *name, Change change, RequestField field,
                            const char *message) {
        QTest::newRow(name) << change << true << field << QString::fromUtf8(message);
    };
    const auto conversion = [](const char *name, Change change, RequestField field,
                               const char *message) {
        QTest::newRow(name) << change << false << field << QString::fromUtf8(message);
    };
    warning(
        "no start date", [](BalanceSheetRequest &r) { r.dataInicial = {}; },
        RequestField::DataInicial, "ATENÇÃO: É necessário informar a data inicial.");
    warning(
        "no end date", [](BalanceSheetRequest &r) { r.dataFinal = {}; }, RequestField::DataFinal,
        "ATENÇÃO: É necessário informar a data final.");
    warning(
        "end before start", [](BalanceSheetRequest &r) { r.dataFinal = day("31/12/2025"); },
        RequestField::DataInicial, "ATENÇÃO: A data final deve ser maior ou igual a data inicial.");
    warning(
        "no base date", [](BalanceSheetRequest &r) { r.dataBase = {}; }, RequestField::DataBase,
        "ATENÇÃO: É necessário informar a data base.");
    warning(
        "only blank warehouse lines",
        [](BalanceSheetRequest &r) {
            r.almoxarifados = {QStringLiteral("  "), QString()};
        },
        RequestField::Almoxarifados, "Atenção! O Almoxarifado deve ser informado!.");
    conversion(
        "a warehouse line of letters",
        [](BalanceSheetRequest &r) { r.almoxarifados << QStringLiteral("x1"); },
        RequestField::Almoxarifados, "'x1' não é um valor inteiro válido");
    conversion(
        "a warehouse beyond 32 bits",
        [](BalanceSheetRequest &r) { r.almoxarifados << QStringLiteral("4294967296"); },
        RequestField::Almoxarifados, "'4294967296' não é um valor inteiro válido");
    conversion(
        "no company", [](BalanceSheetRequest &r) { r.empresa = QVariant(); }, RequestField::Empresa,
        "Empresa não informada: o valor nulo não pode ser convertido em número");
    conversion(
        "no local company", [](BalanceSheetRequest &r) { r.empresaLocal = QVariant(); },
        RequestField::EmpresaLocal,
        "Empresa Local não informada: o valor nulo não pode ser convertido em número");
    // A date the suite cannot hold is told as such, never as a missing date; the date box's
    // own "none" (a value below year 1) is still a missing date.
    warning(
        "start before 31/12/1899",
        [](BalanceSheetRequest &r) { r.dataInicial = day("01/01/1800"); },
        RequestField::DataInicial,
        "ATENÇÃO: Data inválida: 01/01/1800 (use uma data de 31/12/1899 a 31/12/9999).");
    warning(
        "end in year 1", [](BalanceSheetRequest &r) { r.dataFinal = day("01/01/0001"); },
        RequestField::DataFinal,
        "ATENÇÃO: Data inválida: 01/01/0001 (use uma data de 31/12/1899 a 31/12/9999).");
    warning(
        "base date past year 9999",
        [](BalanceSheetRequest &r) { r.dataBase = db::DayDateTime::fromDate(QDate(10000, 1, 1)); },
        RequestField::DataBase,
        "ATENÇÃO: Data inválida: 01/01/10000 (use uma data de 31/12/1899 a 31/12/9999).");
    warning(
        "the date box's none",
        [](BalanceSheetRequest &r) { r.dataInicial = db::DayDateTime(-700000); },
        RequestField::DataInicial, "ATENÇÃO: É necessário informar a data inicial.");
    // The screen's order: the period before the base date, the dates before the warehouses,
    // the warehouses before the companies.
    warning(
        "no dates at all",
        [](BalanceSheetRequest &r) { r.dataInicial = r.dataFinal = r.dataBase = {}; },
        RequestField::DataInicial, "ATENÇÃO: É necessário informar a data inicial.");
    warning(
        "no base date and a bad warehouse",
        [](BalanceSheetRequest &r) {
            r.dataBase = {};
            r.almoxarifados << QStringLiteral("x");
        },
        RequestField::DataBase, "ATENÇÃO: É necessário informar a data base.");
    conversion(
        "a bad warehouse and no company",
        [](BalanceSheetRequest &r) {
            r.almoxarifados << QStringLiteral("4,5");
            r.empresa = QVariant();
        },
        RequestField::Almoxarifados, "'4,5' não é um valor inteiro válido");
}

void TestRequest::firstProblem()
{
    QFETCH(Change, change);
    QFETCH(bool, warning);
    QFETCH(RequestField, field);
    QFETCH(QString, message);
    QVERIFY(!balance_sheet::validateRequest(filled()));
    // The first and the last day the suite holds.
    BalanceSheetRequest bounds = filled();
    bounds.dataInicial = day("31/12/1899");
    bounds.dataFinal = bounds.dataBase = day("31/12/9999 23:59:59");
    QVERIFY(!balance_sheet::validateRequest(bounds));
    BalanceSheetRequest request = filled();
    change(request);
    const std::optional<RequestProblem> problem = balance_sheet::validateRequest(request);
    QVERIFY(problem);
    QCOMPARE(problem->message, message);
    QCOMPARE(problem->field, field);
    QCOMPARE(problem->kind == RequestProblem::Kind::Warning, warning);
    // Thrown, it carries the same words as any error the user sees.
    const balance_sheet::RequestError error(*problem);
    QCOMPARE(error.message(), message);
    QCOMPARE(QString::fromUtf8(static_cast<const Error &>(error).what()), message);
}

void TestRequest::aValidRequestBindsAsTyped()
{
    BalanceSheetRequest request = filled();
    request.empresa = QStringLiteral(" 3 "); // as typed on a command line
    request.empresaLocal = 2.0;              // as a pick list's key
    request.ocultarSaldoZero = false;
    QVERIFY(!balance_sheet::validateRequest(request));
    QCOMPARE(balance_sheet::warehouseCodes(request), (QList<int>{4, 8}));
    // The header prints the lines as typed, blank lines left out.
    QCOMPARE(balance_sheet::warehouseCaption(request), QStringLiteral("4, 8 "));
    const balance_sheet::BalanceSheetParams params = balance_sheet::statementParams(request);
    QCOMPARE(params.codigoEmpresa, 3.0);
    QCOMPARE(params.codigoEmpresaLocal, 2.0);
    QCOMPARE(params.dataInicial.date(), QDate(2026, 1, 1));
    QCOMPARE(params.dataFinal.date(), QDate(2026, 12, 31));
    QCOMPARE(params.dataBase.date(), QDate(2026, 12, 31));
    QCOMPARE(params.ocultarSaldoZero, 0);
}

QTEST_GUILESS_MAIN(TestRequest)
#include "tst_request.moc"
