#pragma once

namespace kavlo::suite {

// Gives every SQLite connection the SQL layer opens from now on the suite's routines, answering
// for the location's user. Connections to other databases are left alone: PostgreSQL keeps the
// routines in the database itself. Safe to call more than once.
void installSqliteRoutines();

} // namespace kavlo::suite
