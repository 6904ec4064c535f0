/*
 * Keeps report rows in a RowTable and hands them out by shared pointer, so a source, its documents
 * and single Row objects read one copy. Changing shared data means copying first: the source
 * copies its whole table, a Row only its own line. Reading an unknown column by name, or reading
 * past the last row, gives an invalid QVariant, not an error.
 */
#include "platform/report/rowsource.h"

#include "platform/report/reporterror.h"

namespace kavlo::report {

RowTable::RowTable(const QStringList &columns) : m_columns(columns)
{
    for (qsizetype i = 0; i < columns.size(); ++i)
        m_index.insert(columns.at(i), i);
}

void RowTable::appendRow(const QVariantList &values)
{
    if (values.size() != m_columns.size()) {
        throw ReportError(QStringLiteral("Uma linha tem %1 valores para %2 colunas")
                              .arg(values.size())
                              .arg(m_columns.size()));
    }
    // Row 256 opens the second block, so row 300 of a three-column table is row 44 there and its
    // values start at 44 * 3 = 132.
    if (m_rowCount % BlockRows == 0) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::size_t(BlockRows * m_columns.size()));
    }
    m_blocks.back().insert(m_blocks.back().end(), values.cbegin(), values.cend());
    ++m_rowCount;
}

MemoryRowSource::MemoryRowSource(const QStringList &columns)
    : m_table(std::make_shared<RowTable>(columns))
{}

void MemoryRowSource::appendRow(const QVariantList &values)
{
    if (m_table.use_count() > 1)
        m_table = std::make_shared<RowTable>(*m_table);
    m_table->appendRow(values);
}

void MemoryRowSource::next()
{
    // Stops at rowCount(), so a row appended after the end becomes the current one.
    if (m_current < m_table->rowCount())
        ++m_current;
}

QVariant MemoryRowSource::value(const QString &column) const
{
    const qsizetype index = m_table->columnIndex(column);
    if (index < 0 || eof())
        return {};
    return m_table->at(m_current, index);
}

Row::Row(const QStringList &columns)
{
    auto table = std::make_shared<RowTable>(columns);
    table->appendRow(QVariantList(columns.size()));
    m_table = std::move(table);
}

const QStringList &Row::columnNames() const
{
    static const QStringList none;
    return m_table ? m_table->columnNames() : none;
}

QVariant Row::value(const QString &column) const
{
    const qsizetype index = m_table ? m_table->columnIndex(column) : -1;
    return index < 0 ? QVariant() : m_table->at(m_index, index);
}

void Row::set(qsizetype index, const QVariant &value)
{
    // Needs a row that has a table. The new table holds this row alone, hence index 0; other rows
    // of the old table keep their values.
    auto own = std::make_shared<RowTable>(m_table->columnNames());
    QVariantList values;
    values.reserve(m_table->columnCount());
    for (qsizetype c = 0; c < m_table->columnCount(); ++c)
        values.append(c == index ? value : m_table->at(m_index, c));
    own->appendRow(values);
    m_table = std::move(own);
    m_index = 0;
}

} // namespace kavlo::report
