#pragma once

#include "platform/files/outputfiles.h"

namespace kavlo::exporting {

// A file that could not be written; message() is what the user is told. The same error as a
// refused or failed output file, so a caller catches one kind.
using ExportError = files::FileError;

} // namespace kavlo::exporting
