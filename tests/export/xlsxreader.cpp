/*
 * Hands the workbook to a Python script in a child process and parses the JSON it prints on
 * standard output into a plain Qt object, passing failure text back through *error.
 */
#include "tests/export/xlsxreader.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>

QJsonObject readXlsx(const QString &fileName, QString *error)
{
    const QString script = QDir(qEnvironmentVariable("KAVLO_SOURCE_DIR"))
                               .filePath(QStringLiteral("tests/export/read_xlsx.py"));
    // Debian's interpreter, where Debian's openpyxl is, whatever else is first on the PATH.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    QProcess reader;
    reader.start(python, {script, fileName});
    if (!reader.waitForFinished(120'000) || reader.exitCode() != 0) {
        *error = QString::fromUtf8(reader.readAllStandardError());
        return {};
    }
    QJsonParseError parse;
    const QJsonDocument json = QJsonDocument::fromJson(reader.readAllStandardOutput(), &parse);
    // *error is written only on failure, so callers pass an empty string and test it for emptiness
    // afterwards. A top-level value that is no object gives an empty one.
    if (parse.error != QJsonParseError::NoError)
        *error = parse.errorString();
    return json.object();
}
