#pragma once

namespace kavlo::db {

// Registers, for every SQLite connection the layer opens from now on, the functions that
// @UPPER and @LOWER render to there: letter case by Unicode, as Oracle and PostgreSQL fold it,
// so "manutenção" in upper case is "MANUTENÇÃO" on every database. Safe to call again.
void installUnicodeCase();

} // namespace kavlo::db
