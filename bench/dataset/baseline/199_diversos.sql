-- 199 DIVERSOS, lines 9997: open renegotiated receivables, one line per collection kind.
SELECT 1 AS codigo_grande_grupo, 'ATIVO' AS descricao_grande_grupo,
       199 AS codigo_grupo, 'DIVERSOS' AS descricao_grupo, 'O' AS origem,
       9997 AS codigo_subgrupo, 'RENEGOCIACOES (TITULOS CONVERTIDOS)' AS descricao_subgrupo,
       CAST(NULL AS VARCHAR(100)) AS detalhes_1, CAST(NULL AS VARCHAR(100)) AS detalhes_2,
       @SUM(x.aberto) AS saldo, @SUM(x.aberto) AS saldo_computado,
       @CONCAT('O', x.id_especie_cobranca) AS chave_linha
FROM (SELECT t.id_especie_cobranca,
             kavlo_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :data_base) AS aberto
      FROM kavlo_fin.titulo_receber t
      JOIN kavlo_fin.especie_cobranca ec ON ec.id_especie_cobranca = t.id_especie_cobranca
      LEFT JOIN kavlo_fin.relacionamento_titulo_receber rel
             ON rel.sequencial_titulo_receber = t.sequencial_titulo_receber
      LEFT JOIN kavlo_mat.nota_saida ns ON ns.sequencial_nota_saida = rel.sequencial_nota_saida
      WHERE t.origem = 'O'
        AND (t.data_baixa IS NULL OR t.data_baixa > :data_base)
        AND t.data_emissao <= :data_base
        AND t.codigo_empresa = :codigo_empresa
        AND (ns.situacao = 'I' OR ns.situacao IS NULL)@ONCE) x
WHERE x.aberto <> 0
GROUP BY x.id_especie_cobranca
UNION ALL
-- 199 DIVERSOS, ledger account lines: sundry receivables other than purchase returns.
SELECT 1, 'ATIVO', 199, 'DIVERSOS', 'D',
       ctb.conta, ctb.descricao,
       CAST(NULL AS VARCHAR(100)), CAST(NULL AS VARCHAR(100)),
       s.total, s.total, @CONCAT('D', ctb.conta)
FROM (SELECT t.codigo_empenho,
             @SUM(kavlo_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :data_base)) AS total
      FROM kavlo_fin.titulo_receber t
      JOIN kavlo_fin.especie_titulo et ON et.sequencial_especie_titulo = t.sequencial_especie_titulo
      WHERE t.origem = 'D'
        AND (t.data_baixa IS NULL OR t.data_baixa > :data_base)
        AND t.data_emissao <= :data_base
        AND t.codigo_empresa = :codigo_empresa
        AND NOT EXISTS (SELECT 1 FROM kavlo_fin.relacionamento_titulo_receber rel
                        JOIN kavlo_mat.nota_devolucao nd ON nd.sequencial_nota_saida = rel.sequencial_nota_saida
                        WHERE rel.sequencial_titulo_receber = t.sequencial_titulo_receber)
      GROUP BY t.codigo_empenho) s
JOIN kavlo_fis.conta_contabil ctb ON ctb.conta = s.codigo_empenho
WHERE s.total <> 0
