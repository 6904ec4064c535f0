// Renders the balance sheet layout to PDF (with its bookmarks) and XLSX from rows in a CSV file.

#include "balance_sheet/core/BalanceSheetCsv.h"
#include "balance_sheet/core/BalanceSheetExport.h"
#include "balance_sheet/core/BalanceSheetHeaderOptions.h"
#include "balance_sheet/core/BalanceSheetLayout.h"
#include "platform/core/error.h"
#include "platform/report/document.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

using namespace kavlo;

namespace {

// Returns 1, so a caller can print the message and leave main with one return statement. The bytes
// behind qPrintable live until the end of the fprintf statement, which is long enough for the %s.
int fail(const QString &message)
{
    std::fprintf(stderr, "kavlo-layout: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Needs fonts but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so the variable has to be set
    // before this line. A value already in the environment is kept.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kavlo-layout"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Renders the balance sheet layout to PDF and XLSX from a CSV file of rows."));
    parser.addHelpOption();
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("Rows to print."),
                                 QStringLiteral("ROWS.csv"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("PDF file to write."),
                                 QStringLiteral("OUT.pdf"));
    const QCommandLineOption xlsx(QStringLiteral("xlsx"), QStringLiteral("XLSX file to write."),
                                  QStringLiteral("OUT.xlsx"));
    const balance_sheet::BalanceSheetHeaderOptions captions;
    const QCommandLineOption hideZero(QStringLiteral("ocultar-saldo-zero"),
                                      QStringLiteral("Check box state in the header (0 or 1)."),
                                      QStringLiteral("0|1"), QStringLiteral("0"));
    parser.addOption(csv);
    parser.addOption(pdf);
    parser.addOption(xlsx);
    captions.addTo(parser);
    parser.addOption(hideZero);
    // parse() only reports a bad option, so the message leaves through fail with the program's
    // prefix. It does not act on --help either, which is why that is handled next.
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText());
    // showHelp ends the process. It comes before the checks below, so --help works without --csv.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty())
        return fail(
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));
    if (!parser.isSet(csv) || (!parser.isSet(pdf) && !parser.isSet(xlsx)))
        return fail(QStringLiteral("--csv and at least one of --pdf and --xlsx are required"));
    const QString hide = parser.value(hideZero);
    // An absent option yields its default "0", so only a value that was really given, such as
    // "sim", is refused here.
    if (hide != QLatin1String("0") && hide != QLatin1String("1"))
        return fail(QStringLiteral("--ocultar-saldo-zero takes 0 or 1, not \"%1\"").arg(hide));

    try {
        balance_sheet::BalanceSheetResult result =
            balance_sheet::BalanceSheetCsv::readFile(parser.value(csv));
        // All three caption changes come after the file is read and before either writer runs,
        // because both writers take this same result. The time is read once, so a PDF and an XLSX
        // from one run are handed the same emissao.
        captions.applyTo(parser, result.captions);
        result.captions.ocultarSaldoZero = hide == QLatin1String("1");
        result.captions.emissao = QDateTime::currentDateTime();
        if (parser.isSet(pdf)) {
            balance_sheet::writeBalanceSheetPdf(balance_sheet::BalanceSheetLayout::layOut(result),
                                                result, parser.value(pdf));
        }
        if (parser.isSet(xlsx))
            balance_sheet::writeBalanceSheetXlsx(result, parser.value(xlsx));
    } catch (const balance_sheet::CsvError &error) {
        // The two-argument arg() fills both places in one pass, so a path that itself contains
        // "%2" is printed as it stands.
        return fail(
            QStringLiteral("%1: %2").arg(parser.value(csv), QString::fromStdString(error.what())));
    } catch (const Error &error) {
        // A layout that cannot print, a file that cannot be written.
        return fail(error.message());
    }
    return 0;
}
