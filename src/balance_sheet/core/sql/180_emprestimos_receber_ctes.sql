-- Rules of 180 EMPRESTIMOS A RECEBER: open loans granted (contracts of type CL), one row per
-- receivable with its open amount at the base date, under its ledger account code.
titulos_180 AS @MATERIALIZED (
    SELECT t.codigo_empenho, ct.numero AS contrato,
           @@receber_titulo
    @@especie_titulo
    @@contrato_do_titulo
    WHERE t.origem = 'T'
      AND tc.tipo = 'CL'
      @@t_aberto
      @@t_ate_base_da_empresa
      @FOR_LINE AND (:chave_linha IS NULL OR CAST(t.codigo_empenho AS VARCHAR(20)) = :chave_linha)
      @KEY_ORDER(titulo_aberto)
),
regra_180 AS (
    @@receber_aberto(titulos_180)
)
