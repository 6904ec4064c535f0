#include "queryrowsource.h"

#include <query.h>

namespace kavlo::report {

QueryRowSource::QueryRowSource(db::Query *query) : m_query(query) {}

QStringList QueryRowSource::columnNames() const
{
    QStringList names;
    if (m_query) {
        for (const QString &name : m_query->fieldNames())
            names << name.toUpper();
    }
    return names;
}

void QueryRowSource::first()
{
    if (m_query)
        m_query->first();
}

void QueryRowSource::next()
{
    if (m_query)
        m_query->next();
}

bool QueryRowSource::eof() const
{
    // A closed query has no rows: the report prints its bands without detail lines.
    return !m_query || m_query->eof();
}

QVariant QueryRowSource::value(const QString &column) const
{
    if (!m_query || !m_query->hasField(column))
        return {};
    return m_query->value(column);
}

} // namespace kavlo::report
