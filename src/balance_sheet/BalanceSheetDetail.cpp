/*
 * Builds and runs the query that lists the records behind one balance sheet group. A table maps
 * the group code to its SQL file, that text goes into a common frame query, and the result is
 * either rendered for a dialect or bound to the report's parameters and a line number. Loading
 * copies the opened rows into a listing and adds up their amounts on the way. A group code that is
 * not in the table throws as soon as its SQL is asked for.
 */
#include "balance_sheet/BalanceSheetDetail.h"

#include "platform/db/databaseerror.h"
#include "platform/db/query.h"
#include "platform/decimal/decimalvariant.h"

namespace kavlo::balance_sheet {

namespace {

struct DetailGroup
{
    int codigoGrupo;
    const char *file;
    const char *sharedWithTheGroup; // CTEs the group's own branch reads too, or null
};

// The SQL lookup and detailGroups() both read this table, so a row added here makes the group
// listable in both. The row order is the order detailGroups() returns.
constexpr DetailGroup Groups[] = {
    {101, "101_bancos_detalhe.sql", nullptr},
    {102, "102_clientes_detalhe.sql", nullptr},
    {103, "103_estoques_detalhe.sql", nullptr},
    {104, "104_adiantamentos_detalhe.sql", "104_adiantamentos_ctes.sql"},
    {105, "105_compensacoes_detalhe.sql", nullptr},
    {180, "180_emprestimos_receber_detalhe.sql", nullptr},
    {199, "199_diversos_detalhe.sql", nullptr},
    {201, "201_fornecedores_detalhe.sql", nullptr},
    {202, "202_adiantamentos_detalhe.sql", "202_creditos_ctes.sql"},
    {203, "203_devolucoes_vendas_detalhe.sql", nullptr},
    {280, "280_emprestimos_pagar_detalhe.sql", nullptr},
    {299, "299_diversos_detalhe.sql", nullptr},
};

// Columns that place a record among the lines; the listing shows the line itself instead.
const QStringList &keyColumns()
{
    // Kept in upper case, because loadBalanceSheetDetail compares these with upper-cased field
    // names.
    static const QStringList columns = {
        QStringLiteral("LINHA"),          QStringLiteral("LINHA_CHAVE"),
        QStringLiteral("LINHA_SUBGRUPO"), QStringLiteral("LINHA_DESCRICAO"),
        QStringLiteral("LINHA_DETALHES"), QStringLiteral("REGISTRO"),
        QStringLiteral("ORDEM"),
    };
    return columns;
}

const DetailGroup &detailGroup(int codigoGrupo)
{
    for (const DetailGroup &group : Groups) {
        if (group.codigoGrupo == codigoGrupo)
            return group;
    }
    throw db::DatabaseError(
        QStringLiteral("O grupo %1 não tem lista de registros").arg(codigoGrupo));
}

} // namespace

const QList<int> &detailGroups()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const QList<int> groups = [] {
        QList<int> list;
        for (const DetailGroup &group : Groups)
            list << group.codigoGrupo;
        return list;
    }();
    return groups;
}

QStringList balanceSheetDetailSql(int codigoGrupo)
{
    const DetailGroup &group = detailGroup(codigoGrupo);
    QString ctes = balanceSheetSqlFile(QString::fromLatin1(group.file));
    // The shared CTEs go first so that the group's own can refer to them. The comma is added here:
    // group 104 becomes 104_adiantamentos_ctes.sql, a comma, then 104_adiantamentos_detalhe.sql.
    if (group.sharedWithTheGroup)
        ctes = balanceSheetSqlFile(QString::fromLatin1(group.sharedWithTheGroup)) +
               QStringLiteral(",\n") + ctes;
    QString text = balanceSheetSqlFile(QStringLiteral("detalhe.sql"));
    text.replace(QStringLiteral("@CTES"), ctes);
    return text.split(QLatin1Char('\n'));
}

QString balanceSheetDetailSql(int codigoGrupo, db::Dialect dialect)
{
    return db::renderSql(balanceSheetDetailSql(codigoGrupo).join(QLatin1Char('\n')), dialect);
}

void prepareBalanceSheetDetail(db::Query &query, const BalanceSheetParams &params, int codigoGrupo,
                               int numeroLinha)
{
    // Closing first lets a query that is still open be prepared again for another group.
    query.close();
    query.setSql(balanceSheetDetailSql(codigoGrupo));
    // Each group reads only some of the report's parameters.
    bindBalanceSheetParams(query, params);
    query.setInteger(QStringLiteral("numero_linha"), numeroLinha);
}

std::optional<Decimal> DetailListing::totalInCents() const
{
    // With no amounts there is no total, which is not the same as a total of zero. The sum is
    // exact and rounded once: 0.004 + 0.004 gives 0.01, where rounding each amount first would
    // give 0.00.
    if (!total)
        return std::nullopt;
    return total->rounded(2);
}

DetailListing loadBalanceSheetDetail(db::Database *database, const BalanceSheetParams &params,
                                     int codigoGrupo, int numeroLinha)
{
    db::Query query(database);
    prepareBalanceSheetDetail(query, params, codigoGrupo, numeroLinha);
    query.open();

    DetailListing listing;
    QList<int> shown;
    // VALOR is held back and appended after the loop, whatever its place in the query, so that it
    // is the last column of the listing and row.constLast() below is the amount.
    int valor = -1;
    const QStringList names = query.fieldNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names[i].toUpper();
        if (name == u"VALOR")
            valor = i;
        else if (!keyColumns().contains(name)) {
            listing.columns << name;
            shown << i;
        }
    }
    listing.columns << QStringLiteral("VALOR");
    shown << valor;
    for (query.first(); !query.eof(); query.next()) {
        QVariantList row;
        for (int column : shown)
            row << query.value(column);
        const QVariant valor = row.constLast();
        // A record without an amount is still listed but leaves the total alone.
        if (const auto amount = decimalOf(valor))
            listing.total = listing.total ? *listing.total + *amount : *amount;
        listing.rows << row;
        // These three lists grow in step with rows: the same index gives a record's line, its
        // identifier and its line caption.
        listing.lines << int(query.field(QStringLiteral("LINHA")).asInteger());
        listing.records << query.field(QStringLiteral("REGISTRO")).asString();
        listing.lineCaptions << query.field(QStringLiteral("LINHA_DESCRICAO")).asString();
    }
    return listing;
}

} // namespace kavlo::balance_sheet
