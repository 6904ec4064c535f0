#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace kavlo::exporting {

// Files that appear whole or not at all: the content goes to a file beside the target, renamed
// over it at the end. A failure, or an exception from the writer, leaves no partial file and an
// older file of that name as it was. A target that exists and is no plain file (a device, a
// pipe, a folder) is refused rather than replaced. Failures throw ExportError.

// For libraries that write to a path of their own: `write` fills the file at `workPath`.
void writeFileAtomically(const QString &fileName,
                         const std::function<void(const QString &workPath)> &write);

void writeBytesAtomically(const QString &fileName, const QByteArray &content);

// Refuses, before any work, a name the writers above would refuse: empty, no plain file, in a
// folder that does not exist or cannot be written. Throws ExportError.
void checkWritable(const QString &fileName);

} // namespace kavlo::exporting
