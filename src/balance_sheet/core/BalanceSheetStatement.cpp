#include "balance_sheet/core/BalanceSheetStatement.h"

#include "platform/db/databaseerror.h"
#include "platform/db/query.h"

#include <QFile>

namespace kavlo::balance_sheet {

namespace {

const QString &moduleFolder()
{
    static const QString folder = QStringLiteral(":/kavlo/balance_sheet/sql/");
    return folder;
}

QString sqlFile(const QString &folder, const QString &name)
{
    QFile file(folder + name);
    if (!file.open(QIODevice::ReadOnly))
        throw db::DatabaseError(QStringLiteral("Instrução do balanço ausente: %1").arg(name));
    return QString::fromUtf8(file.readAll()).trimmed();
}

QList<BalanceSheetGroup> readGroups(const QString &folder)
{
    QList<BalanceSheetGroup> list;
    const QStringList lines = sqlFile(folder, QStringLiteral("groups.txt")).split(u'\n');
    for (const QString &line : lines) {
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() != 2 || fields[0].startsWith(u'#'))
            continue;
        BalanceSheetGroup group;
        group.codigo = fields[0].toInt();
        group.name = fields[1];
        group.hasRules = QFile::exists(folder + group.name + QStringLiteral("_ctes.sql"));
        list << group;
    }
    return list;
}

QString groupRules(const QString &folder, const BalanceSheetGroup &group, bool forList)
{
    if (!group.hasRules)
        return {};
    static const QString marker = QStringLiteral("@FOR_LINE ");
    QStringList kept;
    for (const QString &line :
         sqlFile(folder, group.name + QStringLiteral("_ctes.sql")).split(u'\n')) {
        if (!line.contains(marker))
            kept << line;
        else if (forList)
            kept << QString(line).remove(marker);
    }
    return kept.join(u'\n');
}

} // namespace

QString balanceSheetSqlFile(const QString &name)
{
    return sqlFile(moduleFolder(), name);
}

const QList<BalanceSheetGroup> &balanceSheetGroups()
{
    static const QList<BalanceSheetGroup> groups = readGroups(moduleFolder());
    return groups;
}

const QStringList &balanceSheetGroupFiles()
{
    static const QStringList files = [] {
        QStringList list;
        for (const BalanceSheetGroup &group : balanceSheetGroups())
            list << group.name + QStringLiteral(".sql");
        return list;
    }();
    return files;
}

QString balanceSheetGroupRules(const BalanceSheetGroup &group, bool forList)
{
    return groupRules(moduleFolder(), group, forList);
}

QString balanceSheetLineOrder()
{
    return QStringLiteral("\n") + balanceSheetSqlFile(QStringLiteral("line_order.sql"));
}

QStringList balanceSheetSql(const QStringList &files, const QString &folder)
{
    const QString &from = folder.isEmpty() ? moduleFolder() : folder;
    QStringList branches;
    QStringList rules;
    for (const BalanceSheetGroup &group : readGroups(from)) {
        const QString file = group.name + QStringLiteral(".sql");
        if (!files.isEmpty() && !files.contains(file))
            continue;
        branches << sqlFile(from, file);
        if (group.hasRules)
            rules << groupRules(from, group, false);
    }
    QString text = sqlFile(from, QStringLiteral("numbering.sql"));
    text.replace(QStringLiteral("@RULES"),
                 rules.isEmpty() ? QString()
                                 : QStringLiteral("WITH\n") + rules.join(QStringLiteral(",\n")));
    text.replace(QStringLiteral("@LINE_ORDER"),
                 QStringLiteral("\n") + sqlFile(from, QStringLiteral("line_order.sql")));
    text.replace(QStringLiteral("@BRANCHES"), branches.join(QStringLiteral("\nUNION ALL\n")));
    return text.split(QLatin1Char('\n'));
}

QStringList balanceSheetSql()
{
    // Assembled once: the files are resources of the library and never change while it runs.
    static const QStringList lines = balanceSheetSql({}, QString());
    return lines;
}

QString balanceSheetSql(db::Dialect dialect)
{
    return db::renderSql(balanceSheetSql().join(QLatin1Char('\n')), dialect);
}

void bindBalanceSheetParams(db::Query &query, const BalanceSheetParams &params)
{
    const QStringList held = query.paramNames();
    const auto holds = [&held](const QString &name) {
        return held.contains(name, Qt::CaseInsensitive);
    };
    if (holds(QStringLiteral("codigo_empresa")))
        query.setFloat(QStringLiteral("CODIGO_EMPRESA"), params.codigoEmpresa);
    if (holds(QStringLiteral("codigo_empresa_local")))
        query.setFloat(QStringLiteral("CODIGO_EMPRESA_LOCAL"), params.codigoEmpresaLocal);
    if (holds(QStringLiteral("data_inicial")))
        query.setDateTime(QStringLiteral("DATA_INICIAL"), params.dataInicial);
    if (holds(QStringLiteral("data_final")))
        query.setDateTime(QStringLiteral("DATA_FINAL"), params.dataFinal);
    if (holds(QStringLiteral("data_base")))
        query.setDateTime(QStringLiteral("DATA_BASE"), params.dataBase);
    if (holds(QStringLiteral("ocultar_saldo_zero")))
        query.setInteger(QStringLiteral("ocultar_saldo_zero"), params.ocultarSaldoZero);
}

void prepareBalanceSheet(db::Query &query, const BalanceSheetParams &params)
{
    query.close();
    query.setSql(balanceSheetSql());
    bindBalanceSheetParams(query, params);
}

const QStringList &balanceSheetColumns()
{
    static const QStringList columns{
        QStringLiteral("CODIGO_GRANDE_GRUPO"),
        QStringLiteral("DESCRICAO_GRANDE_GRUPO"),
        QStringLiteral("CODIGO_GRUPO"),
        QStringLiteral("DESCRICAO_GRUPO"),
        QStringLiteral("ORIGEM"),
        QStringLiteral("CODIGO_SUBGRUPO"),
        QStringLiteral("DESCRICAO_SUBGRUPO"),
        QStringLiteral("DETALHES_1"),
        QStringLiteral("DETALHES_2"),
        QStringLiteral("SALDO"),
        QStringLiteral("SALDO_COMPUTADO"),
        QStringLiteral("ROWCONTROL_COUNT"),
        QStringLiteral("ROWCONTROL_NUM"),
    };
    return columns;
}

} // namespace kavlo::balance_sheet
