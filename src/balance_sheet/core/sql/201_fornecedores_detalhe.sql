-- Records of 201 FORNECEDORES: each allocation of the group's rules, with the payable's open
-- amount and the allocated part of it, under the payable's origin code.
registros AS (
    SELECT x.origem AS linha_chave, x.conta AS linha_subgrupo, x.descricao AS linha_descricao,
           @@sem_linha_detalhes,
           @CONCAT('TP ', x.titulo_aberto, ' ', x.id_custo) AS registro,
           x.titulo_aberto AS ordem,
           tp.numero_titulo AS titulo, fo.nome AS fornecedor, tp.data_emissao AS emissao,
           tp.data_vencimento AS vencimento, x.valor_titulo AS valor_titulo, x.aberto AS aberto,
           x.rateio AS rateio, x.alocado AS valor
    FROM regra_201 x
    @@pagar_da_regra(x)
    LEFT JOIN kavlo_mat.fornecedor fo ON fo.codigo_fornecedor = tp.codigo_fornecedor
),
linhas AS (
    @@linhas_dos_registros
),
