#include "platform/db/statementthread.h"

#include "platform/db/database.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QThread>

namespace kavlo::db {

namespace {

// QThread::create would do, but its std::async state exports libstdc++'s type information
// from the module.
class WorkThread : public QThread
{
public:
    explicit WorkThread(std::function<void()> body) : m_body(std::move(body)) {}

protected:
    void run() override { m_body(); }

private:
    std::function<void()> m_body;
};

} // namespace

StatementThread::StatementThread(Database &database, std::function<void()> work, QObject *parent)
    : QObject(parent)
{
    // Logs in here, on the caller's thread, when the Database holds no handle yet.
    m_driver = database.connection().driver();
    QSqlDriver *driver = m_driver;
    QThread *home = QThread::currentThread();
    m_thread = new WorkThread([this, driver, home, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            m_failure = std::current_exception();
        }
        // Only the owning thread may hand an object on.
        driver->moveToThread(home);
    });
    m_thread->setParent(this);
    connect(m_thread, &QThread::finished, this, &StatementThread::finished, Qt::QueuedConnection);
}

StatementThread::~StatementThread()
{
    m_thread->wait();
}

void StatementThread::start()
{
    m_driver->moveToThread(m_thread);
    m_thread->start();
}

bool StatementThread::isFinished() const
{
    return m_thread->isFinished();
}

void StatementThread::rethrow() const
{
    if (m_failure)
        std::rethrow_exception(m_failure);
}

} // namespace kavlo::db
