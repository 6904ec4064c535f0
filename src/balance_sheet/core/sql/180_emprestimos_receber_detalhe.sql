-- Records of 180 EMPRESTIMOS A RECEBER: each open loan granted, with its open amount, under
-- its ledger account; accounts whose loans add up to 0 print no line.
registros AS (
    SELECT CAST(ctb.conta AS VARCHAR(20)) AS linha_chave, ctb.conta AS linha_subgrupo,
           ctb.descricao AS linha_descricao, CAST(NULL AS VARCHAR(100)) AS linha_detalhes,
           @CONCAT('TR ', t.sequencial_titulo_receber) AS registro, t.sequencial_titulo_receber AS ordem,
           t.numero_titulo AS titulo, cl.nome AS cliente, ct.numero AS contrato,
           t.data_emissao AS emissao, t.data_vencimento AS vencimento, t.valor AS valor_titulo,
           kavlo_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :data_base) AS valor
    FROM kavlo_fin.titulo_receber t
    JOIN kavlo_fin.especie_titulo et ON et.sequencial_especie_titulo = t.sequencial_especie_titulo
    JOIN kavlo_fin.contrato ct ON ct.id_contrato = t.id_contrato
    JOIN kavlo_fin.tipo_contrato tc ON tc.id_tipo_contrato = ct.id_tipo_contrato
    JOIN kavlo_fis.conta_contabil ctb ON ctb.conta = t.codigo_empenho
    LEFT JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = t.codigo_cliente
    WHERE t.origem = 'T'
      AND tc.tipo = 'CL'
      AND (t.data_baixa IS NULL OR t.data_baixa > :data_base)
      AND t.data_emissao <= :data_base
      AND t.codigo_empresa = :codigo_empresa
      AND (:chave_linha IS NULL OR CAST(ctb.conta AS VARCHAR(20)) = :chave_linha)
),
linhas AS (
    SELECT r.linha_chave, r.linha_subgrupo, r.linha_descricao, r.linha_detalhes
    FROM registros r
    GROUP BY r.linha_chave, r.linha_subgrupo, r.linha_descricao, r.linha_detalhes
    HAVING @SUM(r.valor) <> 0
),
