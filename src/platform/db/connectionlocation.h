#pragma once

#include <QSqlDatabase>
#include <QString>

namespace kavlo::db {

// Where a suite database lives, as the host and the tools name it:
//   sqlite:DIR                       the embedded database, one file per schema in DIR
//   postgresql://[user@]host[:port]/database   (user, host, port and database may be left
//                                    to libpq's environment: "postgresql:" alone works)
//   odbc:DATA_SOURCE
// A password never appears here: it comes separately, from the settings or libpq's own files.
// A PostgreSQL URL takes only the harmless options sslmode, connect_timeout and
// application_name: anything else (a credential, another host or database) is refused by name.
struct ConnectionLocation
{
    QString driver; // QSQLITE, QPSQL or QODBC
    QString database;
    QString host;
    int port = -1;
    QString user;
    QString password;
    QString options;

    // Throws DatabaseError naming the location when it cannot be understood.
    static ConnectionLocation parse(const QString &location);
    // The location without any secret, for messages.
    QString displayName() const;
};

// A text that names a location, as it may be shown, logged or stored: the values of
// password entries ("PWD=", "PASSWORD=", any case) and of a URL's password are masked.
QString redactLocation(const QString &text);

enum class OpenMode { ExistingOnly, CreateIfMissing };

// Opens a connection registered under `connectionName` and prepares it for the suite: SQLite
// gets its schema files attached; then every connection hook runs (connectionhooks.h).
// Throws DatabaseError with the driver's message (never the password) on failure.
QSqlDatabase openConnection(const ConnectionLocation &target, const QString &connectionName,
                            OpenMode mode = OpenMode::ExistingOnly);

// The schemas of the suite, attached as files "<schema>.db" beside "main.db" in SQLite.
const QStringList &suiteSchemas();

// Attaches the suite's schema files to an already open SQLite connection.
void prepareSqliteConnection(QSqlDatabase &db, const QString &directory, OpenMode mode);

} // namespace kavlo::db
