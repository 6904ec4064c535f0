#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace kavlo::db {

class Database;

// Cancels the statement running on a Database's connection from any thread: a cancel request
// to a PostgreSQL server, sqlite3_interrupt on SQLite. Bound to the connection of the Database
// when it is made (logging in if it has none yet); cancelling when nothing runs does nothing. A
// "Cancelar" button and a time limit share it.
class StatementCanceller
{
public:
    explicit StatementCanceller(Database &database);
    ~StatementCanceller();
    StatementCanceller(const StatementCanceller &) = delete;
    StatementCanceller &operator=(const StatementCanceller &) = delete;

    // Thread-safe. False when the connection cannot be cancelled (no handle, another driver).
    bool cancel();
    // Thread-safe. A server that takes no cancel (a stopped backend) never answers: the
    // connection's socket is shut down so the waiting statement fails. The connection is lost.
    void abandon();
    bool cancellable() const;

private:
    friend class StatementTimeLimit;
    struct Native;
    std::unique_ptr<Native> m_native;
};

// Cancels the running statement once `limit` has passed, and again every moment after until
// it is destroyed (so a statement started just after the first cancel is cancelled too); if the
// statement still runs `grace` after the limit, abandons the connection. A zero limit is none.
class StatementTimeLimit
{
public:
    // How the limit watches. A thread of its own works on every connection. On SQLite the
    // connection's progress handler does it on the statement's thread, which keeps a
    // single-threaded tool single-threaded; but a connection has one such handler, so only a
    // connection the caller owns may lend it (never a host's).
    enum class Watch { Thread, OwnConnection };

    StatementTimeLimit(Database &database, std::chrono::milliseconds limit,
                       std::chrono::milliseconds grace = std::chrono::seconds(2),
                       Watch how = Watch::Thread);
    ~StatementTimeLimit();
    StatementTimeLimit(const StatementTimeLimit &) = delete;
    StatementTimeLimit &operator=(const StatementTimeLimit &) = delete;

    bool expired() const;
    // The Portuguese message for a run this limit stopped.
    QString message() const;

private:
    void watch();
    static int checkDeadline(void *self);

    StatementCanceller m_canceller;
    std::chrono::milliseconds m_limit;
    std::chrono::milliseconds m_grace;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_expired = false;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_handler = false;
    std::thread m_thread;
};

// The error a run stopped by its time limit throws.
QString timeLimitMessage(std::chrono::milliseconds limit);

} // namespace kavlo::db
