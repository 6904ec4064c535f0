#pragma once

#include "platform/core/error.h"

namespace kavlo::report {

// Raised for a layout the engine cannot honour (missing field, bad format, unreadable image)
// and for output that cannot be written. The message names the element at fault.
class ReportError : public Error
{
public:
    using Error::Error;
};

} // namespace kavlo::report
