#pragma once

#include <QString>

namespace kavlo::module {

// What the installation supplies for a login of the module's own: the database location,
// the user and password, and the password of the database role KAVLO_USER.
// Read from the environment (KAVLO_MODULE_SERVER, KAVLO_MODULE_USER, KAVLO_MODULE_PASSWORD,
// KAVLO_ROLE_PASSWORD) or, for what the environment does not give, from a settings file that
// only its owner may read or write: KAVLO_SETTINGS_FILE, or kavlo/modulo.ini in the user's
// configuration folder, with the keys server, user, password and role_password of [login].
struct InstallationSettings
{
    QString serverName;
    QString userName;
    QString password;
    QString rolePassword;

    // Throws std::runtime_error naming the file (never its contents) when a settings file
    // exists but others may read or change it, or it cannot be read.
    static InstallationSettings load();
    static InstallationSettings fromFile(const QString &path);
    static QString settingsFile();

    // Upper-case letters and digits, as the role's password is made.
    static bool isValidRolePassword(const QString &password);
};

} // namespace kavlo::module
