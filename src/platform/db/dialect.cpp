#include "platform/db/dialect.h"

#include "platform/db/databaseerror.h"
#include "platform/db/exactarithmetic.h"
#include "platform/db/sqlscanner.h"

#include <QHash>
#include <QStringView>

#include <algorithm>

namespace kavlo::db {

QString dialectName(Dialect dialect)
{
    switch (dialect) {
    case Dialect::Oracle:
        return QStringLiteral("oracle");
    case Dialect::PostgreSql:
        return QStringLiteral("postgresql");
    case Dialect::Sqlite:
        return QStringLiteral("sqlite");
    }
    return {};
}

Dialect dialectFromName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == u"oracle")
        return Dialect::Oracle;
    if (n == u"postgresql" || n == u"postgres" || n == u"pg")
        return Dialect::PostgreSql;
    if (n == u"sqlite")
        return Dialect::Sqlite;
    throw DatabaseError(QStringLiteral("Dialeto SQL desconhecido: %1").arg(name));
}

Dialect dialectForDriver(const QString &driverName)
{
    if (driverName == u"QPSQL")
        return Dialect::PostgreSql;
    if (driverName == u"QSQLITE")
        return Dialect::Sqlite;
    if (driverName == u"QOCI" || driverName == u"QODBC")
        return Dialect::Oracle;
    throw DatabaseError(
        QStringLiteral("Driver de banco de dados não suportado: %1").arg(driverName));
}

const QStringList &suiteRoutines()
{
    static const QStringList routines = {
        QStringLiteral("KAVLO.SET_NLS_PARAMETERS"),
        QStringLiteral("KAVLO.PKG_KAVLO.SET_EMPRESA"),
        QStringLiteral("KAVLO.PKG_KAVLO.GET_EMPRESA"),
        QStringLiteral("KAVLO.PERMISSAO_EMPRESA"),
        QStringLiteral("KAVLO.PKG_ERRO.MENSAGEM_ERRO"),
        QStringLiteral("KAVLO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"),
        QStringLiteral("KAVLO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"),
        QStringLiteral("KAVLO_FIN.SALDO_ANTERIOR"),
        QStringLiteral("KAVLO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO"),
        QStringLiteral("KAVLO_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO"),
        QStringLiteral("KAVLO_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO"),
        QStringLiteral("KAVLO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO"),
        QStringLiteral("KAVLO_FIN.VALOR_INDICE"),
        QStringLiteral("KAVLO_MAT.ESTOQUE_ATUAL_ALMOXARIFADO"),
        QStringLiteral("KAVLO_MAT.CUSTO_MEDIO"),
    };
    return routines;
}

QString routineName(const QString &oracleName, Dialect dialect)
{
    if (dialect == Dialect::Oracle)
        return oracleName;
    const QStringList parts = oracleName.toLower().split(QLatin1Char('.'));
    if (dialect == Dialect::Sqlite)
        return parts.join(QStringLiteral("__"));
    return parts.first() + QLatin1Char('.') + parts.mid(1).join(QStringLiteral("__"));
}

namespace {

struct MacroCall
{
    QString name;
    QStringList args;
};

QString macroText(const MacroCall &call, Dialect dialect)
{
    const QString &n = call.name;
    auto needArgs = [&](qsizetype count) {
        if (call.args.size() != count)
            throw DatabaseError(QStringLiteral("Macro SQL @%1 espera %2 argumento(s), recebeu %3")
                                    .arg(n)
                                    .arg(count)
                                    .arg(call.args.size()));
    };
    const bool oracle = dialect == Dialect::Oracle;
    const bool sqlite = dialect == Dialect::Sqlite;
    if (n == u"DIV") {
        needArgs(2);
        if (sqlite)
            return QStringLiteral("kavlo__div(%1, %2)").arg(call.args[0], call.args[1]);
        if (oracle)
            return QStringLiteral("(%1) / (%2)").arg(call.args[0], call.args[1]);
        return QStringLiteral("(CAST(%1 AS numeric) / (%2))").arg(call.args[0], call.args[1]);
    }
    if (n == u"TO_NUMBER") {
        needArgs(1);
        if (sqlite)
            return QStringLiteral("kavlo__to_number(%1)").arg(call.args[0]);
        if (oracle)
            return QStringLiteral("TO_NUMBER(%1)").arg(call.args[0]);
        return QStringLiteral("CAST(%1 AS numeric)").arg(call.args[0]);
    }
    if (n == u"TO_DATE") {
        needArgs(1);
        if (sqlite)
            return QStringLiteral("kavlo__to_date(%1)").arg(call.args[0]);
        if (oracle)
            return QStringLiteral("TO_DATE(%1, 'DD/MM/YYYY')").arg(call.args[0]);
        return QStringLiteral("CAST(kavlo.to_date_ddmmyyyy(%1) AS date)").arg(call.args[0]);
    }
    if (n == u"ROUND") {
        needArgs(2);
        // SQLite's own ROUND works on the binary double: 0.125 * 0.5 ends a cent short.
        if (sqlite)
            return QStringLiteral("kavlo__round(%1, %2)").arg(call.args[0], call.args[1]);
        return QStringLiteral("ROUND(%1, %2)").arg(call.args[0], call.args[1]);
    }
    if (n == u"EXACT") {
        needArgs(1);
        return sqlite ? sqliteExactArithmetic(call.args[0]) : call.args[0];
    }
    if (n == u"SUM") {
        needArgs(1);
        return QStringLiteral("%1(%2)").arg(
            sqlite ? QStringLiteral("kavlo__sum") : QStringLiteral("SUM"), call.args[0]);
    }
    if (n == u"MONTH_START") {
        needArgs(1);
        if (sqlite)
            return QStringLiteral("date(%1, 'start of month')").arg(call.args[0]);
        if (oracle)
            return QStringLiteral("TRUNC(%1, 'MM')").arg(call.args[0]);
        return QStringLiteral("CAST(date_trunc('month', %1) AS date)").arg(call.args[0]);
    }
    if (n == u"NOW") {
        needArgs(0);
        if (sqlite)
            return QStringLiteral("datetime('now', 'localtime')");
        if (oracle)
            return QStringLiteral("SYSDATE");
        return QStringLiteral("CAST(clock_timestamp() AS timestamp(0))");
    }
    if (n == u"ONCE") {
        needArgs(0);
        // Keeps a derived table from being folded into the query around it, where the
        // databases would call its functions again in every filter and aggregate naming them.
        if (oracle)
            return QString();
        return sqlite ? QStringLiteral(" LIMIT -1 OFFSET 0") : QStringLiteral(" OFFSET 0");
    }
    if (n == u"MATERIALIZED") {
        needArgs(0);
        // SQLite then fills the common table before the query reading it runs, in the order
        // @KEY_ORDER gives. PostgreSQL folds it into its reader as before; Oracle has no such
        // word.
        return sqlite ? QStringLiteral("MATERIALIZED") : QString();
    }
    if (n == u"KEY_ORDER") {
        needArgs(1);
        // Rows handed to a routine that seeks by their key: in key order its seeks walk the
        // index forward instead of landing anywhere in a book larger than the caches.
        return sqlite ? QStringLiteral("ORDER BY %1").arg(call.args[0]) : QString();
    }
    if (n == u"WHOLE") {
        needArgs(1);
        // A code bound as a number (Oracle's NUMBER) and compared with an integer key. There
        // PostgreSQL would cast the key to numeric: no index takes the test and the planner
        // guesses its rows. An integer matches the same rows, and a fraction or a number no
        // integer holds matches none, as before.
        if (dialect != Dialect::PostgreSql)
            return call.args[0];
        return QStringLiteral("CASE WHEN %1 = TRUNC(%1) AND %1 BETWEEN -2147483648 AND 2147483647 "
                              "THEN CAST(%1 AS integer) END")
            .arg(call.args[0]);
    }
    if (n == u"UPPER" || n == u"LOWER") {
        needArgs(1);
        // SQLite's own folds ASCII letters only; ours follows Unicode, as the others do.
        const QString function = n == u"UPPER" ? QStringLiteral("Upper") : QStringLiteral("Lower");
        if (sqlite)
            return QStringLiteral("kavlo__%1(%2)").arg(n.toLower(), call.args[0]);
        return QStringLiteral("%1(%2)").arg(function, call.args[0]);
    }
    if (n == u"NO_ESCAPE") {
        needArgs(0);
        // Follows a LIKE pattern. PostgreSQL's LIKE alone takes the backslash as its escape.
        return dialect == Dialect::PostgreSql ? QStringLiteral(" ESCAPE ''") : QString();
    }
    if (n == u"DUAL") {
        needArgs(0);
        return QStringLiteral("dual");
    }
    if (n == u"ALIAS") {
        needArgs(1);
        return oracle ? QString() : call.args[0];
    }
    if (n == u"CONCAT") {
        if (call.args.size() < 2)
            needArgs(2);
        if (oracle)
            return QLatin1Char('(') + call.args.join(QStringLiteral(" || ")) + QLatin1Char(')');
        QStringList parts;
        for (const QString &arg : call.args)
            parts << QStringLiteral("COALESCE(CAST(%1 AS text), '')").arg(arg);
        return QStringLiteral("NULLIF(%1, '')").arg(parts.join(QStringLiteral(" || ")));
    }
    throw DatabaseError(QStringLiteral("Macro SQL desconhecida: @%1").arg(n));
}

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Expands every macro of the text in one pass over one scan of it: expanding the first macro
// and then the rest as a new text scanned the rest again for each macro, which made rendering
// the balance sheet cost more than parsing it.
class MacroExpander
{
public:
    MacroExpander(const QString &sql, Dialect dialect)
        : m_sql(sql), m_dialect(dialect), m_segments(scanSql(sql))
    {}

    QString expand() const
    {
        QString out;
        out.reserve(m_sql.size());
        expand(0, m_sql.size(), out);
        return out;
    }

private:
    // Appends the expansion of [from, to) to `out`.
    void expand(qsizetype from, qsizetype to, QString &out) const
    {
        qsizetype pos = from;
        auto s = segmentAt(pos);
        while (s != m_segments.cend() && s->begin < to) {
            const qsizetype at =
                s->code ? macroAt(std::max(s->begin, pos), std::min(s->end, to)) : -1;
            if (at < 0) {
                ++s;
                continue;
            }
            qsizetype nameEnd = at + 1;
            while (nameEnd < to && isIdentifierChar(m_sql[nameEnd]))
                ++nameEnd;
            MacroCall call{m_sql.mid(at + 1, nameEnd - at - 1).toUpper(), {}};
            qsizetype end = nameEnd;
            if (end < to && m_sql[end] == QLatin1Char('('))
                end = parseArgs(end, to, call.args);
            out += QStringView(m_sql).mid(pos, at - pos);
            out += macroText(call, m_dialect);
            pos = end;
            s = segmentAt(pos); // the arguments may have run past this segment
        }
        out += QStringView(m_sql).mid(pos, to - pos);
    }

    // The first "@name" in [from, to), or -1.
    qsizetype macroAt(qsizetype from, qsizetype to) const
    {
        for (qsizetype i = from; i + 1 < to; ++i) {
            if (m_sql[i] == QLatin1Char('@') && isIdentifierChar(m_sql[i + 1]))
                return i;
        }
        return -1;
    }

    // Parses "(a, b, ...)" opened at `open`; returns the index after ")" and fills args,
    // each argument trimmed and then expanded.
    qsizetype parseArgs(qsizetype open, qsizetype to, QStringList &args) const
    {
        int depth = 0;
        qsizetype argStart = open + 1;
        auto addArg = [&](qsizetype end) {
            qsizetype b = argStart;
            while (b < end && m_sql[b].isSpace())
                ++b;
            while (end > b && m_sql[end - 1].isSpace())
                --end;
            QString arg;
            expand(b, end, arg);
            args << arg;
        };
        for (auto s = segmentAt(open); s != m_segments.cend() && s->begin < to; ++s) {
            if (!s->code)
                continue;
            for (qsizetype i = std::max(s->begin, open); i < std::min(s->end, to); ++i) {
                const QChar c = m_sql[i];
                if (c == QLatin1Char('(')) {
                    ++depth;
                } else if (c == QLatin1Char(')')) {
                    if (--depth == 0) {
                        if (!QStringView(m_sql).mid(argStart, i - argStart).trimmed().isEmpty() ||
                            !args.isEmpty())
                            addArg(i);
                        return i + 1;
                    }
                } else if (c == QLatin1Char(',') && depth == 1) {
                    addArg(i);
                    argStart = i + 1;
                }
            }
        }
        throw DatabaseError(QStringLiteral("Parêntese não fechado em macro SQL"));
    }

    // The segment that holds `at`, or the first one after it.
    QList<SqlSegment>::const_iterator segmentAt(qsizetype at) const
    {
        return std::upper_bound(m_segments.cbegin(), m_segments.cend(), at,
                                [](qsizetype a, const SqlSegment &s) { return a < s.end; });
    }

    const QString &m_sql;
    Dialect m_dialect;
    QList<SqlSegment> m_segments;
};

QString expandMacros(const QString &sql, Dialect dialect)
{
    if (!sql.contains(QLatin1Char('@')))
        return sql;
    return MacroExpander(sql, dialect).expand();
}

bool isAsciiWordChar(QChar c)
{
    return c.isDigit() || c == QLatin1Char('_') || (c.unicode() < 128 && c.isLetter());
}

// A name of two or three dotted parts ("pkg.routine", "schema.pkg.routine"), as a run of word
// characters and dots bounded by neither.
bool isDottedName(QStringView run)
{
    const auto parts = run.split(QLatin1Char('.'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    for (QStringView part : parts) {
        if (part.isEmpty() || part.front().isDigit())
            return false;
    }
    return true;
}

QString renameRoutines(const QString &sql, Dialect dialect)
{
    if (dialect == Dialect::Oracle)
        return sql;
    static const QHash<QString, QString> known = [] {
        QHash<QString, QString> h;
        for (const QString &r : suiteRoutines())
            h.insert(r.toUpper(), r);
        return h;
    }();
    QString out;
    out.reserve(sql.size() + 32);
    qsizetype copied = 0;
    for (const SqlSegment &segment : scanSql(sql)) {
        if (!segment.code)
            continue;
        for (qsizetype i = segment.begin; i < segment.end;) {
            if (!isAsciiWordChar(sql[i]) && sql[i] != QLatin1Char('.')) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < segment.end && (isAsciiWordChar(sql[end]) || sql[end] == QLatin1Char('.')))
                ++end;
            const QStringView run = QStringView(sql).mid(i, end - i);
            if (isDottedName(run)) {
                const auto routine = known.constFind(run.toString().toUpper());
                if (routine != known.cend()) {
                    out += QStringView(sql).mid(copied, i - copied);
                    out += routineName(*routine, dialect);
                    qsizetype after = end;
                    while (after < segment.end && sql[after].isSpace())
                        ++after;
                    // Oracle calls a routine without arguments without parentheses; the others
                    // cannot.
                    if (after >= segment.end || sql[after] != QLatin1Char('('))
                        out += QStringLiteral("()");
                    copied = end;
                }
            }
            i = end;
        }
    }
    out += QStringView(sql).mid(copied);
    return out;
}

} // namespace

QString renderSql(const QString &sql, Dialect dialect)
{
    return renameRoutines(expandMacros(sql, dialect), dialect);
}

} // namespace kavlo::db
