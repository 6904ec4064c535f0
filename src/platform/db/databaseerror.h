#pragma once

#include "platform/core/error.h"

namespace kavlo::db {

// Any failure of the database layer: the driver's message, or the layer's own.
class DatabaseError : public Error
{
public:
    using Error::Error;
};

} // namespace kavlo::db
