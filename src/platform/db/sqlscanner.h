#pragma once

#include <QList>
#include <QString>

namespace kavlo::db {

// Splits SQL text into code and the parts that must never be rewritten: quoted literals,
// quoted identifiers, comments and PostgreSQL dollar-quoted bodies.
struct SqlSegment
{
    qsizetype begin = 0;
    qsizetype end = 0; // one past the last character
    bool code = true;
    bool comment = false;
};

QList<SqlSegment> scanSql(const QString &sql);

// The text without its comments. Drivers scan for placeholders without knowing comments,
// so an apostrophe in a comment would otherwise hide every placeholder after it.
QString stripComments(const QString &sql);

// A named parameter written ":name" in code (not "::" casts, not ":=" assignments).
struct SqlParameter
{
    qsizetype position = 0; // of the colon
    qsizetype length = 0;   // colon included
    QString name;           // as written, without the colon
};

QList<SqlParameter> findParameters(const QString &sql);

} // namespace kavlo::db
