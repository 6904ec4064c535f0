#pragma once

#include "platform/db/daydatetime.h"
#include "platform/db/dialect.h"

#include <QStringList>

namespace kavlo::db {
class Query;
}

namespace kavlo::balance_sheet {

// The thirteen printed columns of a balance sheet row, as the report's pipeline names them
// (the statement delivers the line's key, CHAVE_LINHA, after them).
const QStringList &balanceSheetColumns();

// Qr_Relatorio's statement, assembled from its group files: SQL written once for every
// database, with the suite routines under their Oracle names (see db::renderSql).
QStringList balanceSheetSql();
// The whole statement as one database runs it, ready for psql, sqlite3 or SQL*Plus. Rendered
// when the module is built (render/main.cpp): assembling and rendering it cost a start of
// kavlo-dataset more than Qt's and SQLite's preparation of it together.
QString balanceSheetSql(db::Dialect dialect);
// The same, assembled and rendered now from the files of `folder` (ending in '/').
QString renderBalanceSheetSql(db::Dialect dialect, const QString &folder);

// One group of the balance sheet, as the table of groups (sql/groups.txt) names it.
struct BalanceSheetGroup
{
    int codigo = 0;
    QString name; // NAME.sql, its branch; NAME_detalhe.sql, its records; NAME_ctes.sql, its rules
    bool hasRules = false;
};
// The groups, in report order.
const QList<BalanceSheetGroup> &balanceSheetGroups();
// The group files, in report order; each holds one or more branches joined by UNION ALL.
const QStringList &balanceSheetGroupFiles();
// The group's rules (CTEs ending without a comma) as the balance sheet reads them, or, with
// `forList`, as its records list does: there the lines marked @FOR_LINE filter on a line's key
// before any amount is computed. Empty for a group without a rules file.
QString balanceSheetGroupRules(const BalanceSheetGroup &group, bool forList);
// The order in which a group's lines are numbered, over lines named l.
QString balanceSheetLineOrder();
// The statement with only the groups of `files` (every group when empty), assembled from the
// files of `folder` (ending in '/') instead of the module's own when given: for measuring one
// group, or a former version of the files, beside the statement as it is.
QStringList balanceSheetSql(const QStringList &files, const QString &folder);

// The six parameters the screen binds on every preview or print.
struct BalanceSheetParams
{
    double codigoEmpresa = 0;
    double codigoEmpresaLocal = 0; // 0: every local company
    db::DayDateTime dataInicial;
    db::DayDateTime dataFinal;
    db::DayDateTime dataBase;
    int ocultarSaldoZero = 0;
};

// Sets the statement on `query` (closing it first) and binds the parameters by name.
void prepareBalanceSheet(db::Query &query, const BalanceSheetParams &params);
// Binds those of the six parameters that the statement on `query` holds.
void bindBalanceSheetParams(db::Query &query, const BalanceSheetParams &params);
// The text of one of the statement's SQL files (a group, its records, the shared parts).
QString balanceSheetSqlFile(const QString &name);

} // namespace kavlo::balance_sheet
