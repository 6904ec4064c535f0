#pragma once

#include "platform/report/rowsource.h"

#include <QPointer>
#include <QStringList>

namespace kavlo::db {
class Query;
}

namespace kavlo::reportdata {

// The rows of an open query, as a report reads them. The query stays the caller's: the report
// moves through it but never opens or closes it. Columns named as dates come back as
// date-times whatever the database stored them as (SQLite keeps them as text).
class QueryReportRows final : public report::RowSource
{
public:
    explicit QueryReportRows(db::Query *query, const QStringList &dateColumns = {});

    QStringList columnNames() const override;
    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString &column) const override;

private:
    QPointer<db::Query> m_query;
    QStringList m_dateColumns;
};

// A field's value for display: dates of `dateColumns` as QDateTime, nulls invalid.
QVariant displayValue(const db::Query &query, const QString &column, bool isDate);

} // namespace kavlo::reportdata
