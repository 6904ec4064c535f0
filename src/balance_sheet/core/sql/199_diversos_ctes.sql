-- Rules of 199 DIVERSOS, lines 9997: open renegotiated receivables, each with each of its
-- invoice links that the invoice situation rule lets through, with its open amount once per row.
regra_199_renegociados AS (
    SELECT t.id_especie_cobranca, t.sequencial_titulo_receber, rel.id AS id_relacionamento,
           t.numero_titulo, ns.numero AS nota, t.codigo_cliente, t.data_emissao,
           t.data_vencimento, t.valor AS valor_titulo,
           kavlo_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :data_base) AS aberto
    FROM kavlo_fin.titulo_receber t
    JOIN kavlo_fin.especie_cobranca ec ON ec.id_especie_cobranca = t.id_especie_cobranca
    LEFT JOIN kavlo_fin.relacionamento_titulo_receber rel
           ON rel.sequencial_titulo_receber = t.sequencial_titulo_receber
    LEFT JOIN kavlo_mat.nota_saida ns ON ns.sequencial_nota_saida = rel.sequencial_nota_saida
    WHERE t.origem = 'O'
      AND (t.data_baixa IS NULL OR t.data_baixa > :data_base)
      AND t.data_emissao <= :data_base
      AND t.codigo_empresa = :codigo_empresa
      AND (ns.situacao = 'I' OR ns.situacao IS NULL)
      @FOR_LINE AND (:chave_linha IS NULL OR @CONCAT('O', t.id_especie_cobranca) = :chave_linha)
      @ONCE
),
-- Rules of 199 DIVERSOS, ledger account lines: open sundry receivables other than purchase
-- returns, under their ledger account, with their open amount once per row.
regra_199_diversos AS (
    SELECT ctb.conta, ctb.descricao, t.sequencial_titulo_receber, t.numero_titulo,
           t.codigo_cliente, t.data_emissao, t.data_vencimento, t.valor AS valor_titulo,
           kavlo_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :data_base) AS aberto
    FROM kavlo_fin.titulo_receber t
    JOIN kavlo_fin.especie_titulo et ON et.sequencial_especie_titulo = t.sequencial_especie_titulo
    JOIN kavlo_fis.conta_contabil ctb ON ctb.conta = t.codigo_empenho
    WHERE t.origem = 'D'
      AND (t.data_baixa IS NULL OR t.data_baixa > :data_base)
      AND t.data_emissao <= :data_base
      AND t.codigo_empresa = :codigo_empresa
      AND NOT EXISTS (SELECT 1 FROM kavlo_fin.relacionamento_titulo_receber rel
                      JOIN kavlo_mat.nota_devolucao nd ON nd.sequencial_nota_saida = rel.sequencial_nota_saida
                      WHERE rel.sequencial_titulo_receber = t.sequencial_titulo_receber)
      @FOR_LINE AND (:chave_linha IS NULL OR @CONCAT('D', ctb.conta) = :chave_linha)
      @ONCE
)
