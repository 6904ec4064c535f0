#pragma once

#include "platform/export/table.h"

#include <QString>

namespace kavlo::exporting {

// A plain table as an XLSX workbook of one sheet named for its title: the title, the captions,
// the column titles (frozen, repeated on every printed page), the rows, and the total row with
// a SUM formula over each totalled column and its value cached. Numbers are numbers, dates
// dates. Throws ExportError; the file appears whole or not at all.
void writeTableXlsx(const Table &table, const QString &fileName);

} // namespace kavlo::exporting
