#pragma once

#include "balance_sheet/core/BalanceSheetResult.h"
#include "platform/core/error.h"

#include <QString>

class QIODevice;

namespace kavlo::balance_sheet {

class CsvError : public Error
{
public:
    using Error::Error;
};

// Balance sheet rows from CSV: a header naming the thirteen columns (any order), UTF-8,
// quotes as in RFC 4180, an empty field for null and numbers with a decimal point.
class BalanceSheetCsv
{
public:
    // The rows as a result with an empty header: the captions are the caller's.
    static BalanceSheetResult read(QIODevice &device);
    static BalanceSheetResult readFile(const QString &fileName);
};

} // namespace kavlo::balance_sheet
