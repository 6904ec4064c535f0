-- Qr_Relatorio: every line of the balance sheet, numbered within its group and delivered in
-- report order. The group branches are concatenated below, all rows kept.
-- Ties on group, sub-group and details are broken by the numbering itself (line_order.sql),
-- so the delivered order and rowcontrol_num always agree. chave_linha, not printed, names the
-- line for the list of the records behind it, where its caption and number may not.
@RULES
SELECT l.codigo_grande_grupo AS codigo_grande_grupo,
       l.descricao_grande_grupo AS descricao_grande_grupo,
       l.codigo_grupo AS codigo_grupo,
       l.descricao_grupo AS descricao_grupo,
       l.origem AS origem,
       l.codigo_subgrupo AS codigo_subgrupo,
       l.descricao_subgrupo AS descricao_subgrupo,
       l.detalhes_1 AS detalhes_1,
       l.detalhes_2 AS detalhes_2,
       l.saldo AS saldo,
       l.saldo_computado AS saldo_computado,
       COUNT(*) OVER (PARTITION BY l.codigo_grupo) AS rowcontrol_count,
       ROW_NUMBER() OVER (PARTITION BY l.codigo_grupo ORDER BY @LINE_ORDER) AS rowcontrol_num,
       l.chave_linha AS chave_linha
FROM (
@BRANCHES
) l
ORDER BY l.codigo_grupo NULLS LAST, l.codigo_subgrupo NULLS LAST, l.detalhes_1 NULLS LAST, rowcontrol_num
