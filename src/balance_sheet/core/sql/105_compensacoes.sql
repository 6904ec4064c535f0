-- 105 COMPENSAÇÕES, line 9998: the receipts to regularise.
SELECT 1 AS codigo_grande_grupo, 'ATIVO' AS descricao_grande_grupo,
       105 AS codigo_grupo, 'COMPENSAÇÕES' AS descricao_grupo, 'B' AS origem,
       9998 AS codigo_subgrupo, 'RECEBIMENTOS A REGULARIZAR' AS descricao_subgrupo,
       CAST(NULL AS VARCHAR(100)) AS detalhes_1, CAST(NULL AS VARCHAR(100)) AS detalhes_2,
       @SUM(r.valor_liquido) AS saldo, @SUM(r.valor_liquido) AS saldo_computado,
       '9998' AS chave_linha
FROM regra_105_recebimentos r
UNION ALL
-- 105 COMPENSAÇÕES, line 9999: the purchase returns, printed as a reduction of the assets
-- while they raise the result.
SELECT 1, 'ATIVO', 105, 'COMPENSAÇÕES', 'DC',
       9999, 'DEVOLUÇÕES DE COMPRAS',
       CAST(NULL AS VARCHAR(100)), CAST(NULL AS VARCHAR(100)),
       -@SUM(x.aberto), @SUM(x.aberto), '9999'
FROM regra_105_devolucoes x
