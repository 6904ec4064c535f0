-- 103 ESTOQUES: stock value of warehouses 4 and 8 at the final date, per warehouse.
@@ativo
       103 AS codigo_grupo, 'ESTOQUES' AS descricao_grupo, 'E' AS origem,
       v.codigo_almoxarifado AS codigo_subgrupo, v.nome AS descricao_subgrupo,
       @@sem_detalhes
       @ROUND(@SUM(v.valor), 2) AS saldo, @ROUND(@SUM(v.valor), 2) AS saldo_computado,
       CAST(v.codigo_almoxarifado AS VARCHAR(20)) AS chave_linha
FROM regra_103 v
GROUP BY v.codigo_almoxarifado, v.nome
