-- Records of 199 DIVERSOS: lines 9997, the open renegotiated receivables of each collection
-- kind (one per invoice link let through); ledger account lines, the open sundry receivables
-- other than purchase returns, under accounts whose receivables do not add up to 0.
registros AS (
    SELECT @CONCAT('O', x.id_especie_cobranca) AS linha_chave, 9997 AS linha_subgrupo,
           'RENEGOCIACOES (TITULOS CONVERTIDOS)' AS linha_descricao, CAST(NULL AS VARCHAR(100)) AS linha_detalhes,
           @CONCAT('TR ', x.sequencial_titulo_receber, ' ', x.id_relacionamento) AS registro,
           x.sequencial_titulo_receber AS ordem,
           x.numero_titulo AS titulo, x.nota AS nota, x.cliente AS cliente, x.data_emissao AS emissao,
           x.data_vencimento AS vencimento, x.valor_titulo AS valor_titulo, x.aberto AS valor
    FROM (SELECT t.id_especie_cobranca, t.sequencial_titulo_receber, rel.id AS id_relacionamento,
                 t.numero_titulo, ns.numero AS nota, cl.nome AS cliente, t.data_emissao,
                 t.data_vencimento, t.valor AS valor_titulo,
                 kavlo_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :data_base) AS aberto
          FROM kavlo_fin.titulo_receber t
          JOIN kavlo_fin.especie_cobranca ec ON ec.id_especie_cobranca = t.id_especie_cobranca
          LEFT JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = t.codigo_cliente
          LEFT JOIN kavlo_fin.relacionamento_titulo_receber rel
                 ON rel.sequencial_titulo_receber = t.sequencial_titulo_receber
          LEFT JOIN kavlo_mat.nota_saida ns ON ns.sequencial_nota_saida = rel.sequencial_nota_saida
          WHERE t.origem = 'O'
            AND (t.data_baixa IS NULL OR t.data_baixa > :data_base)
            AND t.data_emissao <= :data_base
            AND t.codigo_empresa = :codigo_empresa
            AND (ns.situacao = 'I' OR ns.situacao IS NULL)
            AND (:chave_linha IS NULL OR @CONCAT('O', t.id_especie_cobranca) = :chave_linha)@ONCE) x
    WHERE x.aberto <> 0
    UNION ALL
    SELECT @CONCAT('D', ctb.conta), ctb.conta, ctb.descricao, CAST(NULL AS VARCHAR(100)),
           @CONCAT('TR ', t.sequencial_titulo_receber), t.sequencial_titulo_receber,
           t.numero_titulo, NULL, cl.nome, t.data_emissao, t.data_vencimento, t.valor,
           kavlo_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :data_base)
    FROM kavlo_fin.titulo_receber t
    JOIN kavlo_fin.especie_titulo et ON et.sequencial_especie_titulo = t.sequencial_especie_titulo
    JOIN kavlo_fis.conta_contabil ctb ON ctb.conta = t.codigo_empenho
    LEFT JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = t.codigo_cliente
    WHERE t.origem = 'D'
      AND (t.data_baixa IS NULL OR t.data_baixa > :data_base)
      AND t.data_emissao <= :data_base
      AND t.codigo_empresa = :codigo_empresa
      AND NOT EXISTS (SELECT 1 FROM kavlo_fin.relacionamento_titulo_receber rel
                      JOIN kavlo_mat.nota_devolucao nd ON nd.sequencial_nota_saida = rel.sequencial_nota_saida
                      WHERE rel.sequencial_titulo_receber = t.sequencial_titulo_receber)
      AND (:chave_linha IS NULL OR @CONCAT('D', ctb.conta) = :chave_linha)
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
