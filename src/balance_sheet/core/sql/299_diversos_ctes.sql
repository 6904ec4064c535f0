-- Rules of 299 DIVERSOS: open sundry payables allocated to liability budget
-- items.
-- One row per allocation; the balance sheet sums the allocated parts per ledger account, the
-- records list shows them.
titulos_299 AS @MATERIALIZED (
    @@pagar_alocado_ctes
    @@pagar_alocado_contas
    WHERE t.origem = 'D'
      @@pagar_alocado_filtro
      @KEY_ORDER(titulo_aberto)
),
regra_299 AS (
    @@pagar_alocado_aberto(titulos_299)
)
