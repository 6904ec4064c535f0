-- Records of 299 DIVERSOS: each allocation, with the payable's open amount and the
-- allocated part of it, under the item's ledger account (items without one form one line).
registros AS (
    SELECT r.chave AS linha_chave, r.conta AS linha_subgrupo, r.descricao AS linha_descricao,
           CAST(NULL AS VARCHAR(100)) AS linha_detalhes,
           @CONCAT('TP ', r.sequencial_titulo_pagar, ' ', r.id_custo) AS registro,
           r.sequencial_titulo_pagar AS ordem,
           t.numero_titulo AS titulo, fo.nome AS fornecedor, t.data_emissao AS emissao,
           t.data_vencimento AS vencimento, r.valor_titulo AS valor_titulo, r.aberto AS aberto,
           r.rateio AS rateio, @ROUND(@EXACT(r.aberto * @DIV(r.rateio, r.valor_titulo)), 2) AS valor
    FROM regra_299 r
    JOIN kavlo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = r.sequencial_titulo_pagar
    LEFT JOIN kavlo_mat.fornecedor fo ON fo.codigo_fornecedor = t.codigo_fornecedor
),
linhas AS (
    SELECT DISTINCT r.linha_chave, r.linha_subgrupo, r.linha_descricao, r.linha_detalhes FROM registros r
),
