#pragma once

#include "platform/report/rowsource.h"

#include <QString>

#include <stdexcept>

class QIODevice;

namespace kavlo::balance_sheet {

class CsvError : public std::runtime_error
{
public:
    explicit CsvError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Balance sheet rows from CSV: a header naming the thirteen columns (any order), UTF-8,
// quotes as in RFC 4180, an empty field for null and numbers with a decimal point.
class BalanceSheetCsv
{
public:
    static kavlo::report::MemoryRowSource read(QIODevice &device);
    static kavlo::report::MemoryRowSource readFile(const QString &fileName);
};

} // namespace kavlo::balance_sheet
