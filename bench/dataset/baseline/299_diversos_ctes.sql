-- Rules of 299 DIVERSOS: open sundry payables allocated to liability budget
-- items.
-- One row per allocation; the balance sheet sums the allocated parts per ledger account, the
-- records list shows them.
regra_299 AS (
    SELECT @CONCAT('C', ctb.conta) AS chave, ctb.conta, ctb.descricao, t.sequencial_titulo_pagar,
           ctp.id AS id_custo, t.valor AS valor_titulo, ctp.valor AS rateio,
           kavlo_fin.pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, :data_base) AS aberto
    FROM kavlo_fin.titulo_pagar t
    LEFT JOIN kavlo_fin.custo_titulo_pagar ctp ON ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
    LEFT JOIN kavlo_ger.empenho emp ON emp.codigo_empenho = ctp.codigo_empenho
    LEFT JOIN kavlo_ger.grupo_empenho ge ON ge.codigo_grupo_empenho = emp.codigo_grupo_empenho
    LEFT JOIN kavlo_fis.conta_contabil ctb ON ctb.codigo_conta_contabil = emp.codigo_conta_contabil
    WHERE t.origem = 'D'
      AND (t.data_baixa IS NULL OR t.data_baixa > :data_base)
      AND t.data_emissao <= :data_base
      AND t.codigo_empresa = :codigo_empresa
      AND ge.tipo = 'P'
      @FOR_LINE AND (:chave_linha IS NULL OR @CONCAT('C', ctb.conta) = :chave_linha)
      @ONCE
)
