#pragma once

#include "platform/core/error.h"

namespace kavlo::exporting {

// A file that could not be written; message() is what the user is told.
class ExportError : public Error
{
public:
    using Error::Error;
};

} // namespace kavlo::exporting
