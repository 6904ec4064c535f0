-- 299 DIVERSOS: open sundry payables allocated to liability budget items, per ledger account.
SELECT 2 AS codigo_grande_grupo, 'PASSIVO' AS descricao_grande_grupo,
       299 AS codigo_grupo, 'DIVERSOS' AS descricao_grupo, 'D' AS origem,
       x.conta AS codigo_subgrupo, x.descricao AS descricao_subgrupo,
       CAST(NULL AS VARCHAR(100)) AS detalhes_1, CAST(NULL AS VARCHAR(100)) AS detalhes_2,
       @SUM(x.alocado) AS saldo, -@SUM(x.alocado) AS saldo_computado,
       @CONCAT('C', x.conta) AS chave_linha
FROM (SELECT ctb.conta, ctb.descricao,
             @ROUND(@EXACT(kavlo_fin.pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, :data_base)
                    * @DIV(ctp.valor, t.valor)), 2) AS alocado
      FROM kavlo_fin.titulo_pagar t
      LEFT JOIN kavlo_fin.custo_titulo_pagar ctp ON ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
      LEFT JOIN kavlo_ger.empenho emp ON emp.codigo_empenho = ctp.codigo_empenho
      LEFT JOIN kavlo_ger.grupo_empenho ge ON ge.codigo_grupo_empenho = emp.codigo_grupo_empenho
      LEFT JOIN kavlo_fis.conta_contabil ctb ON ctb.codigo_conta_contabil = emp.codigo_conta_contabil
      WHERE t.origem = 'D'
        AND (t.data_baixa IS NULL OR t.data_baixa > :data_base)
        AND t.data_emissao <= :data_base
        AND t.codigo_empresa = :codigo_empresa
        AND ge.tipo = 'P') x
GROUP BY x.conta, x.descricao
