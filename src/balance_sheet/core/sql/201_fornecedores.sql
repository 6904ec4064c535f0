-- 201 FORNECEDORES: open payables allocated to ledger account 57, one line per origin code.
@@passivo
       201 AS codigo_grupo, 'FORNECEDORES' AS descricao_grupo, 'M' AS origem,
       @@saldo_alocado
       x.origem AS chave_linha
FROM regra_201 x
GROUP BY x.origem, x.conta, x.descricao
