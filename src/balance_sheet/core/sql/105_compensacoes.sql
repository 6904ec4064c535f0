-- 105 COMPENSAÇÕES, line 9998: the receipts to regularise.
@@ativo
       105 AS codigo_grupo, 'COMPENSAÇÕES' AS descricao_grupo, 'B' AS origem,
       9998 AS codigo_subgrupo, 'RECEBIMENTOS A REGULARIZAR' AS descricao_subgrupo,
       @@sem_detalhes
       @SUM(r.valor_liquido) AS saldo, @SUM(r.valor_liquido) AS saldo_computado,
       '9998' AS chave_linha
FROM regra_105_recebimentos r
UNION ALL
-- 105 COMPENSAÇÕES, line 9999: the purchase returns, printed as a reduction of the assets
-- while they raise the result.
SELECT 1, 'ATIVO', 105, 'COMPENSAÇÕES', 'DC',
       9999, 'DEVOLUÇÕES DE COMPRAS',
       @@sem_detalhes
       -@SUM(x.aberto), @SUM(x.aberto), '9999'
FROM regra_105_devolucoes x
