/*
 * Adapts the C entry points to the C++ functions of kavlo::module. The three file-writing entries
 * check their request pointer, build one BalanceSheetFilesRequest through filesRequest and end in
 * the same module function; the remaining entries pass straight on. The static object at the end
 * attempts start-up during the library's load.
 */
#include "module/Library.h"
#include "module/kavlo_balanco.h"

#include <QApplication>

#include <cstddef>
#include <optional>
#include <stdexcept>

namespace {

// Keeps NULL apart from an empty text: NULL gives nullopt, while "" gives a present, empty string.
std::optional<QString> entry(const char *text)
{
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

// Fills what the three requests share. The file names other than the PDF, the time limit and the
// comparison fields keep their initial values until the caller sets them.
kavlo::balance_sheet::BalanceSheetFilesRequest filesRequest(const KavloBalancoPdf &request)
{
    kavlo::balance_sheet::BalanceSheetFilesRequest pedido;
    pedido.pdfFile = entry(request.pdfFile).value_or(QString());
    pedido.empresa = entry(request.empresa);
    pedido.empresaLocal = entry(request.empresaLocal);
    pedido.dataInicio = entry(request.dataInicio);
    pedido.dataFim = entry(request.dataFim);
    pedido.dataBase = entry(request.dataBase);
    pedido.almoxarifados = entry(request.almoxarifados);
    pedido.mostrarSaldoZero = request.mostrarSaldoZero != 0;
    return pedido;
}

} // namespace

extern "C" {

KAVLO_BALANCO_API void DBSync(int32_t, const char *hostConnection, int32_t)
{
    kavlo::module::DBSync(hostConnection);
}

KAVLO_BALANCO_API void Ex_F_RBalancoPatrimonialFinanceiro(int32_t, uint8_t modal)
{
    kavlo::module::Ex_F_RBalancoPatrimonialFinanceiro(modal != 0);
}

KAVLO_BALANCO_API void Ex_PDF_RBalancoPatrimonialFinanceiro(const KavloBalancoPdf *request)
{
    if (!request)
        throw std::invalid_argument("Ex_PDF_RBalancoPatrimonialFinanceiro: pedido nulo");
    kavlo::module::Ex_Export_RBalancoPatrimonialFinanceiro(filesRequest(*request));
}

KAVLO_BALANCO_API void Ex_Export_RBalancoPatrimonialFinanceiro(const KavloBalancoExport *request)
{
    if (!request)
        throw std::invalid_argument("Ex_Export_RBalancoPatrimonialFinanceiro: pedido nulo");
    kavlo::balance_sheet::BalanceSheetFilesRequest pedido = filesRequest(request->entries);
    pedido.xlsxFile = entry(request->xlsxFile).value_or(QString());
    pedido.csvFile = entry(request->csvFile).value_or(QString());
    kavlo::module::Ex_Export_RBalancoPatrimonialFinanceiro(pedido);
}

KAVLO_BALANCO_API void
Ex_ExportLimite_RBalancoPatrimonialFinanceiro(const KavloBalancoExportLimite *request)
{
    if (!request)
        throw std::invalid_argument("Ex_ExportLimite_RBalancoPatrimonialFinanceiro: pedido nulo");
    // Measures up to the last mandatory field, not sizeof the struct, so a host compiled before
    // the later fields were appended still passes. The size must be checked before the fields
    // after it are read.
    if (request->size < offsetof(KavloBalancoExportLimite, tempoLimiteSegundos) +
                            sizeof request->tempoLimiteSegundos)
        throw std::invalid_argument(
            "Ex_ExportLimite_RBalancoPatrimonialFinanceiro: tamanho do pedido desconhecido");
    const KavloBalancoExport &files = request->files;
    kavlo::balance_sheet::BalanceSheetFilesRequest pedido = filesRequest(files.entries);
    pedido.xlsxFile = entry(files.xlsxFile).value_or(QString());
    pedido.csvFile = entry(files.csvFile).value_or(QString());
    // The minimum is taken while still unsigned: 4294967295 becomes 1073741824, which fits an int,
    // instead of turning negative. 0 passes through as "no limit".
    pedido.tempoLimiteSegundos = int(qMin<uint32_t>(request->tempoLimiteSegundos, 1u << 30));
    // The later fields are read as one group: a size that ends after comparar leaves all three at
    // their initial values.
    if (request->size >=
        offsetof(KavloBalancoExportLimite, analiseVertical) + sizeof request->analiseVertical) {
        pedido.comparar = entry(request->comparar).value_or(QString());
        // Empty pieces are dropped, so "a;;b" gives two columns.
        if (request->colunas)
            pedido.colunas = QString::fromUtf8(request->colunas).split(u';', Qt::SkipEmptyParts);
        pedido.analiseVertical = request->analiseVertical != 0;
    }
    kavlo::module::Ex_Export_RBalancoPatrimonialFinanceiro(pedido);
}

KAVLO_BALANCO_API void LibExit(void)
{
    kavlo::module::LibExit();
}
}

namespace {

// Start-up runs while the library loads when the host already has its QApplication;
// otherwise the first entry point runs it.
struct LoadTimeStartUp
{
    LoadTimeStartUp()
    {
        // The cast gives null both when no application exists yet and when the existing one is a
        // plain QCoreApplication; start-up waits in either case.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        try {
            kavlo::module::StartUp();
        } catch (...) {
            // Nothing may leave a library's load; the first entry point tries again and
            // reports the failure to the host.
        }
    }
} g_loadTimeStartUp;

} // namespace
