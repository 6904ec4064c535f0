/*
 * Loads the module library and turns its exported names into typed function pointers that the host
 * calls directly. load() has to succeed before any pointer is used, and unload() makes them all
 * null again. One export may be absent without an error, so its pointer needs a test before each
 * call.
 */
#include "host/moduleloader.h"

#include "platform/core/error.h"

#include <QFile>

#include <sys/stat.h>

ModuleLoader::ModuleLoader(const QString &path) : m_library(path) {}

void ModuleLoader::load()
{
    // Only a regular file: opening a FIFO would block for ever, a device or folder means nothing.
    // A link to a regular file is taken, as the dynamic loader takes it.
    const QString path = m_library.fileName();
    struct stat status
    {
    };
    // A path that stat() cannot find passes this test, so that QLibrary searches for it and words
    // the error itself.
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode))
        throw kavlo::Error(
            QStringLiteral("Não foi possível carregar o módulo: \"%1\" não é um arquivo comum")
                .arg(path));
    if (!m_library.load())
        throw kavlo::Error(QStringLiteral("Não foi possível carregar o módulo: ") +
                           m_library.errorString());
    auto resolve = [this](const char *name) {
        QFunctionPointer function = m_library.resolve(name);
        if (!function)
            throw kavlo::Error(QStringLiteral("O módulo %1 não exporta %2")
                                   .arg(m_library.fileName(), QString::fromLatin1(name)));
        return function;
    };
    dbSync = reinterpret_cast<KavloDBSyncFunction>(resolve("DBSync"));
    report = reinterpret_cast<KavloReportFunction>(resolve("Ex_F_RBalancoPatrimonialFinanceiro"));
    libExit = reinterpret_cast<KavloLibExitFunction>(resolve("LibExit"));
    pdf = reinterpret_cast<KavloPdfFunction>(resolve("Ex_PDF_RBalancoPatrimonialFinanceiro"));
    exportFiles =
        reinterpret_cast<KavloExportFunction>(resolve("Ex_Export_RBalancoPatrimonialFinanceiro"));
    // Asks the library directly instead of through resolve(), which throws: a missing symbol just
    // leaves a null pointer.
    exportLimite = reinterpret_cast<KavloExportLimiteFunction>(
        m_library.resolve("Ex_ExportLimite_RBalancoPatrimonialFinanceiro"));
}

void ModuleLoader::unload()
{
    // Cleared first, since the addresses mean nothing once the library is unmapped.
    dbSync = nullptr;
    report = nullptr;
    libExit = nullptr;
    pdf = nullptr;
    exportFiles = nullptr;
    exportLimite = nullptr;
    m_library.unload();
}
