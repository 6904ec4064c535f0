#pragma once

#include "platform/db/dialect.h"

#include <QSqlDatabase>

namespace kavlo::suite {

// Fills an empty suite database with a deterministic book of three companies in 2026.
// The demo size exercises every balance group with non-trivial figures; scale N gives about
// N × 10,000 receivables and N × 10,000 payables with their related rows.
struct GeneratorOptions
{
    quint64 seed = 2026;
    int receivables = 240; // per run; scale N means N × 10,000
    bool withLogos = true;
};

GeneratorOptions demoOptions();
GeneratorOptions scaleOptions(int scale);

struct GeneratorStats
{
    int receivables = 0;
    int payables = 0;
    int rows = 0; // every row written
};

// Throws DatabaseError; writes everything in one transaction.
GeneratorStats generateSuiteData(QSqlDatabase &db, db::Dialect dialect,
                                 const GeneratorOptions &options);

} // namespace kavlo::suite
