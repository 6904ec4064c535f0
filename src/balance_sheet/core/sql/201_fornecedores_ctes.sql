-- Rules of 201 FORNECEDORES: each allocation to ledger account 57 of an open payable, with the
-- payable's open amount once per row and the part of it the allocation takes.
titulos_201 AS @MATERIALIZED (
    SELECT t.origem, ctb.conta, ctb.descricao, ctp.id AS id_custo, t.valor AS valor_titulo,
           ctp.valor AS rateio,
           @@pagar_titulo
    JOIN kavlo_fin.custo_titulo_pagar ctp
      ON ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND ctp.codigo_empenho = 57
    JOIN kavlo_fis.conta_contabil ctb ON ctb.conta = 57
    JOIN kavlo_ger.grupo_empenho ge ON ge.codigo_grupo_empenho = ctb.codigo_grupo_empenho
    WHERE t.origem <> 'A'
      @@t_aberto
      @@t_do_periodo
      @FOR_LINE AND (:chave_linha IS NULL OR t.origem = :chave_linha)
      @KEY_ORDER(titulo_aberto)
),
regra_201 AS (
    @@pagar_alocado_aberto(titulos_201)
)
