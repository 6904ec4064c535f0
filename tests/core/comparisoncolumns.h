/*
 * Turns compact text rows into a BalanceSheetResult, matching values to columns by name, so the
 * tests need not spell out whole rows.
 */
#pragma once

// Hand-made columns of a comparison, shared by the comparison's tests.
#include "balance_sheet/core/BalanceSheetResult.h"
#include "platform/decimal/decimalvariant.h"

#include <QStringList>

namespace kavlo::balance_sheet::test {

// Rows of one column: "group|key|saldo" ("~" for no amount); group 1xx is ATIVO, 2xx PASSIVO,
// whose result counts its amounts negative.
inline BalanceSheetResult column(const QStringList &rows)
{
    const QStringList columns = balanceSheetColumns() + QStringList{QStringLiteral("CHAVE_LINHA")};
    std::vector<QVariantList> values;
    for (const QString &row : rows) {
        // parts[0] to parts[2] are read directly, so a row needs both bars even when its amount is
        // "~".
        const QStringList parts = row.split(QLatin1Char('|'));
        const int group = parts[0].toInt();
        const std::optional<Decimal> amount =
            parts[2] == u"~" ? std::nullopt : Decimal::parse(parts[2].toStdString());
        // An invalid QVariant stands for no amount, which keeps it distinct from a zero balance.
        const QVariant saldo = amount ? decimalVariant(*amount) : QVariant();
        QVariantList v;
        // Exactly one value is appended per name, keeping v aligned with columns; names without a
        // branch get an empty QVariant. For "201|x|50", 201 / 100 gives 2, SALDO is 50 and
        // SALDO_COMPUTADO is -50; with group 101 both stay 50.
        for (const QString &name : columns) {
            if (name == u"CODIGO_GRANDE_GRUPO")
                v << group / 100;
            else if (name == u"DESCRICAO_GRANDE_GRUPO")
                v << (group < 200 ? QStringLiteral("ATIVO") : QStringLiteral("PASSIVO"));
            else if (name == u"CODIGO_GRUPO")
                v << group;
            else if (name == u"DESCRICAO_GRUPO")
                v << QStringLiteral("Grupo %1").arg(group);
            else if (name == u"DESCRICAO_SUBGRUPO")
                v << QString(QStringLiteral("linha ") + parts[1]);
            else if (name == u"SALDO")
                v << saldo;
            else if (name == u"SALDO_COMPUTADO")
                v << (amount && group >= 200 ? decimalVariant(-*amount) : saldo);
            else if (name == u"CHAVE_LINHA")
                v << parts[1];
            else
                v << QVariant();
        }
        values.push_back(v);
    }
    return BalanceSheetResult(columns, values);
}

} // namespace kavlo::balance_sheet::test
