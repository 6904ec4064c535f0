#pragma once

#include "platform/decimal/decimal.h"
#include "platform/export/exportdialog.h"
#include "platform/export/table.h"
#include "platform/report/pdfoutline.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

namespace kavlo::report {
class Document;
class Report;
} // namespace kavlo::report

namespace kavlo::balance_sheet {

// One row of the balance sheet as the print reads it.
struct BalanceSheetLine
{
    QVariant grandGroup; // CODIGO_GRANDE_GRUPO
    QString grandGroupCaption;
    QVariant group; // CODIGO_GRUPO
    QString groupCaption;
    QVariant subgroup; // CODIGO_SUBGRUPO
    QString subgroupCaption;
    QString details1;
    QString details2;
    std::optional<Decimal> saldo;
    std::optional<Decimal> saldoComputado;
};

// The balance sheet as printed, read from the report itself: the captions the screen filled
// before the run and the rows of the report's data source, the very dataset the print read
// (the data source is only moved through, never reopened).
struct BalanceSheetContent
{
    QString empresaLocal;
    QString empresa;
    QString periodo;
    QString dataBase;
    QString almoxarifado;
    QString usuario;
    bool ocultarSaldoZero = false;
    QDateTime emissao;
    QList<BalanceSheetLine> lines;

    static BalanceSheetContent fromReport(const report::Report &report, const QDateTime &emissao);
};

// "Balanço Patrimonial (Financeiro) - <company> - <period>": the PDF's title.
QString balanceSheetTitle(const BalanceSheetContent &content);

// ATIVO and PASSIVO, each group under its side, then "RESULTADO DO BALANÇO", each at the page
// and line where the document prints its caption.
QList<report::PdfBookmark> balanceSheetBookmarks(const report::Document &document,
                                                 const BalanceSheetContent &content);

// The files of a balance sheet. Each throws an exception with a Portuguese message and leaves
// no partial file (an older file of that name stays as it was).
void writeBalanceSheetPdf(const report::Document &document, const BalanceSheetContent &content,
                          const QString &fileName);
// One sheet: the header block, the print's columns plus each line's share of the result, each
// group's subtotal a SUM over its lines, each side's total a SUM over its subtotals, the result
// a SUM over the lines' shares; groups and sides collapse; Letter portrait one page wide.
void writeBalanceSheetXlsx(const BalanceSheetContent &content, const QString &fileName);
// The same rows as the XLSX, as values, in the locale's CSV (exporting::TableCsv).
exporting::Table balanceSheetTable(const BalanceSheetContent &content);
void writeBalanceSheetCsv(const BalanceSheetContent &content, const QString &fileName,
                          const QLocale &locale = QLocale());

// PDF, XLSX and CSV of a report already laid out in `document`, for the preview's
// "Exportar…". The report's data source must stay open while the options live.
QList<exporting::ExportOption> balanceSheetExports(const report::Report &report,
                                                   const report::Document &document);

} // namespace kavlo::balance_sheet
