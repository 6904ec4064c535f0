-- Records of 199 DIVERSOS: lines 9997, the renegotiated receivables of the group's rules whose
-- open amount is not 0; ledger account lines, the sundry receivables under accounts whose
-- receivables do not add up to 0.
registros AS (
    SELECT @CONCAT('O', x.id_especie_cobranca) AS linha_chave, 9997 AS linha_subgrupo,
           'RENEGOCIACOES (TITULOS CONVERTIDOS)' AS linha_descricao, CAST(NULL AS VARCHAR(100)) AS linha_detalhes,
           @CONCAT('TR ', x.sequencial_titulo_receber, ' ', x.id_relacionamento) AS registro,
           x.sequencial_titulo_receber AS ordem,
           x.numero_titulo AS titulo, x.nota AS nota, cl.nome AS cliente, x.data_emissao AS emissao,
           x.data_vencimento AS vencimento, x.valor_titulo AS valor_titulo, x.aberto AS valor
    FROM regra_199_renegociados x
    LEFT JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = x.codigo_cliente
    WHERE x.aberto <> 0
    UNION ALL
    SELECT @CONCAT('D', x.conta), x.conta, x.descricao, CAST(NULL AS VARCHAR(100)),
           @CONCAT('TR ', x.sequencial_titulo_receber), x.sequencial_titulo_receber,
           x.numero_titulo, NULL, cl.nome, x.data_emissao, x.data_vencimento, x.valor_titulo,
           x.aberto
    FROM regra_199_diversos x
    LEFT JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = x.codigo_cliente
),
linhas AS (
    SELECT DISTINCT r.linha_chave, r.linha_subgrupo, r.linha_descricao, r.linha_detalhes
    FROM registros r
    WHERE SUBSTR(r.linha_chave, 1, 1) = 'O'
    UNION ALL
    SELECT r.linha_chave, r.linha_subgrupo, r.linha_descricao, r.linha_detalhes
    FROM registros r
    WHERE SUBSTR(r.linha_chave, 1, 1) = 'D'
    GROUP BY r.linha_chave, r.linha_subgrupo, r.linha_descricao, r.linha_detalhes
    HAVING @SUM(r.valor) <> 0
),
