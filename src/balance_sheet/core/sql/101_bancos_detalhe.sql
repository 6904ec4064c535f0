-- Records of 101 BANCOS: each account's balance before the first day of the period, then its
-- daily movements up to the final date; together the balance at the close of the final date.
contas_101 AS (
    SELECT cc.sequencial_conta_corrente, b.codigo_banco, cc.nome,
           @@numero_da_conta AS numero_conta
    @@contas_com_banco
    WHERE cc.ativa = 'S'
      AND cc.incide_fluxo = 1
      @@cc_da_empresa
      AND (:chave_linha IS NULL OR CAST(cc.sequencial_conta_corrente AS VARCHAR(20)) = :chave_linha)
),
registros AS (
    SELECT CAST(c.sequencial_conta_corrente AS VARCHAR(20)) AS linha_chave, c.codigo_banco AS linha_subgrupo,
           c.nome AS linha_descricao, c.numero_conta AS linha_detalhes,
           @CONCAT('SA ', c.sequencial_conta_corrente) AS registro, 0 AS ordem,
           c.numero_conta AS conta, :data_inicial AS data, 'SALDO ANTERIOR' AS historico,
           CAST(NULL AS NUMERIC(15,2)) AS debito, CAST(NULL AS NUMERIC(15,2)) AS credito,
           kavlo_fin.saldo_anterior(c.sequencial_conta_corrente, :data_inicial) AS valor
    FROM contas_101 c
    UNION ALL
    SELECT CAST(c.sequencial_conta_corrente AS VARCHAR(20)), c.codigo_banco, c.nome, c.numero_conta,
           @CONCAT('SC ', c.sequencial_conta_corrente, ' ', sc.data),
           ROW_NUMBER() OVER (PARTITION BY c.sequencial_conta_corrente ORDER BY sc.data),
           c.numero_conta, sc.data, 'MOVIMENTO DO DIA', sc.valor_debito, sc.valor_credito,
           @EXACT(COALESCE(sc.valor_credito, 0) - COALESCE(sc.valor_debito, 0))
    FROM contas_101 c
    JOIN kavlo_fin.saldo_conta sc ON sc.sequencial_conta_corrente = c.sequencial_conta_corrente
    WHERE sc.sequencial_conta_corrente > 0
      AND sc.data BETWEEN :data_inicial AND :data_final
),
linhas AS (
    @@linhas_com_saldo
    HAVING :ocultar_saldo_zero <> 1 OR COALESCE(@SUM(r.valor), 0) <> 0
),
