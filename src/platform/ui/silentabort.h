#pragma once

#include <exception>

namespace kavlo::ui {

// Stops the running event handler without any message: the check that raised it has already
// told the user.
class SilentAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "SilentAbort"; }
};

} // namespace kavlo::ui
