#pragma once

#include <sqlite3.h>

namespace kavlo::suite {

// Registers kavlo__add, kavlo__sub, kavlo__mul, kavlo__round and the aggregate kavlo__sum:
// decimal arithmetic on the values SQLite holds as doubles, each read as the decimal it
// stands for (the shortest text that reads back as the same double).
int registerDecimalFunctions(sqlite3 *db, char **error);

} // namespace kavlo::suite
