#pragma once

#include "rowsource.h"

#include <QPointer>

namespace kavlo::db {
class Query;
}

namespace kavlo::report {

// The rows of an open query, for the report's pipeline. The query stays the caller's: the
// report moves through it but never opens or closes it.
class QueryRowSource final : public RowSource
{
public:
    explicit QueryRowSource(db::Query *query);

    QStringList columnNames() const override;
    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString &column) const override;

private:
    QPointer<db::Query> m_query;
};

} // namespace kavlo::report
