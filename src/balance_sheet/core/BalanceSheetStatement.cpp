/*
 * Assembles the balance sheet's SQL from the files of a folder and binds its parameters on a
 * query. Each file is read, the shared pieces it names are expanded, and the table of groups then
 * decides which branches and rules go into the numbering template. The helpers take the folder as
 * an argument; the public functions pass the module's own or the caller's, and the module's table
 * of groups is kept after its first reading. A file that cannot be opened, an unknown piece or
 * pieces that name each other in a circle end in a DatabaseError instead of a partial text.
 */
#include "balance_sheet/core/BalanceSheetStatement.h"

#include "platform/db/databaseerror.h"
#include "platform/db/query.h"

#include <QFile>
#include <QHash>
#include <QMutex>

#include <algorithm>

namespace kavlo::balance_sheet {

namespace {

const QString &moduleFolder()
{
    // A Qt resource path, so the files are read from inside the program. File names are appended
    // to it directly, hence the '/' at its end, which a caller's folder needs too.
    static const QString folder = QStringLiteral(":/kavlo/balance_sheet/sql/");
    return folder;
}

const QString &fragmentsFile()
{
    static const QString name = QStringLiteral("fragments.sql");
    return name;
}

QString rawSqlFile(const QString &folder, const QString &name)
{
    QFile file(folder + name);
    if (!file.open(QIODevice::ReadOnly))
        throw db::DatabaseError(QStringLiteral("Instrução do balanço ausente: %1").arg(name));
    // Trimmed at both ends so that a final newline leaves no blank line where texts are joined;
    // the first line loses its indentation with it.
    return QString::fromUtf8(file.readAll()).trimmed();
}

bool isFragmentNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The pieces of fragments.sql: each starts at a line "@@name =" and runs to the next one;
// lines holding only a comment or blanks are left out.
QHash<QString, QString> readFragments(const QString &folder)
{
    QHash<QString, QString> fragments;
    QString name;
    QStringList body;
    // The body loses the indentation its lines share.
    const auto flush = [&] {
        // -1 stands for "no line seen yet", so the first line sets the width and the others can
        // only lower it: indents of 4, 6 and 4 give 4, and the lines keep 0, 2 and 0.
        qsizetype shared = -1;
        for (const QString &line : std::as_const(body)) {
            qsizetype n = 0;
            while (n < line.size() && line[n].isSpace())
                ++n;
            shared = shared < 0 ? n : std::min(shared, n);
        }
        for (QString &line : body)
            line.remove(0, shared);
        // Lines ahead of the first header have no name and are dropped here. Of two pieces with
        // the same name the later one stays, as insert replaces.
        if (!name.isEmpty())
            fragments.insert(name, body.join(u'\n'));
        body.clear();
    };
    for (const QString &line : rawSqlFile(folder, fragmentsFile()).split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("@@")) && trimmed.endsWith(u'=')) {
            flush();
            // "@@valor =" becomes "valor": two characters off the front, the '=' off the end, then
            // the blanks.
            name = trimmed.mid(2).chopped(1).trimmed();
        } else if (!trimmed.isEmpty() && !trimmed.startsWith(QStringLiteral("--"))) {
            body << line;
        }
    }
    // The last piece has no header after it to close it.
    flush();
    return fragments;
}

// Splits "a, f(b, c), 'd,e'" at its top-level commas.
QStringList fragmentArguments(QStringView text)
{
    // The text above gives three arguments: a, f(b, c) and 'd,e'. A doubled quote inside a literal
    // flips the flag twice and so leaves it as it was.
    QStringList arguments;
    int depth = 0;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'(')
            ++depth;
        else if (!quoted && c == u')')
            --depth;
        else if (!quoted && depth == 0 && c == u',') {
            arguments << text.mid(start, i - start).trimmed().toString();
            start = i + 1;
        }
    }
    // What follows the last comma, so the list is never empty: "@@name()" passes one empty
    // argument.
    arguments << text.mid(start).trimmed().toString();
    return arguments;
}

// fragments.sql parsed once per folder: nearly every file of the statement names its pieces,
// and parsing them again for each file cost more than rendering the whole statement.
QHash<QString, QString> fragmentsOf(const QString &folder)
{
    // The lock is held while the file is parsed, so two threads never fill the table at once. If
    // parsing throws, nothing is stored and the next call tries again; once stored, later changes
    // to the file are not seen by this process.
    static QMutex mutex;
    static QHash<QString, QHash<QString, QString>> parsed;
    const QMutexLocker lock(&mutex);
    auto it = parsed.constFind(folder);
    if (it == parsed.constEnd())
        it = parsed.insert(folder, readFragments(folder));
    // Returned by value: the caller's copy shares the data and stays valid when another folder is
    // added after the lock is released.
    return *it;
}

// One pass over the text. Positions refer to the original line, so pieces named inside an inserted
// body are left for the next pass.
QString expandFragmentsOnce(const QString &text, const QHash<QString, QString> &fragments,
                            const QString &name)
{
    QStringList out;
    for (const QString &line : text.split(u'\n')) {
        QString expanded;
        qsizetype at = 0;
        qsizetype found;
        while ((found = line.indexOf(QStringLiteral("@@"), at)) >= 0) {
            expanded += line.mid(at, found - at);
            qsizetype end = found + 2;
            while (end < line.size() && isFragmentNameChar(line[end]))
                ++end;
            const QString key = line.mid(found + 2, end - found - 2);
            const auto fragment = fragments.constFind(key);
            if (fragment == fragments.constEnd())
                throw db::DatabaseError(
                    QStringLiteral("Trecho SQL @@%1 desconhecido em %2").arg(key, name));
            QString body = *fragment;
            // Finds the parenthesis that matches the one right after the name, ignoring those in
            // quotes. The search stays within the line, so a call's arguments cannot continue on
            // the next one.
            if (end < line.size() && line[end] == u'(') {
                int depth = 0;
                bool quoted = false;
                qsizetype close = end;
                for (; close < line.size(); ++close) {
                    if (line[close] == u'\'')
                        quoted = !quoted;
                    else if (!quoted && line[close] == u'(')
                        ++depth;
                    else if (!quoted && line[close] == u')' && --depth == 0)
                        break;
                }
                if (close == line.size())
                    throw db::DatabaseError(
                        QStringLiteral("Trecho SQL @@%1 sem o fim dos argumentos na linha em %2")
                            .arg(key, name));
                const QStringList arguments =
                    fragmentArguments(QStringView(line).mid(end + 1, close - end - 1));
                // From the highest number down, since replacing $1 first would also hit the start
                // of $10 and leave a stray 0.
                for (qsizetype i = arguments.size(); i > 0; --i)
                    body.replace(QLatin1Char('$') + QString::number(i), arguments[i - 1]);
                end = close + 1;
            }
            qsizetype indent = 0;
            while (indent < line.size() && line[indent].isSpace())
                ++indent;
            expanded += body.replace(u'\n', QStringLiteral("\n") + line.left(indent));
            at = end;
        }
        expanded += line.mid(at);
        out << expanded;
    }
    return out.join(u'\n');
}

// Puts each @@name, or @@name(argument, ...) filling $1, $2..., in its place, pieces named
// inside pieces included; a piece of several lines keeps the indentation of the line that
// names it.
QString expandFragments(const QString &text, const QString &folder, const QString &name)
{
    // Returns before fragments.sql is touched, so a folder whose files name no pieces does not
    // need one.
    if (!text.contains(QStringLiteral("@@")))
        return text;
    const QHash<QString, QString> fragments = fragmentsOf(folder);
    QString expanded = text;
    // Each pass resolves one level of nesting. Eight passes are allowed; a "@@" left after them is
    // taken for a cycle, so a legitimate chain deeper than eight levels is refused too.
    for (int depth = 0; expanded.contains(QStringLiteral("@@")); ++depth) {
        if (depth == 8)
            throw db::DatabaseError(QStringLiteral("Trechos SQL em ciclo em %1").arg(name));
        expanded = expandFragmentsOnce(expanded, fragments, name);
    }
    return expanded;
}

// A file of the statement with the shared pieces it names in their place.
QString sqlFile(const QString &folder, const QString &name)
{
    return expandFragments(rawSqlFile(folder, name), folder, name);
}

QList<BalanceSheetGroup> readGroups(const QString &folder)
{
    QList<BalanceSheetGroup> list;
    const QStringList lines = sqlFile(folder, QStringLiteral("groups.txt")).split(u'\n');
    for (const QString &line : lines) {
        const QStringList fields = line.simplified().split(u' ');
        // A group line is exactly a code and a name, whatever the blanks between them. Blank
        // lines, comments and lines with more fields are passed over without an error.
        if (fields.size() != 2 || fields[0].startsWith(u'#'))
            continue;
        BalanceSheetGroup group;
        group.codigo = fields[0].toInt();
        group.name = fields[1];
        // The rules file is optional and its presence alone sets this, so adding or removing one
        // needs no change to groups.txt.
        group.hasRules = QFile::exists(folder + group.name + QStringLiteral("_ctes.sql"));
        list << group;
    }
    return list;
}

QString groupRules(const QString &folder, const BalanceSheetGroup &group, bool forList)
{
    if (!group.hasRules)
        return {};
    // The blank belongs to the marker: "@FOR_LINE AND x = y" becomes "AND x = y" for the list,
    // while the balance sheet drops the whole line. Pieces are expanded first, so a marked line
    // may also come from a fragment.
    static const QString marker = QStringLiteral("@FOR_LINE ");
    QStringList kept;
    for (const QString &line :
         sqlFile(folder, group.name + QStringLiteral("_ctes.sql")).split(u'\n')) {
        if (!line.contains(marker))
            kept << line;
        else if (forList)
            kept << QString(line).remove(marker);
    }
    return kept.join(u'\n');
}

} // namespace

QString balanceSheetSqlFile(const QString &name)
{
    return sqlFile(moduleFolder(), name);
}

const QList<BalanceSheetGroup> &balanceSheetGroups()
{
    // Read on the first call and kept for the life of the process, so the reference stays valid.
    static const QList<BalanceSheetGroup> groups = readGroups(moduleFolder());
    return groups;
}

const QStringList &balanceSheetGroupFiles()
{
    static const QStringList files = [] {
        QStringList list;
        for (const BalanceSheetGroup &group : balanceSheetGroups())
            list << group.name + QStringLiteral(".sql");
        return list;
    }();
    return files;
}

QString balanceSheetGroupRules(const BalanceSheetGroup &group, bool forList)
{
    return groupRules(moduleFolder(), group, forList);
}

QString balanceSheetLineOrder()
{
    // Starts on a line of its own, just as balanceSheetSql inserts the same file at @LINE_ORDER.
    return QStringLiteral("\n") + balanceSheetSqlFile(QStringLiteral("line_order.sql"));
}

QStringList balanceSheetSql(const QStringList &files, const QString &folder)
{
    const QString &from = folder.isEmpty() ? moduleFolder() : folder;
    QStringList branches;
    QStringList rules;
    // The table of groups sets the order of the branches, not `files`, which only filters; a name
    // in it that matches no group has no effect.
    for (const BalanceSheetGroup &group : readGroups(from)) {
        const QString file = group.name + QStringLiteral(".sql");
        if (!files.isEmpty() && !files.contains(file))
            continue;
        branches << sqlFile(from, file);
        if (group.hasRules)
            rules << groupRules(from, group, false);
    }
    QString text = sqlFile(from, QStringLiteral("numbering.sql"));
    // Without rules the WITH goes as well, since it cannot stand alone. Rules files end without a
    // comma, so the join supplies the separators: two groups with rules give "WITH", the first, a
    // comma, the second.
    text.replace(QStringLiteral("@RULES"),
                 rules.isEmpty() ? QString()
                                 : QStringLiteral("WITH\n") + rules.join(QStringLiteral(",\n")));
    // Runs after the rules are in and before the branches are, so a @LINE_ORDER inside a rules
    // file is filled too, but one inside a branch is not.
    text.replace(QStringLiteral("@LINE_ORDER"),
                 QStringLiteral("\n") + sqlFile(from, QStringLiteral("line_order.sql")));
    text.replace(QStringLiteral("@BRANCHES"), branches.join(QStringLiteral("\nUNION ALL\n")));
    return text.split(QLatin1Char('\n'));
}

QString renderBalanceSheetSql(db::Dialect dialect, const QString &folder)
{
    // The assembled text is the same for every database; only this last step depends on the
    // dialect.
    return db::renderSql(balanceSheetSql({}, folder).join(QLatin1Char('\n')), dialect);
}

void bindBalanceSheetParams(db::Query &query, const BalanceSheetParams &params)
{
    // The names come from the statement set on the query, so that must be done first. A statement
    // that uses only some of the six parameters gets just those, and names match whatever their
    // case.
    const QStringList held = query.paramNames();
    const auto holds = [&held](const QString &name) {
        return held.contains(name, Qt::CaseInsensitive);
    };
    if (holds(QStringLiteral("codigo_empresa")))
        query.setFloat(QStringLiteral("CODIGO_EMPRESA"), params.codigoEmpresa);
    if (holds(QStringLiteral("codigo_empresa_local")))
        query.setFloat(QStringLiteral("CODIGO_EMPRESA_LOCAL"), params.codigoEmpresaLocal);
    if (holds(QStringLiteral("data_inicial")))
        query.setDateTime(QStringLiteral("DATA_INICIAL"), params.dataInicial);
    if (holds(QStringLiteral("data_final")))
        query.setDateTime(QStringLiteral("DATA_FINAL"), params.dataFinal);
    if (holds(QStringLiteral("data_base")))
        query.setDateTime(QStringLiteral("DATA_BASE"), params.dataBase);
    if (holds(QStringLiteral("ocultar_saldo_zero")))
        query.setInteger(QStringLiteral("ocultar_saldo_zero"), params.ocultarSaldoZero);
}

const QStringList &balanceSheetColumns()
{
    static const QStringList columns{
        QStringLiteral("CODIGO_GRANDE_GRUPO"),
        QStringLiteral("DESCRICAO_GRANDE_GRUPO"),
        QStringLiteral("CODIGO_GRUPO"),
        QStringLiteral("DESCRICAO_GRUPO"),
        QStringLiteral("ORIGEM"),
        QStringLiteral("CODIGO_SUBGRUPO"),
        QStringLiteral("DESCRICAO_SUBGRUPO"),
        QStringLiteral("DETALHES_1"),
        QStringLiteral("DETALHES_2"),
        QStringLiteral("SALDO"),
        QStringLiteral("SALDO_COMPUTADO"),
        QStringLiteral("ROWCONTROL_COUNT"),
        QStringLiteral("ROWCONTROL_NUM"),
    };
    return columns;
}

} // namespace kavlo::balance_sheet
