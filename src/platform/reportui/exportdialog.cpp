/*
 * Runs an export from the question to the notice: the dialog offers one filter per format, the
 * option of the chosen format writes the file, and a non-modal box then tells where it went. The
 * order of the filters ties the dialog to its formats, since the position of the selected filter
 * is looked up in the format list. The folder of the last file written is kept in the user's
 * settings and opens the next dialog. It changes only after a successful write.
 */
#include "platform/reportui/exportdialog.h"

#include "platform/export/exporterror.h"
#include "platform/report/reporterror.h"
#include "platform/ui/focusreturn.h"
#include "platform/ui/messagepresenter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <iterator>

namespace kavlo::exporting {

namespace {

struct FormatText
{
    ExportFormat format;
    const char *filter;
    const char *suffix;
};

const FormatText &textsOf(ExportFormat format)
{
    // Every ExportFormat needs an entry here: the search result is dereferenced without a check
    // for the end.
    static const FormatText texts[] = {
        {ExportFormat::Pdf, "PDF (*.pdf)", "pdf"},
        {ExportFormat::Xlsx, "Planilha Excel (*.xlsx)", "xlsx"},
        {ExportFormat::Csv, "Texto separado (CSV) (*.csv)", "csv"},
    };
    return *std::find_if(std::begin(texts), std::end(texts),
                         [format](const FormatText &t) { return t.format == format; });
}

} // namespace

QString ExportDialog::filterText(ExportFormat format)
{
    return QString::fromUtf8(textsOf(format).filter);
}

QString ExportDialog::suffix(ExportFormat format)
{
    return QString::fromLatin1(textsOf(format).suffix);
}

ExportDialog::ExportDialog(QWidget *parent, const QList<ExportFormat> &formats,
                           const QString &suggestedName)
    : QFileDialog(parent), m_formats(formats)
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(QStringLiteral("Exportar"));
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // The same dialog on every desktop, and one a test can drive.
    setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    for (ExportFormat format : formats)
        filters << filterText(format);
    setNameFilters(filters);
    setDirectory(lastOutputFolder());
    if (!formats.isEmpty()) {
        setDefaultSuffix(suffix(formats.first()));
        selectFile(suggestedName + u'.' + suffix(formats.first()));
    }
    // Without this a name typed after a change of filter would still get the first format's
    // suffix.
    connect(this, &QFileDialog::filterSelected, this,
            [this](const QString &) { setDefaultSuffix(suffix(selectedFormat())); });
}

ExportFormat ExportDialog::selectedFormat() const
{
    // The filters were added in the order of m_formats, so both lists share their positions. An
    // unknown filter counts as the first format, and an empty list gives PDF.
    const qsizetype index = nameFilters().indexOf(selectedNameFilter());
    return m_formats.value(index < 0 ? 0 : index, ExportFormat::Pdf);
}

QString ExportDialog::chosenFile() const
{
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return QString();
    QString file = files.first();
    // With PDF chosen, "vendas" becomes "vendas.pdf" and "vendas.xlsx" becomes "vendas.xlsx.pdf",
    // while "vendas.PDF" stays as typed.
    const QString wanted = u'.' + suffix(selectedFormat());
    if (!file.endsWith(wanted, Qt::CaseInsensitive))
        file += wanted;
    return file;
}

QString proposedFileName(const QStringList &parts)
{
    QStringList kept;
    for (QString part : parts) {
        // What no file system of the users' takes in a name, and control characters.
        for (QChar &c : part) {
            if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
                c = u' ';
        }
        // Runs after the replacement so that the new spaces collapse too: "Loja: Centro/Sul" turns
        // into "Loja Centro Sul". Parts left empty are dropped and add no separator.
        part = part.simplified();
        while (part.startsWith(u'.'))
            part.remove(0, 1); // no hidden file, no ".."
        if (!part.isEmpty())
            kept << part;
    }
    return kept.isEmpty() ? QStringLiteral("relatorio") : kept.join(QStringLiteral(" - "));
}

QSettings userSettings()
{
    // QSettings cannot be copied; it is constructed directly in the return statement, so no copy
    // is needed.
    return QSettings(QSettings::UserScope, QStringLiteral("Kavlo"), QStringLiteral("Relatorios"));
}

namespace {

const QString FolderKey = QStringLiteral("saida/ultimaPasta");

} // namespace

QString lastOutputFolder()
{
    const QString last = userSettings().value(FolderKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    // The user's documents, where the report engine saves too; the home folder without them.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void rememberOutputFolder(const QString &writtenFile)
{
    QSettings settings = userSettings();
    // Stored as an absolute path, so it does not depend on the working directory of a later run.
    settings.setValue(FolderKey, QFileInfo(writtenFile).absolutePath());
}

void showWrittenFile(QWidget *parent, const QString &file)
{
    const QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    auto *notice = new QMessageBox(QMessageBox::Information, QStringLiteral("Arquivo gravado"),
                                   QStringLiteral("O arquivo foi gravado em:\n%1").arg(path),
                                   QMessageBox::Ok, parent);
    notice->setObjectName(QLatin1String(WrittenFileNoticeName));
    notice->setWindowModality(Qt::NonModal);
    // Nobody keeps a pointer to the notice: it frees itself when closed.
    notice->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *open = notice->addButton(QStringLiteral("Abrir pasta"), QMessageBox::ActionRole);
    open->setObjectName(QStringLiteral("AbrirPasta"));
    const QString folder = QFileInfo(file).absolutePath();
    // An action button would close the box: the folder opens and the notice stays.
    open->disconnect();
    QObject::connect(open, &QPushButton::clicked, notice,
                     [folder] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
    // Guarded, because the notice is not modal and the window may be gone before it closes.
    const QPointer<QWidget> back = parent ? parent->window() : nullptr;
    QObject::connect(notice, &QMessageBox::finished, notice, [back] {
        // Without a window manager nobody gives the window its keyboard back.
        if (back && back->isVisible())
            back->activateWindow();
    });
    notice->show();
    notice->activateWindow();
}

QString exportInteractively(QWidget *parent, const QString &suggestedName,
                            const QList<ExportOption> &options)
{
    QList<ExportFormat> formats;
    for (const ExportOption &option : options)
        formats << option.format;
    // exec() runs its own event loop, in which the parent may be destroyed and take the dialog
    // with it. The guarded pointer then reads null and the function leaves without touching
    // either.
    QPointer<ExportDialog> dialog = new ExportDialog(parent, formats, suggestedName);
    const int answer = [&] {
        const ui::FocusReturn back;
        return dialog->exec();
    }();
    if (!dialog)
        return QString();
    // Both answers are read before the dialog is deleted. The writing below starts with the dialog
    // already gone.
    const QString file = dialog->chosenFile();
    const ExportFormat format = dialog->selectedFormat();
    delete dialog;
    if (answer != QDialog::Accepted || file.isEmpty())
        return QString();
    for (const ExportOption &option : options) {
        if (option.format != format)
            continue;
        // Only these two error types become a message to the user; any other exception passes to
        // the caller. An error returns before the folder is remembered or the notice shown.
        try {
            option.write(file);
        } catch (const ExportError &error) {
            ui::showError(parent, error.message());
            return QString();
        } catch (const report::ReportError &error) {
            // A PDF that could not be written.
            ui::showError(parent, error.message());
            return QString();
        }
        rememberOutputFolder(file);
        showWrittenFile(parent, file);
        return file;
    }
    // Reached when no option has the selected format, as with an empty list of options.
    return QString();
}

} // namespace kavlo::exporting
