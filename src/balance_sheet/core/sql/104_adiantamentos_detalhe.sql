-- Records of 104 ADIANTAMENTOS: each open advance (a payable with one advance value), what
-- was compensated and reimbursed of it up to the base date and what remains.
registros AS (
    SELECT '1' AS linha_chave, 1 AS linha_subgrupo, 'ANDIANTAMENTO FORNECEDORES' AS linha_descricao,
           @@sem_linha_detalhes,
           @CONCAT('AF ', o.sequencial_titulo_pagar, ' ', o.valor_adiantamento) AS registro,
           o.sequencial_titulo_pagar AS ordem,
           tp.numero_titulo AS titulo, fo.nome AS fornecedor, tp.data_emissao AS emissao,
           tp.data_baixa AS pagamento, o.valor_adiantamento AS adiantamento,
           o.compensado AS compensado, o.ressarcido AS ressarcido,
           @EXACT(o.valor_adiantamento - o.compensado - o.ressarcido) AS valor
    FROM (SELECT m.sequencial_titulo_pagar, m.valor_adiantamento,
                 @SUM(CASE WHEN m.data_documento <= :data_base THEN COALESCE(m.compensado, 0) ELSE 0 END) AS compensado,
                 @SUM(CASE WHEN m.data_documento <= :data_base THEN COALESCE(m.ressarcido, 0) ELSE 0 END) AS ressarcido
          FROM adiantamento_movimento m
          GROUP BY m.sequencial_titulo_pagar, m.valor_adiantamento) o
    JOIN kavlo_fin.titulo_pagar tp ON tp.sequencial_titulo_pagar = o.sequencial_titulo_pagar
    LEFT JOIN kavlo_mat.fornecedor fo ON fo.codigo_fornecedor = tp.codigo_fornecedor
    WHERE @EXACT(o.compensado + o.ressarcido) < o.valor_adiantamento
),
linhas AS (
    SELECT '1' AS linha_chave, 1 AS linha_subgrupo, 'ANDIANTAMENTO FORNECEDORES' AS linha_descricao,
           @@sem_linha_detalhes
    FROM @DUAL
),
