-- The records behind the lines of one balance sheet group, each with the number its line
-- carries in the balance sheet (rowcontrol_num), numbered as the balance sheet numbers them.
-- The group's file defines registros (one row per record, valor summing to the line's
-- saldo) and linhas (every line the group prints, empty ones included); :numero_linha 0
-- takes every line of the group. A null :chave_linha lets every line's records through.
WITH
@CTES
linhas_numeradas AS (
    SELECT l.chave_linha AS linha_chave, ROW_NUMBER() OVER (ORDER BY @LINE_ORDER) AS linha
    FROM (SELECT li.linha_chave AS chave_linha, li.linha_subgrupo AS codigo_subgrupo,
                 li.linha_detalhes AS detalhes_1, li.linha_descricao AS descricao_subgrupo, s.saldo
          FROM linhas li
          LEFT JOIN (SELECT r.linha_chave, @SUM(r.valor) AS saldo FROM registros r
                     GROUP BY r.linha_chave) s ON s.linha_chave = li.linha_chave) l
)
SELECT n.linha AS linha, r.*
FROM registros r
JOIN linhas_numeradas n ON n.linha_chave = r.linha_chave
WHERE :numero_linha = 0 OR n.linha = :numero_linha
ORDER BY n.linha, r.ordem, r.registro
