-- Records of 105 COMPENSAÇÕES: line 9998, the receipts of the group's rules; line 9999, the
-- purchase returns with their open amount as the line prints it (negative).
registros AS (
    SELECT '9998' AS linha_chave, 9998 AS linha_subgrupo, 'RECEBIMENTOS A REGULARIZAR' AS linha_descricao,
           @@sem_linha_detalhes,
           @CONCAT('RB ', r.id_recebimento_titulo, ' ', r.id_relacionamento) AS registro,
           r.id_recebimento_titulo AS ordem,
           r.numero_titulo AS titulo, cl.nome AS cliente, r.data_emissao AS emissao,
           r.data_vencimento AS vencimento, r.recebimento AS recebimento, r.movimento AS movimento,
           r.valor_titulo AS valor_titulo, r.valor_liquido AS valor
    FROM regra_105_recebimentos r
    JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = r.codigo_cliente
    UNION ALL
    SELECT '9999', 9999, 'DEVOLUÇÕES DE COMPRAS', CAST(NULL AS VARCHAR(100)),
           @CONCAT('TR ', x.titulo_aberto), x.titulo_aberto,
           tr.numero_titulo, cl.nome, tr.data_emissao, tr.data_vencimento, NULL, NULL,
           tr.valor, -x.aberto
    FROM regra_105_devolucoes x
    @@receber_da_regra(x)
    @@cliente_de(tr)
),
linhas AS (
    SELECT '9998' AS linha_chave, 9998 AS linha_subgrupo, 'RECEBIMENTOS A REGULARIZAR' AS linha_descricao,
           @@sem_linha_detalhes
    FROM @DUAL
    UNION ALL
    SELECT '9999', 9999, 'DEVOLUÇÕES DE COMPRAS', CAST(NULL AS VARCHAR(100)) FROM @DUAL
),
