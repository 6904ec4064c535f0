-- 102 CLIENTES: open receivables from invoicing issued in the period, per collection kind.
SELECT 1 AS codigo_grande_grupo, 'ATIVO' AS descricao_grande_grupo,
       102 AS codigo_grupo, 'CLIENTES' AS descricao_grupo, 'F' AS origem,
       x.id_especie_cobranca AS codigo_subgrupo, x.descricao AS descricao_subgrupo,
       CAST(NULL AS VARCHAR(100)) AS detalhes_1, CAST(NULL AS VARCHAR(100)) AS detalhes_2,
       @SUM(x.aberto) AS saldo, @SUM(x.aberto) AS saldo_computado,
       CAST(x.id_especie_cobranca AS VARCHAR(20)) AS chave_linha
FROM regra_102 x
WHERE x.aberto <> 0
GROUP BY x.id_especie_cobranca, x.descricao
