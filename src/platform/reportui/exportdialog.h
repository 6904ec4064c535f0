#pragma once

#include "platform/export/exportoptions.h"

#include <QFileDialog>
#include <QList>
#include <QSettings>

namespace kavlo::exporting {

// The file dialog of "Exportar…": one filter per format offered, the chosen format's suffix
// added to a name typed without it.
class ExportDialog : public QFileDialog
{
    Q_OBJECT
public:
    ExportDialog(QWidget *parent, const QList<ExportFormat> &formats, const QString &suggestedName);

    ExportFormat selectedFormat() const;
    // The chosen file, with the format's suffix.
    QString chosenFile() const;

    static QString filterText(ExportFormat format);
    static QString suffix(ExportFormat format);

private:
    QList<ExportFormat> m_formats;
};

// The name proposed for an output: its parts (report, company, base date…) joined by " - ",
// without the signs a file name may not hold.
QString proposedFileName(const QStringList &parts);
// The reports' settings of the user running them: output folders, periods last run.
QSettings userSettings();
// The folder the user's last export or print to file went to, remembered per user; the
// documents folder (or home) before the first, or when that folder is gone.
QString lastOutputFolder();
void rememberOutputFolder(const QString &writtenFile);
// Says where a file went, with a button that opens its folder. Not modal: the user reads it
// and goes on.
void showWrittenFile(QWidget *parent, const QString &file);
// The object name of that notice.
inline constexpr char WrittenFileNoticeName[] = "AvisoArquivoGravado";

// Asks for a file and a format among `options` and writes it. A file that cannot be written
// (ExportError, or report::ReportError for a PDF) is told to the user and leaves nothing behind (an
// older file of that name stays as it was). The dialog opens in lastOutputFolder(); a file written
// is remembered there and shown with showWrittenFile(). Returns the file written; empty when the
// user cancelled or the file could not be written.
QString exportInteractively(QWidget *parent, const QString &suggestedName,
                            const QList<ExportOption> &options);

} // namespace kavlo::exporting
