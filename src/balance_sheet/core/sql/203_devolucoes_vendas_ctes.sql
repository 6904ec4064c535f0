-- Rules of 203 COMPENSAÇÕES, line 1: goods returned by customers still to be settled, each
-- record signed as it counts: the returned values of the return bulletins, less the
-- abatements, plus the reversed abatements, less the offset payments and the reimbursements.
-- A return is the company's whose return invoice it is; the local company and the period do
-- not apply.
regra_203 AS (
    SELECT @CONCAT('BO ', b.id_boletim_ocorrencia_dev) AS registro, 1 AS ordem,
           'DEVOLUÇÃO' AS historico, ne.numero AS nota, cl.nome AS cliente, ne.data_entrada AS data,
           ne.valor_total AS valor
    FROM kavlo_ven.boletim_ocorrencia_dev b
    JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = b.codigo_cliente
    JOIN kavlo_mat.nota_entrada ne ON ne.sequencial_nota_entrada = b.sequencial_nota_entrada
    WHERE ne.codigo_empresa = @WHOLE(:codigo_empresa)
      AND ne.data_entrada <= :data_base
    UNION ALL
    SELECT @CONCAT('IT ', it.id_instrucao_titulo), 2,
           CASE WHEN ic.tipo_modificacao = 'A' THEN 'ABATIMENTO' ELSE 'ESTORNO DE ABATIMENTO' END,
           ne.numero, cl.nome, it.data,
           CASE WHEN ic.tipo_modificacao = 'A' THEN -@TO_NUMBER(it.complemento)
                ELSE @TO_NUMBER(it.complemento) END
    FROM kavlo_fin.instrucao_titulo it
    JOIN kavlo_fin.instrucao_cobranca ic ON ic.codigo_instrucao_cobranca = it.codigo_instrucao_cobranca
    JOIN kavlo_ven.boletim_ocorrencia_dev b ON b.id_boletim_ocorrencia_dev = it.id_boletim_ocorrencia_dev
    JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = b.codigo_cliente
    JOIN kavlo_mat.nota_entrada ne ON ne.sequencial_nota_entrada = b.sequencial_nota_entrada
    WHERE it.data <= :data_base
      AND ic.tipo_modificacao IN ('A', 'S')
      AND ne.codigo_empresa = @WHOLE(:codigo_empresa)
    UNION ALL
    SELECT @CONCAT('PF ', p.sequencial_nota_entrada, ' ', p.id_pagamento_fatura), 3,
           'PAGAMENTO COMPENSADO', ne.numero, NULL, pf.data, -pf.valor_bruto
    FROM (SELECT DISTINCT trp.sequencial_nota_entrada, tpe.id_pagamento_fatura
          FROM kavlo_fin.transacao_receber_pagar trp
          JOIN kavlo_fin.transacao_pagar_efetuada tpe ON tpe.id_transacao_pagamento = trp.id_transacao_pagamento) p
    JOIN kavlo_fin.pagamento_fatura pf ON pf.id_pagamento_fatura = p.id_pagamento_fatura
    JOIN kavlo_mat.nota_entrada ne ON ne.sequencial_nota_entrada = p.sequencial_nota_entrada
    WHERE pf.data <= :data_base
      AND ne.codigo_empresa = @WHOLE(:codigo_empresa)
      AND EXISTS (SELECT 1 FROM kavlo_ven.boletim_ocorrencia_dev b
                  JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = b.codigo_cliente
                  WHERE b.sequencial_nota_entrada = ne.sequencial_nota_entrada)
    UNION ALL
    SELECT @CONCAT('PT ', pt.id_pagamento_titulo), 4,
           'REEMBOLSO', tp.numero_titulo, NULL, pt.data, -pt.valor_bruto
    FROM kavlo_fin.pagamento_titulo pt
    JOIN kavlo_fin.titulo_pagar tp ON tp.sequencial_titulo_pagar = pt.sequencial_titulo_pagar
    WHERE pt.data <= :data_base
      -- The payables of the company's returns, gathered first: the payments of those few
      -- payables are sought by key instead of every payment being tested.
      AND tp.sequencial_titulo_pagar IN (
          SELECT vn.sequencial_titulo_pagar FROM kavlo_mat.vencimentos_nota vn
          JOIN kavlo_ven.boletim_ocorrencia_dev b ON b.sequencial_nota_entrada = vn.sequencial_nota_entrada
          JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = b.codigo_cliente
          JOIN kavlo_mat.nota_entrada ne ON ne.sequencial_nota_entrada = vn.sequencial_nota_entrada
          WHERE ne.codigo_empresa = @WHOLE(:codigo_empresa))
)
