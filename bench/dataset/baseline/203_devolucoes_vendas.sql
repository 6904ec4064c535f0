-- 203 COMPENSAÇÕES, line 1: goods returned by customers still to be settled. A return is the
-- company's whose return invoice it is, in each of the five sums; the local company and the
-- period do not apply.
SELECT 2 AS codigo_grande_grupo, 'PASSIVO' AS descricao_grande_grupo,
       203 AS codigo_grupo, 'COMPENSAÇÕES' AS descricao_grupo, 'DV' AS origem,
       1 AS codigo_subgrupo, 'DEVOLUCOES DE VENDAS' AS descricao_subgrupo,
       CAST(NULL AS VARCHAR(100)) AS detalhes_1, CAST(NULL AS VARCHAR(100)) AS detalhes_2,
       d.valor AS saldo, -d.valor AS saldo_computado,
       '1' AS chave_linha
FROM (SELECT @EXACT(COALESCE((SELECT @SUM(ne.valor_total)
                       FROM kavlo_ven.boletim_ocorrencia_dev b
                       JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = b.codigo_cliente
                       JOIN kavlo_mat.nota_entrada ne ON ne.sequencial_nota_entrada = b.sequencial_nota_entrada
                       WHERE ne.codigo_empresa = :codigo_empresa
                         AND ne.data_entrada <= :data_base), 0)
             - COALESCE((SELECT @SUM(@TO_NUMBER(it.complemento))
                         FROM kavlo_fin.instrucao_titulo it
                         JOIN kavlo_fin.instrucao_cobranca ic
                           ON ic.codigo_instrucao_cobranca = it.codigo_instrucao_cobranca
                         JOIN kavlo_ven.boletim_ocorrencia_dev b
                           ON b.id_boletim_ocorrencia_dev = it.id_boletim_ocorrencia_dev
                         JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = b.codigo_cliente
                         JOIN kavlo_mat.nota_entrada ne ON ne.sequencial_nota_entrada = b.sequencial_nota_entrada
                         WHERE it.data <= :data_base
                           AND ic.tipo_modificacao = 'A'
                           AND ne.codigo_empresa = :codigo_empresa), 0)
             + COALESCE((SELECT @SUM(@TO_NUMBER(it.complemento))
                         FROM kavlo_fin.instrucao_titulo it
                         JOIN kavlo_fin.instrucao_cobranca ic
                           ON ic.codigo_instrucao_cobranca = it.codigo_instrucao_cobranca
                         JOIN kavlo_ven.boletim_ocorrencia_dev b
                           ON b.id_boletim_ocorrencia_dev = it.id_boletim_ocorrencia_dev
                         JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = b.codigo_cliente
                         JOIN kavlo_mat.nota_entrada ne ON ne.sequencial_nota_entrada = b.sequencial_nota_entrada
                         WHERE it.data <= :data_base
                           AND ic.tipo_modificacao = 'S'
                           AND ne.codigo_empresa = :codigo_empresa), 0)
             - COALESCE((SELECT @SUM(pf.valor_bruto)
                         FROM (SELECT DISTINCT trp.sequencial_nota_entrada, tpe.id_pagamento_fatura
                               FROM kavlo_fin.transacao_receber_pagar trp
                               JOIN kavlo_fin.transacao_pagar_efetuada tpe
                                 ON tpe.id_transacao_pagamento = trp.id_transacao_pagamento) p
                         JOIN kavlo_fin.pagamento_fatura pf ON pf.id_pagamento_fatura = p.id_pagamento_fatura
                         JOIN kavlo_mat.nota_entrada ne ON ne.sequencial_nota_entrada = p.sequencial_nota_entrada
                         WHERE pf.data <= :data_base
                           AND ne.codigo_empresa = :codigo_empresa
                           AND EXISTS (SELECT 1 FROM kavlo_ven.boletim_ocorrencia_dev b
                                       JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = b.codigo_cliente
                                       WHERE b.sequencial_nota_entrada = ne.sequencial_nota_entrada)), 0)
             - COALESCE((SELECT @SUM(pt.valor_bruto)
                         FROM kavlo_fin.pagamento_titulo pt
                         JOIN kavlo_fin.titulo_pagar tp ON tp.sequencial_titulo_pagar = pt.sequencial_titulo_pagar
                         WHERE pt.data <= :data_base
                           AND EXISTS (SELECT 1 FROM kavlo_mat.vencimentos_nota vn
                                       JOIN kavlo_ven.boletim_ocorrencia_dev b
                                         ON b.sequencial_nota_entrada = vn.sequencial_nota_entrada
                                       JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = b.codigo_cliente
                                       JOIN kavlo_mat.nota_entrada ne
                                         ON ne.sequencial_nota_entrada = vn.sequencial_nota_entrada
                                       WHERE vn.sequencial_titulo_pagar = tp.sequencial_titulo_pagar
                                         AND ne.codigo_empresa = :codigo_empresa)), 0)) AS valor
      FROM @DUAL) d
