/*
 * Brackets a group of writes: the constructor opens it, commit() closes it, and the destructor
 * undoes it when commit() did not succeed. The dialect, and on PostgreSQL the state libpq reports,
 * choose between a BEGIN, a savepoint and no statement at all. The open flag carries that outcome
 * to the closing steps, which do nothing when nothing was opened.
 */
#include "platform/db/writetransaction.h"

#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/libpqinprocess.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <optional>

namespace kavlo::db {

namespace {

// One name serves nested objects too: PostgreSQL and SQLite resolve a repeated name to the newest
// savepoint, so the inner object must end before the outer one.
const QString SavepointName = QStringLiteral("kavlo_escrita");

// Whether a PostgreSQL connection is inside a transaction block; nothing when it cannot tell.
std::optional<bool> postgresInTransaction(const QSqlDatabase &connection)
{
    const QVariant handle = connection.driver()->handle();
    const char *type = handle.typeName();
    if (qstrcmp(type, "PGconn*") != 0 && qstrcmp(type, "pg_conn*") != 0)
        return std::nullopt;
    const LibPq &pq = LibPq::inProcess();
    PGconn *pg = *static_cast<PGconn *const *>(handle.constData());
    if (!pg || !pq.transactionStatus)
        return std::nullopt;
    switch (pq.transactionStatus(pg)) {
    case PQTRANS_IDLE:
        return false;
    case PQTRANS_INTRANS:
    // A failed block is still a block. SAVEPOINT is refused there, so the constructor throws
    // instead of writing.
    case PQTRANS_INERROR:
        return true;
    default:
        return std::nullopt;
    }
}

} // namespace

WriteTransaction::WriteTransaction(Database &database) : m_connection(database.connection())
{
    switch (database.dialect()) {
    case Dialect::Sqlite:
        // Outside a transaction SQLite's savepoint begins one, and its release commits.
        m_kind = Kind::Savepoint;
        break;
    case Dialect::PostgreSql:
        // Without an answer the kind stays None: no statement is sent, and the writes follow the
        // connection's own mode.
        if (const std::optional<bool> inside = postgresInTransaction(m_connection))
            m_kind = *inside ? Kind::Savepoint : Kind::Transaction;
        break;
    case Dialect::Oracle:
        break;
    }
    switch (m_kind) {
    case Kind::None:
        return;
    case Kind::Transaction:
        exec(QStringLiteral("BEGIN"));
        break;
    case Kind::Savepoint:
        exec(QStringLiteral("SAVEPOINT ") + SavepointName);
        break;
    }
    // Set only once the opening statement has succeeded; if it throws, the constructor fails and
    // no destructor runs.
    m_open = true;
}

WriteTransaction::~WriteTransaction()
{
    if (!m_open)
        return;
    // Best effort: a connection the failure broke has no transaction left to undo.
    QSqlQuery query(m_connection);
    if (m_kind == Kind::Transaction) {
        query.exec(QStringLiteral("ROLLBACK"));
    } else {
        // Rolling back to a savepoint undoes the writes but keeps the savepoint. The release
        // removes it and, on SQLite, ends the transaction it may have begun.
        query.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + SavepointName);
        query.exec(QStringLiteral("RELEASE SAVEPOINT ") + SavepointName);
    }
}

void WriteTransaction::commit()
{
    if (!m_open)
        return;
    exec(m_kind == Kind::Transaction ? QStringLiteral("COMMIT")
                                     : QStringLiteral("RELEASE SAVEPOINT ") + SavepointName);
    // Not reached when exec() throws, so the destructor still rolls back after a failed commit.
    m_open = false;
}

void WriteTransaction::exec(const QString &statement)
{
    QSqlQuery query(m_connection);
    if (!query.exec(statement))
        throw DatabaseError(query.lastError().text());
}

} // namespace kavlo::db
