#pragma once

#include "platform/export/table.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <functional>

namespace kavlo::exporting {

enum class ExportFormat { Pdf, Xlsx, Csv };

// One way to export what a window shows: its format and what writes it to a file.
struct ExportOption
{
    ExportFormat format;
    std::function<void(const QString &fileName)> write;
};

// XLSX and CSV of a plain table, for a listing's "Exportar…".
QList<ExportOption> tableExports(const Table &table, const QLocale &locale = QLocale());

} // namespace kavlo::exporting
