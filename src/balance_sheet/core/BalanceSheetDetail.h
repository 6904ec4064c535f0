#pragma once

#include "balance_sheet/core/BalanceSheetStatement.h"
#include "platform/decimal/decimal.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace kavlo::db {
class Database;
class Query;
} // namespace kavlo::db

namespace kavlo::balance_sheet {

// The groups whose lines have a list of records behind them, in report order.
const QList<int> &detailGroups();

// The statement that lists the records behind the lines of group `codigoGrupo`: the group's
// own rules, one row per record, each with `LINHA` (its line's rowcontrol_num in a balance
// sheet run with the same parameters), `REGISTRO` (what identifies the record in the group)
// and `VALOR`, which sums to the line's SALDO. Throws DatabaseError for a group without one.
QStringList balanceSheetDetailSql(int codigoGrupo);
QString balanceSheetDetailSql(int codigoGrupo, db::Dialect dialect);
// Sets the statement on `query` and binds the report's parameters and the line: 0 lists
// every line of the group.
void prepareBalanceSheetDetail(db::Query &query, const BalanceSheetParams &params, int codigoGrupo,
                               int numeroLinha);

// The same records for the one line whose key is `chaveLinha` (the balance sheet's
// CHAVE_LINHA), without `LINHA`: only that line is computed, and a book changed since the
// run cannot renumber it into another line.
QStringList balanceSheetLineDetailSql(int codigoGrupo);
QString balanceSheetLineDetailSql(int codigoGrupo, db::Dialect dialect);
void prepareBalanceSheetLineDetail(db::Query &query, const BalanceSheetParams &params,
                                   int codigoGrupo, const QString &chaveLinha);

// The records behind one line (or one group), read whole.
struct DetailListing
{
    QStringList columns;          // what a user reads, upper-case, VALOR last
    QList<QVariantList> rows;     // in the order of `columns`
    QList<int> lines;             // each row's LINHA; empty when read by the line's key
    QStringList records;          // each row's REGISTRO
    QStringList lineCaptions;     // each row's line as the balance sheet names it
    std::optional<Decimal> total; // the sum of VALOR; nothing when no row has one

    // The total as the printed line shows it: to the cent, half away from zero.
    std::optional<Decimal> totalInCents() const;
};

// What a click on the balance sheet asks for: the records behind one line, or behind a whole
// group (its subtotal), as the report's run saw them.
struct DetalheBalancoPedido
{
    BalanceSheetParams params;
    int codigoGrupo = 0;
    QString chaveLinha;                   // the line's CHAVE_LINHA; empty: the whole group
    QString titulo;                       // the line (or group) as the report names it
    QString empresa;                      // the company as the report's header names it
    std::optional<Decimal> saldoImpresso; // the amount printed for it
};

// The records a click asks for, as the book is now. A whole group's carry each record's line
// caption as their first column (LINHA_DESCRICAO), since its lines are listed together.
DetailListing loadDetail(db::Database *database, const DetalheBalancoPedido &pedido);

DetailListing loadBalanceSheetDetail(db::Database *database, const BalanceSheetParams &params,
                                     int codigoGrupo, int numeroLinha);
DetailListing loadBalanceSheetLineDetail(db::Database *database, const BalanceSheetParams &params,
                                         int codigoGrupo, const QString &chaveLinha);

} // namespace kavlo::balance_sheet
