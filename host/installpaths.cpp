/*
 * Derives the host's paths from the executable's folder. Both default-path functions ask the same
 * question, whether the module file lies beside the binaries, so the module and the demo database
 * follow the same layout.
 */
#include "host/installpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString &moduleFileName()
{
    static const QString name = QStringLiteral("libkavlo_balanco.so");
    return name;
}

bool moduleBeside(const QString &binDirectory)
{
    return QFileInfo::exists(QDir(binDirectory).filePath(moduleFileName()));
}

} // namespace

QString hostBinDirectory(const char *argv0)
{
    QString program = QFile::decodeName(argv0);
    if (!program.contains(u'/')) {
        // If the search finds nothing, the bare name stays and is taken relative to the current
        // directory.
        const QString found = QStandardPaths::findExecutable(program);
        if (!found.isEmpty())
            program = found;
    }
    // canonicalPath() resolves links and gives an empty string when the folder does not exist.
    return QFileInfo(program).absoluteDir().canonicalPath();
}

QString defaultModulePath(const QString &binDirectory)
{
    const QDir bin(binDirectory);
    if (moduleBeside(binDirectory))
        return bin.filePath(moduleFileName());
    // Relative, so the installed tree works under any prefix (CMake computes it).
    return QDir::cleanPath(bin.filePath(QStringLiteral(KAVLO_MODULE_DIR_FROM_BIN)) + u'/' +
                           moduleFileName());
}

QString defaultDemoDirectory(const QString &binDirectory)
{
    if (moduleBeside(binDirectory))
        return QDir(binDirectory).filePath(QStringLiteral("../demo"));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("demo"));
}
