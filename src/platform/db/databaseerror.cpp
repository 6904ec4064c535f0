/*
 * Sorts a driver's QSqlError into a Condition by the shape of its native code. A number of fewer
 * than five characters goes to the SQLite table, a code of exactly five characters goes to the
 * SQLSTATE table, and anything else is judged by libpq's wording. Whatever none of these
 * recognises is Other, and the function keeps no state between calls.
 */
#include "platform/db/databaseerror.h"

#include <QSqlError>

namespace kavlo::db {

namespace {

Condition sqliteCondition(int code)
{
    // An extended code carries its primary code in the low byte: 517 is 0x205, which leaves 5 and
    // counts as Busy.
    switch (code & 0xff) { // the primary code of an extended one
    case 5:                // SQLITE_BUSY
    case 6:                // SQLITE_LOCKED
        return Condition::Busy;
    case 9: // SQLITE_INTERRUPT
        return Condition::Cancelled;
    case 3:  // SQLITE_PERM
    case 8:  // SQLITE_READONLY
    case 23: // SQLITE_AUTH
        return Condition::PermissionDenied;
    case 10: // SQLITE_IOERR
    case 14: // SQLITE_CANTOPEN
        return Condition::ConnectionLost;
    default:
        return Condition::Other;
    }
}

Condition postgresCondition(const QString &state, const QString &text)
{
    // This SQLSTATE covers both a cancel request and an expired statement_timeout, so only the
    // message text tells them apart.
    if (state == u"57014")
        return text.contains(u"statement timeout") ? Condition::TimeLimit : Condition::Cancelled;
    // Lock not available, deadlock detected and serialization failure: each is a conflict with
    // another transaction.
    if (state == u"55P03" || state == u"40P01" || state == u"40001")
        return Condition::Busy;
    if (state == u"42501" || state.startsWith(u"28"))
        return Condition::PermissionDenied;
    if (state.startsWith(u"08") || state == u"57P01" || state == u"57P02" || state == u"57P03" ||
        state == u"25P03")
        return Condition::ConnectionLost;
    return Condition::Other;
}

} // namespace

Condition conditionOf(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    bool numeric = false;
    const int number = code.toInt(&numeric);
    // QSQLITE gives SQLite's result code; QPSQL gives the five-character SQLSTATE.
    if (numeric && code.size() < 5)
        return sqliteCondition(number);
    // The length decides, not the digits: 42501 parses as a number too, yet must not reach the
    // SQLite table.
    if (code.size() == 5)
        return postgresCondition(code, text);
    // libpq loses a connection before any SQLSTATE reaches it.
    static const char *const lost[] = {
        "server closed the connection",  "no connection to the server",
        "connection to server was lost", "could not receive data from server",
        "could not send data to server", "terminating connection"};
    for (const char *words : lost) {
        if (text.contains(QLatin1String(words), Qt::CaseInsensitive))
            return Condition::ConnectionLost;
    }
    return Condition::Other;
}

} // namespace kavlo::db
