#pragma once

#include "platform/db/database.h"
#include "platform/db/daydatetime.h"
#include "platform/db/dialect.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <vector>

struct sqlite3;

namespace kavlo::db {

struct CatalogueStatement;

enum class ParamType { Float, Integer, DateTime, String };

// The text one database runs for SQL rendered beforehand, when the module was built.
using RenderedSql = QString (*)(Dialect dialect);

// One column of the current row.
class Field
{
public:
    Field(QString name, QVariant value) : m_name(std::move(name)), m_value(std::move(value)) {}

    const QString &name() const { return m_name; }
    const QVariant &value() const { return m_value; }
    bool isNull() const;
    QString asString() const;       // "" for null
    qint64 asInteger() const;       // 0 for null; throws for a value that is not a whole number
    double asFloat() const;         // 0 for null; throws for a value that is not a number
    DayDateTime asDateTime() const; // no date for null
    QByteArray asBytes() const;

private:
    QString m_name;
    QVariant m_value;
};

// A statement on the module's connection: SQL as lines, typed named parameters, rows read
// by column name. Parameter and column names match without regard to case, and a parameter
// written several times takes one value. Binding a name the statement does not hold, or
// running it with a parameter left without value, is an error naming the parameter.
// Opening fetches every row, so a failure anywhere in the statement leaves it closed.
class Query : public QObject
{
    Q_OBJECT

public:
    explicit Query(QObject *parent = nullptr); // on "Data_Base"
    explicit Query(Database *database, QObject *parent = nullptr);
    ~Query() override;

    Database *database() const { return m_database; }

    // SQL written once for every database (see renderSql); values already bound stay bound
    // for the names the new text still holds.
    void setSql(const QStringList &lines);
    void setSql(const QString &text) { setSql(QStringList{text}); }
    // The same SQL with what renderSql makes of it already at hand: running it renders nothing.
    void setSql(const QStringList &lines, RenderedSql rendered);
    void addSql(const QString &line);
    QStringList sql() const { return m_lines; }
    // A fixed statement of the catalogue, run exactly as written for each database.
    void setStatement(const QString &catalogueName);

    QStringList paramNames() const; // as first written, in order of first appearance
    void bind(const QString &name, ParamType type, const QVariant &value);
    void setFloat(const QString &name, double value);
    void setInteger(const QString &name, qint64 value);
    void setDateTime(const QString &name, DayDateTime value);
    void setString(const QString &name, const QString &value);
    void setNull(const QString &name, ParamType type);

    void open();
    void execSql();
    void close();
    bool isActive() const { return m_active; }

    // The statements the connection's database receives, placeholders still named.
    QStringList renderedStatements(Dialect dialect) const;

    int recordCount() const { return int(m_rows.size()); }
    bool eof() const { return !m_active || m_current >= qsizetype(m_rows.size()); }
    bool bof() const { return m_current == 0; }
    void first();
    void next();
    int recNo() const { return int(m_current); }
    void moveTo(int row);

    QStringList fieldNames() const { return m_fieldNames; }
    bool hasField(const QString &name) const;
    // The column a field is read from, for rows read many times; throws for an unknown field.
    int fieldIndex(const QString &name) const;
    Field field(const QString &name) const;
    QVariant value(const QString &name) const { return field(name).value(); }
    QVariant value(int column) const;
    // Every row read, each in the order of fieldNames(): a reader that keeps them shares them.
    const std::vector<QVariantList> &rows() const { return m_rows; }

private:
    struct Param
    {
        ParamType type = ParamType::String;
        QVariant value;
        bool bound = false;
    };

    void setSource(const QStringList &lines, const CatalogueStatement *statement);
    void run(bool wantRows);
    void runOnSqlite(sqlite3 *handle, const QString &statement, bool wantRows);
    // The statement with the driver's placeholders for its parameters, whose values it appends.
    QString withPlaceholders(const QString &statement, Dialect dialect, QVariantList &values) const;
    QString sourceText() const;
    QVariant boundValue(const Param &param, Dialect dialect) const;

    QPointer<Database> m_database;
    QStringList m_lines;
    QString m_catalogueName;
    RenderedSql m_rendered = nullptr;
    QHash<QString, Param> m_params; // by lower-case name
    QStringList m_paramOrder;       // lower-case names as first written

    bool m_active = false;
    QStringList m_fieldNames;
    QHash<QString, int> m_fieldIndex; // by lower-case name
    std::vector<QVariantList> m_rows;
    qsizetype m_current = 0;
};

} // namespace kavlo::db
