#include "platform/db/dialect.h"

#include "platform/db/databaseerror.h"
#include "platform/db/exactarithmetic.h"
#include "platform/db/sqlscanner.h"

#include <QHash>
#include <QRegularExpression>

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

QString expandMacros(const QString &sql, Dialect dialect);

// Parses "(a, b, ...)" starting at `open`; returns the index after ")" and fills args.
qsizetype parseArgs(const QString &sql, qsizetype open, QStringList &args, Dialect dialect)
{
    int depth = 0;
    qsizetype argStart = open + 1;
    const QList<SqlSegment> segments = scanSql(sql.mid(open));
    for (const SqlSegment &segment : segments) {
        if (!segment.code)
            continue;
        for (qsizetype j = segment.begin; j < segment.end; ++j) {
            const qsizetype i = open + j;
            const QChar c = sql[i];
            if (c == QLatin1Char('(')) {
                ++depth;
            } else if (c == QLatin1Char(')')) {
                if (--depth == 0) {
                    const QString last = sql.mid(argStart, i - argStart).trimmed();
                    if (!last.isEmpty() || !args.isEmpty())
                        args << expandMacros(last, dialect);
                    return i + 1;
                }
            } else if (c == QLatin1Char(',') && depth == 1) {
                args << expandMacros(sql.mid(argStart, i - argStart).trimmed(), dialect);
                argStart = i + 1;
            }
        }
    }
    throw DatabaseError(QStringLiteral("Parêntese não fechado em macro SQL"));
}

QString expandMacros(const QString &sql, Dialect dialect)
{
    if (!sql.contains(QLatin1Char('@')))
        return sql;
    // Expands the first macro found in code, then the rest of the text after it.
    for (const SqlSegment &segment : scanSql(sql)) {
        if (!segment.code)
            continue;
        for (qsizetype i = segment.begin; i < segment.end; ++i) {
            if (sql[i] != QLatin1Char('@'))
                continue;
            qsizetype nameEnd = i + 1;
            while (nameEnd < sql.size() && isIdentifierChar(sql[nameEnd]))
                ++nameEnd;
            if (nameEnd == i + 1)
                continue;
            MacroCall call{sql.mid(i + 1, nameEnd - i - 1).toUpper(), {}};
            qsizetype end = nameEnd;
            if (end < sql.size() && sql[end] == QLatin1Char('('))
                end = parseArgs(sql, end, call.args, dialect);
            return sql.left(i) + macroText(call, dialect) + expandMacros(sql.mid(end), dialect);
        }
    }
    return sql;
}

QString renameRoutines(const QString &sql, Dialect dialect)
{
    if (dialect == Dialect::Oracle)
        return sql;
    static const QRegularExpression dotted(
        QStringLiteral(R"((?<![\w.])([A-Za-z_]\w*(?:\.[A-Za-z_]\w*){1,2})(?![\w.]))"));
    static const QHash<QString, QString> known = [] {
        QHash<QString, QString> h;
        for (const QString &r : suiteRoutines())
            h.insert(r.toUpper(), r);
        return h;
    }();
    QString out;
    out.reserve(sql.size() + 32);
    for (const SqlSegment &segment : scanSql(sql)) {
        const QString part = sql.mid(segment.begin, segment.end - segment.begin);
        if (!segment.code) {
            out += part;
            continue;
        }
        qsizetype copied = 0;
        auto it = dotted.globalMatch(part);
        while (it.hasNext()) {
            const auto m = it.next();
            if (!known.contains(m.captured(1).toUpper()))
                continue;
            out += QStringView(part).mid(copied, m.capturedStart(1) - copied);
            out += routineName(m.captured(1), dialect);
            qsizetype after = m.capturedEnd(1);
            while (after < part.size() && part[after].isSpace())
                ++after;
            // Oracle calls a routine without arguments without parentheses; the others cannot.
            if (after >= part.size() || part[after] != QLatin1Char('('))
                out += QStringLiteral("()");
            copied = m.capturedEnd(1);
        }
        out += QStringView(part).mid(copied);
    }
    return out;
}

} // namespace

QString renderSql(const QString &sql, Dialect dialect)
{
    return renameRoutines(expandMacros(sql, dialect), dialect);
}

} // namespace kavlo::db
