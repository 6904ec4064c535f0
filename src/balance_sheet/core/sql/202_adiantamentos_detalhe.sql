-- Records of 202 ADIANTAMENTOS: line 1, each customer advance not identified by the base
-- date with what its bank movement received, in cheques or in refunds up to then; line 2,
-- each credit to be identified or returned with something left of it and not reversed.
registros AS (
    SELECT '1' AS linha_chave, 1 AS linha_subgrupo, 'ADIANTAMENTO CLIENTES' AS linha_descricao,
           @@sem_linha_detalhes,
           @CONCAT('CI ', x.id_credito_indefinido) AS registro, x.id_credito_indefinido AS ordem,
           x.id_credito_indefinido AS id_credito, x.data AS data, x.cliente AS cliente, x.historico AS historico,
           x.valor_credito AS valor_credito, x.identificado AS identificado,
           x.restante AS valor
    FROM regra_202_adiantamentos x
    UNION ALL
    SELECT '2', 2, 'CREDITOS NÃO IDENTIFICADOS', CAST(NULL AS VARCHAR(100)),
           @CONCAT('CI ', ci.id_credito_indefinido), ci.id_credito_indefinido,
           ci.id_credito_indefinido, mb.data, cl.nome, mb.historico, ci.valor, c.identificado, c.restante
    FROM credito_restante c
    JOIN kavlo_fin.credito_indefinido ci ON ci.id_credito_indefinido = c.id_credito_indefinido
    @@movimento_do_credito
    @@cliente_de(ci)
    WHERE c.restante > 0
      AND c.estornado = 0
      AND (:chave_linha IS NULL OR '2' = :chave_linha)
),
linhas AS (
    SELECT '1' AS linha_chave, 1 AS linha_subgrupo, 'ADIANTAMENTO CLIENTES' AS linha_descricao,
           @@sem_linha_detalhes
    FROM @DUAL
    UNION ALL
    SELECT '2', 2, 'CREDITOS NÃO IDENTIFICADOS', CAST(NULL AS VARCHAR(100)) FROM @DUAL
),
