-- 201 FORNECEDORES: open payables allocated to ledger account 57, one line per origin code.
SELECT 2 AS codigo_grande_grupo, 'PASSIVO' AS descricao_grande_grupo,
       201 AS codigo_grupo, 'FORNECEDORES' AS descricao_grupo, 'M' AS origem,
       x.conta AS codigo_subgrupo, x.descricao AS descricao_subgrupo,
       CAST(NULL AS VARCHAR(100)) AS detalhes_1, CAST(NULL AS VARCHAR(100)) AS detalhes_2,
       @SUM(x.alocado) AS saldo, -@SUM(x.alocado) AS saldo_computado,
       x.origem AS chave_linha
FROM regra_201 x
GROUP BY x.origem, x.conta, x.descricao
