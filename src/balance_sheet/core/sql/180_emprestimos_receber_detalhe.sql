-- Records of 180 EMPRESTIMOS A RECEBER: each open loan granted, with its open amount, under
-- its ledger account.
registros AS (
    SELECT CAST(ctb.conta AS VARCHAR(20)) AS linha_chave, ctb.conta AS linha_subgrupo,
           ctb.descricao AS linha_descricao, @@sem_linha_detalhes,
           @CONCAT('TR ', r.titulo_aberto) AS registro, r.titulo_aberto AS ordem,
           tr.numero_titulo AS titulo, cl.nome AS cliente, r.contrato AS contrato,
           tr.data_emissao AS emissao, tr.data_vencimento AS vencimento, tr.valor AS valor_titulo,
           r.aberto AS valor
    FROM regra_180 r
    JOIN kavlo_fis.conta_contabil ctb ON ctb.conta = r.codigo_empenho
    @@receber_da_regra(r)
    @@cliente_de(tr)
),
linhas AS (
    @@linhas_com_saldo
    HAVING @SUM(r.valor) <> 0
),
