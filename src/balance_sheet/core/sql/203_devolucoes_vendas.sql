-- 203 COMPENSAÇÕES, line 1: the sales returns still to be settled, 0 when there are none.
SELECT 2 AS codigo_grande_grupo, 'PASSIVO' AS descricao_grande_grupo,
       203 AS codigo_grupo, 'COMPENSAÇÕES' AS descricao_grupo, 'DV' AS origem,
       1 AS codigo_subgrupo, 'DEVOLUCOES DE VENDAS' AS descricao_subgrupo,
       CAST(NULL AS VARCHAR(100)) AS detalhes_1, CAST(NULL AS VARCHAR(100)) AS detalhes_2,
       COALESCE(@SUM(d.valor), 0) AS saldo, -COALESCE(@SUM(d.valor), 0) AS saldo_computado,
       '1' AS chave_linha
FROM regra_203 d
