-- Records of 102 CLIENTES: each receivable and invoice link of the group's rules whose open
-- amount is not 0.
registros AS (
    SELECT CAST(x.id_especie_cobranca AS VARCHAR(20)) AS linha_chave, x.id_especie_cobranca AS linha_subgrupo,
           x.descricao AS linha_descricao, CAST(NULL AS VARCHAR(100)) AS linha_detalhes,
           @CONCAT('TR ', x.sequencial_titulo_receber, ' ', x.id_relacionamento) AS registro,
           x.sequencial_titulo_receber AS ordem,
           x.numero_titulo AS titulo, x.nota AS nota, cl.nome AS cliente, x.data_emissao AS emissao,
           x.data_vencimento AS vencimento, x.valor_titulo AS valor_titulo, x.aberto AS valor
    FROM regra_102 x
    LEFT JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = x.codigo_cliente
    WHERE x.aberto <> 0
),
linhas AS (
    SELECT DISTINCT r.linha_chave, r.linha_subgrupo, r.linha_descricao, r.linha_detalhes FROM registros r
),
