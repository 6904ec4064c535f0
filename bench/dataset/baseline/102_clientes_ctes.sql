-- Rules of 102 CLIENTES: open receivables from invoicing issued in the period, each with each
-- of its invoice links that the invoice situation rule lets through (a receivable linked to two
-- issued invoices counts twice), with its open amount at the base date, once per row.
regra_102 AS (
    SELECT ec.id_especie_cobranca, ec.descricao, t.sequencial_titulo_receber,
           rel.id AS id_relacionamento, t.numero_titulo, ns.numero AS nota, t.codigo_cliente,
           t.data_emissao, t.data_vencimento, t.valor AS valor_titulo,
           kavlo_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :data_base) AS aberto
    FROM kavlo_fin.titulo_receber t
    JOIN kavlo_fin.especie_cobranca ec ON ec.id_especie_cobranca = t.id_especie_cobranca
    LEFT JOIN kavlo_fin.relacionamento_titulo_receber rel
           ON rel.sequencial_titulo_receber = t.sequencial_titulo_receber
    LEFT JOIN kavlo_mat.nota_saida ns ON ns.sequencial_nota_saida = rel.sequencial_nota_saida
    WHERE t.origem = 'F'
      AND (t.data_baixa IS NULL OR t.data_baixa > :data_base)
      AND t.codigo_empresa_local = CASE WHEN :codigo_empresa_local = 0 THEN t.codigo_empresa_local
                                        ELSE :codigo_empresa_local END
      AND t.data_emissao BETWEEN :data_inicial AND :data_final
      AND t.codigo_empresa = CASE WHEN :codigo_empresa = 0 THEN t.codigo_empresa ELSE :codigo_empresa END
      AND (ns.situacao = 'I' OR ns.situacao IS NULL)
      @FOR_LINE AND (:chave_linha IS NULL OR CAST(t.id_especie_cobranca AS VARCHAR(20)) = :chave_linha)
      @ONCE
)
