-- Advances paid to suppliers in the period, shared by the sources of group 104.
-- fator converts the payable's amounts to the national currency.
adiantamento_base AS (
    SELECT tp.sequencial_titulo_pagar, tp.valor, tp.codigo_empresa, tp.data_emissao,
           tp.sequencial_nota_entrada,
           CASE WHEN tp.codigo_indice = cfg.moeda_nacional
                  OR (tp.codigo_indice IS NULL AND cfg.moeda_nacional IS NULL) THEN 1
                WHEN tp.valor_fechamento_cambio = 0
                  THEN KAVLO_FIN.VALOR_INDICE(tp.codigo_indice, tp.data_emissao)
                ELSE tp.valor_fechamento_cambio END AS fator,
           (SELECT @SUM(vn.valor_pago) FROM kavlo_mat.vencimentos_nota vn
            WHERE vn.sequencial_titulo_pagar = tp.sequencial_titulo_pagar) AS total_parcelas
    FROM kavlo_fin.titulo_pagar tp
    JOIN kavlo_mat.fornecedor fo ON fo.codigo_fornecedor = tp.codigo_fornecedor
    JOIN kavlo_fis.empresa em ON em.codigo_empresa = tp.codigo_empresa
    CROSS JOIN kavlo.config_kavlo cfg
    WHERE tp.origem = 'A'
      AND tp.situacao_aprovacao <> 'R'
      AND tp.codigo_empresa = CASE WHEN :codigo_empresa = 0 THEN tp.codigo_empresa ELSE @WHOLE(:codigo_empresa) END
      AND tp.data_baixa BETWEEN :data_inicial AND :data_final
),
-- Travel advances are left out whole, except by the reimbursement source, which tests the
-- one advance record it joins.
adiantamento AS (
    SELECT ab.* FROM adiantamento_base ab
    WHERE NOT EXISTS (SELECT 1 FROM kavlo_fin.adiantamento_fornecedor af
                      JOIN kavlo_ven.adiantamento_viagem av
                        ON av.id_adiantamento_fornecedor = af.id_adiantamento_fornecedor
                      WHERE af.sequencial_titulo_pagar = ab.sequencial_titulo_pagar)
),
adiantamento_movimento AS (
    -- 1. Reimbursements raised against the supplier.
    SELECT ab.sequencial_titulo_pagar,
           @EXACT(af.valor_adiantamento * ab.fator) AS valor_adiantamento,
           0 AS compensado,
           @EXACT((tr.valor - KAVLO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(tr.sequencial_titulo_receber, :data_base))
               * CASE WHEN tr.codigo_indice = cfg.moeda_nacional
                        OR (tr.codigo_indice IS NULL AND cfg.moeda_nacional IS NULL) THEN 1
                      WHEN tr.valor_fechamento_cambio = 0
                        THEN KAVLO_FIN.VALOR_INDICE(tr.codigo_indice, tr.data_emissao)
                      ELSE tr.valor_fechamento_cambio END) AS ressarcido,
           tr.data_emissao AS data_documento
    FROM adiantamento_base ab
    JOIN kavlo_fin.adiantamento_fornecedor af ON af.sequencial_titulo_pagar = ab.sequencial_titulo_pagar
    JOIN kavlo_fin.adiantamento_resarcimento ar ON ar.id_adiantamento_fornecedor = af.id_adiantamento_fornecedor
    JOIN kavlo_fin.titulo_receber tr ON tr.sequencial_titulo_receber = ar.sequencial_titulo_receber
    CROSS JOIN kavlo.config_kavlo cfg
    WHERE NOT EXISTS (SELECT 1 FROM kavlo_ven.adiantamento_viagem av
                      WHERE av.id_adiantamento_fornecedor = af.id_adiantamento_fornecedor)
    UNION ALL
    -- 2. Offsets against incoming invoice instalments.
    SELECT a.sequencial_titulo_pagar, @EXACT(a.valor * a.fator), vn.valor_pago, 0, ne.data_entrada
    FROM adiantamento a
    JOIN kavlo_mat.vencimentos_nota vn ON vn.sequencial_titulo_pagar = a.sequencial_titulo_pagar
    JOIN kavlo_mat.nota_entrada ne ON ne.sequencial_nota_entrada = vn.sequencial_nota_entrada
    UNION ALL
    -- 3. Offsets with other payables, for advances never reimbursed.
    SELECT g.sequencial_titulo_pagar, g.valor_adiantamento, g.compensado, 0, g.data_documento
    FROM (SELECT a.sequencial_titulo_pagar,
                 @EXACT(COALESCE(af.valor_adiantamento, a.valor) * a.fator) AS valor_adiantamento,
                 @SUM(pca.valor_pago) AS compensado,
                 tt.data AS data_documento,
                 @EXACT(COALESCE(a.total_parcelas, 0)
                     + @SUM(@EXACT(COALESCE(pca.valor_pago, 0)
                           + KAVLO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(af.id_adiantamento_fornecedor,
                                                                                      :data_base)))) AS total_teste
          FROM adiantamento a
          JOIN kavlo_fin.pagamento_tit_com_adiantamento pca
            ON pca.sequencial_titulo_adiantamento = a.sequencial_titulo_pagar
          JOIN kavlo_fin.titulo_pagar pg ON pg.sequencial_titulo_pagar = pca.sequencial_titulo_pagar
          JOIN kavlo_fin.transacao_titulo_pagar tt ON tt.id_transacao_titulo_pagar = pca.id_transacao_titulo_pagar
          LEFT JOIN kavlo_fin.adiantamento_fornecedor af ON af.sequencial_titulo_pagar = a.sequencial_titulo_pagar
          WHERE NOT EXISTS (SELECT 1 FROM kavlo_fin.adiantamento_fornecedor af2
                            JOIN kavlo_fin.adiantamento_resarcimento ar2
                              ON ar2.id_adiantamento_fornecedor = af2.id_adiantamento_fornecedor
                            WHERE af2.sequencial_titulo_pagar = a.sequencial_titulo_pagar)
          GROUP BY a.sequencial_titulo_pagar, a.valor, a.fator, a.total_parcelas,
                   af.id_adiantamento_fornecedor, af.valor_adiantamento,
                   pg.numero_titulo, pg.data_baixa, pg.valor, tt.data) g
    WHERE g.total_teste <= g.valor_adiantamento
    UNION ALL
    -- 4. Offsets recorded as an occurrence of the company's advance kind.
    SELECT a.sequencial_titulo_pagar, @EXACT(a.valor * a.fator),
           @EXACT(a.valor * a.fator
               - COALESCE(KAVLO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(a.sequencial_titulo_pagar, :data_base), 0)
               - COALESCE(a.total_parcelas, 0)),
           0,
           @TO_DATE(REPLACE(ho.complemento, '.', ''))
    FROM adiantamento a
    JOIN kavlo_fin.historico_ocorrencia ho ON ho.sequencial_titulo_pagar = a.sequencial_titulo_pagar
    JOIN kavlo_fin.parametros par ON par.codigo_empresa = a.codigo_empresa
    WHERE ho.id_ocorrencia_pagar = par.ocorrencia_adiantamento
    UNION ALL
    -- 5. Offsets with the payable's own invoice, when it has no instalment link.
    SELECT a.sequencial_titulo_pagar, @EXACT(a.valor * a.fator),
           CASE WHEN ne.valor_total > a.valor THEN a.valor ELSE ne.valor_total END,
           0, ne.data_emissao
    FROM adiantamento a
    JOIN kavlo_mat.nota_entrada ne ON ne.sequencial_nota_entrada = a.sequencial_nota_entrada
    WHERE NOT EXISTS (SELECT 1 FROM kavlo_mat.vencimentos_nota vn
                      WHERE vn.sequencial_titulo_pagar = a.sequencial_titulo_pagar)
    UNION ALL
    -- 6. The advances themselves.
    SELECT c.sequencial_titulo_pagar, c.valor_adiantamento, c.compensado, 0, c.data_documento
    FROM (SELECT a.sequencial_titulo_pagar, @EXACT(a.valor * a.fator) AS valor_adiantamento,
                 a.data_emissao AS data_documento,
                 -- The function's value counted once per advance record. Aggregates here name
                 -- only the subquery's own columns: databases disagree on which query owns an
                 -- aggregate over an outer column.
                 (SELECT @SUM(COALESCE(KAVLO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(
                                          af.sequencial_titulo_pagar, :data_base), 0))
                  FROM kavlo_fin.adiantamento_fornecedor af
                  WHERE af.sequencial_titulo_pagar = a.sequencial_titulo_pagar) AS compensado,
                 (SELECT COALESCE(@SUM(af.valor_adiantamento), 0)
                  FROM kavlo_fin.adiantamento_fornecedor af
                  WHERE af.sequencial_titulo_pagar = a.sequencial_titulo_pagar) AS registrado,
                 COALESCE((SELECT @EXACT(@SUM(COALESCE(vn.valor_pago, 0))
                                  + @SUM(COALESCE(KAVLO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(
                                                     af.sequencial_titulo_pagar, :data_base), 0)))
                           FROM kavlo_fin.adiantamento_fornecedor af
                           LEFT JOIN kavlo_mat.vencimentos_nota vn
                                  ON vn.sequencial_titulo_pagar = af.sequencial_titulo_pagar
                           WHERE af.sequencial_titulo_pagar = a.sequencial_titulo_pagar), 0) AS compensado_para,
                 CASE WHEN EXISTS (SELECT 1 FROM kavlo_fin.adiantamento_fornecedor af
                                   JOIN kavlo_fin.adiantamento_resarcimento ar
                                     ON ar.id_adiantamento_fornecedor = af.id_adiantamento_fornecedor
                                   WHERE af.sequencial_titulo_pagar = a.sequencial_titulo_pagar)
                      THEN 1 ELSE 0 END AS ressarcido
          -- Each figure once per advance, though the filter below names some twice.
          FROM adiantamento a @ONCE) c
    WHERE CASE WHEN c.registrado = 0 THEN c.valor_adiantamento ELSE c.registrado END <> c.compensado_para
      AND ((c.compensado > 0 AND c.ressarcido = 1) OR c.compensado = 0)
)
