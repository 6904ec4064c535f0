-- Records of 203 COMPENSAÇÕES, line 1: the records of the group's rules.
registros AS (
    SELECT '1' AS linha_chave, 1 AS linha_subgrupo, 'DEVOLUCOES DE VENDAS' AS linha_descricao,
           @@sem_linha_detalhes, d.*
    FROM regra_203 d
),
linhas AS (
    SELECT '1' AS linha_chave, 1 AS linha_subgrupo, 'DEVOLUCOES DE VENDAS' AS linha_descricao,
           @@sem_linha_detalhes
    FROM @DUAL
),
