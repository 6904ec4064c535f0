-- 101 BANCOS: balance of each active cash-flow bank account at the close of the final date.
@@ativo
       101 AS codigo_grupo, 'BANCOS' AS descricao_grupo, 'B' AS origem,
       s.codigo_banco AS codigo_subgrupo, s.nome AS descricao_subgrupo,
       s.detalhes_1 AS detalhes_1, s.detalhes_2 AS detalhes_2,
       s.saldo AS saldo, s.saldo AS saldo_computado,
       CAST(s.sequencial_conta_corrente AS VARCHAR(20)) AS chave_linha
FROM (SELECT cc.sequencial_conta_corrente, b.codigo_banco, cc.nome,
             @@numero_da_conta AS detalhes_1,
             b.nome AS detalhes_2,
             @EXACT(kavlo_fin.saldo_anterior(cc.sequencial_conta_corrente, :data_final)
                 - COALESCE(m.valor_debito, 0) + COALESCE(m.valor_credito, 0)) AS saldo
      @@contas_com_banco
      LEFT JOIN (SELECT sc.sequencial_conta_corrente,
                        @SUM(sc.valor_debito) AS valor_debito, @SUM(sc.valor_credito) AS valor_credito
                 FROM kavlo_fin.saldo_conta sc
                 WHERE sc.sequencial_conta_corrente > 0
                   AND sc.data = :data_final
                 GROUP BY sc.sequencial_conta_corrente) m
             ON m.sequencial_conta_corrente = cc.sequencial_conta_corrente
      WHERE cc.ativa = 'S'
        AND cc.incide_fluxo = 1
        @@cc_da_empresa @ONCE) s
WHERE :ocultar_saldo_zero <> 1 OR COALESCE(s.saldo, 0) <> 0
