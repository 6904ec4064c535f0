// Mutates balance sheet CSV and feeds it to the reader and the layout: every input must end in
// rows or in the reader's own error, never in a crash or another exception. Deterministic for a
// seed; bounded by a count of runs and a number of seconds. Meant for the sanitizer build.
//
//   fuzz-csv [--runs N] [--seconds S] [--seed K] [SEED.csv]

#include "balance_sheet/core/BalanceSheetCsv.h"
#include "balance_sheet/core/BalanceSheetLayout.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTextStream>

#include <memory>

using namespace kavlo;

namespace {

QByteArray builtInSeed()
{
    const QStringList &columns = balance_sheet::balanceSheetColumns();
    QByteArray csv = columns.join(u',').toUtf8() + '\n';
    for (int row = 0; row < 6; ++row) {
        QStringList fields;
        // Numbers fit every column: text columns take digits as text.
        for (qsizetype c = 0; c < columns.size(); ++c)
            fields << (c % 2 == 0 ? QString::number(row * 10 + c)
                                  : QStringLiteral("\"%1.25\"").arg(row * 1000 - 2500));
        csv += fields.join(u',').toUtf8() + '\n';
    }
    return csv;
}

// Takes its data by value, so the caller's seed stays intact. Each edit works on the result of the
// one before. The draws from random set the whole sequence: adding, removing or reordering one
// changes which inputs a given seed produces.
QByteArray mutate(QByteArray data, QRandomGenerator &random)
{
    static const QList<QByteArray> tokens = {
        "\"",
        ",",
        "\n",
        "\r\n",
        "nan",
        "inf",
        "-",
        "1e308",
        "99999999999999.995",
        "\"\"",
        "\xc3",
        "\x00",
        "0.",
        ".5",
        "1,5",
        QByteArray(5000, 'x'),
    };
    // bounded(4) yields 0 to 3, so an input gets one to four edits.
    const int edits = 1 + int(random.bounded(4));
    for (int i = 0; i < edits; ++i) {
        // An earlier edit may have emptied the data; position 0 then stands in, since there is no
        // byte to pick.
        const qsizetype at = data.isEmpty() ? 0 : qsizetype(random.bounded(quint32(data.size())));
        switch (random.bounded(5)) {
        case 0:
            data.insert(at, tokens.at(random.bounded(quint32(tokens.size()))));
            break;
        case 1:
            // Drops one to eight bytes; near the end, remove stops at the last byte.
            data.remove(at, 1 + qsizetype(random.bounded(8)));
            break;
        case 2:
            // Position 0 of an empty array is not a byte that can be overwritten.
            if (!data.isEmpty())
                data[at] = char(random.bounded(256));
            break;
        case 3: {
            // Repeats the text from the position through its line end. With "ab,cd\nef" and
            // position 3, "cd\n" is inserted again at 6, giving a short extra row; from a line's
            // start the whole row is doubled. Without a later newline nothing changes.
            const qsizetype line = data.indexOf('\n', at);
            if (line >= 0)
                data.insert(line + 1, data.mid(at, line - at + 1));
            break;
        }
        default:
            // Position 0 leaves an empty input, which the reader must also handle.
            data.truncate(at);
        }
    }
    return data;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Reads QT_QPA_PLATFORM while being constructed, so the default has to be set before this.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Inputs to try."),
                                  QStringLiteral("N"), QStringLiteral("5000"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Time limit."),
                                     QStringLiteral("S"), QStringLiteral("60"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed."),
                                  QStringLiteral("K"), QStringLiteral("1"));
    parser.addOptions({runs, seconds, seed});
    parser.addPositionalArgument(QStringLiteral("SEED.csv"), QStringLiteral("Input to mutate."));
    parser.addHelpOption();
    parser.process(app);

    QByteArray start = builtInSeed();
    if (!parser.positionalArguments().isEmpty()) {
        QFile file(parser.positionalArguments().constFirst());
        if (!file.open(QIODevice::ReadOnly)) {
            QTextStream(stderr) << "fuzz-csv: cannot read " << file.fileName() << '\n';
            // Status 2 means the seed file could not be read; 1 is kept for a failing input.
            return 2;
        }
        start = file.readAll();
    }
    QRandomGenerator random(parser.value(seed).toUInt());
    // Checked between runs only, so a run already started is finished.
    const QDeadlineTimer deadline(parser.value(seconds).toInt() * 1000);
    const int total = parser.value(runs).toInt();
    int accepted = 0;
    int refused = 0;
    int laidOut = 0;
    for (int run = 0; run < total && !deadline.hasExpired(); ++run) {
        // Every run mutates the original seed, so edits do not pile up from run to run.
        QByteArray input = mutate(start, random);
        QBuffer buffer(&input);
        buffer.open(QIODevice::ReadOnly);
        try {
            const balance_sheet::BalanceSheetResult result =
                balance_sheet::BalanceSheetCsv::read(buffer);
            ++accepted;
            // Lays out the 1st, 26th, 51st accepted input and so on.
            if (accepted % 25 == 1) {
                // The layout gets a bare pointer to these rows. Declared first, they are destroyed
                // after it.
                const std::unique_ptr<report::RowSource> rows = result.rowSource();
                std::unique_ptr<report::Report> layout(balance_sheet::BalanceSheetLayout::create());
                layout->setDataSource(rows.get());
                try {
                    layout->generate();
                    ++laidOut;
                } catch (const report::ReportError &) {
                    // This input was already counted as accepted, so the two totals can add up to
                    // more than the runs.
                    ++refused;
                }
            }
        } catch (const balance_sheet::CsvError &) {
            ++refused;
        } catch (const std::exception &e) {
            QTextStream(stderr) << "fuzz-csv: run " << run << " threw " << e.what() << '\n';
            // Written to the current directory, replacing the file of an earlier failure.
            QFile keep(QStringLiteral("fuzz-csv-failure.csv"));
            if (keep.open(QIODevice::WriteOnly))
                keep.write(input);
            return 1;
        }
    }
    QTextStream(stdout) << "fuzz-csv: " << accepted << " accepted (" << laidOut << " laid out), "
                        << refused << " refused\n";
    return 0;
}
