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

} // namespace kavlo
