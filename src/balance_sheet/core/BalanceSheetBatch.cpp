/*
 * Turns typed entries into a balance sheet request, runs it as a single report or as a comparison,
 * and writes the files asked for as one set. The output names are registered first, the database
 * work runs under a time limit, then the layout and the file contents are made from that one
 * result. The commit comes last, so an exception at an earlier step leaves the renames undone.
 */
#include "balance_sheet/core/BalanceSheetBatch.h"

#include "balance_sheet/core/BalanceSheetComparisonExport.h"
#include "balance_sheet/core/BalanceSheetComparisonLayout.h"
#include "balance_sheet/core/BalanceSheetExport.h"
#include "balance_sheet/core/BalanceSheetLayout.h"
#include "balance_sheet/core/BalanceSheetRun.h"
#include "platform/db/daydatetime.h"
#include "platform/db/statementcanceller.h"
#include "platform/files/outputfiles.h"
#include "platform/report/document.h"
#include "routines/RotinasBanco.h"

#include <QDate>
#include <QRegularExpression>

namespace kavlo::balance_sheet {

namespace {

// Three outcomes: an entry not given is today, a blank one is a null date, and text such as "abc"
// throws a conversion error that names the field and repeats what was typed.
db::DayDateTime day(const std::optional<QString> &text, RequestField field, const char *caption)
{
    if (!text)
        return db::DayDateTime::fromDate(QDate::currentDate());
    // Given but empty: no date, which the run's checks answer for.
    if (text->trimmed().isEmpty())
        return db::DayDateTime();
    const std::optional<db::DayDateTime> date = db::DayDateTime::fromText(text->trimmed());
    if (!date) {
        throw RequestError({RequestProblem::Kind::Conversion, field,
                            QStringLiteral("%1: data inválida \"%2\" (use DD/MM/AAAA).")
                                .arg(QString::fromUtf8(caption), *text)});
    }
    // 30/12/1899 is day 0, which the run's checks would take for no date at all.
    if (auto problem = dateProblem(field, *date))
        throw RequestError(*std::move(problem));
    return *date;
}

// A company code as typed: a number the list's keys are compared with, or the text itself,
// which no list offers.
QVariant code(const QString &typed)
{
    // Blank text becomes a null variant, as if no company were chosen. Other text is passed on
    // untrimmed.
    if (typed.trimmed().isEmpty())
        return {};
    return typed;
}

} // namespace

BalanceSheetRequest balanceSheetRequest(const BalanceSheetFilesRequest &entries,
                                        db::Database *database)
{
    BalanceSheetRequest request;
    if (entries.empresa) {
        // A company that was given but left blank also takes this branch, so the session's company
        // does not replace it.
        request.empresa = code(*entries.empresa);
    } else if (const QVariant session = module::EmpresaAtual();
               isOffered(database, RequestField::Empresa, session)) {
        // When the session's company is not among those offered, the request keeps no company and
        // the run's checks decide.
        request.empresa = session;
    }
    request.empresaLocal = entries.empresaLocal ? code(*entries.empresaLocal) : QVariant(0);
    request.dataInicial = day(entries.dataInicio, RequestField::DataInicial, "Período Emissão");
    request.dataFinal = day(entries.dataFim, RequestField::DataFinal, "Período Emissão");
    request.dataBase = day(entries.dataBase, RequestField::DataBase, "Data Base");
    if (entries.almoxarifados) {
        // Pieces are neither trimmed nor dropped when empty: "1,2" followed by CR LF and "3" gives
        // "1", "2", "" and "3".
        request.almoxarifados =
            entries.almoxarifados->split(QRegularExpression(QStringLiteral("[,\\r\\n]")));
    }
    request.ocultarSaldoZero = !entries.mostrarSaldoZero;
    return request;
}

void writeBalanceSheetFiles(db::Database *database, const BalanceSheetFilesRequest &request)
{
    if (request.pdfFile.isEmpty() && request.xlsxFile.isEmpty() && request.csvFile.isEmpty())
        throw UsageError(QStringLiteral("Informe o arquivo a gravar (PDF, XLSX ou CSV)."));
    // Every target is checked before the run (one named twice too), every file is written to
    // its temporary, and only then are they all renamed: no run leaves some of its files.
    files::OutputFiles outputs;
    // An index of -1 marks a kind of file that was not asked for; the writing steps below test for
    // it.
    auto add = [&outputs](const QString &file) { return file.isEmpty() ? -1 : outputs.add(file); };
    const int pdf = add(request.pdfFile);
    const int xlsx = add(request.xlsxFile);
    const int csv = add(request.csvFile);
    // The limit lives inside this lambda, so it covers the database run but not the layout or the
    // writing. A negative number of seconds is raised to 0, which means no limit.
    const auto limited = [&](const auto &run) {
        db::StatementTimeLimit limit(*database,
                                     std::chrono::seconds(qMax(0, request.tempoLimiteSegundos)));
        try {
            auto result = run();
            // A run that finished but went past the limit is refused too. This throw lands in the
            // catch below, which raises the same message again.
            if (limit.expired())
                throw Error(limit.message());
            return result;
        } catch (const std::exception &) {
            // The driver's "canceling statement"/"interrupted" says less than the limit does.
            if (limit.expired())
                throw Error(limit.message());
            // Failures that have nothing to do with the limit go on with their own type and
            // message.
            throw;
        }
    };
    if (request.comparing()) {
        ComparisonRequest comparison;
        comparison.main = balanceSheetRequest(request, database);
        // mainPeriod() reads the dates of comparison.main, so the main request has to be filled in
        // before this call.
        comparison.others =
            comparisonColumns(comparison.mainPeriod(), request.comparar, request.colunas);
        comparison.analiseVertical = request.analiseVertical;
        const ComparisonResult result =
            limited([&] { return runComparison(database, comparison); });
        if (pdf >= 0)
            outputs.writeBytes(pdf,
                               comparisonPdf(BalanceSheetComparisonLayout::layOut(result), result));
        if (xlsx >= 0) {
            // The workbook goes to the path handed in, not to the name asked for, which is passed
            // along separately.
            outputs.write(xlsx, [&](const QString &path) {
                writeComparisonXlsxAt(result, path, request.xlsxFile);
            });
        }
        if (csv >= 0)
            outputs.writeBytes(csv, comparisonCsv(result));
        outputs.commit();
        return;
    }
    // The entries are read inside the timed call, so the lookup of the session's company counts
    // towards the limit as well.
    const BalanceSheetResult result =
        limited([&] { return runBalanceSheet(database, balanceSheetRequest(request, database)); });
    if (pdf >= 0)
        outputs.writeBytes(pdf, balanceSheetPdf(BalanceSheetLayout::layOut(result), result));
    if (xlsx >= 0) {
        outputs.write(xlsx, [&](const QString &path) {
            writeBalanceSheetXlsxAt(result, path, request.xlsxFile);
        });
    }
    if (csv >= 0)
        outputs.writeBytes(csv, balanceSheetCsv(result));
    // Nothing may be written after this point, since this is where the files take their final
    // names.
    outputs.commit();
}

} // namespace kavlo::balance_sheet
