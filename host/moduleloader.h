#pragma once

#include "module/kavlo_balanco.h"

#include <QLibrary>
#include <QString>

// The module library and its entry points.
class ModuleLoader
{
public:
    explicit ModuleLoader(const QString &path);

    // Throws std::runtime_error when the library or one of its entry points is missing.
    void load();
    void unload();

    KavloDBSyncFunction dbSync = nullptr;
    KavloReportFunction report = nullptr;
    KavloLibExitFunction libExit = nullptr;
    KavloPdfFunction pdf = nullptr;
    KavloExportFunction exportFiles = nullptr;
    // Optional: a module older than the time limit lacks it.
    KavloExportLimiteFunction exportLimite = nullptr;

private:
    QLibrary m_library;
};
