#pragma once

#include <QString>

#include <stdexcept>

namespace kavlo::report {

// Raised for a layout the engine cannot honour (missing field, bad format, unreadable image)
// and for output that cannot be written. The message names the element at fault.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kavlo::report
