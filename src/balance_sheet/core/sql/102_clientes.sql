-- 102 CLIENTES: open receivables from invoicing issued in the period, per collection kind.
SELECT 1 AS codigo_grande_grupo, 'ATIVO' AS descricao_grande_grupo,
       102 AS codigo_grupo, 'CLIENTES' AS descricao_grupo, 'F' AS origem,
       x.id_especie_cobranca AS codigo_subgrupo, x.descricao AS descricao_subgrupo,
       CAST(NULL AS VARCHAR(100)) AS detalhes_1, CAST(NULL AS VARCHAR(100)) AS detalhes_2,
       @SUM(x.aberto) AS saldo, @SUM(x.aberto) AS saldo_computado,
       CAST(x.id_especie_cobranca AS VARCHAR(20)) AS chave_linha
FROM (SELECT ec.id_especie_cobranca, ec.descricao,
             kavlo_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :data_base) AS aberto
      FROM kavlo_fin.titulo_receber t
      JOIN kavlo_fin.especie_cobranca ec ON ec.id_especie_cobranca = t.id_especie_cobranca
      LEFT JOIN kavlo_fin.relacionamento_titulo_receber rel
             ON rel.sequencial_titulo_receber = t.sequencial_titulo_receber
      LEFT JOIN kavlo_mat.nota_saida ns ON ns.sequencial_nota_saida = rel.sequencial_nota_saida
      WHERE t.origem = 'F'
        AND (t.data_baixa IS NULL OR t.data_baixa > :data_base)
        AND t.codigo_empresa_local = CASE WHEN :codigo_empresa_local = 0 THEN t.codigo_empresa_local
                                          ELSE :codigo_empresa_local END
        AND t.data_emissao BETWEEN :data_inicial AND :data_final
        AND t.codigo_empresa = CASE WHEN :codigo_empresa = 0 THEN t.codigo_empresa ELSE :codigo_empresa END
        AND (ns.situacao = 'I' OR ns.situacao IS NULL)@ONCE) x
WHERE x.aberto <> 0
GROUP BY x.id_especie_cobranca, x.descricao
