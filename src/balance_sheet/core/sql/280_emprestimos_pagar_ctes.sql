-- Rules of 280 EMPRESTIMOS A PAGAR: open loans taken (contracts of type FO) allocated to
-- liability budget items.
-- One row per allocation; the balance sheet sums the allocated parts per ledger account, the
-- records list shows them. Unlike the other rules, the routine is called as the titles are read:
-- gathered first in key order, the loans' titles were read through another index, at half as
-- much again.
titulos_280 AS (
    @@pagar_alocado_ctes
    @@contrato_do_titulo
    @@pagar_alocado_contas
    WHERE t.origem = 'T'
      AND tc.tipo = 'FO'
      @@pagar_alocado_filtro
),
regra_280 AS (
    @@pagar_alocado_aberto(titulos_280)
)
