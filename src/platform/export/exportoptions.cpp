/*
 * Offers a table as XLSX, then CSV; each writer holds its own copy of the table, so it can run
 * after the caller's is gone.
 */
#include "platform/export/exportoptions.h"

#include "platform/export/tablecsv.h"
#include "platform/export/tablexlsx.h"

namespace kavlo::exporting {

QList<ExportOption> tableExports(const Table &table, const QLocale &locale)
{
    return {
        {ExportFormat::Xlsx, [table](const QString &file) { writeTableXlsx(table, file); }},
        {ExportFormat::Csv,
         [table, locale](const QString &file) { TableCsv(locale).write(table, file); }},
    };
}

} // namespace kavlo::exporting
