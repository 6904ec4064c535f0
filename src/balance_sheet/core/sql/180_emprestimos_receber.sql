-- 180 EMPRESTIMOS A RECEBER: open loans granted (contracts of type CL), per ledger account.
SELECT 1 AS codigo_grande_grupo, 'ATIVO' AS descricao_grande_grupo,
       180 AS codigo_grupo, 'EMPRESTIMOS A RECEBER' AS descricao_grupo, 'T' AS origem,
       ctb.conta AS codigo_subgrupo, ctb.descricao AS descricao_subgrupo,
       CAST(NULL AS VARCHAR(100)) AS detalhes_1, CAST(NULL AS VARCHAR(100)) AS detalhes_2,
       s.total AS saldo, s.total AS saldo_computado,
       CAST(ctb.conta AS VARCHAR(20)) AS chave_linha
FROM (SELECT t.codigo_empenho,
             @SUM(kavlo_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :data_base)) AS total
      FROM kavlo_fin.titulo_receber t
      JOIN kavlo_fin.especie_titulo et ON et.sequencial_especie_titulo = t.sequencial_especie_titulo
      JOIN kavlo_fin.contrato ct ON ct.id_contrato = t.id_contrato
      JOIN kavlo_fin.tipo_contrato tc ON tc.id_tipo_contrato = ct.id_tipo_contrato
      WHERE t.origem = 'T'
        AND tc.tipo = 'CL'
        AND (t.data_baixa IS NULL OR t.data_baixa > :data_base)
        AND t.data_emissao <= :data_base
        AND t.codigo_empresa = :codigo_empresa
      GROUP BY t.codigo_empenho) s
JOIN kavlo_fis.conta_contabil ctb ON ctb.conta = s.codigo_empenho
WHERE s.total <> 0
