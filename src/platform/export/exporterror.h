#pragma once

#include <QString>

#include <stdexcept>

namespace kavlo::exporting {

// A file that could not be written; what() holds the message for the user, in UTF-8.
class ExportError : public std::runtime_error
{
public:
    explicit ExportError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

} // namespace kavlo::exporting
