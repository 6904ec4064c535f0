#pragma once

#include <QList>
#include <QString>

// One session parameter row the host hands to the module through kavlo.kavlo_session.
struct SessionRow
{
    QString name; // without the "*BDE*" prefix
    QString value;
};

// The host's side of the handover: its open connection to the suite and the rows it writes.
class HostSession
{
public:
    static constexpr char ConnectionName[] = "kavlo-host";

    // Opens the suite at `location` as `user` (password from KAVLO_HOST_PASSWORD or the
    // database client's own settings). Throws kavlo::db::DatabaseError.
    void open(const QString &location, const QString &user);
    void close();
    QString connectionName() const { return QString::fromLatin1(ConnectionName); }

    // Makes `company` the session's current company, as the ERP does after its login.
    void setCompany(int company);
    // Writes the rows, numbered in order; never a password.
    void writeSessionRows(const QList<SessionRow> &rows);
};

// The sqlite: location of the demo database, created with kavlo-suite when it is missing.
QString ensureDemoDatabase(const QString &directory, const QString &binDirectory);
