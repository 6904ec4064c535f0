#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace kavlo::report {

// Forward-only access to the rows a report prints. Columns are addressed by their upper-case
// name; a null value is an invalid or null QVariant. The report positions the source with
// first()/next() but never opens or closes the data behind it.
class RowSource
{
public:
    virtual ~RowSource() = default;

    virtual QStringList columnNames() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual QVariant value(const QString &column) const = 0;
};

// Rows held in memory, for tools, tests and data built by hand.
class MemoryRowSource final : public RowSource
{
public:
    explicit MemoryRowSource(const QStringList &columns = {});

    void appendRow(const QVariantList &values);
    qsizetype rowCount() const { return m_rows.size(); }

    QStringList columnNames() const override { return m_columns; }
    void first() override { m_current = 0; }
    void next() override;
    bool eof() const override { return m_current >= m_rows.size(); }
    QVariant value(const QString &column) const override;

private:
    QStringList m_columns;
    QHash<QString, qsizetype> m_index;
    QList<QVariantList> m_rows;
    qsizetype m_current = 0;
};

// One row as the report saw it, kept so group footers and callbacks can read it later.
class Row
{
public:
    Row() = default;
    explicit Row(const QStringList &columns) : m_columns(columns), m_values(columns.size()) {}

    const QStringList &columnNames() const { return m_columns; }
    QVariant value(const QString &column) const;
    const QVariant &at(qsizetype index) const { return m_values.at(index); }
    void set(qsizetype index, const QVariant &value) { m_values[index] = value; }

private:
    QStringList m_columns;
    QVariantList m_values;
};

} // namespace kavlo::report
