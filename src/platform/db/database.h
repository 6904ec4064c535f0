#pragma once

#include "platform/db/dialect.h"

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>

namespace kavlo::db {

class Query;

// The module's one connection, found by its database name without regard to case.
// It either holds no handle, is logged in by itself from its parameter list, or has adopted
// an open connection of the host (by the name the host registered it under in Qt SQL).
class Database : public QObject
{
    Q_OBJECT

public:
    enum class State { NoHandle, OwnLogin, AdoptedHandle };
    using AfterConnect = std::function<void(Database &)>;

    explicit Database(const QString &databaseName, QObject *parent = nullptr);
    ~Database() override;

    static Database *find(const QString &databaseName);

    QString databaseName() const { return m_databaseName; }
    State state() const { return m_state; }
    bool isConnected() const { return m_state != State::NoHandle; }

    // "NAME=value" lines. Refused while a handle is adopted, as the original engine did.
    QStringList params() const { return m_params; }
    void setParams(const QStringList &lines);
    void setParamsText(const QString &text); // split at line breaks
    // The value of the first line whose name equals `name` without regard to case.
    QString param(const QString &name) const;
    bool hasParam(const QString &name) const;

    // Runs after every login of the connection's own, never on adoption.
    void setAfterConnect(AfterConnect handler) { m_afterConnect = std::move(handler); }

    void adoptHandle(const QString &connectionName);
    void releaseHandle();
    // Logs in by itself from the parameter list ("SERVER NAME", "USER NAME", "PASSWORD").
    void open();
    // Closes every query attached, then the own login or the adopted handle.
    void close();

    // The connection to run statements on; logs in by itself when it holds no handle.
    QSqlDatabase connection();
    Dialect dialect();

private:
    friend class Query;
    void attach(Query *query);
    void detach(Query *query);
    void closeQueries();
    void closeOwnLogin();
    Dialect detectDialect(const QSqlDatabase &db) const;

    QString m_databaseName;
    QStringList m_params;
    State m_state = State::NoHandle;
    QString m_connectionName;
    Dialect m_dialect = Dialect::Oracle;
    AfterConnect m_afterConnect;
    QList<QPointer<Query>> m_queries;
};

} // namespace kavlo::db
