/*
 * Turns a location text into driver settings and opens a prepared Qt connection from them. parse
 * chooses the driver by the text's prefix; openConnection then checks the target, registers and
 * opens the connection, attaches the schema files on SQLite and runs the hooks. A failed open, or
 * a DatabaseError during preparation, unregisters the name again. parse quotes a refused location
 * through redactLocation, and openConnection removes the password from the driver's messages.
 */
#include "platform/db/connectionlocation.h"

#include "platform/db/connectionhooks.h"
#include "platform/db/databaseerror.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

namespace kavlo::db {

const QStringList &suiteSchemas()
{
    static const QStringList schemas = {
        QStringLiteral("kavlo"),     QStringLiteral("kavlo_fin"), QStringLiteral("kavlo_fis"),
        QStringLiteral("kavlo_mat"), QStringLiteral("kavlo_ven"), QStringLiteral("kavlo_ger"),
    };
    return schemas;
}

// Masks a URL's password once before decoding and once after. Before, because decoding first would
// turn "ana:x%40y@srv" into "ana:x@y@srv", and the mask would stop at the first "@" and leave "y"
// readable. The result may be decoded text, so it is for display and not for parsing again.
QString redactLocation(const QString &text)
{
    // A braced ODBC value runs to its closing brace; "}}" inside it is an escaped brace.
    static const QRegularExpression entry(
        QStringLiteral(R"((\b(?:PWD|PASSWORD)\s*=\s*)(\{(?:[^}]|\}\})*\}?|[^;&\s]*))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression userInfo(QStringLiteral(R"((://[^/@:\s]*:)([^/@\s]*)@)"));
    QString out = text;
    out.replace(userInfo, QStringLiteral("\\1***@"));
    // Masked as it will be read: "password%3D..." is "password=..." to libpq and to a reader.
    for (int round = 0; round < 4 && out.contains(QLatin1Char('%')); ++round) {
        // Each round undoes one level of encoding: "PWD%253Dabc" becomes "PWD%3Dabc", then
        // "PWD=abc", which the entry pattern below can mask.
        const QString decoded = QUrl::fromPercentEncoding(out.toUtf8());
        if (decoded == out)
            break;
        out = decoded;
    }
    // "PWD={a;b};UID=x" becomes "PWD=***;UID=x": the braces keep the inner ";" from ending the
    // mask early.
    out.replace(entry, QStringLiteral("\\1***"));
    out.replace(userInfo, QStringLiteral("\\1***@"));
    return out;
}

namespace {

// libpq reads these from the URL's query; each value is checked, since QPSQL passes the
// options to libpq as text where a space would start another keyword.
QString checkedPostgresOptions(const QUrl &url)
{
    static const QStringList sslModes = {
        QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
        QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,6}$"));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_.-]{1,63}$"));
    QStringList options;
    // Values are checked in decoded form, so "my%20app" is seen with its space and refused.
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto &[key, value] : items) {
        bool valid = false;
        if (key == u"sslmode")
            valid = sslModes.contains(value);
        else if (key == u"connect_timeout")
            valid = number.match(value).hasMatch();
        else if (key == u"application_name")
            valid = name.match(value).hasMatch();
        else
            throw DatabaseError(
                QStringLiteral("Opção não aceita no endereço PostgreSQL: %1 (aceitas: sslmode, "
                               "connect_timeout, application_name)")
                    .arg(redactLocation(key)));
        // The message names the option but not its value.
        if (!valid)
            throw DatabaseError(
                QStringLiteral("Valor inválido para a opção %1 do endereço PostgreSQL").arg(key));
        options << key + QLatin1Char('=') + value;
    }
    // QPSQL expects ";" between options, as in "sslmode=require;connect_timeout=10". Without a
    // query the result is empty and openConnection sets no options.
    return options.join(QLatin1Char(';'));
}

} // namespace

// Prefixes are matched case-sensitively after trimming. The password field stays empty here; the
// caller fills it before opening.
ConnectionLocation ConnectionLocation::parse(const QString &location)
{
    const QString text = location.trimmed();
    ConnectionLocation target;
    if (text.startsWith(u"sqlite:")) {
        target.driver = QStringLiteral("QSQLITE");
        target.database = text.mid(7);
        if (target.database.startsWith(u"//"))
            target.database = target.database.mid(2);
        if (target.database.isEmpty())
            throw DatabaseError(
                QStringLiteral("Endereço SQLite sem pasta: %1").arg(redactLocation(text)));
        return target;
    }
    if (text.startsWith(u"odbc:")) {
        target.driver = QStringLiteral("QODBC");
        target.database = text.mid(5);
        if (target.database.isEmpty())
            throw DatabaseError(
                QStringLiteral("Endereço ODBC sem fonte de dados: %1").arg(redactLocation(text)));
        return target;
    }
    if (text.startsWith(u"postgresql:") || text.startsWith(u"postgres:")) {
        target.driver = QStringLiteral("QPSQL");
        // The colon is searched for because the two accepted prefixes differ in length.
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        if (text.mid(colon + 1).isEmpty())
            return target; // everything from libpq's environment
        const QUrl url(text, QUrl::StrictMode);
        // "postgresql:banco" is a valid URL whose host would be empty, so the "//" is required
        // separately.
        if (!url.isValid() || !text.mid(colon + 1).startsWith(u"//"))
            throw DatabaseError(
                QStringLiteral("Endereço PostgreSQL inválido: %1").arg(redactLocation(text)));
        if (!url.password().isEmpty())
            throw DatabaseError(QStringLiteral(
                "O endereço PostgreSQL não pode conter senha; use as configurações da instalação "
                "ou o arquivo de senhas do PostgreSQL"));
        target.host = url.host();
        // -1 marks an absent port; openConnection then leaves the driver's default in place.
        target.port = url.port(-1);
        target.user = url.userName();
        // Drops the path's leading slash: "/kavlo" names the database "kavlo".
        target.database = url.path().mid(1);
        target.options = checkedPostgresOptions(url);
        return target;
    }
    throw DatabaseError(
        QStringLiteral("Endereço de banco de dados não reconhecido: %1 (use sqlite:PASTA, "
                       "postgresql://servidor/banco ou odbc:FONTE)")
            .arg(redactLocation(text)));
}

// Password and options are left out. An ODBC text can carry its own "PWD=" entry, so it is masked
// first.
QString ConnectionLocation::displayName() const
{
    if (driver == u"QSQLITE")
        return QStringLiteral("sqlite:") + database;
    if (driver == u"QODBC")
        return QStringLiteral("odbc:") + redactLocation(database);
    QString out = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        out += user + QLatin1Char('@');
    out += host;
    if (port > 0)
        out += QLatin1Char(':') + QString::number(port);
    return out + QLatin1Char('/') + database;
}

namespace {

// The empty check matters: replacing an empty text would insert "***" between all characters of
// the message.
QString scrub(QString message, const QString &secret)
{
    if (!secret.isEmpty())
        message.replace(secret, QStringLiteral("***"));
    return message.trimmed();
}

} // namespace

// Address space is plentiful on 64 bits; a 32-bit process keeps the old quarter gigabyte.
constexpr qint64 sqliteMapSize = sizeof(void *) >= 8 ? qint64(64) << 30 : qint64(256) << 20;

// On a throw, the schemas handled earlier in the loop stay attached; openConnection then drops the
// whole connection, while another caller still has it open.
void prepareSqliteConnection(QSqlDatabase &db, const QString &directory, OpenMode mode)
{
    QSqlQuery query(db);
    for (const QString &schema : suiteSchemas()) {
        const QString file = QDir(directory).filePath(schema + QStringLiteral(".db"));
        if (mode == OpenMode::ExistingOnly && !QFileInfo::exists(file))
            throw DatabaseError(
                QStringLiteral("Banco de dados da suíte incompleto: falta %1").arg(file));
        // The path is bound, so quotes in a folder name need no escaping. ATTACH can create a
        // missing file, which is why ExistingOnly checks for it first.
        query.prepare(QStringLiteral("ATTACH DATABASE ? AS ") + schema);
        query.addBindValue(file);
        if (!query.exec())
            throw DatabaseError(query.lastError().databaseText());
        // The balance sheet revisits titles all over the financial files: with the default
        // 2 MB page cache and read() for every miss, a ten times larger book costs twenty
        // times as much. Mapped pages and a larger cache keep it linear, as long as the map
        // holds the whole file: SQLite maps no more than the file and caps the size itself.
        query.exec(QStringLiteral("PRAGMA %1.cache_size = -65536").arg(schema));
        query.exec(QStringLiteral("PRAGMA %1.mmap_size = %2").arg(schema).arg(sqliteMapSize));
    }
}

// The checks up to addDatabase throw directly, since nothing is registered yet; later failures go
// through fail, which undoes the registration.
QSqlDatabase openConnection(const ConnectionLocation &target, const QString &connectionName,
                            OpenMode mode)
{
    if (!QSqlDatabase::isDriverAvailable(target.driver))
        throw DatabaseError(
            QStringLiteral("Driver %1 do Qt não está instalado").arg(target.driver));
    if (target.driver == u"QSQLITE") {
        const QDir dir(target.database);
        const QString main = dir.filePath(QStringLiteral("main.db"));
        // Tested before looking for main.db: inside a folder that cannot be entered the file would
        // seem absent, and the message would blame the wrong thing.
        const QFileInfo folder(target.database);
        if (folder.isDir() && !(folder.isReadable() && folder.isExecutable()))
            throw DatabaseError(
                QStringLiteral("Sem permissão para ler a pasta %1").arg(target.database));
        // Opening would create a missing main.db, so without this check a mistyped folder would
        // gain an empty database.
        if (mode == OpenMode::ExistingOnly && !QFileInfo::exists(main))
            throw DatabaseError(QStringLiteral("Banco de dados da suíte não encontrado em %1")
                                    .arg(target.database));
        if (mode == OpenMode::CreateIfMissing && !QDir().mkpath(target.database))
            throw DatabaseError(
                QStringLiteral("Não foi possível criar a pasta %1").arg(target.database));
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(target.driver, connectionName);
    if (target.driver == u"QSQLITE") {
        db.setDatabaseName(QDir(target.database).filePath(QStringLiteral("main.db")));
        // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    } else {
        db.setDatabaseName(target.database);
        // Fields left empty are not set, so the driver falls back to its own sources, such as
        // libpq's environment.
        if (!target.host.isEmpty())
            db.setHostName(target.host);
        if (target.port > 0)
            db.setPort(target.port);
        if (!target.user.isEmpty())
            db.setUserName(target.user);
        if (!target.password.isEmpty())
            db.setPassword(target.password);
        if (!target.options.isEmpty())
            db.setConnectOptions(target.options);
    }
    auto fail = [&](const QString &message) -> DatabaseError {
        // Qt wants no QSqlDatabase copy alive when a name is removed, so the local one is replaced
        // first. The error is returned, not thrown, so that each caller's throw stays visible.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return DatabaseError(QStringLiteral("Falha ao conectar em %1: %2")
                                 .arg(target.displayName(), scrub(message, target.password)));
    };
    if (!db.open()) {
        // Copied before fail runs, because fail discards the connection that holds the error.
        const QSqlError error = db.lastError();
        throw fail(error.databaseText().isEmpty() ? error.text() : error.databaseText());
    }
    try {
        if (target.driver == u"QSQLITE")
            prepareSqliteConnection(db, target.database, mode);
        // Hooks come last, so on SQLite they find the suite's schemas already attached.
        runConnectionHooks(db, target);
    } catch (const DatabaseError &e) {
        throw fail(e.message());
    }
    return db;
}

} // namespace kavlo::db
