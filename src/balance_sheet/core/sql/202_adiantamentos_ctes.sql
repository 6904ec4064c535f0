-- Rules of 202 ADIANTAMENTOS, line 1: customer advances not identified by the base date, each
-- with what its bank movement received, in cheques or in refunds up to the base date, and
-- what remains of it.
regra_202_adiantamentos AS (
    SELECT x.*, @EXACT(x.valor_credito - x.identificado) AS restante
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
          @@conta_do_credito
          JOIN kavlo_fis.empresa em ON em.codigo_empresa = cc.codigo_empresa
          @@cliente_de(ci)
          WHERE ci.tipo = 'A'
            AND mb.data BETWEEN :data_inicial AND :data_final
            AND mb.data <= :data_base
            @@cc_da_empresa
            AND ((ci.data_identificacao IS NULL AND ci.usuario_estorno IS NULL)
                 OR ci.data_identificacao > :data_base)
            @FOR_LINE AND (:chave_linha IS NULL OR '1' = :chave_linha)
            @ONCE) x
),
-- Bank credits to be identified or returned, each with what remains of it at the base date
-- and whether it was reversed; shared by line 2 of group 202 and its records.
credito_restante AS (
    SELECT s.id_credito_indefinido, @SUM(s.identificado) AS identificado,
           @EXACT(s.valor - @SUM(s.identificado)) AS restante, MAX(s.estornado) AS estornado
      FROM (-- receipts identified on the credit
            SELECT ci.id_credito_indefinido, ci.valor, COALESCE(r.valor_liquido, 0) AS identificado,
                   CASE WHEN ci.usuario_estorno IS NULL THEN 0 ELSE 1 END AS estornado
            FROM kavlo_fin.credito_indefinido ci
            @@conta_do_credito
            LEFT JOIN kavlo_fin.credito_identificado cid ON cid.id_credito_indefinido = ci.id_credito_indefinido
            LEFT JOIN kavlo_fin.recebimento_titulo r ON r.id_recebimento_titulo = cid.id_recebimento_titulo
            WHERE ci.tipo = 'I'
              AND mb.data BETWEEN :data_inicial AND :data_final
              @@cc_da_empresa
              AND (r.data IS NULL OR r.data <= :data_base)
            UNION ALL
            -- post-dated cheques on its bank movement
            SELECT ci.id_credito_indefinido, ci.valor, ch.valor_liquido,
                   CASE WHEN ci.usuario_estorno IS NULL THEN 0 ELSE 1 END
            FROM kavlo_fin.credito_indefinido ci
            @@conta_do_credito
            JOIN kavlo_fin.movimento_cheque_pre ch ON ch.sequencial_movimento_bancario = ci.sequencial_movimento_bancario
            WHERE ci.tipo = 'I'
              AND mb.data BETWEEN :data_inicial AND :data_final
              @@cc_da_empresa
              AND ch.data <= :data_base
            UNION ALL
            -- refunds, by the date of their own bank movement
            SELECT ci.id_credito_indefinido, ci.valor, md.valor,
                   CASE WHEN ci.usuario_estorno IS NULL THEN 0 ELSE 1 END
            FROM kavlo_fin.credito_indefinido ci
            @@conta_do_credito
            JOIN kavlo_fin.credito_identificado_devolucao d ON d.id_credito_indefinido = ci.id_credito_indefinido
            JOIN kavlo_fin.movimento_bancario md ON md.sequencial_movimento_bancario = d.sequencial_movimento_bancario
            WHERE ci.tipo = 'I'
              AND mb.data BETWEEN :data_inicial AND :data_final
              @@cc_da_empresa
              AND md.data <= :data_base
            UNION ALL
            -- credits nothing has touched yet
            SELECT ci.id_credito_indefinido, ci.valor, 0,
                   CASE WHEN ci.usuario_estorno IS NULL THEN 0 ELSE 1 END
            FROM kavlo_fin.credito_indefinido ci
            @@conta_do_credito
            WHERE ci.tipo = 'I'
              AND mb.data BETWEEN :data_inicial AND :data_final
              @@cc_da_empresa
              AND NOT EXISTS (SELECT 1 FROM kavlo_fin.recebimento_titulo r
                              WHERE r.sequencial_movimento_bancario = ci.sequencial_movimento_bancario
                                AND r.data <= :data_base)
              AND NOT EXISTS (SELECT 1 FROM kavlo_fin.movimento_cheque_pre ch
                              WHERE ch.sequencial_movimento_bancario = ci.sequencial_movimento_bancario
                                AND ch.data <= :data_base)
              AND NOT EXISTS (SELECT 1 FROM kavlo_fin.credito_identificado_devolucao d
                              JOIN kavlo_fin.movimento_bancario md
                                ON md.sequencial_movimento_bancario = d.sequencial_movimento_bancario
                              WHERE d.id_credito_indefinido = ci.id_credito_indefinido
                                AND md.data <= :data_base)
            UNION ALL
            -- credits received unduly, still to be returned
            SELECT ci.id_credito_indefinido, ci.valor, 0,
                   CASE WHEN ci.usuario_estorno IS NULL THEN 0 ELSE 1 END
            FROM kavlo_fin.credito_indefinido ci
            @@conta_do_credito
            WHERE ci.tipo = 'V'
              AND mb.data BETWEEN :data_inicial AND :data_final
              @@cc_da_empresa
              AND (ci.data_devolucao IS NULL OR ci.data_devolucao >= :data_base)
            UNION ALL
            -- credits returned within the period
            SELECT ci.id_credito_indefinido, ci.valor, ci.valor,
                   CASE WHEN ci.usuario_estorno IS NULL THEN 0 ELSE 1 END
            FROM kavlo_fin.credito_indefinido ci
            @@conta_do_credito
            WHERE ci.tipo = 'V'
              @@cc_da_empresa
              AND ci.data_devolucao BETWEEN :data_inicial AND :data_final) s
      GROUP BY s.id_credito_indefinido, s.valor
)
