-- 201 FORNECEDORES: open payables allocated to ledger account 57, one line per origin code.
SELECT 2 AS codigo_grande_grupo, 'PASSIVO' AS descricao_grande_grupo,
       201 AS codigo_grupo, 'FORNECEDORES' AS descricao_grupo, 'M' AS origem,
       x.conta AS codigo_subgrupo, x.descricao AS descricao_subgrupo,
       CAST(NULL AS VARCHAR(100)) AS detalhes_1, CAST(NULL AS VARCHAR(100)) AS detalhes_2,
       @SUM(x.alocado) AS saldo, -@SUM(x.alocado) AS saldo_computado,
       x.origem AS chave_linha
FROM (SELECT t.origem, ctb.conta, ctb.descricao,
             @ROUND(@EXACT(kavlo_fin.pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, :data_base)
                    * @DIV(ctp.valor, t.valor)), 2) AS alocado
      FROM kavlo_fin.titulo_pagar t
      JOIN kavlo_fin.custo_titulo_pagar ctp
        ON ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND ctp.codigo_empenho = 57
      JOIN kavlo_fis.conta_contabil ctb ON ctb.conta = 57
      JOIN kavlo_ger.grupo_empenho ge ON ge.codigo_grupo_empenho = ctb.codigo_grupo_empenho
      WHERE (t.data_baixa IS NULL OR t.data_baixa > :data_base)
        AND t.origem <> 'A'
        AND t.codigo_empresa_local = CASE WHEN :codigo_empresa_local = 0 THEN t.codigo_empresa_local
                                          ELSE :codigo_empresa_local END
        AND t.data_emissao BETWEEN :data_inicial AND :data_final
        AND t.codigo_empresa = CASE WHEN :codigo_empresa = 0 THEN t.codigo_empresa ELSE :codigo_empresa END) x
GROUP BY x.origem, x.conta, x.descricao
