// kavlo-dataset: runs the balance sheet dataset through the module's own database layer and
// prints its rows as CSV, in delivered order, for kavlo-layout, benchmarks and audits.
//
//   kavlo-dataset --db LOCATION --empresa N --empresa-local N --inicio DD/MM/YYYY
//                 --fim DD/MM/YYYY --base DD/MM/YYYY [--ocultar-saldo-zero 0|1]
//                 [--detalhe GRUPO[:N]] [--tempo-limite SEGUNDOS]
//                 [--comparar mes-anterior|ano-anterior|meses:N] [--coluna INICIO,FIM,BASE]...
// With --detalhe it prints instead the records behind line N of the group (its
// ROWCONTROL_NUM in a run with the same entries), or behind every line of the group.
// With --comparar or --coluna it prints the lines of every column aligned by their key, one
// amount column per period, and the variation of the main column against the last.
#include "balance_sheet/core/BalanceSheetComparison.h"
#include "balance_sheet/core/BalanceSheetDetail.h"
#include "balance_sheet/core/BalanceSheetStatement.h"
#include "platform/core/error.h"
#include "platform/db/connectionhooks.h"
#include "platform/db/connectionlocation.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/query.h"
#include "platform/db/statementcanceller.h"
#include "platform/decimal/decimalvariant.h"
#include "routines/RotinasBanco.h"
#include "suite/sqlite/suiteconnections.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using namespace kavlo;

namespace {

// Numbers leave early as plain text and only other values reach the quoting below. Null and empty
// text both come out as an empty field, so a reader of the CSV cannot tell them apart.
QString csvField(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return decimalText(value); // the exact decimal, never binary noise
    // Whole numbers return here because their text can hold no comma, quote or line break. Every
    // other type, dates included, goes on as text and is quoted if it needs to be.
    switch (value.typeId()) {
    case QMetaType::Double:
        return decimalText(value);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toString();
    default:
        break;
    }
    QString text = value.toString();
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled before the outer pair is added; the other way round would
        // double the enclosing quotes too. For example, the text A "B", C becomes "A ""B"", C".
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

// A company code: a whole number the database's keys can hold, as the screen's lists give.
int code(const QCommandLineParser &parser, const QString &option, int minimum)
{
    // toInt() also fails on empty text and on overflow, so 2147483648 is refused instead of
    // wrapping to a negative code. The minimum is the caller's: 1 for the company, 0 for the local
    // company, where 0 stands for all.
    bool ok = false;
    const int value = parser.value(option).trimmed().toInt(&ok);
    if (!ok || value < minimum)
        throw UsageError(
            QStringLiteral("--%1: código inválido \"%2\" (um número inteiro de %3 a 2147483647)")
                .arg(option, parser.value(option))
                .arg(minimum));
    return value;
}

// Text that does not parse becomes a UsageError naming the option, so callers get a usable date or
// none at all. Whether two dates make an acceptable period is checked later, in main().
db::DayDateTime date(const QCommandLineParser &parser, const QString &option)
{
    const auto value = db::DayDateTime::fromText(parser.value(option));
    if (!value)
        throw UsageError(QStringLiteral("--%1: data inválida \"%2\" (use DD/MM/AAAA)")
                             .arg(option, parser.value(option)));
    return *value;
}

// A default-constructed value means --detalhe was not given. main() relies on both zeros: grupo
// picks between the listing and the balance sheet, and linha above 0 triggers the check that the
// line exists.
struct DetailLine
{
    int grupo = 0; // 0: the balance sheet itself
    int linha = 0; // 0: the whole group
};

// Splits GRUPO[:N] at the colon. If 3 is a known group, "3" gives grupo 3 and linha 0, the whole
// group, while "3:2" gives its second line. Whether the group has that many lines depends on the
// data, so main() checks it once connected.
DetailLine detailLine(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    bool groupOk = false;
    // True at the start only when there is no line part to read. With two parts toInt() decides,
    // so "3:" is refused for its empty number; with three or more it stays false.
    bool lineOk = parts.size() == 1;
    DetailLine line;
    // split() keeps empty parts, so even an empty text yields one element for constFirst(); it
    // then fails in toInt() and is refused.
    line.grupo = parts.constFirst().trimmed().toInt(&groupOk);
    if (parts.size() == 2)
        line.linha = parts[1].trimmed().toInt(&lineOk);
    // Line numbers start at 1: "GRUPO:0" is no line, and not the whole group either.
    if (!groupOk || !lineOk || parts.size() > 2 || (parts.size() == 2 && line.linha < 1) ||
        !balance_sheet::detailGroups().contains(line.grupo))
        throw UsageError(
            QStringLiteral("--detalhe: \"%1\" não é GRUPO ou GRUPO:N de um grupo do balanço")
                .arg(text));
    return line;
}

void printRow(QTextStream &out, const QVariantList &values)
{
    QStringList fields;
    for (const QVariant &value : values)
        fields << csvField(value);
    out << fields.join(QLatin1Char(',')) << '\n';
}

} // namespace

// Options are parsed and checked before the connection is opened, so most mistakes cost no
// database work. Rows go to standard output and errors to standard error, which keeps messages out
// of the CSV. The exit code is 1 for any exception caught here.
int main(int argc, char *argv[])
{
    // The statement runs on this thread alone; a time limit watches it from within SQLite.
    db::useSqliteFromOneThread();
    kavlo::suite::installSqliteRoutines();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kavlo-dataset"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints the balance sheet dataset as CSV."));
    parser.addHelpOption();
    // Options with a default value may be left out and still read as valid text. The ones without
    // a default read as empty text when absent, so the code below asks isSet() for them.
    const QList<QCommandLineOption> options = {
        {QStringLiteral("db"), QStringLiteral("Suite database: sqlite:DIR or a PostgreSQL URL."),
         QStringLiteral("LOCATION")},
        {QStringLiteral("empresa"), QStringLiteral("Company code."), QStringLiteral("N")},
        {QStringLiteral("empresa-local"), QStringLiteral("Local company code (0: all)."),
         QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("inicio"), QStringLiteral("First day of the issue period."),
         QStringLiteral("DD/MM/YYYY")},
        {QStringLiteral("fim"), QStringLiteral("Last day of the issue period."),
         QStringLiteral("DD/MM/YYYY")},
        {QStringLiteral("base"), QStringLiteral("Base date of open amounts."),
         QStringLiteral("DD/MM/YYYY")},
        {QStringLiteral("ocultar-saldo-zero"),
         QStringLiteral("1 hides zero-balance bank accounts."), QStringLiteral("0|1"),
         QStringLiteral("0")},
        {QStringLiteral("detalhe"),
         QStringLiteral("The records behind line N of a group, or behind the whole group."),
         QStringLiteral("GRUPO[:N]")},
        {QStringLiteral("tempo-limite"),
         QStringLiteral("Cancels the statement on the server after this many seconds (0: none)."),
         QStringLiteral("SEGUNDOS"), QStringLiteral("600")},
        {QStringLiteral("comparar"),
         QStringLiteral("More columns: the month before, the year before, or the last N months "
                        "(N from 3 to 12)."),
         QStringLiteral("mes-anterior|ano-anterior|meses:N")},
        {QStringLiteral("coluna"), QStringLiteral("One more column of its own dates (repeatable)."),
         QStringLiteral("INICIO,FIM,BASE")},
    };
    parser.addOptions(options);
    // process() ends the program by itself for --help, an unknown option or a missing value, so
    // those cases never reach the catch below.
    parser.process(app);

    QTextStream err(stderr);
    const QString connectionName = QStringLiteral("kavlo-dataset");
    try {
        // isSet() only tells that the option was given, not that its value is good. An empty value
        // passes here and is left to the parsing that follows.
        for (const QString &required :
             {QStringLiteral("db"), QStringLiteral("empresa"), QStringLiteral("inicio"),
              QStringLiteral("fim"), QStringLiteral("base")}) {
            if (!parser.isSet(required))
                throw UsageError(QStringLiteral("Informe --%1").arg(required));
        }
        balance_sheet::BalanceSheetParams params;
        params.codigoEmpresa = code(parser, QStringLiteral("empresa"), 1);
        params.codigoEmpresaLocal = code(parser, QStringLiteral("empresa-local"), 0);
        params.dataInicial = date(parser, QStringLiteral("inicio"));
        params.dataFinal = date(parser, QStringLiteral("fim"));
        // The screen's own words for a period it would refuse.
        if (const auto problema = module::problemaPeriodo(params.dataInicial, params.dataFinal))
            throw UsageError(problema->mensagem);
        params.dataBase = date(parser, QStringLiteral("base"));
        // Compared as text, so "01" or "yes" is refused and the toInt() below can only give 0 or
        // 1.
        const QString hide = parser.value(QStringLiteral("ocultar-saldo-zero"));
        if (hide != u"0" && hide != u"1")
            throw UsageError(QStringLiteral("--ocultar-saldo-zero: use 0 ou 1"));
        params.ocultarSaldoZero = hide.toInt();
        bool limitOk = false;
        const int tempoLimite = parser.value(QStringLiteral("tempo-limite")).toInt(&limitOk);
        if (!limitOk || tempoLimite < 0)
            throw UsageError(QStringLiteral("--tempo-limite: \"%1\" não é um número de segundos")
                                 .arg(parser.value(QStringLiteral("tempo-limite"))));
        // Asks isSet() instead of looking for empty text: an empty --detalhe value then reaches
        // detailLine() and is refused, where otherwise the whole balance sheet would be printed.
        const DetailLine detail = parser.isSet(QStringLiteral("detalhe"))
                                      ? detailLine(parser.value(QStringLiteral("detalhe")))
                                      : DetailLine{};
        const bool comparing =
            parser.isSet(QStringLiteral("comparar")) || parser.isSet(QStringLiteral("coluna"));
        if (comparing && detail.grupo != 0)
            throw UsageError(QStringLiteral("--detalhe não se combina com --comparar ou --coluna"));
        // The main period goes in first, as the one the others are derived from or set beside.
        // --comparar reads as empty text when only --coluna is given, and values() returns one
        // entry for each repeated --coluna.
        const QList<balance_sheet::ComparisonPeriod> others =
            comparing ? balance_sheet::comparisonColumns(
                            {params.dataInicial, params.dataFinal, params.dataBase},
                            parser.value(QStringLiteral("comparar")),
                            parser.values(QStringLiteral("coluna")))
                      : QList<balance_sheet::ComparisonPeriod>{};

        // Like the host: open the connection, then let the module's layer adopt it.
        db::openConnection(db::ConnectionLocation::parse(parser.value(QStringLiteral("db"))),
                           connectionName);
        {
            // This inner block makes the database, the limit and the queries go out of scope
            // before the connection is removed at the end. Qt needs every user of a connection
            // gone by the time removeDatabase() is called.
            db::Database database(QStringLiteral("Data_Base"));
            database.adoptHandle(connectionName);
            // Declared outside the inner try so that its catch can still ask whether the time ran
            // out. It covers the count of lines as well as the listing that follows.
            db::StatementTimeLimit limit(database, std::chrono::seconds(tempoLimite),
                                         std::chrono::seconds(2),
                                         db::StatementTimeLimit::Watch::OwnConnection);
            try {
                // The stream is declared after the file, so it is destroyed first and flushes into
                // a file that is still open. That flush also happens when an exception leaves the
                // block, so rows printed before a failure can still appear.
                QFile stdoutFile;
                stdoutFile.open(stdout, QIODevice::WriteOnly);
                QTextStream out(&stdoutFile);
                if (detail.linha > 0) {
                    // A line past the group would list nothing and look like a line with no
                    // records.
                    int lines = 0;
                    // Runs the same statement with the same parameters as a plain run, since N is
                    // a line number from that run.
                    db::Query query(&database);
                    balance_sheet::prepareBalanceSheet(query, params);
                    query.open();
                    // Reads to the end because the message below reports the group's full count.
                    // In a group of 4 lines, N = 4 passes and N = 5 is refused.
                    for (query.first(); !query.eof(); query.next()) {
                        if (query.value(QStringLiteral("CODIGO_GRUPO")).toInt() == detail.grupo)
                            ++lines;
                    }
                    query.close();
                    if (detail.linha > lines)
                        throw UsageError(
                            QStringLiteral(
                                "--detalhe: o grupo %1 tem %2 linha(s) nesta emissão; não "
                                "há linha %3")
                                .arg(detail.grupo)
                                .arg(lines)
                                .arg(detail.linha));
                }
                if (comparing) {
                    // The comparison is run before the titles are printed, so a failure while
                    // running it leaves no header behind.
                    const balance_sheet::ComparisonResult comparison =
                        balance_sheet::runComparisonDataset(&database, params, others);
                    // Titles such as "SALDO 31/12/2026" quoted like any other text.
                    QVariantList titles;
                    for (const QString &title : balance_sheet::comparisonDatasetColumns(comparison))
                        titles << title;
                    printRow(out, titles);
                    for (const QVariantList &row : balance_sheet::comparisonDatasetRows(comparison))
                        printRow(out, row);
                } else if (detail.grupo != 0) {
                    // A linha of 0 asks for the records behind every line of the group; the count
                    // above is skipped in that case.
                    const balance_sheet::DetailListing listing =
                        balance_sheet::loadBalanceSheetDetail(&database, params, detail.grupo,
                                                              detail.linha);
                    // These names are joined as they are, without csvField(), so they must hold no
                    // comma or quote.
                    out << (QStringList{QStringLiteral("LINHA"), QStringLiteral("REGISTRO")} +
                            listing.columns)
                               .join(QLatin1Char(','))
                        << '\n';
                    // lines, records and rows run in parallel: the same index gives the line, the
                    // record and the remaining columns of one printed row.
                    for (qsizetype i = 0; i < listing.rows.size(); ++i)
                        printRow(out, QVariantList{listing.lines[i], listing.records[i]} +
                                          listing.rows[i]);
                } else {
                    db::Query query(&database);
                    balance_sheet::prepareBalanceSheet(query, params);
                    query.open();
                    // The header is written only after open() succeeds, so a statement that fails
                    // to start prints nothing. An empty result prints the header alone.
                    const QStringList columns = balance_sheet::balanceSheetColumns();
                    out << columns.join(QLatin1Char(',')) << '\n';
                    // Positions are looked up once, after the query is open, and reused for each
                    // row. The output follows the order of balanceSheetColumns(), whatever order
                    // the query has.
                    QList<int> at;
                    for (const QString &column : columns)
                        at << query.fieldIndex(column);
                    for (query.first(); !query.eof(); query.next()) {
                        QVariantList values;
                        values.reserve(at.size());
                        for (const int column : at)
                            values << query.value(column);
                        printRow(out, values);
                    }
                }
            } catch (const std::exception &) {
                // The driver's "canceling statement" says less than the limit does.
                if (limit.expired())
                    throw Error(limit.message());
                // Rethrown as it came, so a refused line number keeps its own message on the way
                // to the outer catch.
                throw;
            }
        }
        // The false argument fetches the connection without trying to open it. The temporary
        // handle is gone by the end of the statement, before removeDatabase() runs.
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    } catch (const std::exception &e) {
        // what() is read as UTF-8 because the messages hold accented letters.
        err << "kavlo-dataset: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
    return 0;
}
