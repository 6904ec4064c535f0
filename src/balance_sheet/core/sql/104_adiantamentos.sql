-- 104 ADIANTAMENTOS: what remains to be consumed of the advances open at the base date.
@@ativo
       104 AS codigo_grupo, 'ADIANTAMENTOS' AS descricao_grupo, 'AF' AS origem,
       1 AS codigo_subgrupo, 'ANDIANTAMENTO FORNECEDORES' AS descricao_subgrupo,
       @@sem_detalhes
       @SUM(o.restante) AS saldo, @SUM(o.restante) AS saldo_computado,
       '1' AS chave_linha
FROM (SELECT @EXACT(m.valor_adiantamento
                 - @SUM(CASE WHEN m.data_documento <= :data_base THEN COALESCE(m.compensado, 0) ELSE 0 END)
                 - @SUM(CASE WHEN m.data_documento <= :data_base THEN COALESCE(m.ressarcido, 0) ELSE 0 END)) AS restante
      FROM adiantamento_movimento m
      GROUP BY m.sequencial_titulo_pagar, m.valor_adiantamento
      HAVING @EXACT(@SUM(CASE WHEN m.data_documento <= :data_base THEN COALESCE(m.compensado, 0) ELSE 0 END)
             + @SUM(CASE WHEN m.data_documento <= :data_base THEN COALESCE(m.ressarcido, 0) ELSE 0 END))
             < m.valor_adiantamento) o
