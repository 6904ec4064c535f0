-- Records of 103 ESTOQUES: each stock record and product of the group's rules.
registros AS (
    SELECT CAST(v.codigo_almoxarifado AS VARCHAR(20)) AS linha_chave, v.codigo_almoxarifado AS linha_subgrupo,
           v.nome AS linha_descricao, @@sem_linha_detalhes,
           @CONCAT('ES ', v.codigo_almoxarifado, ' ', v.codigo_material, ' ', v.codigo_produto) AS registro,
           v.codigo_material AS ordem,
           v.codigo_material AS material, v.descricao AS descricao, v.codigo_produto AS produto,
           v.quantidade AS quantidade, v.custo_medio AS custo_medio, v.valor AS valor
    FROM regra_103 v
),
linhas AS (
    @@linhas_dos_registros
),
