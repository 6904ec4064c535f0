-- Records of 199 DIVERSOS: lines 9997, the renegotiated receivables of the group's rules whose
-- open amount is not 0; ledger account lines, the sundry receivables under accounts whose
-- receivables do not add up to 0.
registros AS (
    @@receber_com_nota_registros(regra_199_renegociados, @CONCAT('O', x.id_especie_cobranca), 9997, 'RENEGOCIACOES (TITULOS CONVERTIDOS)')
    UNION ALL
    SELECT @CONCAT('D', x.conta), x.conta, x.descricao, CAST(NULL AS VARCHAR(100)),
           @CONCAT('TR ', x.titulo_aberto), x.titulo_aberto,
           tr.numero_titulo, NULL, cl.nome, tr.data_emissao, tr.data_vencimento, tr.valor,
           x.aberto
    FROM regra_199_diversos x
    @@receber_da_regra(x)
    @@cliente_de(tr)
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
