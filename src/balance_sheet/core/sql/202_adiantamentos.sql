-- 202 ADIANTAMENTOS, line 1: customer advances not identified by the base date, less what
-- their bank movement received, in cheques or in refunds up to the base date.
@@passivo
       202 AS codigo_grupo, 'ADIANTAMENTOS' AS descricao_grupo, 'AC' AS origem,
       1 AS codigo_subgrupo, 'ADIANTAMENTO CLIENTES' AS descricao_subgrupo,
       @@sem_detalhes
       @SUM(x.restante) AS saldo, -@SUM(x.restante) AS saldo_computado,
       '1' AS chave_linha
FROM regra_202_adiantamentos x
UNION ALL
-- 202 ADIANTAMENTOS, line 2: bank credits still to be identified or to be returned.
SELECT 2, 'PASSIVO', 202, 'ADIANTAMENTOS', 'CI',
       2, 'CREDITOS NÃO IDENTIFICADOS',
       @@sem_detalhes
       @SUM(c.restante), -@SUM(c.restante), '2'
FROM credito_restante c
WHERE c.restante > 0
  AND c.estornado = 0
