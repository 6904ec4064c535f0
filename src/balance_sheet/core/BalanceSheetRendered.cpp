// The statement as render/main.cpp wrote it when the module was built; kept apart from the
// assembly in BalanceSheetStatement.cpp, which that program runs before the resource exists.
#include "balance_sheet/core/BalanceSheetStatement.h"
#include "platform/db/databaseerror.h"
#include "platform/db/query.h"

#include <QFile>

namespace kavlo::balance_sheet {

namespace {

QString renderedFile(const QString &name)
{
    QFile file(QStringLiteral(":/kavlo/balance_sheet/rendered/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw db::DatabaseError(QStringLiteral("Instrução do balanço ausente: %1").arg(name));
    return QString::fromUtf8(file.readAll());
}

const QString &source()
{
    static const QString text = renderedFile(QStringLiteral("balance-sheet.sql"));
    return text;
}

const QString &rendered(db::Dialect dialect)
{
    // Each read on first use: a run needs one dialect only.
    switch (dialect) {
    case db::Dialect::Oracle: {
        static const QString text = renderedFile(QStringLiteral("balance-sheet.oracle.sql"));
        return text;
    }
    case db::Dialect::PostgreSql: {
        static const QString text = renderedFile(QStringLiteral("balance-sheet.postgresql.sql"));
        return text;
    }
    case db::Dialect::Sqlite:
        break;
    }
    static const QString text = renderedFile(QStringLiteral("balance-sheet.sqlite.sql"));
    return text;
}

} // namespace

QStringList balanceSheetSql()
{
    static const QStringList lines = source().split(QLatin1Char('\n'));
    return lines;
}

QString balanceSheetSql(db::Dialect dialect)
{
    return rendered(dialect);
}

void prepareBalanceSheet(db::Query &query, const BalanceSheetParams &params)
{
    query.close();
    // The whole text as one line: the query would only join the lines again.
    query.setSql(QStringList{source()}, [](db::Dialect dialect) { return rendered(dialect); });
    bindBalanceSheetParams(query, params);
}

} // namespace kavlo::balance_sheet
