/*
 * Lets SQLite fold letter case by Unicode, through two SQL functions that send their argument
 * through QString's case mapping. A connection hook registers them on connections as they open,
 * and a direct call does the same for one already open. Both paths end in the same registration on
 * the native handle.
 */
#include "platform/db/unicodecase.h"

#include "platform/db/connectionhooks.h"
#include "platform/db/connectionlocation.h"
#include "platform/db/databaseerror.h"

#include <QSqlDatabase>
#include <QString>

#include <sqlite3.h>

namespace kavlo::db {

namespace {

template <bool upper> void foldCase(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is fetched before its byte count: fetching may convert the value to UTF-8, and the
    // count must be of that form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const QString value = QString::fromUtf8(text, sqlite3_value_bytes(arguments[0]));
    const QByteArray folded = (upper ? value.toUpper() : value.toLower()).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since the buffer dies on return.
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

} // namespace

void addUnicodeCase(const QSqlDatabase &connection)
{
    if (connection.driverName() != u"QSQLITE")
        return;
    sqlite3 *handle = sqliteHandle(connection);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Registering a name again with the same argument count replaces the earlier function, so
    // repeating the call is harmless.
    if (!handle ||
        sqlite3_create_function_v2(handle, "kavlo__upper", 1, flags, nullptr, foldCase<true>,
                                   nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(handle, "kavlo__lower", 1, flags, nullptr, foldCase<false>,
                                   nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DatabaseError(
            QStringLiteral("Conexão SQLite sem as funções de maiúsculas e minúsculas"));
}

void installUnicodeCase()
{
    setConnectionHook(
        QStringLiteral("kavlo-unicode-case"),
        [](QSqlDatabase &connection, const ConnectionLocation &) { addUnicodeCase(connection); });
}

} // namespace kavlo::db
