#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace kavlo::db {

enum class Dialect { Oracle, PostgreSql, Sqlite };

QString dialectName(Dialect dialect);         // "oracle", "postgresql", "sqlite"
Dialect dialectFromName(const QString &name); // throws DatabaseError on an unknown name
// The dialect a Qt SQL driver speaks: QPSQL, QSQLITE, QOCI; QODBC is taken to reach Oracle.
Dialect dialectForDriver(const QString &driverName);

// The name a suite routine has in a dialect: Oracle keeps SCHEMA.PACKAGE.ROUTINE, PostgreSQL
// keeps the schema and joins package and routine with "__", SQLite joins every part with "__".
QString routineName(const QString &oracleName, Dialect dialect);

// Turns SQL written once for all three databases into the text one of them runs.
// The text is Oracle SQL with suite routines named as Oracle names them, plus a few macros
// for what the databases spell differently:
//   @DIV(a, b)          division that fails on a zero divisor (SQLite yields NULL otherwise)
//   @TO_NUMBER(t)       text to number, failing on a text that is not a number
//   @TO_DATE(t)         "DD/MM/YYYY" text to date, failing on a text that is not such a date
//   @ROUND(x, n)        rounding half away from zero to n decimals, as Oracle's NUMBER does
//   @EXACT(expression)  +, - and * on amounts done in decimal, as NUMBER does (SQLite's own
//                       operators add binary doubles: 0.10 + 0.20 - 0.30 is not 0 there)
//   @SUM(x)             the sum of amounts, in decimal likewise
//   @ONCE               at the end of a derived table: its columns are computed once per row
//                       (nothing in Oracle, whose text stays as documented)
//   @MATERIALIZED       after AS in a common table expression, and @KEY_ORDER(x) at its end:
//                       SQLite fills it apart, ordered by x, before its reader runs (nothing
//                       elsewhere)
//   @WHOLE(n)           a code bound as a number, compared with an integer key: PostgreSQL
//                       then tests the key itself (an integer; NULL for a fraction)
//   @MONTH_START(d)     first day of the month of a date
//   @UPPER(t), @LOWER(t) letter case by Unicode (SQLite's own functions fold ASCII only;
//                       kavlo::db::installUnicodeCase registers ours on its connections)
//   @NO_ESCAPE          right after a LIKE pattern: no escape character, as in Oracle and
//                       SQLite (PostgreSQL's LIKE would take the backslash as one)
//   @NOW                the server's clock, to the second
//   @DUAL               the one-row table
//   @ALIAS(name)        alias of a derived table (Oracle takes none, PostgreSQL requires one)
//   @CONCAT(a, b, ...)  concatenation where NULL counts as an empty text and an empty result
//                       is NULL, as in Oracle
// Suite routines written with their Oracle names (listed in suiteRoutines()) are renamed.
QString renderSql(const QString &sql, Dialect dialect);

// The suite's routines, as Oracle names them.
const QStringList &suiteRoutines();

} // namespace kavlo::db
