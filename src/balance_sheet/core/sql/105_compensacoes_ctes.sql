-- Rules of 105 COMPENSAÇÕES, line 9998: receipts of the chosen company booked from the first
-- day of the final date's month to the final date whose bank movement falls after the final
-- date, one per invoice link let through. Company 0 takes its own receipts only; the local
-- company and the period do not apply.
regra_105_recebimentos AS (
    SELECT r.id_recebimento_titulo, rel.id AS id_relacionamento, t.numero_titulo, t.codigo_cliente,
           t.data_emissao, t.data_vencimento, r.data AS recebimento, mb.data AS movimento,
           t.valor AS valor_titulo, r.valor_liquido
    FROM kavlo_fin.recebimento_titulo r
    JOIN kavlo_fin.titulo_receber t ON t.sequencial_titulo_receber = r.sequencial_titulo_receber
    JOIN kavlo_fin.movimento_bancario mb ON mb.sequencial_movimento_bancario = r.sequencial_movimento_bancario
    @@notas_do_titulo
    WHERE t.codigo_empresa = @WHOLE(:codigo_empresa)
      AND t.origem IN ('F', 'O')
      AND r.data BETWEEN @MONTH_START(:data_final) AND :data_final
      AND mb.data > :data_final
      -- The rows each of these must find are unique by key, so testing that they exist keeps the
      -- inner joins' meaning while the receipts of the month drive the search.
      AND EXISTS (SELECT 1 FROM kavlo_fin.cliente cl WHERE cl.codigo_cliente = t.codigo_cliente)
      AND EXISTS (SELECT 1 FROM kavlo_fin.especie_cobranca ec WHERE ec.id_especie_cobranca = t.id_especie_cobranca)
      AND EXISTS (SELECT 1 FROM kavlo_fin.especie_titulo et
                  WHERE et.sequencial_especie_titulo = t.sequencial_especie_titulo)
      AND EXISTS (SELECT 1 FROM kavlo_fis.conta_contabil ctb WHERE ctb.conta = t.codigo_empenho)
      AND EXISTS (SELECT 1 FROM kavlo_fin.tipo_baixa tb WHERE tb.codigo_tipo_baixa = r.codigo_tipo_baixa)
      AND EXISTS (SELECT 1 FROM kavlo_fin.conta_corrente cc
                  WHERE cc.sequencial_conta_corrente = mb.sequencial_conta_corrente)
      AND NOT EXISTS (SELECT 1 FROM kavlo_fin.credito_identificado ci
                      WHERE ci.id_recebimento_titulo = r.id_recebimento_titulo)
      @@nota_emitida
      @FOR_LINE AND (:chave_linha IS NULL OR '9998' = :chave_linha)
),
-- Rules of 105 COMPENSAÇÕES, line 9999: open receivables against suppliers from purchase
-- returns, with their open amount once per row.
titulos_105_devolucoes AS @MATERIALIZED (
    SELECT @@receber_titulo
    @@especie_titulo
    WHERE t.origem = 'D'
      @@t_aberto
      @@t_do_periodo
      AND @@devolucao_do_titulo
      @FOR_LINE AND (:chave_linha IS NULL OR '9999' = :chave_linha)
      @KEY_ORDER(titulo_aberto)
),
regra_105_devolucoes AS (
    @@receber_aberto(titulos_105_devolucoes)
)
