-- 280 EMPRESTIMOS A PAGAR: open loans taken, per ledger account of their liability budget items;
-- items without a ledger account form one line.
SELECT 2 AS codigo_grande_grupo, 'PASSIVO' AS descricao_grande_grupo,
       280 AS codigo_grupo, 'EMPRESTIMOS A PAGAR' AS descricao_grupo, 'T' AS origem,
       x.conta AS codigo_subgrupo, x.descricao AS descricao_subgrupo,
       CAST(NULL AS VARCHAR(100)) AS detalhes_1, CAST(NULL AS VARCHAR(100)) AS detalhes_2,
       @SUM(x.alocado) AS saldo, -@SUM(x.alocado) AS saldo_computado,
       @CONCAT('C', x.conta) AS chave_linha
FROM (SELECT r.conta, r.descricao, @ROUND(@EXACT(r.aberto * @DIV(r.rateio, r.valor_titulo)), 2) AS alocado
      FROM regra_280 r) x
GROUP BY x.conta, x.descricao
