// The generic exports: CSV in the user's locale, XLSX of a plain table read back by openpyxl,
// files written whole or not at all, and the "Exportar…" dialog.
#include "platform/decimal/decimalvariant.h"
#include "platform/export/exporterror.h"
#include "platform/export/tablecsv.h"
#include "platform/export/tablexlsx.h"
#include "platform/files/outputfiles.h"
#include "platform/reportui/exportdialog.h"
#include "tests/export/xlsxreader.h"
#include "tests/modulesupport/uitesthelpers.h"

#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace kavlo;
using namespace kavlo::exporting;

namespace {

// Parses from text so that the cents never pass through a double. The result is dereferenced
// unchecked, so the text must be a valid number.
QVariant amount(const char *text)
{
    return decimalVariant(*Decimal::parse(text));
}

// Three titles of a listing, one of them with a separator, a quote and a formula-like text.
Table listing()
{
    Table table;
    table.title = QStringLiteral("Títulos em aberto");
    table.captions = {{QStringLiteral("Empresa:"), QStringLiteral("( 01) KAVLO DEMONSTRAÇÃO LTDA")},
                      {QStringLiteral("Data Base:"), QDate(2026, 12, 31)}};
    table.columns = {{QStringLiteral("Cliente"), TableColumn::Kind::Text},
                     {QStringLiteral("Vencimento"), TableColumn::Kind::Date},
                     {QStringLiteral("Valor"), TableColumn::Kind::Number, 2, true}};
    // The amounts add up to 1234.50 - 0.10 + 18264066.37 = 18265300.77, the total that the CSV and
    // XLSX tests expect. The negative amount, the null date and the text starting with "=" each
    // drive a case checked there, so changing a row means changing those expectations too.
    table.rows = {
        {QStringLiteral("ACME; Filial \"Sul\""), QDate(2026, 3, 5), amount("1234.5")},
        {QStringLiteral("=HYPERLINK(\"x\")"), QDate(2026, 11, 30), amount("-0.10")},
        {QStringLiteral("Beta"), QVariant(), amount("18264066.37")},
    };
    table.totalCaption = QStringLiteral("Total");
    return table;
}

// A name typed in the dialog's name box, as a user would.
void typeName(QFileDialog *dialog, const QString &name)
{
    // Looks up the name box by the object name Qt gives it in its own widget dialog; a native
    // dialog has no such child. A failing QVERIFY returns from this helper only, not from the test
    // that called it.
    auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(box);
    box->setText(name);
}

// Hidden entries are included, so a working file left behind under a dotted name would show up as
// well. QDir sorts by name by default, which lets the tests compare whole lists.
QStringList dirEntries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

// Qt Test finds the tests through the private slots: a slot whose name ends in _data fills a table
// first, and the slot of the same name without that ending then runs once per row, reading the
// columns with QFETCH. Column names and types must therefore agree between the two.
class TestExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void csvFollowsTheLocale_data();
    void csvFollowsTheLocale();
    void csvTextStaysText_data();
    void csvTextStaysText();
    void xlsxReadBackByOpenpyxl();
    void xlsxOfAnEmptyTable();
    void sheetNameFitsWithoutCuttingAWord_data();
    void sheetNameFitsWithoutCuttingAWord();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();
    void dialogWritesTheChosenFormat_data();
    void dialogWritesTheChosenFormat();
    void dialogTellsWhyAFileWasNotWritten();
    void proposedNameIsSafe_data();
    void proposedNameIsSafe();
};

void TestExport::csvFollowsTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("lines");
    // Semicolons separate the fields because the comma is the decimal sign here. The first
    // customer is quoted for its semicolon and its quotes, which are doubled. The formula-like
    // text gets an apostrophe in front, while the amount -0,10 gets none, being a number. Amounts
    // have two decimals and no thousands separator.
    QTest::newRow("pt_BR") << QLocale(QLocale::Portuguese, QLocale::Brazil)
                           << QStringList{
                                  "Títulos em aberto",
                                  "Empresa:;( 01) KAVLO DEMONSTRAÇÃO LTDA",
                                  "Data Base:;31/12/2026",
                                  "",
                                  "Cliente;Vencimento;Valor",
                                  "\"ACME; Filial \"\"Sul\"\"\";05/03/2026;1234,50",
                                  "\"'=HYPERLINK(\"\"x\"\")\";30/11/2026;-0,10",
                                  "Beta;;18264066,37",
                                  "Total;;18265300,77",
                              };
    // The comma now separates fields and the point marks decimals. The first customer stays
    // quoted, since its inner quotes demand it even where a semicolon means nothing. Dates follow
    // the locale's order without padding: 3/5/2026 is the fifth of March.
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                           << QStringList{
                                  "Títulos em aberto",
                                  "Empresa:,( 01) KAVLO DEMONSTRAÇÃO LTDA",
                                  "Data Base:,12/31/2026",
                                  "",
                                  "Cliente,Vencimento,Valor",
                                  "\"ACME; Filial \"\"Sul\"\"\",3/5/2026,1234.50",
                                  "\"'=HYPERLINK(\"\"x\"\")\",11/30/2026,-0.10",
                                  "Beta,,18264066.37",
                                  "Total,,18265300.77",
                              };
}

void TestExport::csvFollowsTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, lines);
    const QByteArray csv = TableCsv(locale).toCsv(listing());
    // The file must open with the UTF-8 byte order mark, three bytes long, which is cut off before
    // the text is compared.
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    QString text = QString::fromUtf8(csv.mid(3));
    // The last line ends in CRLF too. It is removed before splitting, or the list would gain an
    // empty last element.
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    text.chop(2);
    QCOMPARE(text.split(QStringLiteral("\r\n")), lines);
}

void TestExport::csvTextStaysText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field"); // in a Portuguese CSV
    QTest::newRow("formula") << "=1+1"
                             << "'=1+1";
    QTest::newRow("plus") << "+55 11"
                          << "'+55 11";
    QTest::newRow("minus") << "-2"
                           << "'-2";
    QTest::newRow("at") << "@SUM(A1)"
                        << "'@SUM(A1)";
    QTest::newRow("tab") << "\t=1+1"
                         << "'\t=1+1";
    // A carriage return needs both treatments: the apostrophe, and quotes because it would
    // otherwise break the record. The tab above needs the apostrophe only.
    QTest::newRow("carriage return") << "\r=1+1"
                                     << "\"'\r=1+1\"";
    // In a Portuguese locale "4,8" reads as the decimal number 4.8, so the apostrophe has to keep
    // it a list.
    QTest::newRow("warehouse list") << "4,8"
                                    << "'4,8";
    QTest::newRow("warehouse list of two digits") << "4,10"
                                                  << "'4,10";
    // The point groups thousands in this locale, so an unmarked "1.234" could turn into 1234.
    QTest::newRow("dotted code") << "1.234"
                                 << "'1.234";
    // Read as a number, this code would lose its leading zero and become 341.
    QTest::newRow("leading zero") << "0341"
                                  << "'0341";
    // Digits that read back as the same number need no mark. The next row shows that a comma
    // between digits does no harm either when words come before it.
    QTest::newRow("plain number text") << "11462"
                                       << "11462";
    QTest::newRow("words") << "CONTA 4,8"
                           << "CONTA 4,8";
}

// Text cells stay text in a spreadsheet: nothing read as a formula, nothing read as another
// number ("4,10" would show 4,1).
void TestExport::csvTextStaysText()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    // With no title and no captions the output starts directly at the column headings, so the
    // expected text is just a heading line and one field line.
    Table table;
    table.columns = {{QStringLiteral("Texto"), TableColumn::Kind::Text}};
    table.rows = {{text}};
    const QString csv = QString::fromUtf8(
        TableCsv(QLocale(QLocale::Portuguese, QLocale::Brazil)).toCsv(table).mid(3));
    QCOMPARE(csv, QStringLiteral("Texto\r\n") + field + QStringLiteral("\r\n"));
}

void TestExport::xlsxReadBackByOpenpyxl()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("títulos.xlsx"));
    writeTableXlsx(listing(), file);
    QString error;
    const QJsonObject book = readXlsx(file, &error);
    QVERIFY2(!book.isEmpty(), qPrintable(error));
    // In this sheet the two captions end in row 3, the headings stand in row 5, the three data
    // rows in 6 to 8 and the total in row 9. The cell references below depend on that layout and
    // on the number of captions and rows in listing().
    const QJsonObject sheet = book[u"sheets"].toArray().at(0).toObject();
    QCOMPARE(sheet[u"name"].toString(), QStringLiteral("Títulos em aberto"));
    const QJsonObject cells = sheet[u"cells"].toObject();
    auto cell = [&cells](const char *ref) { return cells[QLatin1String(ref)].toObject(); };
    QCOMPARE(cell("B3")[u"value"].toString(), QStringLiteral("2026-12-31T00:00:00"));
    QCOMPARE(cell("A5")[u"value"].toString(), QStringLiteral("Cliente"));
    // Freezing at A6 keeps the rows down to the headings in view while the data scrolls.
    QCOMPARE(sheet[u"freeze"].toString(), QStringLiteral("A6"));
    // A text that looks like a formula stays text.
    QCOMPARE(cell("A7")[u"type"].toString(), QStringLiteral("str"));
    QCOMPARE(cell("A7")[u"value"].toString(), QStringLiteral("=HYPERLINK(\"x\")"));
    QCOMPARE(cell("B6")[u"value"].toString(), QStringLiteral("2026-03-05T00:00:00"));
    QCOMPARE(cell("C6")[u"type"].toString(), QStringLiteral("float"));
    QCOMPARE(cell("C6")[u"value"].toDouble(), 1234.5);
    // The value stays a full number and the format alone gives two decimals, with negatives in
    // parentheses.
    QCOMPARE(cell("C6")[u"format"].toString(), QStringLiteral("#,##0.00;(#,##0.00)"));
    QCOMPARE(cell("C8")[u"value"].toDouble(), 18264066.37);
    // The null date of the third row must leave no cell at all, not an empty text.
    QVERIFY(!cells.contains(QStringLiteral("B8")));
    QCOMPARE(cell("C9")[u"type"].toString(), QStringLiteral("formula"));
    QCOMPARE(cell("C9")[u"value"].toString(), QStringLiteral("=SUM(C6:C8)"));
    // The total is a live formula that also carries its computed value, so a reader that does not
    // recalculate still finds a figure.
    QCOMPARE(cell("C9")[u"cached"].toDouble(), 18265300.77);
    // Nothing but the finished file may remain in the folder, so a leftover working file fails the
    // test.
    QCOMPARE(dirEntries(dir.path()), QStringList{QStringLiteral("títulos.xlsx")});
}

void TestExport::xlsxOfAnEmptyTable()
{
    Table table = listing();
    // Captions and columns stay, so only the data rows vanish and the total moves up from row 9 to
    // row 6, right below the headings. A formula built as before would be =SUM(C6:C5), a reversed
    // range that takes in the total's own cell.
    table.rows.clear();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vazio.xlsx"));
    writeTableXlsx(table, file);
    QString error;
    const QJsonObject book = readXlsx(file, &error);
    QVERIFY2(!book.isEmpty(), qPrintable(error));
    const QJsonObject cells = book[u"sheets"].toArray().at(0).toObject()[u"cells"].toObject();
    // No range to sum: the total is a plain zero.
    QCOMPARE(cells[u"A6"].toObject()[u"value"].toString(), QStringLiteral("Total"));
    QCOMPARE(cells[u"C6"].toObject()[u"type"].toString(), QStringLiteral("int"));
    QCOMPARE(cells[u"C6"].toObject()[u"value"].toInt(), 0);
}

// Excel refuses sheet names over 31 characters: a long title is cut between words.
void TestExport::sheetNameFitsWithoutCuttingAWord_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("sheet");
    // This title has 32 characters, one too many. Cutting at 31 would split the last word, so the
    // name falls back to the space before it.
    QTest::newRow("records window") << QStringLiteral("Registros do Balanço Patrimonial")
                                    << QStringLiteral("Registros do Balanço");
    // At exactly 31 characters nothing is cut, which pins the limit as inclusive.
    QTest::newRow("exactly 31") << QStringLiteral("Registros do Balanço Patrimonia")
                                << QStringLiteral("Registros do Balanço Patrimonia");
    // The first 31 characters end inside "Patrimonial", so that word goes as a whole together with
    // what follows it.
    QTest::newRow("space at 31") << QStringLiteral("Registros do Balanço Patrimonial Final")
                                 << QStringLiteral("Registros do Balanço");
    // Without a space there is no word boundary to fall back to, and the name is cut at 31
    // characters.
    QTest::newRow("one long word")
        << QString(40, QLatin1Char('x')) << QString(31, QLatin1Char('x'));
    // The colon, slash and brackets are dropped rather than replaced, so 2026/12 becomes 202612.
    QTest::newRow("forbidden signs")
        << QStringLiteral("Saldos: 2026/12 [final]") << QStringLiteral("Saldos 202612 final");
}

void TestExport::sheetNameFitsWithoutCuttingAWord()
{
    QFETCH(QString, title);
    QFETCH(QString, sheet);
    Table table = listing();
    table.title = title;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("folha.xlsx"));
    writeTableXlsx(table, file);
    QString error;
    const QJsonObject book = readXlsx(file, &error);
    QVERIFY2(!book.isEmpty(), qPrintable(error));
    QCOMPARE(book[u"sheets"].toArray().at(0).toObject()[u"name"].toString(), sheet);
}

void TestExport::failedWriteLeavesNothing_data()
{
    QTest::addColumn<QString>("target"); // relative to a fresh folder holding "old.csv"
    QTest::addColumn<bool>("writerFails");
    QTest::addColumn<QString>("message");
    // In this row and the next the writer itself succeeds, so the error has to come from
    // writeFile. In the third row the writer throws, and its own message must reach the caller
    // unchanged.
    QTest::newRow("folder missing") << "falta/a.csv" << false << "Não foi possível gravar";
    QTest::newRow("target is a folder") << "pasta" << false << "não é um arquivo comum";
    QTest::newRow("writer fails") << "old.csv" << true << "o disco encheu";
}

void TestExport::failedWriteLeavesNothing()
{
    QFETCH(QString, target);
    QFETCH(bool, writerFails);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Both entries are made for every row: the folder serves as a target in one of them, and the
    // old file must survive in all three.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pasta")));
    files::writeBytes(dir.filePath(QStringLiteral("old.csv")), "antigo");
    try {
        // The callback gets a working path and fills that, not the target. It writes and closes
        // half a file before throwing, so there is something on disk to clean up when it fails.
        files::writeFile(dir.filePath(target), [writerFails](const QString &work) {
            QFile file(work);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("metade");
            file.close();
            if (writerFails)
                throw ExportError(QStringLiteral("o disco encheu"));
        });
        QFAIL("no error");
    } catch (const ExportError &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
    }
    // The folder must hold just what it held before: no working file, no partial target and no
    // newly created "falta" folder.
    QCOMPARE(dirEntries(dir.path()), (QStringList{"old.csv", "pasta"}));
    QFile old(dir.filePath(QStringLiteral("old.csv")));
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The existing file keeps its old content even in the row that tried to overwrite it.
    QCOMPARE(old.readAll(), QByteArray("antigo"));
}

void TestExport::dialogWritesTheChosenFormat_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // The name is typed without a suffix, and the chosen filter must supply it. The CSV row types
    // the suffix already, which must not be added twice.
    QTest::newRow("xlsx, suffix added") << "Planilha Excel (*.xlsx)"
                                        << "lista"
                                        << "lista.xlsx";
    QTest::newRow("csv, suffix typed") << "Texto separado (CSV) (*.csv)"
                                       << "lista.csv"
                                       << "lista.csv";
}

void TestExport::dialogWritesTheChosenFormat()
{
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir dir;
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList filters;
    // The handler has to be set before exportInteractively is called, because the dialog is opened
    // and answered inside that call. The filters are copied out and compared afterwards, once the
    // dialog is closed.
    test::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<ExportDialog *>(modal);
        QVERIFY(dialog);
        filters = dialog->nameFilters();
        dialog->selectNameFilter(filter);
        typeName(dialog, dir.filePath(typed));
        // QFileDialog makes accept() protected, while QDialog declares it public. Calling it
        // through the base pointer compiles and still runs the dialog's own override, as it is
        // virtual.
        static_cast<QDialog *>(dialog)->accept();
    });
    const QString file = exportInteractively(&window, QStringLiteral("lista"),
                                             tableExports(listing(), QLocale::c()));
    QCOMPARE(filters, (QStringList{"Planilha Excel (*.xlsx)", "Texto separado (CSV) (*.csv)"}));
    QCOMPARE(QFileInfo(file).fileName(), written);
    // One export writes one file: the format that was not chosen must leave no trace.
    QCOMPARE(dirEntries(dir.path()), QStringList{written});
    QFile content(file);
    QVERIFY(content.open(QIODevice::ReadOnly));
    // An XLSX is a zip archive; the CSV starts with its byte order mark.
    QCOMPARE(content.read(3),
             written.endsWith(u"xlsx") ? QByteArray("PK\x03", 3) : QByteArray("\xEF\xBB\xBF"));
}

void TestExport::dialogTellsWhyAFileWasNotWritten()
{
    QTemporaryDir dir;
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The presenter is handed to no one, so it must exist before the export starts for the message
    // to be found in texts() afterwards.
    test::RecordingPresenter presenter;
    test::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<ExportDialog *>(modal);
        QVERIFY(dialog);
        typeName(dialog, dir.filePath(QStringLiteral("lista.xlsx")));
        static_cast<QDialog *>(dialog)->accept();
    });
    // A single option replaces the usual pair. Its writer throws at once inside writeFile, so the
    // error takes the same path as a real failure to write, without needing a full disk.
    const QList<ExportOption> failing{
        {ExportFormat::Xlsx, [](const QString &file) {
             files::writeFile(file, [](const QString &) {
                 throw ExportError(QStringLiteral("Não foi possível gravar: sem espaço"));
             });
         }}};
    // A failed export returns an empty string, not the chosen path. The user sees the exception's
    // text as it is, once, and the folder stays empty.
    QCOMPARE(exportInteractively(&window, QStringLiteral("lista"), failing), QString());
    QCOMPARE(presenter.texts(), QStringList{QStringLiteral("Não foi possível gravar: sem espaço")});
    QCOMPARE(dirEntries(dir.path()), QStringList());
}

void TestExport::proposedNameIsSafe_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("name");
    // The parts are joined with " - " in the order given; accents and inner spaces are kept.
    QTest::newRow("report, company, date")
        << QStringList{"Balanço Patrimonial", "KAVLO DEMONSTRAÇÃO LTDA", "2026-12-31"}
        << "Balanço Patrimonial - KAVLO DEMONSTRAÇÃO LTDA - 2026-12-31";
    // Each reserved character becomes a space instead of vanishing, so the letters on either side
    // stay apart.
    QTest::newRow("separators and reserved characters")
        << QStringList{"A/B\\C:D*E?F\"G<H>I|J", "x"} << "A B C D E F G H I J - x";
    QTest::newRow("control characters")
        << QStringList{"linha\nnova\tcoluna"} << "linha nova coluna";
    // Leading dots are stripped, so ".." comes out empty and ".oculto" loses its dot. Empty and
    // blank parts are left out along with their separator, leaving a single word.
    QTest::newRow("no hidden file, no parent") << QStringList{"..", ".oculto", "  "} << "oculto";
    // When no part survives, a fixed name stands in, so the proposal is never empty.
    QTest::newRow("nothing left") << QStringList{"/", ""} << "relatorio";
}

void TestExport::proposedNameIsSafe()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, name);
    QCOMPARE(exporting::proposedFileName(parts), name);
}

// Builds the main function with the application object that the dialog tests need. The moc file
// included after it is required because the Q_OBJECT class is defined in a source file, not a
// header.
QTEST_MAIN(TestExport)
#include "tst_export.moc"
