#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Balance sheet rows for tests, written the way the dataset delivers them.
struct BalanceRow
{
    int grandGroup = 1;
    int group = 101;
    QString groupCaption;
    int subgroup = 1;
    QString subgroupCaption;
    QString account;
    QVariant saldo;
    QVariant saldoComputado;
    int count = 1;
    int number = 1;
};

namespace BalanceFixture {

// `sizes` rows per group for consecutive groups of one grand group; rows numbered per group.
QList<BalanceRow> groups(int grandGroup, int firstGroup, const QList<int> &sizes);
QString toCsv(const QList<BalanceRow> &rows);
bool writeCsv(const QString &fileName, const QList<BalanceRow> &rows);
QString sourceDir();
QString layoutTool();

struct ToolRun
{
    int exitCode = -1;
    QString errors;
};
ToolRun runLayoutTool(const QStringList &arguments);

} // namespace BalanceFixture
