/*
 * Builds the SQL text behind a search: a caller's SELECT wrapped as a derived table, with a
 * replaceable filter and a replaceable order. MarkedStatement keeps the text as a list of lines,
 * and reset must run first, because setFilter and setOrder find their place by the marker lines it
 * writes. searchFilter makes the filter: it picks the column expression for the dialect and letter
 * case, then has predicate turn operator and typed text into a condition and a value. The line
 * goes into the statement, while the value is returned apart from it for binding.
 */
#include "dialogs/SearchStatement.h"

#include "platform/core/values.h"

#include <stdexcept>

namespace kavlo::dialogs {

const QString MarkedStatement::WhereMarker = QStringLiteral("/* Clausula WHERE */");
const QString MarkedStatement::OrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

QString quotedIdentifier(const QString &name)
{
    QString inner = name;
    // A column named a"b comes out as "a""b", which the database reads back as the one name a"b.
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

void MarkedStatement::reset(const QString &sql, const QString &orderField)
{
    // Oracle takes the derived table as it is; PostgreSQL requires it to be named.
    m_lines = {QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")@ALIAS(pesquisa)"),
               WhereMarker, OrderByMarker};
    // The order line goes after the order marker, so that setOrder can later remove it together
    // with the marker.
    const QString order = orderField.trimmed();
    if (!order.isEmpty())
        m_lines << QStringLiteral("ORDER BY ") + quotedIdentifier(order);
}

// The search runs from the end because the caller's SELECT sits at index 1, before the markers
// that reset puts at 3 and 4. Without a previous reset there are no lines and this throws.
qsizetype MarkedStatement::lastLineWith(const QString &marker) const
{
    for (qsizetype i = m_lines.size() - 1; i >= 0; --i) {
        if (m_lines.at(i).contains(marker))
            return i;
    }
    throw std::logic_error("search statement without its markers");
}

void MarkedStatement::setFilter(const QString &filterLine)
{
    const qsizetype where = lastLineWith(WhereMarker);
    const qsizetype orderBy = lastLineWith(OrderByMarker);
    if (orderBy < where)
        throw std::logic_error("search statement markers out of order");
    m_lines.erase(m_lines.begin() + where, m_lines.begin() + orderBy);
    m_lines.insert(where, WhereMarker);
    if (!filterLine.isEmpty())
        m_lines.insert(where + 1, filterLine);
}

void MarkedStatement::setOrder(const QString &columnName)
{
    const qsizetype orderBy = lastLineWith(OrderByMarker);
    // The marker goes with the old order line and is written back ahead of the new one; the filter
    // lies before it and stays untouched. The name is quoted as given, without the trimming done
    // in reset.
    m_lines.erase(m_lines.begin() + orderBy, m_lines.end());
    m_lines << OrderByMarker << QStringLiteral("ORDER BY ") + quotedIdentifier(columnName);
}

ColumnKind columnKindOf(const QVariant &value)
{
    if (isNumber(value))
        return ColumnKind::Number;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return ColumnKind::Date;
    case QMetaType::QDateTime:
        return ColumnKind::DateTime;
    case QMetaType::QString:
        return ColumnKind::Text;
    default:
        return ColumnKind::Unknown;
    }
}

const QStringList &searchOperators()
{
    // The order matters: predicate and searchFilter take the first three, indexes 0 to 2, as LIKE
    // operators and the other six as comparisons. A new operator must go into its own group, and
    // the 3 they test against must follow.
    static const QStringList operators = {
        QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
        QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
        QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return operators;
}

Predicate predicate(const QString &operador, const QString &valor, const QString &comparedAs)
{
    const QString parameter = QLatin1Char(':') + SearchParameter;
    // Outer blanks are dropped before the wildcards are added, so " ana " with "Contendo" gives
    // "%ana%". A % or _ typed by the user stays a wildcard, and empty text gives "%%", which
    // matches any value that is not null.
    const QString value = valor.trimmed();
    const QString percent = QStringLiteral("%");
    if (operador == u"Contendo")
        return {QStringLiteral("LIKE ") + parameter, percent + value + percent};
    if (operador == u"Iniciado")
        return {QStringLiteral("LIKE ") + parameter, value + percent};
    if (operador == u"Finalizado")
        return {QStringLiteral("LIKE ") + parameter, percent + value};
    // The first three operators have already returned, and indexOf gives -1 for an unknown one, so
    // what passes here is one of the six comparisons and can be joined into the statement.
    if (searchOperators().indexOf(operador) < 3)
        throw std::invalid_argument(QStringLiteral("Operador de pesquisa desconhecido: \"%1\"")
                                        .arg(operador)
                                        .toStdString());
    return {operador + QLatin1Char(' ') + comparedAs, value};
}

namespace {

// The same pattern for GLOB: its wildcards for LIKE's, its own special characters as text.
QString globPattern(const QString &likePattern)
{
    // "%a*b_%" becomes "*a[*]b?*": the typed star is put in brackets so that it matches itself. A
    // lone ] needs no brackets.
    QString glob;
    for (const QChar c : likePattern) {
        if (c == u'%')
            glob += u'*';
        else if (c == u'_')
            glob += u'?';
        else if (c == u'*' || c == u'?' || c == u'[')
            glob += u'[' + QString(c) + u']';
        else
            glob += c;
    }
    return glob;
}

} // namespace

SearchFilter searchFilter(const QString &column, ColumnKind kind, LetterCase letterCase,
                          const QString &operador, const QString &text, db::Dialect dialect)
{
    const QString name = quotedIdentifier(column);
    const qsizetype position = searchOperators().indexOf(operador);
    // An unknown operator has position -1 and counts as no LIKE here; predicate then refuses it.
    const bool like = position >= 0 && position < 3; // "Iniciado", "Finalizado", "Contendo"
    // Oracle turns any column into text for Upper, Lower and LIKE, and reads a compared value
    // in the column's own type. PostgreSQL does neither by itself; SQLite does both.
    const bool postgres = dialect == db::Dialect::PostgreSql;
    const QString asText =
        postgres && kind != ColumnKind::Text ? QStringLiteral("CAST(%1 AS text)").arg(name) : name;
    const QString parameter = QLatin1Char(':') + SearchParameter;

    QString expression;
    QString value;
    QString comparedAs = parameter;
    // Upper and Lower convert both sides, the column in the statement and the text here. The
    // comparisons then work on text even for a number column, where "10" sorts before "9".
    switch (letterCase) {
    case LetterCase::Upper:
        expression = QStringLiteral("@UPPER(%1)").arg(asText);
        value = text.toUpper();
        break;
    case LetterCase::Lower:
        expression = QStringLiteral("@LOWER(%1)").arg(asText);
        value = text.toLower();
        break;
    case LetterCase::Identical:
        value = text;
        expression = name;
        if (like) {
            expression = asText;
        } else if (postgres) {
            switch (kind) {
            case ColumnKind::Number:
                // For a number column Total, "<" and 10 this leads to WHERE "Total" <
                // CAST(:pesquisa_valor AS numeric), which compares by amount and not by
                // characters.
                comparedAs = QStringLiteral("CAST(%1 AS numeric)").arg(parameter);
                break;
            case ColumnKind::Date:
            case ColumnKind::DateTime:
                comparedAs = QStringLiteral("@TO_DATE(%1)").arg(parameter);
                break;
            case ColumnKind::Text:
                break;
            case ColumnKind::Unknown:
                // Nothing to tell the type by (no rows): compare as text.
                expression = asText;
                break;
            }
        }
        break;
    }
    Predicate condition = predicate(operador, value, comparedAs);
    // SQLite's LIKE ignores the case of ASCII letters; its GLOB is the identical match.
    if (like && letterCase == LetterCase::Identical && dialect == db::Dialect::Sqlite) {
        // The typed text is held in value and not in condition, so this replaces the operator
        // alone, even when the user types "LIKE ".
        condition.condition.replace(QStringLiteral("LIKE "), QStringLiteral("GLOB "));
        condition.value = globPattern(condition.value);
    }
    // A typed backslash is text, as in Oracle.
    if (like)
        condition.condition += QStringLiteral("@NO_ESCAPE");
    // Both arguments go in with one call, which fills the places in a single pass; a column name
    // holding %2 is therefore not taken for a place to fill.
    return {QStringLiteral("WHERE %1 %2").arg(expression, condition.condition), condition.value};
}

} // namespace kavlo::dialogs
