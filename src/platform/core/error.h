#pragma once

#include <QString>

#include <stdexcept>

namespace kavlo {

// A failure the user is told about. what() and message() carry the very text shown, in the
// user's language (database errors keep the driver's own message, untouched).
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A command line a tool cannot run: an option missing, unknown or out of its range. The message
// says what to give instead.
class UsageError : public Error
{
public:
    using Error::Error;
};

} // namespace kavlo
