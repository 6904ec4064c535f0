// Loadable form of the suite's routines, for the sqlite3 shell:
//   .load build/bin/libkavlo_suite_sqlite
// It links the same system libsqlite3 as the shell, so the routines call it directly.
#include "suite/sqlite/kavlo_suite_sqlite.h"

#include <sqlite3.h>

extern "C" __attribute__((visibility("default"))) int
sqlite3_kavlosuitesqlite_init(sqlite3 *db, char **error, const void * /*api*/)
{
    return kavlo_suite_sqlite_register(db, error);
}

extern "C" __attribute__((visibility("default"))) int
sqlite3_extension_init(sqlite3 *db, char **error, const void *api)
{
    return sqlite3_kavlosuitesqlite_init(db, error, api);
}
