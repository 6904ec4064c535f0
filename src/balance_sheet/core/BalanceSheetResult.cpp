#include "balance_sheet/core/BalanceSheetResult.h"

#include "platform/decimal/decimalvariant.h"

namespace kavlo::balance_sheet {

namespace {

QVariant plain(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value : QVariant();
}

// The rows of a result for the layout, read in place.
class ResultRows final : public report::RowSource
{
public:
    ResultRows(QStringList columns, std::shared_ptr<const std::vector<QVariantList>> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows))
    {}

    QStringList columnNames() const override { return m_columns; }
    void first() override { m_current = 0; }
    void next() override
    {
        if (!eof())
            ++m_current;
    }
    bool eof() const override { return m_current >= m_rows->size(); }
    QVariant value(const QString &column) const override
    {
        const qsizetype index = m_columns.indexOf(column);
        if (index < 0 || eof())
            return {};
        return plain((*m_rows)[m_current].at(index));
    }

private:
    QStringList m_columns;
    std::shared_ptr<const std::vector<QVariantList>> m_rows;
    std::size_t m_current = 0;
};

} // namespace

BalanceSheetResult::BalanceSheetResult(QStringList columns, std::vector<QVariantList> rows)
    : m_columns(std::move(columns)),
      m_rows(std::make_shared<const std::vector<QVariantList>>(std::move(rows)))
{
    for (QString &column : m_columns)
        column = column.toUpper();
}

QVariant BalanceSheetResult::value(qsizetype row, const QString &column) const
{
    const qsizetype index = m_columns.indexOf(column);
    if (index < 0 || row < 0 || row >= rowCount())
        return {};
    return plain((*m_rows)[std::size_t(row)].at(index));
}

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

std::unique_ptr<report::RowSource> BalanceSheetResult::rowSource() const
{
    return std::make_unique<ResultRows>(m_columns, m_rows);
}

} // namespace kavlo::balance_sheet
