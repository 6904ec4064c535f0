/*
 * Keeps the rows of a run in one shared table that is not changed once the result is built, and
 * serves them as single values, as typed lines or as a row source for a report. Rows given as
 * plain values get upper-case column names and a single kind of null; a ready table is taken as it
 * stands. A row source shares ownership of the table, so it stays usable after the result is gone.
 */
#include "balance_sheet/core/BalanceSheetResult.h"

#include "platform/decimal/decimalvariant.h"

namespace kavlo::balance_sheet {

namespace {

// The rows of a result as a report reads them: the report keeps the result's own table.
class ResultRows final : public report::RowSource
{
public:
    explicit ResultRows(std::shared_ptr<const report::RowTable> rows) : m_rows(std::move(rows)) {}

    QStringList columnNames() const override { return m_rows->columnNames(); }
    void first() override { m_current = 0; }
    // Stops one past the last row, so further calls leave eof() true. An empty table is at its end
    // from the start.
    void next() override
    {
        if (!eof())
            ++m_current;
    }
    bool eof() const override { return m_current >= m_rows->rowCount(); }
    QVariant value(const QString &column) const override
    {
        // An unknown column and a position past the end both read as an invalid QVariant.
        const qsizetype index = m_rows->columnIndex(column);
        return index < 0 || eof() ? QVariant() : m_rows->at(m_current, index);
    }
    std::shared_ptr<const report::RowTable> sharedTable() const override { return m_rows; }

private:
    std::shared_ptr<const report::RowTable> m_rows;
    qsizetype m_current = 0;
};

// Lookups here ask for upper-case names, while a database may report them otherwise: PostgreSQL
// folds unquoted names to lower case.
QStringList upper(QStringList columns)
{
    for (QString &column : columns)
        column = column.toUpper();
    return columns;
}

} // namespace

// An empty table instead of a null pointer lets the accessors use m_rows unchecked; a table passed
// to the next constructor must not be null either.
BalanceSheetResult::BalanceSheetResult() : m_rows(std::make_shared<report::RowTable>()) {}

BalanceSheetResult::BalanceSheetResult(std::shared_ptr<const report::RowTable> rows)
    : m_rows(std::move(rows))
{}

BalanceSheetResult::BalanceSheetResult(const QStringList &columns,
                                       const std::vector<QVariantList> &rows)
{
    auto table = std::make_shared<report::RowTable>(upper(columns));
    // Each row is copied because its nulls are rewritten; the caller's rows stay as they were.
    for (QVariantList values : rows) {
        // One kind of null for every reader, as the print has always read them.
        for (QVariant &value : values) {
            // A null that still carries a type answers true to isValid(), which line() relies on
            // to tell a missing text.
            if (value.isNull())
                value = QVariant();
        }
        table->appendRow(values);
    }
    m_rows = std::move(table);
}

// An unknown column or a row out of range reads the same as a null in the table.
QVariant BalanceSheetResult::value(qsizetype row, const QString &column) const
{
    const qsizetype index = m_rows->columnIndex(column);
    if (index < 0 || row < 0 || row >= rowCount())
        return {};
    return m_rows->at(row, index);
}

// A missing column does not fail: its code stays null and its text empty.
BalanceSheetLine BalanceSheetResult::line(qsizetype row) const
{
    const auto text = [&](const char *column) {
        const QVariant v = value(row, QString::fromLatin1(column));
        return v.isValid() ? v.toString() : QString();
    };
    BalanceSheetLine line;
    line.grandGroup = value(row, QStringLiteral("CODIGO_GRANDE_GRUPO"));
    line.grandGroupCaption = text("DESCRICAO_GRANDE_GRUPO");
    line.group = value(row, QStringLiteral("CODIGO_GRUPO"));
    line.groupCaption = text("DESCRICAO_GRUPO");
    line.subgroup = value(row, QStringLiteral("CODIGO_SUBGRUPO"));
    line.subgroupCaption = text("DESCRICAO_SUBGRUPO");
    line.details1 = text("DETALHES_1");
    line.details2 = text("DETALHES_2");
    line.saldo = decimalOf(value(row, QStringLiteral("SALDO")));
    line.saldoComputado = decimalOf(value(row, QStringLiteral("SALDO_COMPUTADO")));
    line.chaveLinha = text("CHAVE_LINHA");
    return line;
}

QList<BalanceSheetLine> BalanceSheetResult::lines() const
{
    QList<BalanceSheetLine> all;
    all.reserve(rowCount());
    for (qsizetype row = 0; row < rowCount(); ++row)
        all.append(line(row));
    return all;
}

// Each call gives a new cursor at the first row, so several reports can read the same result
// independently.
std::unique_ptr<report::RowSource> BalanceSheetResult::rowSource() const
{
    return std::make_unique<ResultRows>(m_rows);
}

} // namespace kavlo::balance_sheet
