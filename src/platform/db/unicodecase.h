#pragma once

class QSqlDatabase;

namespace kavlo::db {

// Registers, for every SQLite connection the layer opens from now on, the functions that
// @UPPER and @LOWER render to there: letter case by Unicode, as Oracle and PostgreSQL fold it,
// so "manutenção" in upper case is "MANUTENÇÃO" on every database. Safe to call again.
void installUnicodeCase();

// The same functions on one open connection; nothing on other databases than SQLite. For a
// connection adopted from the host, opened before the hook was there. Throws DatabaseError.
void addUnicodeCase(const QSqlDatabase &connection);

} // namespace kavlo::db
