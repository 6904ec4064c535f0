-- Records of 105 COMPENSAÇÕES: line 9998, the receipts of the final date's month whose bank
-- movement falls after the final date (one per invoice link let through); line 9999, the open
-- receivables from purchase returns, with their open amount as the line prints it (negative).
registros AS (
    SELECT '9998' AS linha_chave, 9998 AS linha_subgrupo, 'RECEBIMENTOS A REGULARIZAR' AS linha_descricao,
           CAST(NULL AS VARCHAR(100)) AS linha_detalhes,
           @CONCAT('RB ', r.id_recebimento_titulo, ' ', rel.id) AS registro,
           r.id_recebimento_titulo AS ordem,
           t.numero_titulo AS titulo, cl.nome AS cliente, t.data_emissao AS emissao,
           t.data_vencimento AS vencimento, r.data AS recebimento, mb.data AS movimento,
           t.valor AS valor_titulo, r.valor_liquido AS valor
    FROM kavlo_fin.recebimento_titulo r
    JOIN kavlo_fin.titulo_receber t ON t.sequencial_titulo_receber = r.sequencial_titulo_receber
    JOIN kavlo_fin.movimento_bancario mb ON mb.sequencial_movimento_bancario = r.sequencial_movimento_bancario
    JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = t.codigo_cliente
    LEFT JOIN kavlo_fin.relacionamento_titulo_receber rel ON rel.sequencial_titulo_receber = t.sequencial_titulo_receber
    LEFT JOIN kavlo_mat.nota_saida ns ON ns.sequencial_nota_saida = rel.sequencial_nota_saida
    WHERE t.codigo_empresa = :codigo_empresa
      AND t.origem IN ('F', 'O')
      AND r.data BETWEEN @MONTH_START(:data_final) AND :data_final
      AND mb.data > :data_final
      AND EXISTS (SELECT 1 FROM kavlo_fin.especie_cobranca ec WHERE ec.id_especie_cobranca = t.id_especie_cobranca)
      AND EXISTS (SELECT 1 FROM kavlo_fin.especie_titulo et
                  WHERE et.sequencial_especie_titulo = t.sequencial_especie_titulo)
      AND EXISTS (SELECT 1 FROM kavlo_fis.conta_contabil ctb WHERE ctb.conta = t.codigo_empenho)
      AND EXISTS (SELECT 1 FROM kavlo_fin.tipo_baixa tb WHERE tb.codigo_tipo_baixa = r.codigo_tipo_baixa)
      AND EXISTS (SELECT 1 FROM kavlo_fin.conta_corrente cc
                  WHERE cc.sequencial_conta_corrente = mb.sequencial_conta_corrente)
      AND NOT EXISTS (SELECT 1 FROM kavlo_fin.credito_identificado ci
                      WHERE ci.id_recebimento_titulo = r.id_recebimento_titulo)
      AND (ns.situacao = 'I' OR ns.situacao IS NULL)
      AND (:chave_linha IS NULL OR '9998' = :chave_linha)
    UNION ALL
    SELECT '9999', 9999, 'DEVOLUÇÕES DE COMPRAS', CAST(NULL AS VARCHAR(100)),
           @CONCAT('TR ', x.sequencial_titulo_receber), x.sequencial_titulo_receber,
           x.numero_titulo, x.cliente, x.data_emissao, x.data_vencimento, NULL, NULL,
           x.valor, -x.aberto
    FROM (SELECT t.sequencial_titulo_receber, t.numero_titulo, cl.nome AS cliente, t.data_emissao,
                 t.data_vencimento, t.valor,
                 kavlo_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :data_base) AS aberto
          FROM kavlo_fin.titulo_receber t
          JOIN kavlo_fin.especie_titulo et ON et.sequencial_especie_titulo = t.sequencial_especie_titulo
          LEFT JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = t.codigo_cliente
          WHERE t.origem = 'D'
            AND (t.data_baixa IS NULL OR t.data_baixa > :data_base)
            AND t.codigo_empresa_local = CASE WHEN :codigo_empresa_local = 0 THEN t.codigo_empresa_local
                                              ELSE :codigo_empresa_local END
            AND t.data_emissao BETWEEN :data_inicial AND :data_final
            AND t.codigo_empresa = CASE WHEN :codigo_empresa = 0 THEN t.codigo_empresa ELSE :codigo_empresa END
            AND EXISTS (SELECT 1 FROM kavlo_fin.relacionamento_titulo_receber rel
                        JOIN kavlo_mat.nota_devolucao nd ON nd.sequencial_nota_saida = rel.sequencial_nota_saida
                        WHERE rel.sequencial_titulo_receber = t.sequencial_titulo_receber)
            AND (:chave_linha IS NULL OR '9999' = :chave_linha)@ONCE) x
),
linhas AS (
    SELECT '9998' AS linha_chave, 9998 AS linha_subgrupo, 'RECEBIMENTOS A REGULARIZAR' AS linha_descricao,
           CAST(NULL AS VARCHAR(100)) AS linha_detalhes
    FROM @DUAL
    UNION ALL
    SELECT '9999', 9999, 'DEVOLUÇÕES DE COMPRAS', CAST(NULL AS VARCHAR(100)) FROM @DUAL
),
