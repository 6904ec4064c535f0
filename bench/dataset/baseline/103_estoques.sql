-- 103 ESTOQUES: stock value of warehouses 4 and 8 at the final date, per warehouse.
SELECT 1 AS codigo_grande_grupo, 'ATIVO' AS descricao_grande_grupo,
       103 AS codigo_grupo, 'ESTOQUES' AS descricao_grupo, 'E' AS origem,
       v.codigo_almoxarifado AS codigo_subgrupo, v.nome AS descricao_subgrupo,
       CAST(NULL AS VARCHAR(100)) AS detalhes_1, CAST(NULL AS VARCHAR(100)) AS detalhes_2,
       @ROUND(@SUM(v.valor), 2) AS saldo, @ROUND(@SUM(v.valor), 2) AS saldo_computado,
       CAST(v.codigo_almoxarifado AS VARCHAR(20)) AS chave_linha
FROM (SELECT a.codigo_almoxarifado, a.nome,
             @ROUND(COALESCE(@EXACT(kavlo_mat.estoque_atual_almoxarifado(e.codigo_material, e.codigo_almoxarifado, :data_final)
                             * kavlo_mat.custo_medio(e.codigo_material, :data_final, a.codigo_empresa)), 0), 6) AS valor
      FROM kavlo_mat.estoque e
      JOIN kavlo_mat.almoxarifado a ON a.codigo_almoxarifado = e.codigo_almoxarifado
      JOIN kavlo_mat.material m ON m.codigo_material = e.codigo_material
      JOIN kavlo_mat.grupo g ON g.codigo_grupo = m.codigo_grupo AND g.codigo_familia = m.codigo_familia
      JOIN kavlo_mat.familia f ON f.codigo_familia = m.codigo_familia
      JOIN kavlo_ven.produto p ON p.codigo_material = m.codigo_material
      WHERE e.codigo_almoxarifado IN (4, 8)
        AND a.codigo_empresa = CASE WHEN COALESCE(:codigo_empresa, 0) = 0 THEN a.codigo_empresa
                                    ELSE :codigo_empresa END
        AND m.aplicacao_direta <> 1) v
GROUP BY v.codigo_almoxarifado, v.nome
