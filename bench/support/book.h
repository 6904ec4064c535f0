#pragma once

#include "platform/db/connectionlocation.h"
#include "platform/db/database.h"

#include <QString>

#include <memory>

namespace kavlo::bench {

// The suite database a benchmark reads, opened as the host opens it and taken over by the
// module's one connection, as the module takes the host's.
inline std::unique_ptr<db::Database> openBook(const QString &location)
{
    db::openConnection(db::ConnectionLocation::parse(location), QStringLiteral("bench"));
    auto database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    database->adoptHandle(QStringLiteral("bench"));
    return database;
}

} // namespace kavlo::bench
