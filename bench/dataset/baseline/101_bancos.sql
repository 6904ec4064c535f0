-- 101 BANCOS: balance of each active cash-flow bank account at the close of the final date.
SELECT 1 AS codigo_grande_grupo, 'ATIVO' AS descricao_grande_grupo,
       101 AS codigo_grupo, 'BANCOS' AS descricao_grupo, 'B' AS origem,
       s.codigo_banco AS codigo_subgrupo, s.nome AS descricao_subgrupo,
       s.detalhes_1 AS detalhes_1, s.detalhes_2 AS detalhes_2,
       s.saldo AS saldo, s.saldo AS saldo_computado,
       CAST(s.sequencial_conta_corrente AS VARCHAR(20)) AS chave_linha
FROM (SELECT cc.sequencial_conta_corrente, b.codigo_banco, cc.nome,
             CASE WHEN cc.digito IS NULL THEN cc.numero_conta
                  ELSE @CONCAT(cc.numero_conta, '-', cc.digito) END AS detalhes_1,
             b.nome AS detalhes_2,
             @EXACT(kavlo_fin.saldo_anterior(cc.sequencial_conta_corrente, :data_final)
                 - COALESCE(m.valor_debito, 0) + COALESCE(m.valor_credito, 0)) AS saldo
      FROM kavlo_fin.conta_corrente cc
      JOIN kavlo_fin.agencia ag ON ag.sequencial_agencia = cc.sequencial_agencia
      JOIN kavlo_fin.banco b ON b.codigo_banco = ag.codigo_banco
      LEFT JOIN (SELECT sc.sequencial_conta_corrente,
                        @SUM(sc.valor_debito) AS valor_debito, @SUM(sc.valor_credito) AS valor_credito
                 FROM kavlo_fin.saldo_conta sc
                 WHERE sc.sequencial_conta_corrente > 0
                   AND sc.data = :data_final
                 GROUP BY sc.sequencial_conta_corrente) m
             ON m.sequencial_conta_corrente = cc.sequencial_conta_corrente
      WHERE cc.ativa = 'S'
        AND cc.incide_fluxo = 1
        AND cc.codigo_empresa = CASE WHEN :codigo_empresa = 0 THEN cc.codigo_empresa ELSE :codigo_empresa END@ONCE) s
WHERE :ocultar_saldo_zero <> 1 OR COALESCE(s.saldo, 0) <> 0
