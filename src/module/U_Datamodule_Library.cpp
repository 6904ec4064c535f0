/*
 * Holds the module's language dispatcher, localizer and database, and prepares each new database
 * session. The constructor stores the connection parameters and hooks Database1AfterConnect() to
 * the database; that method activates the role, sets the NLS parameters and selects the company,
 * in this order. The starting company comes from the parameter list through defaultCompany(), and
 * SetEmpresa() changes it later on the same database.
 */
#include "module/U_Datamodule_Library.h"

#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/formatsettings.h"
#include "platform/db/query.h"
#include "platform/db/statementcatalogue.h"
#include "platform/i18n/languagedispatcher.h"
#include "platform/i18n/localizer.h"
#include "platform/i18n/qttexts.h"

using kavlo::db::Database;
using kavlo::db::DatabaseError;
using kavlo::db::Dialect;
using kavlo::db::Query;
using kavlo::module::InstallationSettings;
namespace statements = kavlo::db::statements;

TDataModule_Library::TDataModule_Library(const InstallationSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main = new kavlo::i18n::LanguageDispatcher(this);
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    siLangDispatcher_Main->makeMain();
    // Owned by the dispatcher through its parent, so no pointer is kept.
    new kavlo::i18n::QtTexts(siLangDispatcher_Main);

    Database1 = new Database(QStringLiteral("Data_Base"), this);
    Database1->setObjectName(QStringLiteral("Database1"));
    Database1->setParams(storedParams(settings));
    // Set while nothing is connected yet, so the very first connection also goes through the role
    // and company steps.
    Database1->setAfterConnect([this](Database &sender) { Database1AfterConnect(sender); });

    cxLocalizer = new kavlo::i18n::Localizer(this);
    cxLocalizer->setObjectName(QStringLiteral("cxLocalizer"));
    cxLocalizer->makeMain();
}

// Left to QObject, the database would be deleted as a child only after m_settings is gone,
// although the connect hook uses that member through this object.
TDataModule_Library::~TDataModule_Library()
{
    // The connection goes first: releasing an adopted handle leaves the host's connection
    // open, closing a login of our own ends it.
    delete Database1;
    Database1 = nullptr;
}

QStringList TDataModule_Library::storedParams(const InstallationSettings &settings)
{
    QStringList params{QStringLiteral("SERVER NAME=") + settings.serverName,
                       QStringLiteral("NET PROTOCOL=TNS"),
                       QStringLiteral("OPEN MODE=READ/WRITE"),
                       QStringLiteral("SCHEMA CACHE SIZE=8"),
                       QStringLiteral("LANGDRIVER=BLLT1PT0"),
                       QStringLiteral("SQLQRYMODE=SERVER"),
                       QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
                       QStringLiteral("SCHEMA CACHE TIME=-1"),
                       QStringLiteral("MAX ROWS=-1"),
                       QStringLiteral("BATCH COUNT=200"),
                       QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
                       QStringLiteral("SCHEMA CACHE DIR="),
                       QStringLiteral("ENABLE BCD=FALSE"),
                       QStringLiteral("ENABLE INTEGERS=FALSE"),
                       QStringLiteral("LIST SYNONYMS=NONE"),
                       QStringLiteral("ROWSET SIZE=20"),
                       QStringLiteral("BLOBS TO CACHE=6144"),
                       QStringLiteral("BLOB SIZE=8192")};
    // Without them the database client's own settings (libpq's environment) decide.
    if (!settings.userName.isEmpty())
        params << QStringLiteral("USER NAME=") + settings.userName;
    if (!settings.password.isEmpty())
        params << QStringLiteral("PASSWORD=") + settings.password;
    // Read back by defaultCompany(). Once DBSync() has replaced the parameters with the host's,
    // the host's own entry decides, if it has one.
    params << QStringLiteral("DEFAULT COMPANY=1");
    return params;
}

// Gives the parameter list in a form fit for display, with the password's value masked.
QStringList TDataModule_Library::databaseParams() const
{
    QStringList shown;
    for (const QString &line : Database1->params()) {
        // Only the part before the first equals sign is compared, without regard to case:
        // "password=a=b" is shown as "PASSWORD=***".
        if (line.section(QLatin1Char('='), 0, 0)
                .compare(QStringLiteral("PASSWORD"), Qt::CaseInsensitive) == 0)
            shown << QStringLiteral("PASSWORD=***");
        else
            shown << line;
    }
    return shown;
}

void TDataModule_Library::DataModuleCreate(const QString &hostDirectory)
{
    // Without a loaded translation file the localizer is left as it was, neither given a language
    // nor activated.
    if (!cxLocalizer->loadFrom(hostDirectory))
        return;
    cxLocalizer->selectLanguage(1);
    cxLocalizer->setActive(true);
}

// Falls back to company 1 in two cases: the parameter is absent, or its text is not a number under
// the module's format settings.
double TDataModule_Library::defaultCompany() const
{
    if (!Database1->hasParam(QStringLiteral("DEFAULT COMPANY")))
        return 1;
    return kavlo::db::FormatSettings::module()
        .textToFloat(Database1->param(QStringLiteral("DEFAULT COMPANY")))
        .value_or(1);
}

// Activates the database role for the session just opened. An Oracle connection needs the role
// password from the settings; the other dialects run the catalogue statement as it stands.
void TDataModule_Library::setRole(Database &sender)
{
    const QString &password = m_settings.rolePassword;
    // The form is checked because the password becomes part of the statement's text on Oracle and
    // is not bound as a parameter. An empty one passes here, since only the Oracle branch requires
    // it.
    if (!password.isEmpty() && !InstallationSettings::isValidRolePassword(password))
        throw DatabaseError(QStringLiteral(
            "A senha do papel KAVLO_USER na configuração da instalação é inválida: use só "
            "letras maiúsculas e dígitos."));
    Query query(&sender);
    if (sender.dialect() == Dialect::Oracle) {
        if (password.isEmpty())
            throw DatabaseError(QStringLiteral(
                "A configuração da instalação não informa a senha do papel KAVLO_USER."));
        query.setSql(kavlo::db::catalogueStatement(statements::SetRole).oracleText() + password);
    } else {
        // The other databases grant the role to the login itself; no password travels.
        query.setStatement(statements::SetRole);
    }
    try {
        query.execSql();
    } catch (const DatabaseError &e) {
        // The statement holds the password: neither it nor the statement may reach a message.
        QString reason = e.message();
        // The emptiness test matters: replacing an empty string in a QString would insert the
        // asterisks between all characters of the message.
        if (!password.isEmpty())
            reason.replace(password, QStringLiteral("***"));
        throw DatabaseError(
            QStringLiteral("Não foi possível ativar o papel KAVLO_USER do banco de dados: %1")
                .arg(reason));
    }
}

void TDataModule_Library::Database1AfterConnect(Database &sender)
{
    // If the role cannot be activated this throws, and neither the NLS parameters nor the company
    // are set.
    setRole(sender);
    Query query(&sender);
    query.setStatement(statements::SetNlsParameters);
    query.execSql();
    query.setStatement(statements::SetEmpresa);
    query.setFloat(QStringLiteral("empresa"), defaultCompany());
    query.execSql();
}

// Changes the company for the current session only; the parameters stay as they are, so a new
// connection starts again with defaultCompany().
void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    Query query(Database1);
    query.setStatement(statements::SetEmpresa);
    query.setFloat(QStringLiteral("empresa"), codigo_empresa);
    query.execSql();
}
