-- Records of 280 EMPRESTIMOS A PAGAR: each allocation to a liability budget item of an open loan taken
-- (contracts of type FO), with the payable's open amount and the allocated part of it, under
-- the item's ledger account (items without one form one line).
registros AS (
    SELECT @CONCAT('C', x.conta) AS linha_chave, x.conta AS linha_subgrupo, x.descricao AS linha_descricao,
           CAST(NULL AS VARCHAR(100)) AS linha_detalhes,
           @CONCAT('TP ', x.sequencial_titulo_pagar, ' ', x.id_custo) AS registro,
           x.sequencial_titulo_pagar AS ordem,
           x.numero_titulo AS titulo, x.fornecedor AS fornecedor, x.data_emissao AS emissao,
           x.data_vencimento AS vencimento, x.valor_titulo AS valor_titulo, x.aberto AS aberto,
           x.rateio AS rateio, @ROUND(@EXACT(x.aberto * @DIV(x.rateio, x.valor_titulo)), 2) AS valor
    FROM (SELECT ctb.conta, ctb.descricao, t.sequencial_titulo_pagar, ctp.id AS id_custo,
                 t.numero_titulo, fo.nome AS fornecedor, t.data_emissao, t.data_vencimento,
                 t.valor AS valor_titulo, ctp.valor AS rateio,
                 kavlo_fin.pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, :data_base) AS aberto
          FROM kavlo_fin.titulo_pagar t
          JOIN kavlo_fin.contrato ct ON ct.id_contrato = t.id_contrato
          JOIN kavlo_fin.tipo_contrato tc ON tc.id_tipo_contrato = ct.id_tipo_contrato
          LEFT JOIN kavlo_fin.custo_titulo_pagar ctp ON ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          LEFT JOIN kavlo_ger.empenho emp ON emp.codigo_empenho = ctp.codigo_empenho
          LEFT JOIN kavlo_ger.grupo_empenho ge ON ge.codigo_grupo_empenho = emp.codigo_grupo_empenho
          LEFT JOIN kavlo_fis.conta_contabil ctb ON ctb.codigo_conta_contabil = emp.codigo_conta_contabil
          LEFT JOIN kavlo_mat.fornecedor fo ON fo.codigo_fornecedor = t.codigo_fornecedor
          WHERE t.origem = 'T'
            AND tc.tipo = 'FO'
            AND (t.data_baixa IS NULL OR t.data_baixa > :data_base)
            AND t.data_emissao <= :data_base
            AND t.codigo_empresa = :codigo_empresa
            AND ge.tipo = 'P'
            AND (:chave_linha IS NULL OR @CONCAT('C', ctb.conta) = :chave_linha)@ONCE) x
),
linhas AS (
    SELECT DISTINCT r.linha_chave, r.linha_subgrupo, r.linha_descricao, r.linha_detalhes FROM registros r
),
