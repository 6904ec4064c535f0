#pragma once

#include "module/InstallationSettings.h"

#include <QObject>
#include <QStringList>

namespace kavlo::db {
class Database;
}
namespace kavlo::i18n {
class LanguageDispatcher;
class Localizer;
} // namespace kavlo::i18n

// The module's non-visual container: the one connection "Data_Base", the language dispatcher
// of the report screens and the localizer of the date edit and grid.
class TDataModule_Library : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList databaseParams READ databaseParams)

public:
    explicit TDataModule_Library(const kavlo::module::InstallationSettings &settings,
                                 QObject *parent = nullptr);
    ~TDataModule_Library() override;

    // Reads the translation file beside the host's executable, if there is one.
    void DataModuleCreate(const QString &hostDirectory);
    // Prepares a session the connection opened by itself: role, national-language settings,
    // current company.
    void Database1AfterConnect(kavlo::db::Database &sender);
    void SetEmpresa(double codigo_empresa);

    // The parameter list the connection starts with, before any handover.
    static QStringList storedParams(const kavlo::module::InstallationSettings &settings);
    // "DEFAULT COMPANY" of the connection's parameters, or 1.
    double defaultCompany() const;
    QStringList databaseParams() const;

    kavlo::db::Database *Database1;
    kavlo::i18n::LanguageDispatcher *siLangDispatcher_Main;
    kavlo::i18n::Localizer *cxLocalizer;

private:
    void setRole(kavlo::db::Database &sender);

    kavlo::module::InstallationSettings m_settings;
};
