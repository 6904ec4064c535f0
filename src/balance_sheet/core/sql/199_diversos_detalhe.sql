-- Records of 199 DIVERSOS: lines 9997, the renegotiated receivables of the group's rules whose
-- open amount is not 0; ledger account lines, the sundry receivables under accounts whose
-- receivables do not add up to 0.
registros AS (
    @@receber_com_nota_registros(regra_199_renegociados, @CONCAT('O', x.id_especie_cobranca), 9997, 'RENEGOCIACOES (TITULOS CONVERTIDOS)')
    UNION ALL
    SELECT @CONCAT('D', x.conta), x.conta, x.descricao, CAST(NULL AS VARCHAR(100)),
           @CONCAT('TR ', x.sequencial_titulo_receber), x.sequencial_titulo_receber,
           x.numero_titulo, NULL, cl.nome, x.data_emissao, x.data_vencimento, x.valor_titulo,
           x.aberto
    FROM regra_199_diversos x
    @@cliente_de(x)
),
linhas AS (
    SELECT DISTINCT @@colunas_linha
    FROM registros r
    WHERE SUBSTR(r.linha_chave, 1, 1) = 'O'
    UNION ALL
    SELECT @@colunas_linha
    FROM registros r
    WHERE SUBSTR(r.linha_chave, 1, 1) = 'D'
    GROUP BY @@colunas_linha
    HAVING @SUM(r.valor) <> 0
),
