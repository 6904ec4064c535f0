#pragma once

#include "platform/core/error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kavlo::files {

// A target refused or a file that could not be written; the message names the target.
class FileError : public Error
{
public:
    using Error::Error;
};

// The name that sends an output to standard output, as a stream.
inline const QString StandardOutput = QStringLiteral("-");

// Files that must never be an output's target (the files of an open database). Whoever opens a
// database registers a function that names them; asked at every check.
void addProtectedFiles(const QString &owner, std::function<QStringList()> files);
void removeProtectedFiles(const QString &owner);

// Refuses a target no output may write: empty, a symbolic link (never followed, never
// replaced), a folder, a device, a FIFO or a socket, a write-protected file, a protected file,
// a missing or unwritable folder. "-" is accepted. Throws FileError naming the target.
void checkTarget(const QString &fileName);

// The files of one run, written all or nothing: each target is checked when added (one file
// named twice, through "./", ".." or a linked folder, is refused), each is written to a
// temporary beside its target and flushed, and only commit() renames them over their targets.
// Destroyed without commit, no target changes and no temporary is left.
class OutputFiles
{
public:
    OutputFiles();
    ~OutputFiles();
    OutputFiles(const OutputFiles &) = delete;
    OutputFiles &operator=(const OutputFiles &) = delete;

    // Throws FileError; returns the output's index.
    int add(const QString &fileName);
    QString fileName(int index) const;

    // `write` fills the file at the path it is given (a library that writes by name).
    void write(int index, const std::function<void(const QString &path)> &write);
    void writeBytes(int index, const QByteArray &content);

    // Renames every written temporary over its target, then streams the "-" output. A rename
    // that fails puts back the targets already replaced.
    void commit();

private:
    struct Output;
    std::vector<std::unique_ptr<Output>> m_outputs;
};

// One file alone, through OutputFiles.
void writeFile(const QString &fileName, const std::function<void(const QString &path)> &write);
void writeBytes(const QString &fileName, const QByteArray &content);

} // namespace kavlo::files
