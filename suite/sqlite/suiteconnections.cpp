/*
 * Registers one named connection hook that takes the raw sqlite3 handle out of a QSQLITE
 * connection, registers the suite's C routines on it and then sets the location's user. A missing
 * handle or a failed registration leaves the hook as a DatabaseError.
 */
#include "suite/sqlite/suiteconnections.h"

#include "platform/db/connectionhooks.h"
#include "platform/db/connectionlocation.h"
#include "platform/db/databaseerror.h"
#include "suite/sqlite/kavlo_suite_sqlite.h"

#include <QSqlDatabase>

#include <sqlite3.h>

namespace kavlo::suite {

void installSqliteRoutines()
{
    db::setConnectionHook(
        QStringLiteral("kavlo-suite-sqlite"),
        [](QSqlDatabase &connection, const db::ConnectionLocation &target) {
            if (target.driver != u"QSQLITE")
                return;
            sqlite3 *handle = db::sqliteHandle(connection);
            if (!handle)
                throw db::DatabaseError(QStringLiteral("Conexão SQLite sem acesso ao banco"));
            char *error = nullptr;
            if (kavlo_suite_sqlite_register(handle, &error) != SQLITE_OK) {
                const QString message = QString::fromUtf8(error ? error : "erro desconhecido");
                // The text is already copied into message, so the buffer can go before the throw;
                // sqlite3_free ignores null.
                sqlite3_free(error);
                throw db::DatabaseError(
                    QStringLiteral("Rotinas da suíte indisponíveis: %1").arg(message));
            }
            if (!target.user.isEmpty())
                kavlo_suite_sqlite_set_user(handle, target.user.toUtf8().constData());
        });
}

} // namespace kavlo::suite
