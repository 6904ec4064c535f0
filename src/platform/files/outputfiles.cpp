/*
 * Writes output files in two stages: write() or writeBytes() fills a temporary beside each target,
 * and commit() renames them into place, undoing earlier renames when one fails. add() comes first,
 * as it checks the target and returns the index the other calls take. Standard output is held in
 * memory and sent at the very end. The destructor removes leftovers, so an object dropped before
 * commit() leaves its targets untouched. Target checks also consult a process-wide registry of
 * protected files, guarded by a mutex. writeFile and writeBytes run the whole sequence for one
 * file.
 */
#include "platform/files/outputfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace kavlo::files {

namespace {

// Function statics: a database may be made while the library loads, before namespace statics.
QMutex &protectedMutex()
{
    static QMutex mutex;
    return mutex;
}

std::map<QString, std::function<QStringList()>> &protectedFiles()
{
    static std::map<QString, std::function<QStringList()>> files;
    return files;
}

[[noreturn]] void refuse(const QString &fileName, const QString &reason)
{
    throw FileError(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(fileName, reason));
}

QString systemError(int error)
{
    // A used-up disk quota is reported like a full disk, since the user meets the same obstacle.
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("não há espaço livre no disco");
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Uses lstat, which describes a link itself and not what it points at. checkTarget reads errno
// after an empty result, so nothing that could change it belongs in between.
std::optional<struct stat> linkStatus(const QString &path)
{
    struct stat status
    {
    };
    if (::lstat(encoded(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

// The folder resolved (links, "." and ".."), then the name: two names of one place agree.
QString placeOf(const QString &fileName)
{
    // Only the folder is resolved; the last part of the name is kept even if it is a link. A
    // folder that cannot be resolved falls back to its absolute path.
    const QFileInfo info(fileName);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
}

// Two names are the same file if either test agrees. The place works for files that do not exist
// yet, and device with inode catches hard links and links to one file.
struct Identity
{
    QString place;
    std::optional<std::pair<dev_t, ino_t>> inode;

    bool sameAs(const Identity &other) const
    {
        return place == other.place || (inode && other.inode && *inode == *other.inode);
    }
};

Identity identityOf(const QString &fileName)
{
    Identity identity{placeOf(fileName), std::nullopt};
    struct stat status
    {
    };
    // Follows links, unlike linkStatus. If it fails, the inode stays empty and the place alone
    // decides.
    if (::stat(encoded(fileName).constData(), &status) == 0)
        identity.inode = std::pair{status.st_dev, status.st_ino};
    return identity;
}

bool isProtected(const QString &fileName)
{
    // The providers are copied under the lock and called after it is released: one that registered
    // or removed files itself would otherwise deadlock on this non-recursive mutex.
    QList<std::function<QStringList()>> providers;
    {
        QMutexLocker lock(&protectedMutex());
        for (const auto &[owner, files] : protectedFiles())
            providers << files;
    }
    const Identity target = identityOf(fileName);
    for (const auto &files : providers) {
        for (const QString &file : files()) {
            // A database file's journals belong to it.
            for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
                // The empty suffix stands for the file itself, so for a.db the names a.db,
                // a.db-journal, a.db-wal and a.db-shm are all matched.
                if (target.sameAs(identityOf(file + QString::fromLatin1(suffix))))
                    return true;
            }
        }
    }
    return false;
}

// f_bavail counts the blocks open to ordinary users, leaving out those reserved for root. If the
// query fails, the disk is not taken to be full.
bool diskFull(const QString &folder)
{
    struct statvfs space
    {
    };
    return ::statvfs(encoded(folder).constData(), &space) == 0 && space.f_bavail == 0;
}

// Data on the disk before the name points at it, so a crash cannot leave an empty file.
void flushFile(const QString &path, const QString &shownName)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        refuse(shownName, systemError(errno));
    const int result = ::fsync(fd);
    // Saved before close(), which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (result != 0)
        refuse(shownName, systemError(error));
}

// A rename is a change to the folder, so the folder is synced as well for it to last through a
// crash. Failures are ignored, because by then the file is already in place.
void flushFolder(const QString &folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void writeAll(int fd, const char *data, qsizetype size, const QString &shownName)
{
    // write() may take fewer bytes than it was offered, so the loop moves on by what was accepted
    // until nothing remains.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            // A signal interrupted the call before any byte was written, so the same bytes are
            // offered again.
            if (errno == EINTR)
                continue;
            refuse(shownName, systemError(errno));
        }
        data += written;
        size -= written;
    }
}

mode_t newFileMode()
{
    // Reading the mask means setting it, so it is restored at once. A mask of 027 gives 0666 &
    // ~027 = 0640.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

// A second call for the same owner replaces its earlier provider. The function is kept rather than
// a list, so each check sees the owner's current files.
void addProtectedFiles(const QString &owner, std::function<QStringList()> files)
{
    QMutexLocker lock(&protectedMutex());
    protectedFiles()[owner] = std::move(files);
}

void removeProtectedFiles(const QString &owner)
{
    QMutexLocker lock(&protectedMutex());
    protectedFiles().erase(owner);
}

void checkTarget(const QString &fileName)
{
    if (fileName.isEmpty())
        throw FileError(QStringLiteral("Informe o nome do arquivo a gravar."));
    // Standard output has no folder or permissions to look at, so the remaining checks do not
    // apply.
    if (fileName == StandardOutput)
        return;
    if (const std::optional<struct stat> status = linkStatus(fileName)) {
        if (S_ISLNK(status->st_mode))
            refuse(fileName, QStringLiteral("é um link simbólico; nem o link nem o arquivo "
                                            "para o qual ele aponta são alterados"));
        if (S_ISDIR(status->st_mode))
            refuse(fileName, QStringLiteral("é uma pasta, não é um arquivo comum"));
        if (!S_ISREG(status->st_mode))
            refuse(fileName, QStringLiteral("não é um arquivo comum (dispositivo, FIFO ou "
                                            "socket); use \"-\" para a saída padrão"));
        // Root may write anything: a file nobody may write is protected all the same.
        if ((status->st_mode & 0222) == 0 || ::access(encoded(fileName).constData(), W_OK) != 0)
            refuse(fileName, QStringLiteral("o arquivo está protegido contra gravação"));
    } else if (errno != ENOENT) {
        // ENOENT is the normal case of a new file. A missing folder gives it too and is reported
        // by the folder check below.
        refuse(fileName, systemError(errno));
    }
    const QFileInfo folder(QFileInfo(fileName).absolutePath());
    if (!folder.isDir())
        refuse(fileName, QStringLiteral("a pasta não existe"));
    // Creating and renaming entries in a folder takes search permission as well as write
    // permission.
    if (::access(encoded(folder.absoluteFilePath()).constData(), W_OK | X_OK) != 0)
        refuse(fileName, QStringLiteral("sem permissão de escrita na pasta"));
    if (isProtected(fileName))
        refuse(fileName, QStringLiteral("é um arquivo do banco de dados aberto"));
}

// One output's progress: added, then written once work is set, then renamed. The destructor and
// commit() read these fields to tell which files on disk are still theirs to remove or put back.
struct OutputFiles::Output
{
    QString target;
    Identity identity;
    bool toStandardOutput = false;
    QString work;        // the temporary, once written
    QByteArray streamed; // what "-" receives
    QString backup;      // the replaced file, while other renames may still fail
    bool renamed = false;
};

OutputFiles::OutputFiles() = default;

OutputFiles::~OutputFiles()
{
    for (const auto &output : m_outputs) {
        // After the rename the temporary's name no longer exists, so only work that never reached
        // its target is removed.
        if (!output->work.isEmpty() && !output->renamed)
            QFile::remove(output->work);
        if (!output->backup.isEmpty())
            QFile::remove(output->backup);
    }
}

int OutputFiles::add(const QString &fileName)
{
    checkTarget(fileName);
    auto output = std::make_unique<Output>();
    output->target = fileName;
    output->toStandardOutput = fileName == StandardOutput;
    if (!output->toStandardOutput)
        output->identity = identityOf(fileName);
    // The new output joins the list only after it has been compared with every earlier one, so a
    // refused add() leaves the list as it was.
    for (const auto &other : m_outputs) {
        if (output->toStandardOutput && other->toStandardOutput)
            throw FileError(QStringLiteral("Só um arquivo pode ir para a saída padrão (\"-\")."));
        if (!output->toStandardOutput && !other->toStandardOutput &&
            output->identity.sameAs(other->identity))
            throw FileError(QStringLiteral("\"%1\" e \"%2\" são o mesmo arquivo: informe um "
                                           "arquivo diferente para cada saída.")
                                .arg(other->target, fileName));
    }
    m_outputs.push_back(std::move(output));
    // Outputs are never taken out of the list, so an index stays valid for the object's life.
    return int(m_outputs.size()) - 1;
}

QString OutputFiles::fileName(int index) const
{
    return m_outputs.at(size_t(index))->target;
}

void OutputFiles::write(int index, const std::function<void(const QString &path)> &write)
{
    Output &output = *m_outputs.at(size_t(index));
    // Standard output has no folder of its own, so its temporary goes to the system's temporary
    // folder. A file's temporary must sit beside the target for the rename to work.
    const QString folder =
        output.toStandardOutput ? QDir::tempPath() : QFileInfo(output.target).absolutePath();
    const QString name = output.toStandardOutput ? QStringLiteral("kavlo-saida")
                                                 : QFileInfo(output.target).fileName();
    // Created exclusively, so nothing another user placed there is written through.
    QTemporaryFile work(QDir(folder).filePath(QStringLiteral(".%1.XXXXXX").arg(name)));
    if (!work.open())
        refuse(output.target, work.errorString());
    const QString workPath = work.fileName();
    // The temporary has to outlast this function until commit(). From here on each way out either
    // removes it or records it in output.work.
    work.setAutoRemove(false);
    work.close();
    try {
        write(workPath);
        flushFile(workPath, output.target);
        if (output.toStandardOutput) {
            QFile file(workPath);
            if (!file.open(QIODevice::ReadOnly))
                refuse(output.target, file.errorString());
            // Kept in memory until commit(), so nothing is printed if another output fails first.
            output.streamed = file.readAll();
            QFile::remove(workPath);
            return;
        }
        // The replaced file's mode and owner, or what a new file gets.
        struct stat status
        {
        };
        // Set after the writer has finished, because the temporary starts out private to its owner
        // and the writer may have put another file in its place.
        const bool replaces = ::stat(encoded(output.target).constData(), &status) == 0;
        ::chmod(encoded(workPath).constData(), replaces ? (status.st_mode & 07777) : newFileMode());
        // Giving a file to another owner takes root's rights, so it is not tried otherwise; a
        // failure does not stop the export.
        if (replaces && ::geteuid() == 0) [[maybe_unused]]
            const int ignored =
                ::chown(encoded(workPath).constData(), status.st_uid, status.st_gid);
    } catch (const Error &) {
        QFile::remove(workPath);
        if (diskFull(folder))
            refuse(output.target, systemError(ENOSPC));
        throw;
    } catch (...) {
        QFile::remove(workPath);
        throw;
    }
    // A repeated write() for one index drops the earlier temporary, but only once the new one is
    // complete.
    if (!output.work.isEmpty())
        QFile::remove(output.work);
    output.work = workPath;
}

void OutputFiles::writeBytes(int index, const QByteArray &content)
{
    Output &output = *m_outputs.at(size_t(index));
    if (output.toStandardOutput) {
        output.streamed = content;
        return;
    }
    write(index, [&](const QString &path) {
        const int fd = ::open(encoded(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            refuse(output.target, systemError(errno));
        // The descriptor is a plain int with no destructor, so it is closed by hand before the
        // exception goes on.
        try {
            writeAll(fd, content.constData(), content.size(), output.target);
        } catch (...) {
            ::close(fd);
            throw;
        }
        // Some file systems report a failed write only at close, so its result counts too.
        if (::close(fd) != 0)
            refuse(output.target, systemError(errno));
    });
}

void OutputFiles::commit()
{
    // Checked for all outputs before the first rename, so a forgotten write() changes nothing on
    // disk. Standard output is exempt and simply sends nothing.
    for (const auto &output : m_outputs) {
        if (output->work.isEmpty() && !output->toStandardOutput)
            throw FileError(QStringLiteral("\"%1\" não foi gravado").arg(output->target));
    }
    // A single rename either happens or not, so backups are made only when a later file could fail
    // after an earlier one was replaced.
    const bool several = std::count_if(m_outputs.cbegin(), m_outputs.cend(),
                                       [](const auto &o) { return !o->toStandardOutput; }) > 1;
    // Goes back over the outputs already renamed. Renaming a backup over its target restores the
    // old file in one step, and clearing the flags keeps the destructor from touching it again.
    auto putBack = [this] {
        for (const auto &done : m_outputs) {
            if (!done->renamed)
                continue;
            if (!done->backup.isEmpty()) {
                ::rename(encoded(done->backup).constData(), encoded(done->target).constData());
                done->backup.clear();
            } else {
                QFile::remove(done->target);
            }
            done->renamed = false;
        }
    };
    for (const auto &output : m_outputs) {
        if (output->toStandardOutput)
            continue;
        try {
            // Checked again at the last moment: what became a link or a folder stays as it is.
            checkTarget(output->target);
        } catch (...) {
            putBack();
            throw;
        }
        if (several && QFileInfo::exists(output->target)) {
            // A second name of the old file, so a later failure can put it back.
            for (int attempt = 0; attempt < 100 && output->backup.isEmpty(); ++attempt) {
                // Built on the temporary's own unique name, so a clash is unlikely; the next
                // number is tried only when the name is taken, and any other error ends the
                // attempts.
                const QString name =
                    QStringLiteral("%1.kavlo-antigo-%2").arg(output->work).arg(attempt);
                if (::link(encoded(output->target).constData(), encoded(name).constData()) == 0)
                    output->backup = name;
                else if (errno != EEXIST)
                    break;
            }
        }
        if (::rename(encoded(output->work).constData(), encoded(output->target).constData()) != 0) {
            // Saved first, since the calls in putBack() may change errno.
            const int error = errno;
            putBack();
            refuse(output->target, systemError(error));
        }
        output->renamed = true;
    }
    // Every file is in place by now, so there is nothing left to undo and the backups can go.
    for (const auto &output : m_outputs) {
        if (!output->backup.isEmpty()) {
            QFile::remove(output->backup);
            output->backup.clear();
        }
        if (!output->toStandardOutput)
            flushFolder(QFileInfo(output->target).absolutePath());
    }
    // Comes last, so a reader of the output gets data only after the files have succeeded. A
    // failure here no longer takes them back.
    for (const auto &output : m_outputs) {
        if (output->toStandardOutput)
            writeAll(STDOUT_FILENO, output->streamed.constData(), output->streamed.size(),
                     QStringLiteral("saída padrão"));
    }
}

void writeFile(const QString &fileName, const std::function<void(const QString &path)> &write)
{
    // If write or commit throws, this object's destructor clears away the temporary on the way
    // out.
    OutputFiles files;
    const int index = files.add(fileName);
    files.write(index, write);
    files.commit();
}

void writeBytes(const QString &fileName, const QByteArray &content)
{
    OutputFiles files;
    const int index = files.add(fileName);
    files.writeBytes(index, content);
    files.commit();
}

} // namespace kavlo::files
