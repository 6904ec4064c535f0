#include "platform/reportdata/queryreportrows.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace kavlo::reportdata {

QVariant displayValue(const db::Query &query, const QString &column, bool isDate)
{
    const db::Field field = query.field(column);
    if (field.isNull())
        return {};
    if (isDate) // as UTC: the day and time as they read, even where a clock change skips them
        return field.asDateTime().toDateTime(Qt::UTC);
    return field.value();
}

QueryReportRows::QueryReportRows(db::Query *query, const QStringList &dateColumns) : m_query(query)
{
    for (const QString &column : dateColumns)
        m_dateColumns << column.toUpper();
}

QStringList QueryReportRows::columnNames() const
{
    QStringList names;
    if (m_query) {
        for (const QString &name : m_query->fieldNames())
            names << name.toUpper();
    }
    return names;
}

void QueryReportRows::first()
{
    if (m_query && m_query->isActive())
        m_query->first();
}

void QueryReportRows::next()
{
    if (m_query)
        m_query->next();
}

bool QueryReportRows::eof() const
{
    // A closed query has no rows: the report prints its bands without detail lines.
    return !m_query || m_query->eof();
}

QVariant QueryReportRows::value(const QString &column) const
{
    if (!m_query || m_query->eof() || !m_query->hasField(column))
        return {};
    return displayValue(*m_query, column, m_dateColumns.contains(column.toUpper()));
}

} // namespace kavlo::reportdata
