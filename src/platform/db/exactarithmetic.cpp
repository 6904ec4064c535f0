/*
 * Rewrites an arithmetic expression, held as text, into nested calls of kavlo__add, kavlo__sub and
 * kavlo__mul. sqliteExactArithmetic strips the comments and hands the text to rewrite, which asks
 * topLevelOperators where the expression can be split. It splits at + and - first and at * only
 * when there are none, and fold calls rewrite again on each operand, so precedence comes from the
 * order of the splits. Nothing is kept between calls, and what cannot be rewritten ends in a
 * DatabaseError thrown by refuse.
 */
#include "platform/db/exactarithmetic.h"

#include "platform/db/databaseerror.h"
#include "platform/db/sqlscanner.h"

#include <QList>

namespace kavlo::db {

namespace {

// The dot keeps A.VALOR and 0.10 in one piece, and the colon and question mark do the same for
// parameters and placeholders.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$' || c == u':' || c == u'?';
}

[[noreturn]] void refuse(const QString &expression, const QString &why)
{
    throw DatabaseError(QStringLiteral("Macro SQL @EXACT: %1 em \"%2\"").arg(why, expression));
}

struct TopLevel
{
    QList<qsizetype> additive;       // binary + and - outside parentheses and CASE
    QList<qsizetype> multiplicative; // binary *
};

// Returns positions in e, in ascending order, which fold relies on to cut the text. For "a - b *
// c" it gives 2 as additive and 6 as multiplicative.
TopLevel topLevelOperators(const QString &e)
{
    QList<bool> code(e.size(), false);
    for (const SqlSegment &segment : scanSql(e)) {
        for (qsizetype i = segment.begin; i < segment.end; ++i)
            code[i] = segment.code;
    }
    TopLevel top;
    int depth = 0;
    int caseDepth = 0;
    bool operandEnded = false; // a binary operator may follow
    for (qsizetype i = 0; i < e.size(); ++i) {
        const QChar c = e[i];
        if (!code[i]) {
            operandEnded = true; // a literal or quoted name
            continue;
        }
        if (c.isSpace())
            continue;
        if (c == u'(') {
            ++depth;
            operandEnded = false;
            continue;
        }
        if (c == u')') {
            --depth;
            operandEnded = true;
            continue;
        }
        if (depth > 0)
            continue;
        if (isWordChar(c)) {
            qsizetype end = i;
            while (end < e.size() && isWordChar(e[end]))
                ++end;
            const QString word = e.mid(i, end - i).toUpper();
            if (word == u"CASE")
                ++caseDepth;
            else if (word == u"END")
                --caseDepth;
            // A sign after one of these words starts an operand, while after END it is binary, so
            // "CASE ... END - x" splits at the minus.
            operandEnded = !(word == u"CASE" || word == u"WHEN" || word == u"THEN" ||
                             word == u"ELSE" || word == u"AND" || word == u"OR" || word == u"NOT");
            i = end - 1;
            continue;
        }
        if (caseDepth > 0)
            continue;
        if ((c == u'+' || c == u'-') && operandEnded) {
            top.additive << i;
            operandEnded = false;
        } else if (c == u'*' && operandEnded) {
            top.multiplicative << i;
            operandEnded = false;
        } else if (c == u'+' || c == u'-') {
            operandEnded = false; // unary sign
        } else {
            refuse(e, QStringLiteral("operador \"%1\" não suportado").arg(c));
        }
    }
    return top;
}

// The index of the parenthesis that closes the one at 0, or -1.
qsizetype closingParenthesis(const QString &e)
{
    // Parentheses inside literals and quoted names are not code and must not change the depth.
    int depth = 0;
    for (const SqlSegment &segment : scanSql(e)) {
        if (!segment.code)
            continue;
        for (qsizetype i = segment.begin; i < segment.end; ++i) {
            if (e[i] == u'(')
                ++depth;
            else if (e[i] == u')' && --depth == 0)
                return i;
        }
    }
    return -1;
}

QString rewrite(const QString &expression);

// Folds operands left to right: a - b + c gives kavlo__add(kavlo__sub(a, b), c).
QString fold(const QString &e, const QList<qsizetype> &operators)
{
    // The loop runs once more than there are operators, for the operand after the last one. "a - b
    // * c" becomes kavlo__sub(a, kavlo__mul(b, c)).
    qsizetype start = 0;
    QString result;
    QChar pending;
    for (qsizetype k = 0; k <= operators.size(); ++k) {
        const qsizetype end = k < operators.size() ? operators[k] : e.size();
        const QString operand = rewrite(e.mid(start, end - start));
        if (operand.isEmpty())
            refuse(e, QStringLiteral("operando ausente"));
        if (pending.isNull()) {
            result = operand;
        } else {
            const QString function = pending == u'+'   ? QStringLiteral("kavlo__add")
                                     : pending == u'-' ? QStringLiteral("kavlo__sub")
                                                       : QStringLiteral("kavlo__mul");
            // The three texts are filled in by one call, so a percent sign and digit inside an
            // operand are not taken for a place marker.
            result = QStringLiteral("%1(%2, %3)").arg(function, result, operand);
        }
        if (k < operators.size())
            pending = e[operators[k]];
        start = end + 1;
    }
    return result;
}

QString rewrite(const QString &expression)
{
    const QString e = expression.trimmed();
    if (e.isEmpty())
        return e;
    const TopLevel top = topLevelOperators(e);
    if (!top.additive.isEmpty())
        return fold(e, top.additive);
    if (!top.multiplicative.isEmpty())
        return fold(e, top.multiplicative);
    if (e.startsWith(u'-') || e.startsWith(u'+'))
        return e.left(1) + rewrite(e.mid(1)); // a sign flips a double exactly
    // The first parenthesis must close at the very end; otherwise the outer pair does not enclose
    // the whole operand. A subquery keeps its text.
    if (e.startsWith(u'(') && closingParenthesis(e) == e.size() - 1) {
        const QString inner = e.mid(1, e.size() - 2).trimmed();
        if (!inner.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive))
            return QLatin1Char('(') + rewrite(inner) + QLatin1Char(')');
    }
    return e;
}

} // namespace

QString sqliteExactArithmetic(const QString &expression)
{
    return rewrite(stripComments(expression));
}

} // namespace kavlo::db
