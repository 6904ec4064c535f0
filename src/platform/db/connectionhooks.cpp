#include "platform/db/connectionhooks.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <utility>

#include <sqlite3.h>

namespace kavlo::db {

namespace {

struct NamedHook
{
    QString name;
    ConnectionHook hook;
};

QList<NamedHook> &hooks()
{
    static QList<NamedHook> registered;
    return registered;
}

} // namespace

void setConnectionHook(const QString &name, ConnectionHook hook)
{
    for (NamedHook &entry : hooks()) {
        if (entry.name == name) {
            entry.hook = std::move(hook);
            return;
        }
    }
    hooks().append({name, std::move(hook)});
}

void removeConnectionHook(const QString &name)
{
    hooks().removeIf([&](const NamedHook &entry) { return entry.name == name; });
}

void runConnectionHooks(QSqlDatabase &db, const ConnectionLocation &target)
{
    // A copy: a hook may register or remove hooks without invalidating this loop.
    const QList<NamedHook> current = hooks();
    for (const NamedHook &entry : current)
        entry.hook(db, target);
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

bool useSqliteFromOneThread()
{
    // A host's other threads may share SQLite: only a whole program of our own may ask this.
    return sqlite3_config(SQLITE_CONFIG_MULTITHREAD) == SQLITE_OK &&
           sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
}

} // namespace kavlo::db
