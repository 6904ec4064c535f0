-- Rules of 199 DIVERSOS, lines 9997: open renegotiated receivables, each with each of its
-- invoice links that the invoice situation rule lets through, with its open amount once per row.
titulos_199_renegociados AS @MATERIALIZED (
    SELECT t.id_especie_cobranca, rel.id AS id_relacionamento,
           @@receber_titulo
    JOIN kavlo_fin.especie_cobranca ec ON ec.id_especie_cobranca = t.id_especie_cobranca
    @@notas_do_titulo
    WHERE t.origem = 'O'
      @@t_aberto
      @@t_ate_base_da_empresa
      @@nota_emitida
      @FOR_LINE AND (:chave_linha IS NULL OR @CONCAT('O', t.id_especie_cobranca) = :chave_linha)
      @KEY_ORDER(titulo_aberto)
),
regra_199_renegociados AS (
    @@receber_aberto(titulos_199_renegociados)
),
-- Rules of 199 DIVERSOS, ledger account lines: open sundry receivables other than purchase
-- returns, under their ledger account, with their open amount once per row.
titulos_199_diversos AS @MATERIALIZED (
    SELECT ctb.conta, ctb.descricao,
           @@receber_titulo
    @@especie_titulo
    JOIN kavlo_fis.conta_contabil ctb ON ctb.conta = t.codigo_empenho
    WHERE t.origem = 'D'
      @@t_aberto
      @@t_ate_base_da_empresa
      AND NOT @@devolucao_do_titulo
      @FOR_LINE AND (:chave_linha IS NULL OR @CONCAT('D', ctb.conta) = :chave_linha)
      @KEY_ORDER(titulo_aberto)
),
regra_199_diversos AS (
    @@receber_aberto(titulos_199_diversos)
)
