/*
 * Builds balance sheet rows with predictable amounts, turns them into the CSV that the layout tool
 * reads, and runs that tool as a child process. A test takes rows from groups(), may alter them,
 * saves them with writeCsv() and passes the path to runLayoutTool(). That call blocks until the
 * tool ends and returns its exit code with its error text. The source and tool directories come
 * from environment variables, with compiled-in defaults.
 */
#include "tests/report/balancefixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace BalanceFixture {

QList<BalanceRow> groups(int grandGroup, int firstGroup, const QList<int> &sizes)
{
    QList<BalanceRow> rows;
    for (qsizetype g = 0; g < sizes.size(); ++g) {
        const int group = firstGroup + int(g);
        for (int n = 1; n <= sizes.at(g); ++n) {
            const double amount = group * 10 + n + 0.25;
            rows.append({grandGroup, group, QStringLiteral("GRUPO %1").arg(group), n,
                         QStringLiteral("LINHA %1-%2").arg(group).arg(n), QString(), amount,
                         grandGroup == 1 ? amount : -amount, sizes.at(g), n});
        }
    }
    return rows;
}

QString toCsv(const QList<BalanceRow> &rows)
{
    QString csv = QStringLiteral(
        "CODIGO_GRANDE_GRUPO,DESCRICAO_GRANDE_GRUPO,CODIGO_GRUPO,DESCRICAO_GRUPO,ORIGEM,"
        "CODIGO_SUBGRUPO,DESCRICAO_SUBGRUPO,DETALHES_1,DETALHES_2,SALDO,SALDO_COMPUTADO,"
        "ROWCONTROL_COUNT,ROWCONTROL_NUM\n");
    // A null amount becomes an empty field, which keeps it apart from a zero, written as 0.00.
    auto number = [](const QVariant &value) {
        return value.isNull() ? QString() : QString::number(value.toDouble(), 'f', 2);
    };
    for (const BalanceRow &row : rows) {
        // Fields are joined without quoting, so a caption must not hold a comma, a quote or a line
        // break. The order has to match the header above.
        csv +=
            QStringList{QString::number(row.grandGroup),
                        row.grandGroup == 1 ? QStringLiteral("ATIVO") : QStringLiteral("PASSIVO"),
                        QString::number(row.group),
                        row.groupCaption,
                        QStringLiteral("X"),
                        QString::number(row.subgroup),
                        row.subgroupCaption,
                        row.account,
                        QString(),
                        number(row.saldo),
                        number(row.saldoComputado),
                        QString::number(row.count),
                        QString::number(row.number)}
                .join(u',') +
            u'\n';
    }
    return csv;
}

bool writeCsv(const QString &fileName, const QList<BalanceRow> &rows)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(toCsv(rows).toUtf8()) >= 0;
}

QString sourceDir()
{
    return qEnvironmentVariable("KAVLO_SOURCE_DIR", QStringLiteral(KAVLO_DEFAULT_SOURCE_DIR));
}

QString layoutTool()
{
    return QDir(qEnvironmentVariable("KAVLO_BIN_DIR", QStringLiteral(KAVLO_DEFAULT_BIN_DIR)))
        .filePath(QStringLiteral("kavlo-layout"));
}

ToolRun runLayoutTool(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Amounts print with the separators of a Brazilian locale.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(layoutTool(), arguments);
    // A tool that cannot be started ends up here too, with the reason in errorString().
    if (!process.waitForFinished(120000))
        return {-1, QStringLiteral("kavlo-layout did not finish: %1").arg(process.errorString())};
    // A crash is reported as -1, so it cannot pass for a normal exit with code 0.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace BalanceFixture
