#pragma once

#include <QObject>

#include <exception>
#include <functional>

class QSqlDriver;
class QThread;

namespace kavlo::db {

class Database;

// Runs database work on a thread of its own, so the caller's event loop goes on (a window stays
// painted and its "Cancelar" answers) while the statement runs. Qt SQL lets only the thread that
// owns a connection's driver use it: the driver belongs to the work's thread while it runs and
// comes back before finished() is emitted. Nothing else may use the connection meanwhile.
class StatementThread : public QObject
{
    Q_OBJECT

public:
    StatementThread(Database &database, std::function<void()> work, QObject *parent = nullptr);
    // Waits for the work: a thread that uses the connection must not outlive this object.
    ~StatementThread() override;

    void start();
    bool isFinished() const;
    // After finished(): throws what the work threw, if anything.
    void rethrow() const;

Q_SIGNALS:
    void finished();

private:
    QSqlDriver *m_driver = nullptr;
    QThread *m_thread = nullptr;
    std::exception_ptr m_failure;
};

} // namespace kavlo::db
