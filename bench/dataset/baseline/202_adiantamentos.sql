-- 202 ADIANTAMENTOS, line 1: customer advances not identified by the base date, less what
-- their bank movement received, in cheques or in refunds up to the base date.
SELECT 2 AS codigo_grande_grupo, 'PASSIVO' AS descricao_grande_grupo,
       202 AS codigo_grupo, 'ADIANTAMENTOS' AS descricao_grupo, 'AC' AS origem,
       1 AS codigo_subgrupo, 'ADIANTAMENTO CLIENTES' AS descricao_subgrupo,
       CAST(NULL AS VARCHAR(100)) AS detalhes_1, CAST(NULL AS VARCHAR(100)) AS detalhes_2,
       @SUM(x.restante) AS saldo, -@SUM(x.restante) AS saldo_computado,
       '1' AS chave_linha
FROM (SELECT @EXACT(ci.valor
                 - (COALESCE((SELECT @SUM(r.valor_liquido) FROM kavlo_fin.recebimento_titulo r
                              WHERE r.sequencial_movimento_bancario = ci.sequencial_movimento_bancario
                                AND r.data <= :data_base), 0)
                    + COALESCE((SELECT @SUM(ch.valor_liquido) FROM kavlo_fin.movimento_cheque_pre ch
                                WHERE ch.sequencial_movimento_bancario = ci.sequencial_movimento_bancario
                                  AND ch.data <= :data_base), 0)
                    + COALESCE((SELECT @SUM(md.valor) FROM kavlo_fin.credito_identificado_devolucao d
                                JOIN kavlo_fin.movimento_bancario md
                                  ON md.sequencial_movimento_bancario = d.sequencial_movimento_bancario
                                WHERE d.id_credito_indefinido = ci.id_credito_indefinido
                                  AND md.data <= :data_base), 0))) AS restante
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
             OR ci.data_identificacao > :data_base)) x
UNION ALL
-- 202 ADIANTAMENTOS, line 2: bank credits still to be identified or to be returned.
SELECT 2, 'PASSIVO', 202, 'ADIANTAMENTOS', 'CI',
       2, 'CREDITOS NÃO IDENTIFICADOS',
       CAST(NULL AS VARCHAR(100)), CAST(NULL AS VARCHAR(100)),
       @SUM(c.restante), -@SUM(c.restante), '2'
FROM credito_restante c
WHERE c.restante > 0
  AND c.estornado = 0
