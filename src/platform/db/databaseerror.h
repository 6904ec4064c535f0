#pragma once

#include <QString>

#include <stdexcept>

namespace kavlo::db {

// Any failure of the database layer. what() carries the text the user will be shown
// (for database errors: the driver's own message, untouched).
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kavlo::db
