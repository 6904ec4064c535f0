-- Rules of 103 ESTOQUES: each stock record of warehouses 4 and 8 with each product of its
-- material, its quantity and average cost at the final date and their value, once per row.
regra_103 AS (
    SELECT v.*, @ROUND(COALESCE(@EXACT(v.quantidade * v.custo_medio), 0), 6) AS valor
    FROM (SELECT a.codigo_almoxarifado, a.nome, m.codigo_material, m.descricao, p.codigo_produto,
                 kavlo_mat.estoque_atual_almoxarifado(e.codigo_material, e.codigo_almoxarifado, :data_final) AS quantidade,
                 kavlo_mat.custo_medio(e.codigo_material, :data_final, a.codigo_empresa) AS custo_medio
          FROM kavlo_mat.estoque e
          JOIN kavlo_mat.almoxarifado a ON a.codigo_almoxarifado = e.codigo_almoxarifado
          JOIN kavlo_mat.material m ON m.codigo_material = e.codigo_material
          JOIN kavlo_mat.grupo g ON g.codigo_grupo = m.codigo_grupo AND g.codigo_familia = m.codigo_familia
          JOIN kavlo_mat.familia f ON f.codigo_familia = m.codigo_familia
          JOIN kavlo_ven.produto p ON p.codigo_material = m.codigo_material
          WHERE e.codigo_almoxarifado IN (4, 8)
            AND a.codigo_empresa = CASE WHEN COALESCE(:codigo_empresa, 0) = 0 THEN a.codigo_empresa
                                        ELSE @WHOLE(:codigo_empresa) END
            AND m.aplicacao_direta <> 1
            @FOR_LINE AND (:chave_linha IS NULL OR CAST(e.codigo_almoxarifado AS VARCHAR(20)) = :chave_linha)
            @ONCE) v
)
