-- 199 DIVERSOS, lines 9997: the renegotiated receivables, one line per collection kind.
@@ativo
       199 AS codigo_grupo, 'DIVERSOS' AS descricao_grupo, 'O' AS origem,
       9997 AS codigo_subgrupo, 'RENEGOCIACOES (TITULOS CONVERTIDOS)' AS descricao_subgrupo,
       @@sem_detalhes
       @SUM(x.aberto) AS saldo, @SUM(x.aberto) AS saldo_computado,
       @CONCAT('O', x.id_especie_cobranca) AS chave_linha
FROM regra_199_renegociados x
WHERE x.aberto <> 0
GROUP BY x.id_especie_cobranca
UNION ALL
-- 199 DIVERSOS, ledger account lines: the sundry receivables of each account whose open
-- amounts do not add up to 0.
SELECT 1, 'ATIVO', 199, 'DIVERSOS', 'D',
       s.conta, s.descricao,
       @@sem_detalhes
       s.total, s.total, @CONCAT('D', s.conta)
FROM (SELECT x.conta, x.descricao, @SUM(x.aberto) AS total
      FROM regra_199_diversos x
      GROUP BY x.conta, x.descricao) s
WHERE s.total <> 0
