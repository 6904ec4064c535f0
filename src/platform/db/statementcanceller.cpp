/*
 * Stops a running statement through the native handle under Qt's driver, on request or once a time
 * limit passes. StatementCanceller takes the handle when built and sends each request to SQLite or
 * to libpq. StatementTimeLimit owns such a canceller and watches the clock either from SQLite's
 * progress handler or from its own thread, which first cancels repeatedly and then abandons the
 * connection. The mutex guards the stop and expired flags shared with that thread, and the
 * destructor ends the watch before the canceller goes.
 */
#include "platform/db/statementcanceller.h"

#include "platform/db/database.h"
#include "platform/db/libpqinprocess.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>
#include <sys/socket.h>

namespace kavlo::db {

// At most one of sqlite and pg is set. Both are borrowed from the driver, so the connection must
// outlive this object; only pgCancel is owned and freed here.
struct StatementCanceller::Native
{
    sqlite3 *sqlite = nullptr;
    PGconn *pg = nullptr;
    PGcancel *pgCancel = nullptr;
    int socket = -1;
};

StatementCanceller::StatementCanceller(Database &database) : m_native(std::make_unique<Native>())
{
    // Logs in first when the Database has no handle yet, as its first statement would.
    const QSqlDatabase db = database.connection();
    if (!db.isOpen())
        return;
    const QVariant handle = db.driver()->handle();
    const char *type = handle.typeName();
    if (qstrcmp(type, "sqlite3*") == 0) {
        // data() points at the pointer stored in the variant, hence the extra dereference.
        m_native->sqlite = *static_cast<sqlite3 *const *>(handle.data());
    } else if (qstrcmp(type, "PGconn*") == 0 || qstrcmp(type, "pg_conn*") == 0) {
        m_native->pg = *static_cast<PGconn *const *>(handle.data());
        const LibPq &pq = LibPq::inProcess();
        if (m_native->pg && pq.canCancel()) {
            m_native->pgCancel = pq.getCancel(m_native->pg);
            m_native->socket = pq.socket(m_native->pg);
        }
    }
}

StatementCanceller::~StatementCanceller()
{
    if (m_native->pgCancel)
        LibPq::inProcess().freeCancel(m_native->pgCancel);
}

bool StatementCanceller::cancellable() const
{
    return m_native->sqlite || m_native->pgCancel;
}

bool StatementCanceller::cancel()
{
    if (m_native->sqlite) {
        // Interrupting reports no outcome, so true means the request was made, not that a
        // statement stopped.
        sqlite3_interrupt(m_native->sqlite);
        return true;
    }
    if (m_native->pgCancel) {
        // PQcancel is meant for other threads and signal handlers; it opens its own connection.
        char error[256];
        return LibPq::inProcess().cancel(m_native->pgCancel, error, sizeof error) == 1;
    }
    return false;
}

void StatementCanceller::abandon()
{
    // shutdown, not close: the descriptor stays libpq's, so no other file can take its number.
    if (m_native->socket >= 0)
        ::shutdown(m_native->socket, SHUT_RDWR);
}

StatementTimeLimit::StatementTimeLimit(Database &database, std::chrono::milliseconds limit,
                                       std::chrono::milliseconds grace, Watch how)
    : m_canceller(database), m_limit(limit), m_grace(grace),
      m_deadline(std::chrono::steady_clock::now() + limit)
{
    // With no limit there is neither handler nor thread, and expired() stays false.
    if (m_limit.count() <= 0)
        return;
    if (sqlite3 *sqlite = m_canceller.m_native->sqlite; sqlite && how == Watch::OwnConnection) {
        // A watching thread would turn the whole process's allocator and SQLite's mutexes to
        // their slower multi-threaded paths for the run.
        sqlite3_progress_handler(sqlite, 1000, &StatementTimeLimit::checkDeadline, this);
        m_handler = true;
        return;
    }
    m_thread = std::thread([this] { watch(); });
}

// Called by SQLite on the statement's own thread; a nonzero result interrupts the statement. The
// deadline is fixed at construction and needs no lock.
int StatementTimeLimit::checkDeadline(void *self)
{
    auto *limit = static_cast<StatementTimeLimit *>(self);
    if (std::chrono::steady_clock::now() < limit->m_deadline)
        return 0;
    std::lock_guard lock(limit->m_mutex);
    limit->m_expired = true;
    return 1; // every statement after the deadline is stopped too
}

StatementTimeLimit::~StatementTimeLimit()
{
    // Removed first, or SQLite would keep calling back into a destroyed object.
    if (m_handler)
        sqlite3_progress_handler(m_canceller.m_native->sqlite, 0, nullptr, nullptr);
    {
        // Set under the mutex so that watch() cannot miss the wake-up between testing the flag and
        // going to sleep.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool StatementTimeLimit::expired() const
{
    std::lock_guard lock(m_mutex);
    return m_expired;
}

QString StatementTimeLimit::message() const
{
    return timeLimitMessage(m_limit);
}

// With a limit of 5 s and a grace of 2 s, cancels go out from 5 s on, about every 200 ms, and from
// 7 s the socket is shut down instead.
void StatementTimeLimit::watch()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + m_limit;
    std::unique_lock lock(m_mutex);
    if (m_wake.wait_until(lock, deadline, [this] { return m_stop; }))
        return;
    m_expired = true;
    const Clock::time_point giveUp = deadline + m_grace;
    while (!m_stop) {
        // A cancel may wait on the network, and expired() must not block behind it.
        lock.unlock();
        if (Clock::now() >= giveUp)
            m_canceller.abandon();
        else
            m_canceller.cancel();
        lock.lock();
        m_wake.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_stop; });
    }
}

QString timeLimitMessage(std::chrono::milliseconds limit)
{
    // The cast drops fractions: 2500 ms is reported as 2 s.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    return QStringLiteral("Tempo limite de %1 s esgotado (--tempo-limite): a consulta ao banco foi "
                          "cancelada.")
        .arg(seconds);
}

} // namespace kavlo::db
