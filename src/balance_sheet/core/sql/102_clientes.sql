-- 102 CLIENTES: open receivables from invoicing issued in the period, per collection kind.
@@ativo
       102 AS codigo_grupo, 'CLIENTES' AS descricao_grupo, 'F' AS origem,
       x.id_especie_cobranca AS codigo_subgrupo, x.descricao AS descricao_subgrupo,
       @@sem_detalhes
       @SUM(x.aberto) AS saldo, @SUM(x.aberto) AS saldo_computado,
       CAST(x.id_especie_cobranca AS VARCHAR(20)) AS chave_linha
FROM regra_102 x
WHERE x.aberto <> 0
GROUP BY x.id_especie_cobranca, x.descricao
