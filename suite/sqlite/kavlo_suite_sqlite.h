#pragma once

// The suite's stored routines for SQLite, which has none of its own: registered on each
// connection, they give the same results as the PostgreSQL functions of the suite.

struct sqlite3;

#ifdef __cplusplus
extern "C" {
#endif

// Registers every routine on `db`, with fresh session state (current company, user).
// Returns SQLITE_OK, or an error code with *error set (free it with sqlite3_free).
int kavlo_suite_sqlite_register(sqlite3 *db, char **error);

// The database user the routines answer for (permissions, "select user"); default "KAVLO".
int kavlo_suite_sqlite_set_user(sqlite3 *db, const char *user);

#ifdef __cplusplus
}
#endif
