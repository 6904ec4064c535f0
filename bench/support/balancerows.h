/*
 * Fills an in-memory row table with made-up balance sheet accounts and wraps it in a result with a
 * company caption. The outer loop draws group sizes and the inner one amounts, both from one
 * generator, so an added or moved draw changes the rows that follow.
 */
#pragma once

#include "balance_sheet/core/BalanceSheetLayout.h"
#include "balance_sheet/core/BalanceSheetResult.h"

#include <QString>
#include <QVariant>

#include <algorithm>

namespace kavlo::bench {

// Balance sheet rows for the benchmarks: grand groups of groups of varied size, numbered like
// the dataset numbers them, the same rows for every run (a fixed seed).
inline balance_sheet::BalanceSheetResult makeBalanceSheetRows(int count)
{
    auto rows = std::make_shared<report::RowTable>(balance_sheet::balanceSheetColumns());
    quint32 seed = 12345;
    auto random = [&seed] {
        // Unsigned arithmetic wraps at 32 bits; the shift drops the low bits, which repeat soonest
        // in such a generator, and leaves 24.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    int made = 0;
    int group = 100;
    while (made < count) {
        // Chosen once per group: with count 100, a group begun after 49 rows stays in grand group
        // 1 even past the half.
        const int grandGroup = made < count / 2 ? 1 : 2;
        // The last group is cut to the rows still due, so the total is exactly count.
        const int size = std::min(count - made, int(1 + random() % 60));
        ++group;
        for (int n = 1; n <= size; ++n) {
            // Draw 0 gives -20000.00, draw 16777215 gives 147772.15.
            const double amount = (int(random() % 20000000) - 2000000) / 100.0;
            rows->appendRow(
                {double(grandGroup),
                 grandGroup == 1 ? QStringLiteral("ATIVO") : QStringLiteral("PASSIVO"),
                 double(group), QStringLiteral("GRUPO %1").arg(group), QStringLiteral("B"),
                 double(n), QStringLiteral("CONTA %1 DO GRUPO %2").arg(n).arg(group),
                 n % 3 == 0 ? QVariant(QStringLiteral("%1-%2").arg(n * 7919).arg(n % 10))
                            : QVariant(),
                 QVariant(), n % 17 == 0 ? QVariant() : QVariant(amount),
                 grandGroup == 1 ? amount : -amount, double(size), double(n)});
        }
        made += size;
    }
    balance_sheet::BalanceSheetResult result(std::move(rows));
    result.captions.empresa = QStringLiteral("EMPRESA");
    return result;
}

} // namespace kavlo::bench
