#pragma once

#include "balance_sheet/core/BalanceSheetRequest.h"
#include "platform/decimal/decimal.h"
#include "platform/report/rowsource.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class QImage;

namespace kavlo::balance_sheet {

// What the header of a run prints, beside its rows.
struct BalanceSheetCaptions
{
    QString empresaLocal;
    QString empresa;
    QString periodo; // "dd/mm/yyyy a dd/mm/yyyy"
    QString dataBase;
    QString almoxarifado; // the warehouse lines as typed, joined by ","
    QString usuario;
    bool ocultarSaldoZero = false;
    QDateTime emissao; // when the report was run
    // The company's logo; none when it has none. Shared, not held: a result that only carries
    // rows (the tools' dataset) then needs no image code.
    std::shared_ptr<const QImage> logotipo;
};

// One row of the balance sheet as the print and the files read it.
struct BalanceSheetLine
{
    QVariant grandGroup; // CODIGO_GRANDE_GRUPO
    QString grandGroupCaption;
    QVariant group; // CODIGO_GRUPO
    QString groupCaption;
    QVariant subgroup; // CODIGO_SUBGRUPO
    QString subgroupCaption;
    QString details1;
    QString details2;
    std::optional<Decimal> saldo;
    std::optional<Decimal> saldoComputado;
    QString chaveLinha; // CHAVE_LINHA: what finds the line's records
};

// A run of the balance sheet: what was asked, what the header prints and the rows the statement
// delivered, in delivered order. Everything shown or written of a run is built from it; the rows
// are shared, never copied, with the layout that prints them.
class BalanceSheetResult
{
public:
    BalanceSheetRequest request;
    BalanceSheetCaptions captions;

    BalanceSheetResult();
    // Rows in the order of `columns`; a null value is kept as an invalid QVariant.
    BalanceSheetResult(const QStringList &columns, const std::vector<QVariantList> &rows);
    // Rows already in a table (upper-case column names, nulls as invalid QVariants): shared.
    explicit BalanceSheetResult(std::shared_ptr<const report::RowTable> rows);

    const QStringList &columns() const { return m_rows->columnNames(); }
    qsizetype rowCount() const { return m_rows->rowCount(); }
    // A value by its upper-case column name; a null value is an invalid QVariant.
    QVariant value(qsizetype row, const QString &column) const;
    BalanceSheetLine line(qsizetype row) const;
    QList<BalanceSheetLine> lines() const;

    // The rows as a report reads them; the source shares them with this result.
    std::unique_ptr<report::RowSource> rowSource() const;

private:
    std::shared_ptr<const report::RowTable> m_rows;
};

} // namespace kavlo::balance_sheet
