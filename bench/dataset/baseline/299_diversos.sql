-- 299 DIVERSOS: open sundry payables, per ledger account of their liability budget items.
SELECT 2 AS codigo_grande_grupo, 'PASSIVO' AS descricao_grande_grupo,
       299 AS codigo_grupo, 'DIVERSOS' AS descricao_grupo, 'D' AS origem,
       x.conta AS codigo_subgrupo, x.descricao AS descricao_subgrupo,
       CAST(NULL AS VARCHAR(100)) AS detalhes_1, CAST(NULL AS VARCHAR(100)) AS detalhes_2,
       @SUM(x.alocado) AS saldo, -@SUM(x.alocado) AS saldo_computado,
       @CONCAT('C', x.conta) AS chave_linha
FROM (SELECT r.conta, r.descricao, @ROUND(@EXACT(r.aberto * @DIV(r.rateio, r.valor_titulo)), 2) AS alocado
      FROM regra_299 r) x
GROUP BY x.conta, x.descricao
