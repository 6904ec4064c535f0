-- 203 COMPENSAÇÕES, line 1: the sales returns still to be settled, 0 when there are none.
@@passivo
       203 AS codigo_grupo, 'COMPENSAÇÕES' AS descricao_grupo, 'DV' AS origem,
       1 AS codigo_subgrupo, 'DEVOLUCOES DE VENDAS' AS descricao_subgrupo,
       @@sem_detalhes
       COALESCE(@SUM(d.valor), 0) AS saldo, -COALESCE(@SUM(d.valor), 0) AS saldo_computado,
       '1' AS chave_linha
FROM regra_203 d
