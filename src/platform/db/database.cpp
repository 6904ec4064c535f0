/*
 * Manages a named connection that is either adopted from the host or opened with its own login,
 * and finds it again by name. It starts without a handle; adoptHandle takes over a host
 * connection, while open logs in from the parameters, and connection and dialect call open when
 * there is no handle. Attached queries are closed before either kind is given up, but only an own
 * login is really closed. The Qt connection is reached by name whenever it is needed.
 */
#include "platform/db/database.h"

#include "platform/db/connectionlocation.h"
#include "platform/db/databaseerror.h"
#include "platform/db/query.h"
#include "platform/db/unicodecase.h"
#include "platform/files/outputfiles.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QUuid>

#include <sqlite3.h>

namespace kavlo::db {

namespace {

// Holds pointers it does not own: the constructor adds one and the destructor removes it. Being a
// local static, the list exists by its first use, whatever the order of static initialisation.
QList<Database *> &registry()
{
    static QList<Database *> databases;
    return databases;
}

// Every file of every SQLite database open in the process (the host's connection, the module's
// own login, attached schemas): no output may replace one of them.
QStringList openSqliteFiles()
{
    QStringList files;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        // false fetches the connection without opening it, so listing files has no side effect on
        // closed ones.
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!db.isOpen() || db.driverName() != QStringLiteral("QSQLITE"))
            continue;
        const QVariant handle = db.driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
            continue;
        sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.data());
        if (!connection)
            continue;
        // Index 0 is "main", 1 is "temp", and attached schemas follow; a null name ends the loop.
        // Databases without a file, such as in-memory ones, give an empty name and are skipped.
        for (int i = 0; const char *schema = sqlite3_db_name(connection, i); ++i) {
            const char *file = sqlite3_db_filename(connection, schema);
            if (file && *file)
                files << QString::fromUtf8(file);
        }
    }
    return files;
}

} // namespace

Database::Database(const QString &databaseName, QObject *parent)
    : QObject(parent), m_databaseName(databaseName)
{
    // Names are unique regardless of case. The throw precedes registration, so a refused object
    // never enters the list.
    if (find(databaseName))
        throw DatabaseError(
            QStringLiteral("Já existe uma conexão com o nome %1").arg(databaseName));
    registry().append(this);
    files::addProtectedFiles(QStringLiteral("kavlo-sqlite"), openSqliteFiles);
}

Database::~Database()
{
    try {
        close();
    } catch (...) {
        // A destructor must not throw; closing only releases resources.
    }
    registry().removeAll(this);
}

Database *Database::find(const QString &databaseName)
{
    for (Database *db : registry()) {
        if (db->m_databaseName.compare(databaseName, Qt::CaseInsensitive) == 0)
            return db;
    }
    return nullptr;
}

void Database::setParams(const QStringList &lines)
{
    // During an own login the change is accepted, but open reads the location and login only at
    // the next connection.
    if (m_state == State::AdoptedHandle)
        throw DatabaseError(QStringLiteral(
            "Não é possível alterar os parâmetros de uma conexão que usa o handle do aplicativo"));
    m_params = lines;
}

void Database::setParamsText(const QString &text)
{
    // "\r\n" comes first so that it counts as one break. "A=1\r\nB=2\r\n" gives two lines: the
    // empty tail is removed, while blank lines in the middle stay.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    setParams(lines);
}

// The first matching line wins and only its first "=" separates, so "PASSWORD=a=b" gives "a=b". A
// missing name and an empty value look alike here; hasParam tells them apart.
QString Database::param(const QString &name) const
{
    for (const QString &line : m_params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? line : line.left(eq);
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : line.mid(eq + 1);
    }
    return {};
}

bool Database::hasParam(const QString &name) const
{
    for (const QString &line : m_params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if ((eq < 0 ? line : line.left(eq)).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Checks and preparation come before close, so a handover refused there leaves the present
// connection in use. The after-connect callback is not run for an adopted connection.
void Database::adoptHandle(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        throw DatabaseError(
            QStringLiteral("A conexão \"%1\" do aplicativo não existe").arg(connectionName));
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen())
        throw DatabaseError(
            QStringLiteral("A conexão \"%1\" do aplicativo não está aberta").arg(connectionName));
    const Dialect dialect = detectDialect(db);
    // The host opened it before the module could prepare it.
    addUnicodeCase(db);
    close();
    m_connectionName = connectionName;
    m_dialect = dialect;
    m_state = State::AdoptedHandle;
}

void Database::releaseHandle()
{
    if (m_state != State::AdoptedHandle)
        return;
    closeQueries();
    // The host owns the connection: it is only forgotten here, never closed.
    m_connectionName.clear();
    m_state = State::NoHandle;
}

void Database::open()
{
    if (m_state != State::NoHandle)
        return;
    ConnectionLocation target = ConnectionLocation::parse(param(QStringLiteral("SERVER NAME")));
    // A "USER NAME" line replaces the location's user even when its value is empty; without the
    // line, the location's user stands.
    if (hasParam(QStringLiteral("USER NAME")))
        target.user = param(QStringLiteral("USER NAME"));
    target.password = param(QStringLiteral("PASSWORD"));
    // The random part keeps this login from colliding with the host's connection names.
    const QString name =
        QStringLiteral("kavlo-own-login-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        // The block ends this copy before the callback runs, so closeOwnLogin can remove the name
        // if the callback fails.
        QSqlDatabase db = openConnection(target, name);
        try {
            m_dialect = detectDialect(db);
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
    }
    m_connectionName = name;
    // Set before the callback, which can then call connection without entering open again.
    m_state = State::OwnLogin;
    if (m_afterConnect) {
        try {
            m_afterConnect(*this);
        } catch (...) {
            // Back to NoHandle, so the next use attempts a fresh login.
            closeOwnLogin();
            throw;
        }
    }
}

void Database::close()
{
    closeQueries();
    if (m_state == State::OwnLogin)
        closeOwnLogin();
    else
        releaseHandle();
}

void Database::closeOwnLogin()
{
    closeQueries();
    // Copied because the member is cleared before the name is needed for removal.
    const QString name = m_connectionName;
    m_connectionName.clear();
    m_state = State::NoHandle;
    {
        // The block destroys this copy before removeDatabase, which needs the connection to be out
        // of use.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QSqlDatabase Database::connection()
{
    if (m_state == State::NoHandle)
        open();
    // false avoids reopening: a connection the host has closed is reported, not revived.
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen())
        throw DatabaseError(QStringLiteral("A conexão \"%1\" foi fechada").arg(m_connectionName));
    return db;
}

Dialect Database::dialect()
{
    if (m_state == State::NoHandle)
        open();
    return m_dialect;
}

Dialect Database::detectDialect(const QSqlDatabase &db) const
{
    // A "DIALECT" parameter overrides what the driver's name suggests.
    if (hasParam(QStringLiteral("DIALECT")))
        return dialectFromName(param(QStringLiteral("DIALECT")));
    return dialectForDriver(db.driverName());
}

void Database::attach(Query *query)
{
    m_queries.append(query);
}

void Database::detach(Query *query)
{
    m_queries.removeAll(query);
}

void Database::closeQueries()
{
    // Iterates over a copy, so a query that detaches while closing does not disturb the loop;
    // QPointer turns null for one destroyed meanwhile.
    const auto queries = m_queries;
    for (const QPointer<Query> &query : queries) {
        if (query)
            query->close();
    }
}

} // namespace kavlo::db
