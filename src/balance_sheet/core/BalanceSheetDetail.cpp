/*
 * Builds, binds and runs the SQL that lists the records behind a group's lines, and reads the
 * answer whole into a DetailListing. A statement is put together from SQL files: the group's
 * detail query, with the group's rules ahead of it when it has some, goes into one of two
 * wrappers, one picking by line number and one by line key. The prepare functions set the text and
 * bind to it, the load functions run it on a query of their own, and loadDetail chooses the path
 * by whether the request carries a key.
 */
#include "balance_sheet/core/BalanceSheetDetail.h"

#include "platform/db/databaseerror.h"
#include "platform/db/query.h"
#include "platform/decimal/decimalvariant.h"

namespace kavlo::balance_sheet {

namespace {

// Columns that place a record among the lines; the listing shows the line itself instead.
const QStringList &keyColumns()
{
    // Upper-case, because readListing compares them with upper-cased names. A column that is
    // neither here nor VALOR is shown to the user, so a new helper column in the SQL needs an
    // entry.
    static const QStringList columns = {
        QStringLiteral("LINHA"),          QStringLiteral("LINHA_CHAVE"),
        QStringLiteral("LINHA_SUBGRUPO"), QStringLiteral("LINHA_DESCRICAO"),
        QStringLiteral("LINHA_DETALHES"), QStringLiteral("REGISTRO"),
        QStringLiteral("ORDEM"),
    };
    return columns;
}

const BalanceSheetGroup &detailGroup(int codigoGrupo)
{
    for (const BalanceSheetGroup &group : balanceSheetGroups()) {
        if (group.codigo == codigoGrupo)
            return group;
    }
    // Reached before any SQL is built, so the functions that go through here need no check of the
    // code themselves.
    throw db::DatabaseError(
        QStringLiteral("O grupo %1 não tem lista de registros").arg(codigoGrupo));
}

// The group's records and lines inside `wrapper`, which picks from them.
QStringList detailSql(int codigoGrupo, const QString &wrapper)
{
    const BalanceSheetGroup &group = detailGroup(codigoGrupo);
    QString ctes = balanceSheetSqlFile(group.name + QStringLiteral("_detalhe.sql"));
    // The rules and the group's query join into one WITH list, so the comma between them is
    // supplied here and neither text may bring its own.
    if (group.hasRules)
        ctes = balanceSheetGroupRules(group, true) + QStringLiteral(",\n") + ctes;
    QString text = balanceSheetSqlFile(wrapper);
    // @CTES goes first, so a @LINE_ORDER inside the group's own text is filled in by the next step
    // too.
    text.replace(QStringLiteral("@CTES"), ctes);
    text.replace(QStringLiteral("@LINE_ORDER"), balanceSheetLineOrder());
    return text.split(QLatin1Char('\n'));
}

// Runs a prepared query and finds its columns by name, so the SQL may return them in any order.
// LINHA may be missing; VALOR, REGISTRO and LINHA_DESCRICAO are read without a test and have to be
// there.
DetailListing readListing(db::Query &query)
{
    query.open();
    DetailListing listing;
    QList<int> shown;
    int valor = -1;
    int linha = -1;
    int registro = -1;
    int descricao = -1;
    const QStringList names = query.fieldNames();
    for (int i = 0; i < names.size(); ++i) {
        // Databases differ in the case they give unquoted names, hence one case for all
        // comparisons.
        const QString name = names[i].toUpper();
        if (name == u"VALOR")
            valor = i;
        else if (!keyColumns().contains(name)) {
            listing.columns << name;
            shown << i;
        }
        if (name == u"LINHA")
            linha = i;
        else if (name == u"REGISTRO")
            registro = i;
        else if (name == u"LINHA_DESCRICAO")
            descricao = i;
    }
    // Added after the loop so that VALOR ends up last wherever the SQL puts it: VALOR, DATA, LINHA
    // is shown as DATA, VALOR. The sum below relies on this when it takes the row's last value.
    listing.columns << QStringLiteral("VALOR");
    shown << valor;
    for (query.first(); !query.eof(); query.next()) {
        QVariantList row;
        row.reserve(shown.size());
        for (int column : shown)
            row << query.value(column);
        // A row without an amount leaves the total alone, and the first amount starts it: 10,
        // none, 5 gives 15, while a listing with no amounts has no total rather than zero.
        if (const auto amount = decimalOf(row.constLast()))
            listing.total = listing.total ? *listing.total + *amount : *amount;
        listing.rows << row;
        // Rows, records and captions grow together, so one index means the same record in each;
        // the line numbers join them only if the query has LINHA.
        if (linha >= 0)
            listing.lines << query.value(linha).toInt();
        listing.records << query.value(registro).toString();
        listing.lineCaptions << query.value(descricao).toString();
    }
    return listing;
}

} // namespace

const QList<int> &detailGroups()
{
    static const QList<int> groups = [] {
        QList<int> list;
        for (const BalanceSheetGroup &group : balanceSheetGroups())
            list << group.codigo;
        return list;
    }();
    return groups;
}

QStringList balanceSheetDetailSql(int codigoGrupo)
{
    return detailSql(codigoGrupo, QStringLiteral("detalhe.sql"));
}

QString balanceSheetDetailSql(int codigoGrupo, db::Dialect dialect)
{
    return db::renderSql(balanceSheetDetailSql(codigoGrupo).join(QLatin1Char('\n')), dialect);
}

void prepareBalanceSheetDetail(db::Query &query, const BalanceSheetParams &params, int codigoGrupo,
                               int numeroLinha)
{
    // The caller's query may still be open from an earlier run. The new text is then set before
    // binding, since the parameter names asked for below are those of the text.
    query.close();
    query.setSql(balanceSheetDetailSql(codigoGrupo));
    // Each group reads only some of the report's parameters.
    bindBalanceSheetParams(query, params);
    query.setInteger(QStringLiteral("numero_linha"), numeroLinha);
    // Lets every line through the groups that filter on a line's key.
    if (query.paramNames().contains(QStringLiteral("chave_linha"), Qt::CaseInsensitive))
        query.setNull(QStringLiteral("chave_linha"), db::ParamType::String);
}

QStringList balanceSheetLineDetailSql(int codigoGrupo)
{
    return detailSql(codigoGrupo, QStringLiteral("detalhe_linha.sql"));
}

QString balanceSheetLineDetailSql(int codigoGrupo, db::Dialect dialect)
{
    return db::renderSql(balanceSheetLineDetailSql(codigoGrupo).join(QLatin1Char('\n')), dialect);
}

void prepareBalanceSheetLineDetail(db::Query &query, const BalanceSheetParams &params,
                                   int codigoGrupo, const QString &chaveLinha)
{
    query.close();
    query.setSql(balanceSheetLineDetailSql(codigoGrupo));
    bindBalanceSheetParams(query, params);
    // The key is what selects the line here, so it is bound without asking whether the statement
    // has it.
    query.setString(QStringLiteral("chave_linha"), chaveLinha);
}

std::optional<Decimal> DetailListing::totalInCents() const
{
    if (!total)
        return std::nullopt;
    // Rounds the finished sum, not the parts: 0.004 and 0.004 make 0.008 and show as 0.01, where
    // rounding each first would give 0.00.
    return total->rounded(2);
}

DetailListing loadBalanceSheetDetail(db::Database *database, const BalanceSheetParams &params,
                                     int codigoGrupo, int numeroLinha)
{
    db::Query query(database);
    prepareBalanceSheetDetail(query, params, codigoGrupo, numeroLinha);
    return readListing(query);
}

DetailListing loadBalanceSheetLineDetail(db::Database *database, const BalanceSheetParams &params,
                                         int codigoGrupo, const QString &chaveLinha)
{
    db::Query query(database);
    prepareBalanceSheetLineDetail(query, params, codigoGrupo, chaveLinha);
    return readListing(query);
}

DetailListing loadDetail(db::Database *database, const DetalheBalancoPedido &pedido)
{
    if (!pedido.chaveLinha.isEmpty())
        return loadBalanceSheetLineDetail(database, pedido.params, pedido.codigoGrupo,
                                          pedido.chaveLinha);
    // Line number 0 asks for the whole group. The caption is then put in front of both the titles
    // and the rows, which keeps them aligned; VALOR stays last.
    DetailListing listing = loadBalanceSheetDetail(database, pedido.params, pedido.codigoGrupo, 0);
    listing.columns.prepend(QStringLiteral("LINHA_DESCRICAO"));
    for (qsizetype i = 0; i < listing.rows.size(); ++i)
        listing.rows[i].prepend(listing.lineCaptions.value(i));
    return listing;
}

} // namespace kavlo::balance_sheet
