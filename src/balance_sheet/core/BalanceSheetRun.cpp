#include "balance_sheet/core/BalanceSheetRun.h"

#include "balance_sheet/core/BalanceSheetComparison.h"
#include "platform/db/query.h"
#include "routines/RotinasBanco.h"

namespace kavlo::balance_sheet {

namespace {

constexpr int ListaAlmoxarifados = 1;

QString dayText(db::DayDateTime day)
{
    // As the screen's date boxes show it, whatever the locale.
    return day.date().toString(QStringLiteral("dd/MM/yyyy"));
}

BalanceSheetResult run(db::Query &dataset, const BalanceSheetRequest &request,
                       db::Database *checkedAgainst)
{
    if (const auto problem = validateRequest(request, checkedAgainst))
        throw RequestError(*problem);

    writeWarehouseList(request);

    dataset.close();
    prepareBalanceSheet(dataset, statementParams(request));
    dataset.open();

    BalanceSheetResult result(dataset.fieldNames(), dataset.rows());
    result.request = request;
    BalanceSheetCaptions &captions = result.captions;
    db::Database *database = dataset.database();
    // As the screen's boxes show the chosen companies.
    captions.empresaLocal =
        offeredCaption(database, RequestField::EmpresaLocal, request.empresaLocal)
            .value_or(QString());
    captions.empresa =
        offeredCaption(database, RequestField::Empresa, request.empresa).value_or(QString());
    captions.periodo =
        dayText(request.dataInicial) + QStringLiteral(" a ") + dayText(request.dataFinal);
    captions.dataBase = dayText(request.dataBase);
    captions.almoxarifado = warehouseCaption(request);
    captions.usuario = module::UsuarioBanco();
    captions.ocultarSaldoZero = request.ocultarSaldoZero;
    captions.emissao = QDateTime::currentDateTime();
    if (std::optional<QImage> logo = module::LogotipoEmpresa())
        captions.logotipo = std::make_shared<const QImage>(std::move(*logo));
    return result;
}

} // namespace

void writeWarehouseList(const BalanceSheetRequest &request)
{
    QList<QVariant> codes;
    for (const int code : warehouseCodes(request))
        codes << code;
    module::SubstituiClausulaIn(ListaAlmoxarifados, codes);
}

BalanceSheetResult runBalanceSheet(db::Database *database, const BalanceSheetRequest &request)
{
    db::Query dataset(database);
    return run(dataset, request, database);
}

BalanceSheetResult runBalanceSheet(db::Query &dataset, const BalanceSheetRequest &request)
{
    return run(dataset, request, nullptr);
}

// Beside the single run rather than with the comparison's rules: the tools that print only the
// aligned dataset link the comparison without the run's captions and logo, and so without Qt Gui.
ComparisonResult runComparison(db::Database *database, const ComparisonRequest &request)
{
    if (const auto problem = validateComparison(request, database))
        throw ComparisonError(*problem);
    ComparisonResult result;
    result.request = request;
    // The lists were checked above; each column runs on one dataset as the screen's run does.
    db::Query dataset(database);
    for (int column = 0; column < request.columnCount(); ++column)
        result.columns.append(runBalanceSheet(dataset, request.columnRequest(column)));
    result.lines = alignColumns(result.columns);
    return result;
}

} // namespace kavlo::balance_sheet
