-- Pieces of SQL that several files of the balance sheet write alike, each written here once.
-- A file names one as @@name, or @@name(argument, ...) whose arguments fill $1, $2...; the
-- statement builder puts the piece in its place, with the indentation of the line naming it,
-- before anything else reads the file. A piece runs from its "@@name =" line to the next one.

-- The row shape: the grand group of a branch's first SELECT, and lines without details.
@@ativo =
SELECT 1 AS codigo_grande_grupo, 'ATIVO' AS descricao_grande_grupo,
@@passivo =
SELECT 2 AS codigo_grande_grupo, 'PASSIVO' AS descricao_grande_grupo,
@@sem_detalhes =
CAST(NULL AS VARCHAR(100)) AS detalhes_1, CAST(NULL AS VARCHAR(100)) AS detalhes_2,
@@sem_linha_detalhes =
CAST(NULL AS VARCHAR(100)) AS linha_detalhes

-- Titles whose open amount a rule asks for. The rule gathers its rows first, its column list
-- ending with receber_titulo or pagar_titulo (the title read as t), in the title's key order
-- where the database keeps one (@KEY_ORDER); receber_aberto or pagar_aberto then give each row
-- of the rows named $1 the title's open amount at the base date, the suite's routine called
-- once per row. The rows carry what the balance sheet sums and the keys; a records list reads
-- the columns it prints by key (receber_da_regra, pagar_da_regra, nota_da_regra), for its
-- few rows, rather than every balance sheet gathering and sorting them.
@@receber_titulo =
t.sequencial_titulo_receber AS titulo_aberto
FROM kavlo_fin.titulo_receber t
@@pagar_titulo =
t.sequencial_titulo_pagar AS titulo_aberto
FROM kavlo_fin.titulo_pagar t
@@receber_aberto =
SELECT r.*, kavlo_fin.pkg_titulo_receber.valor_aberto(r.titulo_aberto, :data_base) AS aberto
FROM $1 r @ONCE
@@pagar_aberto =
SELECT r.*, kavlo_fin.pkg_titulo_pagar.valor_aberto(r.titulo_aberto, :data_base) AS aberto
FROM $1 r @ONCE
@@receber_da_regra =
JOIN kavlo_fin.titulo_receber tr ON tr.sequencial_titulo_receber = $1.titulo_aberto
@@pagar_da_regra =
JOIN kavlo_fin.titulo_pagar tp ON tp.sequencial_titulo_pagar = $1.titulo_aberto
-- The invoice of the link the row $1 was gathered with (id_relacionamento), if any.
@@nota_da_regra =
LEFT JOIN kavlo_fin.relacionamento_titulo_receber rn ON rn.id = $1.id_relacionamento
LEFT JOIN kavlo_mat.nota_saida nn ON nn.sequencial_nota_saida = rn.sequencial_nota_saida

-- Filters on the titles t: not settled by the base date; issued by the base date, of the
-- chosen company exactly; or of the period, the chosen local company and company (0: all).
@@t_aberto =
AND (t.data_baixa IS NULL OR t.data_baixa > :data_base)
@@t_ate_base_da_empresa =
AND t.data_emissao <= :data_base
AND t.codigo_empresa = @WHOLE(:codigo_empresa)
@@t_do_periodo =
AND t.codigo_empresa_local = CASE WHEN :codigo_empresa_local = 0 THEN t.codigo_empresa_local
                                  ELSE @WHOLE(:codigo_empresa_local) END
AND t.data_emissao BETWEEN :data_inicial AND :data_final
AND t.codigo_empresa = CASE WHEN :codigo_empresa = 0 THEN t.codigo_empresa ELSE @WHOLE(:codigo_empresa) END

-- A receivable's invoice links and their invoices; the invoice situation rule lets through
-- issued invoices and links without one.
@@notas_do_titulo =
LEFT JOIN kavlo_fin.relacionamento_titulo_receber rel
       ON rel.sequencial_titulo_receber = t.sequencial_titulo_receber
LEFT JOIN kavlo_mat.nota_saida ns ON ns.sequencial_nota_saida = rel.sequencial_nota_saida
@@nota_emitida =
AND (ns.situacao = 'I' OR ns.situacao IS NULL)
-- The receivable t is a purchase return: an invoice link of it names a returned invoice.
@@devolucao_do_titulo =
EXISTS (SELECT 1 FROM kavlo_fin.relacionamento_titulo_receber rel
        JOIN kavlo_mat.nota_devolucao nd ON nd.sequencial_nota_saida = rel.sequencial_nota_saida
        WHERE rel.sequencial_titulo_receber = t.sequencial_titulo_receber)
@@especie_titulo =
JOIN kavlo_fin.especie_titulo et ON et.sequencial_especie_titulo = t.sequencial_especie_titulo
@@contrato_do_titulo =
JOIN kavlo_fin.contrato ct ON ct.id_contrato = t.id_contrato
JOIN kavlo_fin.tipo_contrato tc ON tc.id_tipo_contrato = ct.id_tipo_contrato

-- Bank accounts cc of the chosen company (0: all), and the bank movement, account and agency
-- of a bank credit ci.
@@cc_da_empresa =
AND cc.codigo_empresa = CASE WHEN :codigo_empresa = 0 THEN cc.codigo_empresa ELSE @WHOLE(:codigo_empresa) END
@@agencia_da_conta =
JOIN kavlo_fin.agencia ag ON ag.sequencial_agencia = cc.sequencial_agencia
@@numero_da_conta =
CASE WHEN cc.digito IS NULL THEN cc.numero_conta
     ELSE @CONCAT(cc.numero_conta, '-', cc.digito) END
@@contas_com_banco =
FROM kavlo_fin.conta_corrente cc
@@agencia_da_conta
JOIN kavlo_fin.banco b ON b.codigo_banco = ag.codigo_banco
@@movimento_do_credito =
JOIN kavlo_fin.movimento_bancario mb ON mb.sequencial_movimento_bancario = ci.sequencial_movimento_bancario
@@conta_do_credito =
@@movimento_do_credito
JOIN kavlo_fin.conta_corrente cc ON cc.sequencial_conta_corrente = mb.sequencial_conta_corrente
@@agencia_da_conta

-- The customer of the rows read as $1.
@@cliente_de =
LEFT JOIN kavlo_fin.cliente cl ON cl.codigo_cliente = $1.codigo_cliente

-- The lines of a records list: one per key of its records, or those whose records do not
-- add up to 0.
@@colunas_linha =
r.linha_chave, r.linha_subgrupo, r.linha_descricao, r.linha_detalhes
@@linhas_dos_registros =
SELECT DISTINCT @@colunas_linha FROM registros r
@@linhas_com_saldo =
SELECT @@colunas_linha
FROM registros r
GROUP BY @@colunas_linha

-- Payables allocated to liability budget items (rules named $1: chave, conta, descricao, the
-- title, its cost row, the title's amount, the cost's amount, the open amount and the part
-- allocated, as pagar_alocado_aberto gives them): the branch of group $2, caption $3, origin
-- $4, one line per ledger account; and their records.
@@pagar_alocado_ctes =
SELECT @CONCAT('C', ctb.conta) AS chave, ctb.conta, ctb.descricao, ctp.id AS id_custo,
       t.valor AS valor_titulo, ctp.valor AS rateio,
       @@pagar_titulo
@@pagar_alocado_contas =
LEFT JOIN kavlo_fin.custo_titulo_pagar ctp ON ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
LEFT JOIN kavlo_ger.empenho emp ON emp.codigo_empenho = ctp.codigo_empenho
LEFT JOIN kavlo_ger.grupo_empenho ge ON ge.codigo_grupo_empenho = emp.codigo_grupo_empenho
LEFT JOIN kavlo_fis.conta_contabil ctb ON ctb.codigo_conta_contabil = emp.codigo_conta_contabil
@@pagar_alocado_filtro =
@@t_aberto
@@t_ate_base_da_empresa
AND ge.tipo = 'P'
@FOR_LINE AND (:chave_linha IS NULL OR @CONCAT('C', ctb.conta) = :chave_linha)
@@pagar_alocado_linhas =
@@passivo
       $2 AS codigo_grupo, $3 AS descricao_grupo, $4 AS origem,
       @@saldo_alocado
       @CONCAT('C', x.conta) AS chave_linha
FROM $1 x
GROUP BY x.conta, x.descricao
@@saldo_alocado =
x.conta AS codigo_subgrupo, x.descricao AS descricao_subgrupo,
@@sem_detalhes
@SUM(x.alocado) AS saldo, -@SUM(x.alocado) AS saldo_computado,
@@alocado =
@ROUND(@EXACT($1.aberto * @DIV($1.rateio, $1.valor_titulo)), 2)
-- The allocations named $1, each with its payable's open amount and the part of it allocated.
@@pagar_alocado_aberto =
SELECT x.*, @@alocado(x) AS alocado
FROM (@@pagar_aberto($1)) x
-- A records list's row for the allocation $1 (its payable read as tp by alocacao_titulo).
@@alocacao_registro =
@CONCAT('TP ', $1.titulo_aberto, ' ', $1.id_custo) AS registro,
$1.titulo_aberto AS ordem,
tp.numero_titulo AS titulo, fo.nome AS fornecedor, tp.data_emissao AS emissao,
tp.data_vencimento AS vencimento, $1.valor_titulo AS valor_titulo, $1.aberto AS aberto,
$1.rateio AS rateio, $1.alocado AS valor
@@alocacao_titulo =
@@pagar_da_regra($1)
LEFT JOIN kavlo_mat.fornecedor fo ON fo.codigo_fornecedor = tp.codigo_fornecedor
@@pagar_alocado_registros =
registros AS (
    SELECT r.chave AS linha_chave, r.conta AS linha_subgrupo, r.descricao AS linha_descricao,
           @@sem_linha_detalhes,
           @@alocacao_registro(r)
    FROM $1 r
    @@alocacao_titulo(r)
),
linhas AS (
    @@linhas_dos_registros
),

-- Receivables with each invoice link (rules named $1): the records of a line keyed $2, sub-group
-- $3, caption $4.
@@receber_com_nota_registros =
SELECT $2 AS linha_chave, $3 AS linha_subgrupo,
       $4 AS linha_descricao, @@sem_linha_detalhes,
       @CONCAT('TR ', x.titulo_aberto, ' ', x.id_relacionamento) AS registro,
       x.titulo_aberto AS ordem,
       tr.numero_titulo AS titulo, nn.numero AS nota, cl.nome AS cliente, tr.data_emissao AS emissao,
       tr.data_vencimento AS vencimento, tr.valor AS valor_titulo, x.aberto AS valor
FROM $1 x
@@receber_da_regra(x)
@@nota_da_regra(x)
@@cliente_de(tr)
WHERE x.aberto <> 0
