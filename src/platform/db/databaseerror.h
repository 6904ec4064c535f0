#pragma once

#include "platform/core/error.h"

class QSqlError;

namespace kavlo::db {

// What a database failure means for the user, whatever the server's words: it decides the text
// the user reads when the suite's message catalogue cannot word it.
enum class Condition {
    Other,
    Busy,             // locked or busy: another program holds what the statement needs
    ConnectionLost,   // the server is gone or the connection broke
    PermissionDenied, // the login may not read or write what the statement touches
    Cancelled,        // cancelled on the server (a user, an administrator)
    TimeLimit,        // the server's own statement or lock time limit
};

// Any failure of the database layer: the driver's message, or the layer's own.
class DatabaseError : public Error
{
public:
    explicit DatabaseError(const QString &message, Condition condition = Condition::Other)
        : Error(message), m_condition(condition)
    {}

    Condition condition() const { return m_condition; }

private:
    Condition m_condition;
};

// The condition of a driver's error: SQLite's result codes, PostgreSQL's SQLSTATE classes, and
// the wording of a connection libpq lost before any SQLSTATE.
Condition conditionOf(const QSqlError &error);

} // namespace kavlo::db
