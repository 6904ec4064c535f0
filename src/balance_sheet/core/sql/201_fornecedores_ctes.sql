-- Rules of 201 FORNECEDORES: each allocation to ledger account 57 of an open payable, with the
-- payable's open amount once per row and the part of it the allocation takes.
regra_201 AS (
    SELECT x.*, @ROUND(@EXACT(x.aberto * @DIV(x.rateio, x.valor_titulo)), 2) AS alocado
    FROM (SELECT t.origem, ctb.conta, ctb.descricao, t.sequencial_titulo_pagar, ctp.id AS id_custo,
                 t.numero_titulo, t.codigo_fornecedor, t.data_emissao, t.data_vencimento,
                 t.valor AS valor_titulo, ctp.valor AS rateio,
                 kavlo_fin.pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, :data_base) AS aberto
          FROM kavlo_fin.titulo_pagar t
          JOIN kavlo_fin.custo_titulo_pagar ctp
            ON ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND ctp.codigo_empenho = 57
          JOIN kavlo_fis.conta_contabil ctb ON ctb.conta = 57
          JOIN kavlo_ger.grupo_empenho ge ON ge.codigo_grupo_empenho = ctb.codigo_grupo_empenho
          WHERE (t.data_baixa IS NULL OR t.data_baixa > :data_base)
            AND t.origem <> 'A'
            AND t.codigo_empresa_local = CASE WHEN :codigo_empresa_local = 0 THEN t.codigo_empresa_local
                                              ELSE :codigo_empresa_local END
            AND t.data_emissao BETWEEN :data_inicial AND :data_final
            AND t.codigo_empresa = CASE WHEN :codigo_empresa = 0 THEN t.codigo_empresa ELSE :codigo_empresa END
            @FOR_LINE AND (:chave_linha IS NULL OR t.origem = :chave_linha)
            @ONCE) x
)
