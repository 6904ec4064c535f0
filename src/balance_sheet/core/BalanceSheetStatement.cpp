#include "balance_sheet/core/BalanceSheetStatement.h"

#include "platform/db/databaseerror.h"
#include "platform/db/query.h"

#include <QFile>

namespace kavlo::balance_sheet {

QString balanceSheetSqlFile(const QString &name)
{
    QFile file(QStringLiteral(":/kavlo/balance_sheet/sql/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw db::DatabaseError(QStringLiteral("Instrução do balanço ausente: %1").arg(name));
    return QString::fromUtf8(file.readAll()).trimmed();
}

const QStringList &balanceSheetGroupFiles()
{
    static const QStringList files = {
        QStringLiteral("101_bancos.sql"),
        QStringLiteral("102_clientes.sql"),
        QStringLiteral("103_estoques.sql"),
        QStringLiteral("104_adiantamentos.sql"),
        QStringLiteral("105_compensacoes.sql"),
        QStringLiteral("180_emprestimos_receber.sql"),
        QStringLiteral("199_diversos.sql"),
        QStringLiteral("201_fornecedores.sql"),
        QStringLiteral("202_adiantamentos.sql"),
        QStringLiteral("203_devolucoes_vendas.sql"),
        QStringLiteral("280_emprestimos_pagar.sql"),
        QStringLiteral("299_diversos.sql"),
    };
    return files;
}

QStringList balanceSheetSql(const QStringList &files, const QHash<QString, QString> &replaced)
{
    QStringList branches;
    for (const QString &file : balanceSheetGroupFiles()) {
        if (files.isEmpty() || files.contains(file))
            branches << replaced.value(file, balanceSheetSqlFile(file)).trimmed();
    }
    QString text = balanceSheetSqlFile(QStringLiteral("numbering.sql"));
    text.replace(QStringLiteral("@ADVANCES"),
                 balanceSheetSqlFile(QStringLiteral("104_adiantamentos_ctes.sql")) +
                     QStringLiteral(",\n") +
                     balanceSheetSqlFile(QStringLiteral("202_creditos_ctes.sql")));
    text.replace(QStringLiteral("@BRANCHES"), branches.join(QStringLiteral("\nUNION ALL\n")));
    return text.split(QLatin1Char('\n'));
}

QStringList balanceSheetSql()
{
    // Assembled once: the files are resources of the library and never change while it runs.
    static const QStringList lines = balanceSheetSql({}, {});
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
