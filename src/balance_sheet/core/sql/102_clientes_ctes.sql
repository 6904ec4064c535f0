-- Rules of 102 CLIENTES: open receivables from invoicing issued in the period, each with each
-- of its invoice links that the invoice situation rule lets through (a receivable linked to two
-- issued invoices counts twice), with its open amount at the base date, once per row.
titulos_102 AS @MATERIALIZED (
    SELECT ec.id_especie_cobranca, ec.descricao, rel.id AS id_relacionamento,
           @@receber_titulo
    JOIN kavlo_fin.especie_cobranca ec ON ec.id_especie_cobranca = t.id_especie_cobranca
    @@notas_do_titulo
    WHERE t.origem = 'F'
      @@t_aberto
      @@t_do_periodo
      @@nota_emitida
      @FOR_LINE AND (:chave_linha IS NULL OR CAST(t.id_especie_cobranca AS VARCHAR(20)) = :chave_linha)
      @KEY_ORDER(titulo_aberto)
),
regra_102 AS (
    @@receber_aberto(titulos_102)
)
