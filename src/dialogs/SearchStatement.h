#pragma once

#include "platform/db/dialect.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace kavlo::dialogs {

// A column name as an identifier of the statement: in double quotes, inner ones doubled, so no
// name can end the identifier and write SQL of its own.
QString quotedIdentifier(const QString &name);

// The search dialog's statement: the caller's SELECT as a derived table, then a marker line
// before the filter and one before the order, so a search and a sort each replace only
// their own part. The markers are comments: the text is a whole statement at every stage.
class MarkedStatement
{
public:
    static const QString WhereMarker;   // "/* Clausula WHERE */"
    static const QString OrderByMarker; // "/* Clausula ORDER BY */"

    // An empty or blank order column leaves the statement without an order line.
    void reset(const QString &sql, const QString &orderField);
    // Replaces whatever lies between the markers; an empty line leaves no filter.
    void setFilter(const QString &filterLine);
    // Replaces everything from the order marker to the end.
    void setOrder(const QString &columnName);

    const QStringList &lines() const { return m_lines; }

private:
    // The caller's statement may hold a marker's text too: ours are the last ones.
    qsizetype lastLineWith(const QString &marker) const;

    QStringList m_lines;
};

// How the search treats letter case.
enum class LetterCase { Upper, Lower, Identical };

// The type a column's values come back with; it tells PostgreSQL how to read the typed value.
enum class ColumnKind { Unknown, Text, Number, Date, DateTime };
ColumnKind columnKindOf(const QVariant &value);

// The name of the one parameter of a filter line.
inline const QString SearchParameter = QStringLiteral("pesquisa_valor");

// The operator list, positions 1 to 9.
const QStringList &searchOperators();

// A condition on a column expression and the text bound to its parameter.
struct Predicate
{
    QString condition; // "LIKE :pesquisa_valor", "< :pesquisa_valor"...
    QString value;     // the pattern or the trimmed value
};

// `comparedAs` is what the six comparisons compare with; the parameter by default. An
// operator outside the list is refused: it would otherwise reach the statement as text.
Predicate predicate(const QString &operador, const QString &valor,
                    const QString &comparedAs = QLatin1Char(':') + SearchParameter);

struct SearchFilter
{
    QString line; // "WHERE @UPPER("Nome") LIKE :pesquisa_valor"
    QString value;
};

// The filter line for a search on `column`, written for `dialect`.
SearchFilter searchFilter(const QString &column, ColumnKind kind, LetterCase letterCase,
                          const QString &operador, const QString &text, db::Dialect dialect);

} // namespace kavlo::dialogs
