-- 280 EMPRESTIMOS A PAGAR: open loans taken, per ledger account of their liability budget items;
-- items without a ledger account form one line.
@@pagar_alocado_linhas(regra_280, 280, 'EMPRESTIMOS A PAGAR', 'T')
