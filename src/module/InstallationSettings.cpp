/*
 * Gathers the login settings from an optional INI file and then from the environment, whose values
 * win. load() takes the path from settingsFile(), lets fromFile() check the file and read its
 * [login] group, and then overwrites single values. A missing file is no error for load(), but a
 * file that exists and fails a check throws through fail().
 */
#include "module/InstallationSettings.h"

#include "platform/core/error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace kavlo::module {

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw Error(message);
}

} // namespace

QString InstallationSettings::settingsFile()
{
    const QString configured = qEnvironmentVariable("KAVLO_SETTINGS_FILE");
    // A variable that is set but empty counts as not given, so the path falls back to the user's
    // configuration folder.
    if (!configured.isEmpty())
        return configured;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("kavlo/modulo.ini"));
}

InstallationSettings InstallationSettings::fromFile(const QString &path)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    const QFileDevice::Permissions open = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther;
    // One shared bit is enough to refuse the file: mode 0640 carries ReadGroup and fails, 0600
    // carries none of the four and passes.
    if (info.permissions() & open)
        fail(QStringLiteral("O arquivo de configuração %1 guarda senhas e pode ser lido ou "
                            "alterado por outros usuários; deixe-o só para o seu dono "
                            "(chmod 600).")
                 .arg(shown));
    if (!info.isReadable())
        fail(QStringLiteral("Não foi possível ler o arquivo de configuração %1.").arg(shown));
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        fail(QStringLiteral("O arquivo de configuração %1 não pôde ser lido.").arg(shown));
    file.beginGroup(QStringLiteral("login"));
    InstallationSettings settings;
    // A key absent from the file gives an empty string, not an error.
    settings.serverName = file.value(QStringLiteral("server")).toString();
    settings.userName = file.value(QStringLiteral("user")).toString();
    settings.password = file.value(QStringLiteral("password")).toString();
    settings.rolePassword = file.value(QStringLiteral("role_password")).toString();
    return settings;
}

InstallationSettings InstallationSettings::load()
{
    InstallationSettings settings;
    const QString path = settingsFile();
    if (QFileInfo::exists(path))
        settings = fromFile(path);
    auto take = [](const char *name, QString &value) {
        // This tests presence, not content: a variable exported as empty replaces the file's value
        // with an empty string.
        if (qEnvironmentVariableIsSet(name))
            value = qEnvironmentVariable(name);
    };
    take("KAVLO_MODULE_SERVER", settings.serverName);
    take("KAVLO_MODULE_USER", settings.userName);
    take("KAVLO_MODULE_PASSWORD", settings.password);
    take("KAVLO_ROLE_PASSWORD", settings.rolePassword);
    return settings;
}

bool InstallationSettings::isValidRolePassword(const QString &password)
{
    // At least one character is required, so an empty password does not match; setRole() tests for
    // emptiness before it calls this.
    static const QRegularExpression form(QStringLiteral("^[A-Z0-9]{1,30}$"));
    return form.match(password).hasMatch();
}

} // namespace kavlo::module
