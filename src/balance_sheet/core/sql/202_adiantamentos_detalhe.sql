-- Records of 202 ADIANTAMENTOS: line 1, each customer advance not identified by the base
-- date with what its bank movement received, in cheques or in refunds up to then; line 2,
-- each credit to be identified or returned with something left of it and not reversed.
registros AS (
    SELECT '1' AS linha_chave, 1 AS linha_subgrupo, 'ADIANTAMENTO CLIENTES' AS linha_descricao,
           CAST(NULL AS VARCHAR(100)) AS linha_detalhes,
           @CONCAT('CI ', x.id_credito_indefinido) AS registro, x.id_credito_indefinido AS ordem,
           x.id_credito_indefinido AS id_credito, x.data AS data, x.cliente AS cliente, x.historico AS historico,
           x.valor_credito AS valor_credito, x.identificado AS identificado,
           @EXACT(x.valor_credito - x.identificado) AS valor
    FROM (SELECT ci.id_credito_indefinido, mb.data, cl.nome AS cliente, mb.historico, ci.valor AS valor_credito,
                 @EXACT(COALESCE((SELECT @SUM(r.valor_liquido) FROM kavlo_fin.recebimento_titulo r
                                  WHERE r.sequencial_movimento_bancario = ci.sequencial_movimento_bancario
                                    AND r.data <= :data_base), 0)
                        + COALESCE((SELECT @SUM(ch.valor_liquido) FROM kavlo_fin.movimento_cheque_pre ch
                                    WHERE ch.sequencial_movimento_bancario = ci.sequencial_movimento_bancario
                                      AND ch.data <= :data_base), 0)
                        + COALESCE((SELECT @SUM(md.valor) FROM kavlo_fin.credito_identificado_devolucao d
                                    JOIN kavlo_fin.movimento_bancario md
                                      ON md.sequencial_movimento_bancario = d.sequencial_movimento_bancario
                                    WHERE d.id_credito_indefinido = ci.id_credito_indefinido
                                      AND md.data <= :data_base), 0)) AS identificado
          FROM kavlo_fin.credito_indefinido ci
          JOIN kavlo_fin.movimento_bancario mb ON mb.sequencial_movimento_bancario = ci.sequencial_movimento_bancario
          JOIN kavlo_fin.conta_corrente cc ON cc.sequencial_conta_corrente = mb.sequencial_conta_corrente
          JOIN kavlo_fin.agencia ag ON ag.sequencial_agencia = cc.sequencial_agencia
          JOIN kavlo_fis.empresa em ON em.codigo_empresa = cc.codigo_empresa
          LEFT JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = ci.codigo_cliente
          WHERE ci.tipo = 'A'
            AND mb.data BETWEEN :data_inicial AND :data_final
            AND mb.data <= :data_base
            AND cc.codigo_empresa = CASE WHEN :codigo_empresa = 0 THEN cc.codigo_empresa ELSE :codigo_empresa END
            AND ((ci.data_identificacao IS NULL AND ci.usuario_estorno IS NULL)
                 OR ci.data_identificacao > :data_base)
            AND (:chave_linha IS NULL OR '1' = :chave_linha)@ONCE) x
    UNION ALL
    SELECT '2', 2, 'CREDITOS NÃO IDENTIFICADOS', CAST(NULL AS VARCHAR(100)),
           @CONCAT('CI ', ci.id_credito_indefinido), ci.id_credito_indefinido,
           ci.id_credito_indefinido, mb.data, cl.nome, mb.historico, ci.valor, c.identificado, c.restante
    FROM credito_restante c
    JOIN kavlo_fin.credito_indefinido ci ON ci.id_credito_indefinido = c.id_credito_indefinido
    JOIN kavlo_fin.movimento_bancario mb ON mb.sequencial_movimento_bancario = ci.sequencial_movimento_bancario
    LEFT JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = ci.codigo_cliente
    WHERE c.restante > 0
      AND c.estornado = 0
      AND (:chave_linha IS NULL OR '2' = :chave_linha)
),
linhas AS (
    SELECT '1' AS linha_chave, 1 AS linha_subgrupo, 'ADIANTAMENTO CLIENTES' AS linha_descricao,
           CAST(NULL AS VARCHAR(100)) AS linha_detalhes
    FROM @DUAL
    UNION ALL
    SELECT '2', 2, 'CREDITOS NÃO IDENTIFICADOS', CAST(NULL AS VARCHAR(100)) FROM @DUAL
),
