-- Rules of 180 EMPRESTIMOS A RECEBER: open loans granted (contracts of type CL), one row per
-- receivable with its open amount at the base date, under its ledger account code.
regra_180 AS (
    SELECT t.codigo_empenho, t.sequencial_titulo_receber, t.numero_titulo, t.codigo_cliente,
           ct.numero AS contrato, t.data_emissao, t.data_vencimento, t.valor,
           kavlo_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :data_base) AS aberto
    FROM kavlo_fin.titulo_receber t
    JOIN kavlo_fin.especie_titulo et ON et.sequencial_especie_titulo = t.sequencial_especie_titulo
    JOIN kavlo_fin.contrato ct ON ct.id_contrato = t.id_contrato
    JOIN kavlo_fin.tipo_contrato tc ON tc.id_tipo_contrato = ct.id_tipo_contrato
    WHERE t.origem = 'T'
      AND tc.tipo = 'CL'
      AND (t.data_baixa IS NULL OR t.data_baixa > :data_base)
      AND t.data_emissao <= :data_base
      AND t.codigo_empresa = :codigo_empresa
      @FOR_LINE AND (:chave_linha IS NULL OR CAST(t.codigo_empenho AS VARCHAR(20)) = :chave_linha)
)
