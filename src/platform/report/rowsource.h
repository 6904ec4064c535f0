#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace kavlo::report {

// Rows in memory, column by column of each row. A table handed to a report is never changed
// again: the source and every document laid out from it read the same values, held once.
class RowTable
{
public:
    explicit RowTable(const QStringList &columns = {});

    const QStringList &columnNames() const { return m_columns; }
    qsizetype columnCount() const { return m_columns.size(); }
    qsizetype rowCount() const { return m_rowCount; }
    // -1 for a column the table does not have.
    qsizetype columnIndex(const QString &column) const { return m_index.value(column, -1); }
    const QVariant &at(qsizetype row, qsizetype column) const
    {
        return m_blocks[std::size_t(row / BlockRows)]
                       [std::size_t((row % BlockRows) * m_columns.size() + column)];
    }

    // Throws ReportError when the number of values is not the number of columns.
    void appendRow(const QVariantList &values);

private:
    // Rows are kept in blocks of fixed size: a growing table never holds its rows twice while
    // it moves them to a larger buffer, nor room for twice as many as it has.
    static constexpr qsizetype BlockRows = 256;

    QStringList m_columns;
    QHash<QString, qsizetype> m_index;
    std::vector<std::vector<QVariant>> m_blocks;
    qsizetype m_rowCount = 0;
};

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

    // The rows already in memory, if the source has them: row n of the table is the n-th row
    // delivered after first(). A report then keeps that table instead of a copy of each row;
    // sources that read as they go return null and are copied.
    virtual std::shared_ptr<const RowTable> sharedTable() const { return nullptr; }
};

// Rows held in memory, for tools, tests and data built by hand.
class MemoryRowSource final : public RowSource
{
public:
    explicit MemoryRowSource(const QStringList &columns = {});

    // A table that a document already shares is copied first: laid-out documents keep the rows
    // they printed.
    void appendRow(const QVariantList &values);
    qsizetype rowCount() const { return m_table->rowCount(); }

    QStringList columnNames() const override { return m_table->columnNames(); }
    void first() override { m_current = 0; }
    void next() override;
    bool eof() const override { return m_current >= m_table->rowCount(); }
    QVariant value(const QString &column) const override;
    std::shared_ptr<const RowTable> sharedTable() const override { return m_table; }

private:
    std::shared_ptr<RowTable> m_table;
    qsizetype m_current = 0;
};

// One row as the report saw it, kept so group footers, callbacks and the viewer can read it
// later: a place in a shared table, never a copy of its values.
class Row
{
public:
    Row() = default;
    // A row of nulls with these columns.
    explicit Row(const QStringList &columns);
    Row(std::shared_ptr<const RowTable> table, qsizetype index)
        : m_table(std::move(table)), m_index(index)
    {}

    const QStringList &columnNames() const;
    QVariant value(const QString &column) const;
    const QVariant &at(qsizetype index) const { return m_table->at(m_index, index); }
    // Copies the row out of a shared table first.
    void set(qsizetype index, const QVariant &value);

    // The table the row lives in (null for a default row) and its place there.
    const RowTable *table() const { return m_table.get(); }
    qsizetype index() const { return m_index; }

private:
    std::shared_ptr<const RowTable> m_table;
    qsizetype m_index = 0;
};

} // namespace kavlo::report
