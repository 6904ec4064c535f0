#pragma once

#include <QSqlDatabase>
#include <QString>

namespace kavlo::db {

class Database;

// Writes that land together or not at all. On a connection already inside a transaction (the
// host's own) it is a savepoint: it never commits or ends what the host began. An ODBC
// (Oracle) connection keeps its own transaction mode, as the suite's routines always did.
class WriteTransaction
{
public:
    explicit WriteTransaction(Database &database);
    // Undoes the writes unless commit() was reached.
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    void commit();

private:
    enum class Kind { None, Transaction, Savepoint };
    void exec(const QString &statement);

    QSqlDatabase m_connection;
    Kind m_kind = Kind::None;
    bool m_open = false;
};

} // namespace kavlo::db
