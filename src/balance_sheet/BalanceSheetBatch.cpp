/*
 * Produces the balance sheet files by working the report screen from code: it fills the boxes from
 * the request, lets the screen check them and writes the generated report. File names are tested
 * first, then the entries, then the screen's own rules, and the report is generated only after
 * these pass. Problems leave as exceptions whose text is meant for the user, including warnings
 * the screen would have shown in a message box.
 */
#include "balance_sheet/BalanceSheetBatch.h"

#include "balance_sheet/BalanceSheetExport.h"
#include "balance_sheet/U_RBalancoPatrimonialFinanceiro.h"
#include "platform/db/daydatetime.h"
#include "platform/export/atomicfile.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/messagepresenter.h"
#include "platform/ui/silentabort.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <stdexcept>

namespace kavlo::balance_sheet {

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Keeps what the screen's checks would have shown, so it can be reported instead.
class WarningCatcher : public ui::MessagePresenter
{
public:
    // Takes the place of the current presenter for the lifetime of this object. The destructor
    // puts the old one back, also when an exception ends the run.
    WarningCatcher() : m_previous(&current()) { install(this); }
    ~WarningCatcher() override { install(m_previous); }
    WarningCatcher(const WarningCatcher &) = delete;
    WarningCatcher &operator=(const WarningCatcher &) = delete;

    void show(QWidget *, Kind, const QString &text) override { m_last = text; }
    const QString &last() const { return m_last; }

private:
    MessagePresenter *m_previous;
    QString m_last;
};

// An absent code leaves the box as the screen set it up.
void choose(ui::LookupComboBox *box, const QLabel *label, const std::optional<QString> &code)
{
    if (!code)
        return;
    // Nothing chosen: the screen's own check answers for it.
    if (code->trimmed().isEmpty()) {
        box->setKeyValue(QVariant());
        return;
    }
    bool ok = false;
    const double value = code->trimmed().toDouble(&ok);
    // Text that is not a number becomes a null key. Like a number that is not in the list, it
    // should leave no row selected, and the test below reports both with the text as typed.
    box->setKeyValue(ok ? QVariant(value) : QVariant());
    if (box->currentIndex() < 0)
        fail(QStringLiteral("%1 \"%2\" não está na lista de empresas que o usuário pode ver.")
                 .arg(label->text(), *code));
}

void type(ui::DateEdit *box, const QLabel *label, const std::optional<QString> &text)
{
    if (!text)
        return;
    if (text->trimmed().isEmpty()) {
        box->clearDate();
        return;
    }
    const std::optional<db::DayDateTime> date = db::DayDateTime::fromText(text->trimmed());
    if (!date)
        fail(
            QStringLiteral("%1: data inválida \"%2\" (use DD/MM/AAAA).").arg(label->text(), *text));
    box->setDate(*date);
}

} // namespace

void writeBalanceSheetFiles(TF_RBalancoPatrimonialFinanceiro &screen,
                            const BalanceSheetFilesRequest &request)
{
    if (request.pdfFile.isEmpty() && request.xlsxFile.isEmpty() && request.csvFile.isEmpty())
        fail(QStringLiteral("Informe o arquivo a gravar (PDF, XLSX ou CSV)."));
    // A file that cannot be written is told before the run, so no run writes only some files.
    for (const QString &file : {request.pdfFile, request.xlsxFile, request.csvFile}) {
        if (!file.isEmpty())
            exporting::checkWritable(file);
    }
    // Comes before the entries are filled in, so that nothing it sets can overwrite them.
    screen.FormShow();
    choose(screen.cbxEmpresa, screen.Label_Empresa, request.empresa);
    choose(screen.cbxEmpresaLocal, screen.Label_EmpresaLocal, request.empresaLocal);
    type(screen.Edt_DataInicio, screen.Label_Periodo, request.dataInicio);
    type(screen.Edt_DataFim, screen.Label_Periodo, request.dataFim);
    type(screen.Edt_DataBase, screen.Label_DataBase, request.dataBase);
    // The codes go into the box one to a line, so "4,8" becomes two lines.
    if (request.almoxarifados) {
        const QStringList codes =
            request.almoxarifados->split(QRegularExpression(QStringLiteral("[,\\r\\n]")));
        screen.MAlmoxarifado->setPlainText(codes.join(QLatin1Char('\n')));
    }
    // The box hides zero balances while the request asks to show them, hence the negation.
    screen.ChkBxOcultarSaldoZero->setChecked(!request.mostrarSaldoZero);

    WarningCatcher warnings;
    try {
        screen.PreparaRelatorio();
    } catch (const ui::SilentAbort &) {
        // SilentAbort brings no text of its own here, so the last warning caught becomes the error
        // message.
        fail(warnings.last());
    }
    // One layout serves every file: the captions are filled and the rows read once.
    const report::Document document = screen.ppReport->generate();
    // Taken after generate(), with the document's own print time, so that the files agree on it.
    const BalanceSheetContent content =
        BalanceSheetContent::fromReport(*screen.ppReport, document.printDateTime());
    if (!request.pdfFile.isEmpty())
        writeBalanceSheetPdf(document, content, request.pdfFile);
    if (!request.xlsxFile.isEmpty())
        writeBalanceSheetXlsx(content, request.xlsxFile);
    if (!request.csvFile.isEmpty())
        writeBalanceSheetCsv(content, request.csvFile);
}

} // namespace kavlo::balance_sheet
