-- 180 EMPRESTIMOS A RECEBER: open loans granted, per ledger account; accounts whose loans add
-- up to 0, or without a ledger account row, print no line.
@@ativo
       180 AS codigo_grupo, 'EMPRESTIMOS A RECEBER' AS descricao_grupo, 'T' AS origem,
       ctb.conta AS codigo_subgrupo, ctb.descricao AS descricao_subgrupo,
       @@sem_detalhes
       s.total AS saldo, s.total AS saldo_computado,
       CAST(ctb.conta AS VARCHAR(20)) AS chave_linha
FROM (SELECT r.codigo_empenho, @SUM(r.aberto) AS total FROM regra_180 r GROUP BY r.codigo_empenho) s
JOIN kavlo_fis.conta_contabil ctb ON ctb.conta = s.codigo_empenho
WHERE s.total <> 0
