#pragma once

#include <QString>

#include <functional>

class QSqlDatabase;
struct sqlite3;

namespace kavlo::db {

struct ConnectionLocation;

// Prepares each connection the layer opens before anyone queries it: the place where whoever
// owns a database supplies what the engine lacks (the suite's routines on SQLite, say). A hook
// refuses the connection by throwing DatabaseError; the connection is then closed again.
using ConnectionHook = std::function<void(QSqlDatabase &db, const ConnectionLocation &target)>;

// Registers `hook` under `name`. Registering a name again replaces its hook, so start-up code
// may safely run more than once. Hooks run in the order their names were first registered.
void setConnectionHook(const QString &name, ConnectionHook hook);
void removeConnectionHook(const QString &name);

// Runs every registered hook on a freshly opened connection.
void runConnectionHooks(QSqlDatabase &db, const ConnectionLocation &target);

// The engine's own handle of an open SQLite connection; null for any other driver.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

// For a command-line program that reaches SQLite from its main thread only: no mutex around
// each connection's calls and none around every allocation for SQLite's statistics, which
// nothing reads. Must run before anything starts SQLite (opening a connection or registering
// an automatic extension does); false, changing nothing, when it comes too late.
bool useSqliteFromOneThread();

} // namespace kavlo::db
