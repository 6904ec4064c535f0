/*
 * Manages one named Qt database connection for the host and writes session state through it. The
 * connection must be opened first: setting the company and writing rows each wrap it in a
 * short-lived Database that adopts it by name. A separate function returns the location of a demo
 * database, running an external tool when its main file is missing.
 */
#include "host/hostsession.h"

#include "platform/db/connectionlocation.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/query.h"
#include "platform/db/statementcatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>

using kavlo::db::DatabaseError;

void HostSession::open(const QString &location, const QString &user)
{
    kavlo::db::ConnectionLocation target = kavlo::db::ConnectionLocation::parse(location);
    // An empty user leaves the one parsed from the location in place.
    if (!user.isEmpty())
        target.user = user;
    // Tests for set, not for non-empty: a variable set to nothing still replaces the location's
    // password.
    if (qEnvironmentVariableIsSet("KAVLO_HOST_PASSWORD"))
        target.password = qEnvironmentVariable("KAVLO_HOST_PASSWORD");
    kavlo::db::openConnection(target, connectionName());
}

void HostSession::close()
{
    // Makes closing twice, or before any open, do nothing.
    if (!QSqlDatabase::contains(connectionName()))
        return;
    // The false stops Qt from reopening the connection just to close it. The temporary handle dies
    // with this statement, since removeDatabase expects none still in use.
    QSqlDatabase::database(connectionName(), false).close();
    QSqlDatabase::removeDatabase(connectionName());
}

void HostSession::setCompany(int company)
{
    kavlo::db::Database database(QStringLiteral("Host_Base"));
    database.adoptHandle(connectionName());
    kavlo::db::Query set(&database);
    set.setStatement(QString::fromLatin1(kavlo::db::statements::SetEmpresa));
    set.setFloat(QStringLiteral("empresa"), company);
    set.execSql();
}

void HostSession::writeSessionRows(const QList<SessionRow> &rows)
{
    kavlo::db::Database database(QStringLiteral("Host_Base"));
    database.adoptHandle(connectionName());
    kavlo::db::Query insert(&database);
    insert.setSql(
        QStringList{QStringLiteral("insert into kavlo.kavlo_session (name, c_value, n_value)"),
                    QStringLiteral("values (:name, :c_value, :n_value)")});
    int order = 0;
    for (const SessionRow &row : rows) {
        // Checked row by row in any letter case, before binding; rows ahead of a refused one have
        // already been executed.
        if (row.name.compare(QStringLiteral("PASSWORD"), Qt::CaseInsensitive) == 0)
            throw DatabaseError(QStringLiteral("O aplicativo não grava senhas em tabelas."));
        insert.setString(QStringLiteral("name"), QStringLiteral("*BDE*") + row.name);
        insert.setString(QStringLiteral("c_value"), row.value);
        // Numbering restarts at 1 on each call and follows the list order.
        insert.setInteger(QStringLiteral("n_value"), ++order);
        insert.execSql();
    }
}

QString ensureDemoDatabase(const QString &directory, const QString &binDirectory)
{
    const QString location = QStringLiteral("sqlite:") + QDir(directory).absolutePath();
    // Only the presence of main.db is tested; an existing one is never recreated.
    if (QFileInfo::exists(QDir(directory).filePath(QStringLiteral("main.db"))))
        return location;
    const QString tool = QDir(binDirectory).filePath(QStringLiteral("kavlo-suite"));
    QProcess suite;
    suite.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    suite.start(tool, {QStringLiteral("create"), QStringLiteral("--sqlite"),
                       QDir(directory).absolutePath(), QStringLiteral("--demo")});
    // Waits without a time limit; a tool that cannot start also returns false here. UnknownError
    // is QProcess's value when it recorded no error, so the message then gives the exit code,
    // otherwise Qt's error text.
    if (!suite.waitForFinished(-1) || suite.exitStatus() != QProcess::NormalExit ||
        suite.exitCode() != 0)
        throw DatabaseError(
            QStringLiteral("Não foi possível criar o banco de demonstração com %1 (%2)")
                .arg(tool, suite.error() == QProcess::UnknownError
                               ? QStringLiteral("saída %1").arg(suite.exitCode())
                               : suite.errorString()));
    return location;
}
