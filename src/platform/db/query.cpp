/*
 * Runs an SQL statement with named parameters on one of three databases and keeps its whole result
 * in memory. Setting the text goes through setSource, which drops the old result and collects the
 * parameters; these must then be bound before open or execSql. Both call run, which renders the
 * text for the connection's dialect, replaces names by positional placeholders and executes it,
 * through SQLite's own handle when there is one and through QSqlQuery otherwise. Rows are copied
 * into m_rows, where m_current selects the one that field and value read.
 */
#include "platform/db/query.h"

#include "platform/db/connectionhooks.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/sqlscanner.h"
#include "platform/db/statementcatalogue.h"
#include "platform/decimal/decimalvariant.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <charconv>
#include <cmath>
#include <memory>

#include <sqlite3.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Set under the same condition as the include above, so the intrinsic is compiled only where its
// header is present.
#define KAVLO_X86_VECTOR_STATE 1
#endif

namespace kavlo::db {

namespace {

#ifdef KAVLO_X86_VECTOR_STATE
// The target attribute lets this one function use AVX in a build whose baseline lacks it. The
// caller must first know that the processor has AVX, or the instruction is illegal.
__attribute__((target("avx"))) void zeroUpperHalves()
{
    _mm256_zeroupper();
}
#endif

// Listing Qt's SQL drivers leaves the upper halves of the AVX registers in use, and nothing
// clears them: from then on every SSE instruction of SQLite's engine and of the suite's routines
// waits on them, which cost about a tenth of a statement's CPU. SQLite runs in this process, so
// its statements start with them cleared.
void clearVectorUpperHalves()
{
#ifdef KAVLO_X86_VECTOR_STATE
    // Asked once per process, as the answer does not change while it runs.
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        zeroUpperHalves();
#endif
}

// Prefers the server's own message and falls back on Qt's combined text when the driver gave none.
QString databaseMessage(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

// Without a precision, to_chars writes the fewest digits that read back as the same double, and a
// point whatever the locale: 0.1 gives "0.1", not a tail of binary digits. The buffer is longer
// than the longest such text.
QString shortestText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// The type names that withPlaceholders puts into CAST(? AS ...), so each parameter reaches
// PostgreSQL with a definite type even when its value is NULL.
QString postgresType(ParamType type)
{
    switch (type) {
    case ParamType::Float:
        return QStringLiteral("numeric");
    case ParamType::Integer:
        return QStringLiteral("integer");
    case ParamType::DateTime:
        return QStringLiteral("timestamp");
    case ParamType::String:
        return QStringLiteral("text");
    }
    return {};
}

// A null that still carries a type for the driver. Dates use a text null because boundValue sends
// dates as ISO text to SQLite and PostgreSQL.
QVariant nullOf(ParamType type)
{
    switch (type) {
    case ParamType::Float:
        return QVariant(QMetaType::fromType<double>());
    case ParamType::Integer:
        return QVariant(QMetaType::fromType<qlonglong>());
    case ParamType::DateTime:
    case ParamType::String:
        return QVariant(QMetaType::fromType<QString>());
    }
    return {};
}

// A value that the bound type cannot hold is refused here, naming the parameter, instead of
// reaching the database as 0 or an empty date.
QVariant checkedValue(const QString &name, ParamType type, const QVariant &value)
{
    // NULL is accepted for every type; boundValue gives it its type back later.
    if (!value.isValid() || value.isNull())
        return {};
    bool ok = true;
    QVariant checked = value;
    switch (type) {
    case ParamType::Float: {
        const double d = value.toDouble(&ok);
        // Infinity and NaN convert without complaint, so they need a test of their own.
        ok = ok && std::isfinite(d);
        checked = d;
        break;
    }
    case ParamType::Integer: {
        const double d = value.toDouble(&ok);
        // 2.0 passes as 2 and 2.5 is refused. Below 9.0e15 a double still holds every whole number
        // exactly (the limit is 2^53, about 9.007e15), so the detour through double changes no
        // value that is let through.
        ok = ok && d == std::trunc(d) && std::abs(d) < 9.0e15;
        checked = qlonglong(d);
        break;
    }
    case ParamType::DateTime:
        if (value.typeId() == QMetaType::QDate) {
            checked = value.toDate().startOfDay(Qt::UTC); // as setDateTime holds a day
            ok = value.toDate().isValid();
        } else if (value.typeId() == QMetaType::QString) {
            const auto parsed = DayDateTime::fromText(value.toString());
            // The ISO reading is tried only when fromText fails, so fromText decides any text both
            // could read.
            const auto iso = parsed ? parsed : DayDateTime::fromIsoText(value.toString());
            ok = iso.has_value();
            checked = ok ? QVariant::fromValue(iso->toDateTime(Qt::UTC)) : QVariant();
        } else {
            ok = value.toDateTime().isValid();
            checked = value.toDateTime();
        }
        break;
    case ParamType::String:
        ok = value.canConvert<QString>();
        checked = value.toString();
        break;
    }
    if (!ok)
        throw DatabaseError(QStringLiteral("Valor inválido para o parâmetro \"%1\": \"%2\"")
                                .arg(name, value.toString()));
    return checked;
}

// Fractional numbers become Decimal: SQLite's doubles as the decimal they stand for (the
// shortest text that reads back the same), PostgreSQL's numeric text as written.
QVariant exactNumber(const QVariant &value, QMetaType columnType)
{
    if (value.isNull())
        return value;
    // PostgreSQL's numeric arrives as text in a column whose type is double, hence the second
    // test. Text in a text column stays text, even when it looks like a number, and so do whole
    // numbers that arrive as integers.
    if (value.typeId() == QMetaType::Double ||
        (value.typeId() == QMetaType::QString && columnType.id() == QMetaType::Double)) {
        // A value that has no decimal form is returned unchanged by the line at the end.
        if (const auto exact = decimalOf(value))
            return decimalVariant(*exact);
    }
    return value;
}

// ---- SQLite statements on the connection's own handle ----------------------------------------
//
// SQLite runs in this process, and QSqlQuery costs it twice over on a large statement: two passes
// that copy the whole text to rewrite its placeholders, and UTF-16 copies both ways. The handle
// the driver opened runs the same text directly; rows come back typed as the driver types them.

using SqliteStatement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

[[noreturn]] void throwSqliteError(sqlite3 *handle)
{
    // The handle keeps only its latest error, so message and code are read here, before unwinding
    // finalizes the statement.
    const QString message = QString::fromUtf8(sqlite3_errmsg(handle)).trimmed();
    // The extended code travels as the native error code, from which conditionOf can classify the
    // failure.
    const QSqlError error(QString(), message, QSqlError::StatementError,
                          QString::number(sqlite3_extended_errcode(handle)));
    throw DatabaseError(message, conditionOf(error));
}

// Binds one value at a position counted from 1 and returns SQLite's result code for the caller to
// check. The types follow what boundValue produces for SQLite: doubles, whole numbers and text,
// with dates already in ISO form.
int bindSqlite(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    default: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local array is
        // gone once this function returns.
        return sqlite3_bind_text(statement, index, text.constData(), int(text.size()),
                                 SQLITE_TRANSIENT);
    }
    }
}

// A column's type as the driver gives it: from its declared type, else from the first row's value.
QMetaType sqliteColumnType(sqlite3_stmt *statement, int column, bool haveRow)
{
    // Only a plain table column has a declared type; for an expression such as a sum SQLite
    // returns null here and the first row has to decide.
    if (const char *declared = sqlite3_column_decltype(statement, column)) {
        const QString name = QString::fromUtf8(declared).toLower();
        if (name == u"integer" || name == u"int")
            return QMetaType::fromType<int>();
        // The prefix test catches declarations with a size, such as "numeric(15,2)".
        if (name == u"double" || name == u"float" || name == u"real" || name.startsWith(u"numeric"))
            return QMetaType::fromType<double>();
        if (name == u"blob")
            return QMetaType::fromType<QByteArray>();
        if (name == u"boolean" || name == u"bool")
            return QMetaType::fromType<bool>();
        return QMetaType::fromType<QString>();
    }
    // With no row there is no value to look at, and the type stays unknown.
    switch (haveRow ? sqlite3_column_type(statement, column) : SQLITE_NULL) {
    case SQLITE_INTEGER:
        return QMetaType::fromType<int>();
    case SQLITE_FLOAT:
        return QMetaType::fromType<double>();
    case SQLITE_BLOB:
        return QMetaType::fromType<QByteArray>();
    case SQLITE_TEXT:
        return QMetaType::fromType<QString>();
    default:
        return QMetaType();
    }
}

// Reads by the type of the value in this row, not of the column, since SQLite lets the two differ.
// Must be called while the statement stands on a row, as the pointers SQLite returns last only
// until the next step; the contents are copied here.
QVariant sqliteValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(statement, column);
        return QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(statement, column));
    }
    default: {
        // The text is fetched before its length, so that the length counted is that of the UTF-8
        // form.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    }
    }
}

} // namespace

// ---- Field -------------------------------------------------------------------------------

bool Field::isNull() const
{
    return !m_value.isValid() || m_value.isNull();
}

// Doubles are written in their shortest form and dates through DayDateTime, so both read the same
// whatever the locale. NULL gives an empty text, which only isNull tells apart from a stored one.
QString Field::asString() const
{
    if (isNull())
        return {};
    if (m_value.typeId() == QMetaType::Double)
        return shortestText(m_value.toDouble());
    if (m_value.typeId() == QMetaType::QDate || m_value.typeId() == QMetaType::QDateTime)
        return asDateTime().toText();
    return m_value.toString();
}

// NULL reads as 0. Text is accepted when, once trimmed, it is a number with a decimal point; other
// content throws with the field's name.
double Field::asFloat() const
{
    if (isNull())
        return 0;
    bool ok = false;
    const double value = m_value.typeId() == QMetaType::QString
                             ? m_value.toString().trimmed().toDouble(&ok)
                             : m_value.toDouble(&ok);
    if (!ok)
        throw DatabaseError(QStringLiteral("O valor \"%1\" do campo %2 não é um número")
                                .arg(m_value.toString(), m_name));
    return value;
}

qint64 Field::asInteger() const
{
    if (isNull())
        return 0;
    const double value = asFloat();
    if (value != std::trunc(value) || std::abs(value) > 9.0e15)
        throw DatabaseError(QStringLiteral("O valor \"%1\" do campo %2 não é um número inteiro")
                                .arg(m_value.toString(), m_name));
    return qint64(value);
}

// NULL gives a null DayDateTime; a value that is there but cannot be read as a date throws.
DayDateTime Field::asDateTime() const
{
    if (isNull())
        return {};
    if (const auto value = DayDateTime::fromValue(m_value))
        return *value;
    throw DatabaseError(QStringLiteral("O valor \"%1\" do campo %2 não é uma data")
                            .arg(m_value.toString(), m_name));
}

QByteArray Field::asBytes() const
{
    if (isNull())
        return {};
    return m_value.toByteArray();
}

// ---- Query -------------------------------------------------------------------------------

Query::Query(QObject *parent) : Query(Database::find(QStringLiteral("Data_Base")), parent) {}

Query::Query(Database *database, QObject *parent) : QObject(parent), m_database(database)
{
    // Thrown before attach, so a query that was never built leaves nothing registered with a
    // database.
    if (!database)
        throw DatabaseError(QStringLiteral("Conexão \"Data_Base\" inexistente"));
    database->attach(this);
}

Query::~Query()
{
    // The connection may be gone before the query; run makes the same test and reports it.
    if (m_database)
        m_database->detach(this);
}

void Query::setSql(const QStringList &lines)
{
    setSource(lines, nullptr);
}

void Query::setSql(const QStringList &lines, RenderedSql rendered)
{
    // setSource clears m_rendered, so the new function has to be stored after it.
    setSource(lines, nullptr);
    m_rendered = rendered;
}

void Query::addSql(const QString &line)
{
    // Lines are added to text set by hand only. After a catalogue statement the first added line
    // starts a new text, because the catalogue's own is rendered by its name and not from m_lines.
    QStringList lines = m_catalogueName.isEmpty() ? m_lines : QStringList();
    lines << line;
    setSource(lines, nullptr);
}

void Query::setStatement(const QString &catalogueName)
{
    // The Oracle lines serve to find the parameters; what is executed is looked up again by name,
    // for the dialect in use, in renderedStatements.
    const CatalogueStatement &statement = catalogueStatement(catalogueName);
    setSource(statement.oracleLines, &statement);
}

QString Query::sourceText() const
{
    return m_lines.join(QLatin1Char('\n'));
}

// The one place where the statement changes. It drops the result, the catalogue name and any
// custom rendering together, so none of them can outlive the text it belonged to.
void Query::setSource(const QStringList &lines, const CatalogueStatement *statement)
{
    close();
    m_lines = lines;
    m_catalogueName = statement ? statement->name : QString();
    m_rendered = nullptr;

    QHash<QString, Param> params;
    QStringList order;
    for (const SqlParameter &p : findParameters(sourceText())) {
        const QString key = p.name.toLower();
        if (params.contains(key))
            continue;
        // Names match without regard to case, and a name that was already there keeps its value
        // when the text changes. With ":Cod" and later ":COD" in one text there is a single
        // parameter, listed as it was first written.
        params.insert(key, m_params.value(key));
        order << p.name;
    }
    m_params = params;
    m_paramOrder = order;
}

QStringList Query::paramNames() const
{
    return m_paramOrder;
}

// Accepts the name in any letter case, with or without its colon. An unknown name throws instead
// of being ignored, so a misspelled parameter shows at once.
void Query::bind(const QString &name, ParamType type, const QVariant &value)
{
    QString key = name.toLower();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    auto it = m_params.find(key);
    if (it == m_params.end())
        throw DatabaseError(QStringLiteral("Parâmetro \"%1\" não existe na instrução").arg(name));
    it->type = type;
    it->value = checkedValue(name, type, value);
    // Set for NULL too: run asks whether a value was given, not whether it is NULL, so setNull
    // satisfies it.
    it->bound = true;
}

void Query::setFloat(const QString &name, double value)
{
    bind(name, ParamType::Float, value);
}

void Query::setInteger(const QString &name, qint64 value)
{
    bind(name, ParamType::Integer, qlonglong(value));
}

void Query::setDateTime(const QString &name, DayDateTime value)
{
    // Held as UTC so that a day whose local midnight a clock change skips is still that day;
    // boundValue reads the day and time back as they are.
    bind(name, ParamType::DateTime,
         value.isNull() ? QVariant() : QVariant::fromValue(value.toDateTime(Qt::UTC)));
}

void Query::setString(const QString &name, const QString &value)
{
    bind(name, ParamType::String, value);
}

void Query::setNull(const QString &name, ParamType type)
{
    bind(name, type, QVariant());
}

// Turns a stored value into what the dialect's driver should receive. The NULL case comes first
// and keeps the parameter's type.
QVariant Query::boundValue(const Param &param, Dialect dialect) const
{
    const QVariant &v = param.value;
    if (!v.isValid() || v.isNull())
        return nullOf(param.type);
    switch (param.type) {
    case ParamType::Float:
        // PostgreSQL reads the text as an exact numeric; a double literal could lose digits.
        if (dialect == Dialect::PostgreSql)
            return shortestText(v.toDouble());
        return v.toDouble();
    case ParamType::Integer:
        return v.toLongLong();
    case ParamType::DateTime: {
        const DayDateTime dt = DayDateTime::fromDateTime(v.toDateTime());
        if (dialect == Dialect::Oracle)
            return dt.toDateTime();
        // ISO text compares as dates in SQLite and casts exactly in PostgreSQL.
        return dt.toIsoText();
    }
    case ParamType::String: {
        // Oracle makes no difference between an empty text and NULL.
        const QString text = v.toString();
        return text.isEmpty() ? nullOf(ParamType::String) : QVariant(text);
    }
    }
    return {};
}

// Three sources in order: the catalogue, which may give several statements, then the custom
// rendering function, then renderSql on the text. Only the last is cached, by the full source
// text.
QStringList Query::renderedStatements(Dialect dialect) const
{
    if (!m_catalogueName.isEmpty())
        return catalogueStatement(m_catalogueName).statements(dialect);
    if (m_rendered)
        return {m_rendered(dialect)};
    // Screens run the same few statements again and again; rendering a large one costs
    // milliseconds each time.
    thread_local QHash<QString, QString> rendered[3];
    // Indexed by the enum's value, so the array must have as many entries as Dialect. Being per
    // thread, the caches need no lock.
    QHash<QString, QString> &cache = rendered[int(dialect)];
    const QString source = sourceText();
    auto it = cache.constFind(source);
    if (it != cache.cend())
        return {*it};
    // The cache is emptied whole at 64 texts, which bounds its size for programs that build their
    // SQL as they go.
    if (cache.size() >= 64)
        cache.clear();
    return {*cache.insert(source, renderSql(source, dialect))};
}

void Query::open()
{
    run(true);
}

void Query::execSql()
{
    run(false);
}

// Forgets the result but keeps the text and the bound values, so a query can be opened again
// without binding anew.
void Query::close()
{
    m_active = false;
    m_rows.clear();
    m_fieldNames.clear();
    m_fieldIndex.clear();
    m_current = 0;
}

// Replaces each named parameter by a positional one and appends its value in the same order. "A =
// :x OR B = :x" becomes "A = ? OR B = ?" with two values, because positional placeholders cannot
// share one.
QString Query::withPlaceholders(const QString &statement, Dialect dialect,
                                QVariantList &values) const
{
    QString text;
    text.reserve(statement.size());
    qsizetype copied = 0;
    // A statement names the same few parameters over and over: each value is made once.
    QHash<QString, std::pair<QString, QVariant>> made;
    for (const SqlParameter &p : findParameters(statement)) {
        auto it = made.find(p.name);
        if (it == made.end()) {
            const Param &param = m_params.value(p.name.toLower());
            it = made.insert(p.name,
                             {dialect == Dialect::PostgreSql
                                  ? QStringLiteral("CAST(? AS %1)").arg(postgresType(param.type))
                                  : QStringLiteral("?"),
                              boundValue(param, dialect)});
        }
        text += QStringView(statement).mid(copied, p.position - copied);
        text += it->first;
        // Marks where the text not yet copied begins, just past the parameter's name.
        copied = p.position + p.length;
        values << it->second;
    }
    return text + QStringView(statement).mid(copied);
}

void Query::runOnSqlite(sqlite3 *handle, const QString &statement, bool wantRows)
{
    QVariantList values;
    const QByteArray text = withPlaceholders(statement, Dialect::Sqlite, values).toUtf8();
    sqlite3_stmt *prepared = nullptr;
    const int prepareResult =
        sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &prepared, nullptr);
    // Takes ownership before the result is tested, so the statement is finalized on every way out;
    // finalizing a null pointer does nothing.
    const SqliteStatement owned(prepared, &sqlite3_finalize);
    if (prepareResult != SQLITE_OK)
        throwSqliteError(handle);
    for (int i = 0; i < values.size(); ++i) {
        if (bindSqlite(prepared, i + 1, values[i]) != SQLITE_OK)
            throwSqliteError(handle);
    }
    const int columns = sqlite3_column_count(prepared);
    if (wantRows && columns == 0)
        throw DatabaseError(QStringLiteral("A instrução não devolve linhas"));
    clearVectorUpperHalves();
    // The first step comes before the columns are described, because sqliteColumnType may need the
    // first row's value.
    int step = sqlite3_step(prepared);
    if (!wantRows) {
        // Rows nobody wants are still stepped through, since the statement has done its work only
        // when SQLite reports it done.
        while (step == SQLITE_ROW)
            step = sqlite3_step(prepared);
    } else {
        QList<QMetaType> types;
        for (int i = 0; i < columns; ++i) {
            const QString name = QString::fromUtf8(sqlite3_column_name(prepared, i)).remove(u'"');
            m_fieldNames << name;
            // Of two columns whose names differ only in case, or not at all, the later one is
            // found by name; value still reaches both by number.
            m_fieldIndex.insert(name.toLower(), i);
            types << sqliteColumnType(prepared, i, step == SQLITE_ROW);
        }
        for (; step == SQLITE_ROW; step = sqlite3_step(prepared)) {
            QVariantList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i)
                row << exactNumber(sqliteValue(prepared, i), types[i]);
            m_rows.push_back(std::move(row));
        }
    }
    // SQLite evaluates as it steps: an error may come with any row.
    if (step != SQLITE_DONE)
        throwSqliteError(handle);
}

// Does the work of open and execSql. The checks on text and parameters come before the connection
// is touched, and on failure the query is left closed.
void Query::run(bool wantRows)
{
    close();
    if (!m_database)
        throw DatabaseError(QStringLiteral("A conexão da consulta não existe mais"));
    if (m_lines.join(QString()).trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("Consulta sem instrução SQL"));
    for (const QString &name : m_paramOrder) {
        if (!m_params.value(name.toLower()).bound)
            throw DatabaseError(QStringLiteral("Parâmetro \"%1\" sem valor").arg(name));
    }

    QSqlDatabase db = m_database->connection();
    const Dialect dialect = m_database->dialect();
    QStringList statements = renderedStatements(dialect);
    for (QString &statement : statements)
        statement = stripComments(statement);
    // Only a single statement can supply the rows, so a catalogue entry made of several must go
    // through execSql.
    if (wantRows && statements.size() != 1)
        throw DatabaseError(QStringLiteral("A instrução não devolve linhas"));

    // Several SQLite statements run inside a savepoint, so that a failure in the third also undoes
    // the first two. A savepoint works both inside a transaction that is already open and outside
    // one.
    const bool unit = dialect == Dialect::Sqlite && statements.size() > 1;
    QSqlQuery control(db);
    if (unit && !control.exec(QStringLiteral("SAVEPOINT kavlo_unit")))
        throw DatabaseError(databaseMessage(control.lastError()), conditionOf(control.lastError()));

    // Without a handle the loop below takes the QSqlQuery path, for SQLite as well.
    sqlite3 *handle = dialect == Dialect::Sqlite ? sqliteHandle(db) : nullptr;
    try {
        for (const QString &statement : statements) {
            if (handle) {
                runOnSqlite(handle, statement, wantRows);
                continue;
            }
            QSqlQuery q(db);
            q.setForwardOnly(true);
            // PostgreSQL hands numeric over as its text, so no amount passes through a double.
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            bool ok = false;
            QVariantList values;
            const QString text = withPlaceholders(statement, dialect, values);
            if (values.isEmpty()) {
                // Unprepared, so PostgreSQL may take several statements as one unit.
                ok = q.exec(statement);
            } else {
                if (!q.prepare(text))
                    throw DatabaseError(databaseMessage(q.lastError()), conditionOf(q.lastError()));
                // Values are added by position, in the order withPlaceholders met the parameters.
                for (const QVariant &value : values)
                    q.addBindValue(value);
                ok = q.exec();
            }
            if (!ok)
                throw DatabaseError(databaseMessage(q.lastError()), conditionOf(q.lastError()));
            if (wantRows) {
                if (!q.isSelect())
                    throw DatabaseError(QStringLiteral("A instrução não devolve linhas"));
                const QSqlRecord record = q.record();
                QList<QMetaType> types;
                for (int i = 0; i < record.count(); ++i) {
                    m_fieldNames << record.fieldName(i);
                    m_fieldIndex.insert(record.fieldName(i).toLower(), i);
                    types << record.field(i).metaType();
                }
                while (q.next()) {
                    QVariantList row;
                    row.reserve(types.size());
                    for (int i = 0; i < types.size(); ++i)
                        row << exactNumber(q.value(i), types[i]);
                    m_rows.push_back(std::move(row));
                }
                // SQLite evaluates as it steps: an error may come with any row.
                if (q.lastError().isValid())
                    throw DatabaseError(databaseMessage(q.lastError()), conditionOf(q.lastError()));
            }
        }
    } catch (...) {
        // Rows and field names read before the error are dropped, so no partial result can be
        // mistaken for a full one.
        close();
        if (unit) {
            control.exec(QStringLiteral("ROLLBACK TO kavlo_unit"));
            // ROLLBACK TO undoes the work but leaves the savepoint open, and RELEASE then removes
            // it. Their own results are ignored so that the caller gets the error that started
            // this.
            control.exec(QStringLiteral("RELEASE kavlo_unit"));
        }
        throw;
    }
    if (unit && !control.exec(QStringLiteral("RELEASE kavlo_unit")))
        throw DatabaseError(databaseMessage(control.lastError()), conditionOf(control.lastError()));
    // Reached only when each statement succeeded, and true only after open.
    m_active = wantRows;
    if (!m_catalogueName.isEmpty())
        traceCatalogueStatement(m_catalogueName);
}

void Query::first()
{
    m_current = 0;
}

void Query::next()
{
    // Stops at the row count, one past the last row, where there is no current record.
    if (m_current < qsizetype(m_rows.size()))
        ++m_current;
}

void Query::moveTo(int row)
{
    // With 3 rows, 10 becomes 3, which is past the end, and -1 becomes 0.
    m_current = std::clamp<qsizetype>(row, 0, qsizetype(m_rows.size()));
}

bool Query::hasField(const QString &name) const
{
    return m_fieldIndex.contains(name.toLower());
}

Field Query::field(const QString &name) const
{
    // The name is looked up before the position, so a wrong name is reported as such even when the
    // result is empty.
    const int column = fieldIndex(name);
    if (eof())
        throw DatabaseError(
            QStringLiteral("Não há registro corrente para ler o campo \"%1\"").arg(name));
    return Field(m_fieldNames.at(column), m_rows[m_current].at(column));
}

int Query::fieldIndex(const QString &name) const
{
    const auto it = m_fieldIndex.constFind(name.toLower());
    if (it == m_fieldIndex.cend())
        throw DatabaseError(QStringLiteral("Campo \"%1\" não encontrado").arg(name));
    return *it;
}

// Unlike field, gives an invalid QVariant instead of throwing when there is no current row or no
// such column.
QVariant Query::value(int column) const
{
    if (eof() || column < 0 || column >= m_fieldNames.size())
        return {};
    return m_rows[m_current].at(column);
}

} // namespace kavlo::db
