-- 299 DIVERSOS: open sundry payables, per ledger account of their liability budget items.
@@pagar_alocado_linhas(regra_299, 299, 'DIVERSOS', 'D')
