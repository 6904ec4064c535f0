#pragma once

#include "platform/decimal/decimal.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

// A balance sheet XLSX as openpyxl read it (readXlsx), taken apart the way an accountant checks
// it: the amount of every line, and every subtotal, total and result computed here from the
// cells its formula names.
struct BalanceSheetSheet
{
    QList<kavlo::Decimal> amounts; // column F of each line, top to bottom (null lines left out)
    int lines = 0;                 // lines, null amounts included
    QList<kavlo::Decimal> figures; // column G's formulas, top to bottom, as computed here
    QList<kavlo::Decimal> cached;  // the values the file caches for them
    QStringList formulas;          // their text
    QStringList problems;          // a formula whose range is not exactly its group's cells...
};

BalanceSheetSheet readBalanceSheetSheet(const QJsonObject &book);
