#include "platform/report/rowsource.h"

#include "platform/report/reporterror.h"

namespace kavlo::report {

MemoryRowSource::MemoryRowSource(const QStringList &columns) : m_columns(columns)
{
    for (qsizetype i = 0; i < columns.size(); ++i)
        m_index.insert(columns.at(i), i);
}

void MemoryRowSource::appendRow(const QVariantList &values)
{
    if (values.size() != m_columns.size()) {
        throw ReportError(QStringLiteral("Uma linha tem %1 valores para %2 colunas")
                              .arg(values.size())
                              .arg(m_columns.size()));
    }
    m_rows.append(values);
}

void MemoryRowSource::next()
{
    if (m_current < m_rows.size())
        ++m_current;
}

QVariant MemoryRowSource::value(const QString &column) const
{
    const auto index = m_index.constFind(column);
    if (index == m_index.cend() || eof())
        return {};
    return m_rows.at(m_current).at(*index);
}

QVariant Row::value(const QString &column) const
{
    const qsizetype index = m_columns.indexOf(column);
    return index < 0 ? QVariant() : m_values.at(index);
}

} // namespace kavlo::report
