/*
 * Writes a file so that its name shows complete content only: the target is vetted, a hidden
 * temporary is created in the same folder, the caller's function fills it, and a rename puts it
 * over the target. The temporary has to share the target's folder because rename() works only
 * within one file system. writeBytesAtomically takes the same path with a writer that stores a
 * byte array, while checkWritable runs its checks without creating anything.
 */
#include "platform/export/atomicfile.h"

#include "platform/export/exporterror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace kavlo::exporting {

namespace {

[[noreturn]] void cannotWrite(const QString &fileName, const QString &reason)
{
    throw ExportError(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(fileName, reason));
}

void refuseSpecialTarget(const QString &fileName)
{
    const QFileInfo target(fileName);
    if (fileName.isEmpty())
        throw ExportError(QStringLiteral("Informe o nome do arquivo a gravar."));
    // QFileInfo follows links, so a link is judged by what it points at. A name that does not
    // exist yet passes.
    if (target.exists() && !target.isFile()) {
        throw ExportError(
            QStringLiteral("\"%1\" não é um arquivo comum: o arquivo não é gravado nele")
                .arg(fileName));
    }
}

// What a new file gets by default (0666 less the umask), or what the file it replaces had.
QFile::Permissions permissionsFor(const QString &fileName)
{
    if (QFileInfo::exists(fileName))
        return QFile::permissions(fileName);
    // umask() can only be read by setting it, so the old mask is put back at once. A mask of 022
    // gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFile::Permissions permissions;
    if (mode & S_IRUSR)
        permissions |= QFile::ReadOwner | QFile::ReadUser;
    if (mode & S_IWUSR)
        permissions |= QFile::WriteOwner | QFile::WriteUser;
    if (mode & S_IRGRP)
        permissions |= QFile::ReadGroup;
    if (mode & S_IWGRP)
        permissions |= QFile::WriteGroup;
    if (mode & S_IROTH)
        permissions |= QFile::ReadOther;
    if (mode & S_IWOTH)
        permissions |= QFile::WriteOther;
    return permissions;
}

} // namespace

void writeFileAtomically(const QString &fileName,
                         const std::function<void(const QString &workPath)> &write)
{
    refuseSpecialTarget(fileName);
    const QFileInfo target(fileName);
    QTemporaryFile work(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!work.open())
        cannotWrite(fileName, work.errorString());
    const QString workPath = work.fileName();
    work.close();
    // The writer may replace the file by one of its own; removal goes by name.
    work.setAutoRemove(false);
    try {
        write(workPath);
        // QTemporaryFile creates its file for the owner alone. The permissions are set after the
        // writer has run, since a file it put there instead would not carry them.
        QFile::setPermissions(workPath, permissionsFor(fileName));
        if (std::rename(QFile::encodeName(workPath).constData(),
                        QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
            cannotWrite(fileName, QString::fromLocal8Bit(std::strerror(errno)));
    } catch (...) {
        // Reached by a failed rename as well as by the writer's own exceptions, which go on to the
        // caller unchanged.
        QFile::remove(workPath);
        throw;
    }
}

void checkWritable(const QString &fileName)
{
    refuseSpecialTarget(fileName);
    const QFileInfo folder(QFileInfo(fileName).absolutePath());
    if (!folder.isDir())
        cannotWrite(fileName, QStringLiteral("a pasta não existe"));
    if (!folder.isWritable())
        cannotWrite(fileName, QStringLiteral("sem permissão de escrita na pasta"));
}

void writeBytesAtomically(const QString &fileName, const QByteArray &content)
{
    writeFileAtomically(fileName, [&](const QString &workPath) {
        QFile file(workPath);
        // A short write counts as a failure, and the flush brings out errors that buffering would
        // hide until later.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(content) != content.size() || !file.flush())
            cannotWrite(fileName, file.errorString());
        file.close();
        if (file.error() != QFile::NoError)
            cannotWrite(fileName, file.errorString());
    });
}

} // namespace kavlo::exporting
