-- Tables of the KAVLO suite that the balance sheet module reads, written once for PostgreSQL
-- and SQLite. @ID is a generated key, @BLOB binary content. In SQLite, references to another
-- schema are dropped (attached databases cannot refer to each other).

-- kavlo -----------------------------------------------------------------------------------
CREATE TABLE kavlo.dual (dummy VARCHAR(1));
CREATE TABLE kavlo.config_kavlo (
    id INTEGER PRIMARY KEY,
    moeda_nacional INTEGER
);
CREATE TABLE kavlo.usuario_empresa (
    usuario VARCHAR(64) NOT NULL,
    codigo_empresa INTEGER NOT NULL,
    PRIMARY KEY (usuario, codigo_empresa)
);
CREATE TABLE kavlo.mensagem_erro (
    padrao VARCHAR(200) PRIMARY KEY,
    mensagem VARCHAR(400) NOT NULL
);

-- kavlo_ger / kavlo_fis -------------------------------------------------------------------
CREATE TABLE kavlo_ger.grupo_empenho (
    codigo_grupo_empenho INTEGER PRIMARY KEY,
    descricao VARCHAR(120),
    tipo VARCHAR(1)
);
CREATE TABLE kavlo_fis.empresa (
    codigo_empresa INTEGER PRIMARY KEY,
    razao_social VARCHAR(120),
    logotipo @BLOB
);
CREATE TABLE kavlo_fis.conta_contabil (
    codigo_conta_contabil INTEGER PRIMARY KEY,
    conta INTEGER NOT NULL,
    descricao VARCHAR(120),
    codigo_grupo_empenho INTEGER REFERENCES kavlo_ger.grupo_empenho (codigo_grupo_empenho)
);
CREATE UNIQUE INDEX conta_contabil_conta ON kavlo_fis.conta_contabil (conta);
CREATE TABLE kavlo_ger.empenho (
    codigo_empenho INTEGER PRIMARY KEY,
    descricao VARCHAR(120),
    codigo_grupo_empenho INTEGER REFERENCES kavlo_ger.grupo_empenho (codigo_grupo_empenho),
    codigo_conta_contabil INTEGER REFERENCES kavlo_fis.conta_contabil (codigo_conta_contabil)
);

-- kavlo_mat (first the tables that kavlo_fin refers to) ---------------------------------
CREATE TABLE kavlo_mat.fornecedor (
    codigo_fornecedor INTEGER PRIMARY KEY,
    nome VARCHAR(120)
);
CREATE TABLE kavlo_mat.nota_saida (
    sequencial_nota_saida INTEGER PRIMARY KEY,
    numero VARCHAR(20),
    codigo_empresa INTEGER,
    data_emissao DATE,
    situacao VARCHAR(1)
);
CREATE TABLE kavlo_mat.nota_devolucao (
    sequencial_nota_saida INTEGER PRIMARY KEY REFERENCES kavlo_mat.nota_saida (sequencial_nota_saida)
);
CREATE TABLE kavlo_mat.nota_entrada (
    sequencial_nota_entrada INTEGER PRIMARY KEY,
    numero VARCHAR(20),
    codigo_empresa INTEGER,
    data_emissao DATE,
    data_entrada DATE,
    valor_total NUMERIC(15,2)
);
CREATE TABLE kavlo_mat.familia (
    codigo_familia INTEGER PRIMARY KEY,
    descricao VARCHAR(80)
);
CREATE TABLE kavlo_mat.grupo (
    codigo_grupo INTEGER PRIMARY KEY,
    codigo_familia INTEGER,
    descricao VARCHAR(80)
);
CREATE TABLE kavlo_mat.material (
    codigo_material INTEGER PRIMARY KEY,
    descricao VARCHAR(120),
    codigo_familia INTEGER,
    codigo_grupo INTEGER,
    aplicacao_direta INTEGER
);
CREATE TABLE kavlo_mat.almoxarifado (
    codigo_almoxarifado INTEGER PRIMARY KEY,
    nome VARCHAR(80),
    codigo_empresa INTEGER,
    ativo INTEGER DEFAULT 1
);
CREATE TABLE kavlo_mat.estoque (
    codigo_material INTEGER NOT NULL,
    codigo_almoxarifado INTEGER NOT NULL,
    PRIMARY KEY (codigo_almoxarifado, codigo_material)
);
CREATE TABLE kavlo_mat.movimento_estoque (
    id @ID,
    codigo_material INTEGER NOT NULL,
    codigo_almoxarifado INTEGER NOT NULL,
    data DATE NOT NULL,
    quantidade NUMERIC(15,4) NOT NULL
);
CREATE INDEX movimento_estoque_saldo ON kavlo_mat.movimento_estoque (codigo_material, codigo_almoxarifado, data);
CREATE TABLE kavlo_mat.custo_medio_material (
    codigo_material INTEGER NOT NULL,
    codigo_empresa INTEGER NOT NULL,
    data DATE NOT NULL,
    custo NUMERIC(18,6),
    PRIMARY KEY (codigo_material, codigo_empresa, data)
);

-- kavlo_ven -------------------------------------------------------------------------------
CREATE TABLE kavlo_ven.produto (
    codigo_produto INTEGER PRIMARY KEY,
    codigo_material INTEGER,
    descricao VARCHAR(120)
);
CREATE INDEX produto_material ON kavlo_ven.produto (codigo_material);

-- kavlo_fin -------------------------------------------------------------------------------
CREATE TABLE kavlo_fin.banco (
    codigo_banco INTEGER PRIMARY KEY,
    nome VARCHAR(80)
);
CREATE TABLE kavlo_fin.agencia (
    sequencial_agencia INTEGER PRIMARY KEY,
    codigo_banco INTEGER REFERENCES kavlo_fin.banco (codigo_banco),
    numero VARCHAR(20),
    nome VARCHAR(80)
);
CREATE TABLE kavlo_fin.conta_corrente (
    sequencial_conta_corrente INTEGER PRIMARY KEY,
    codigo_empresa INTEGER,
    sequencial_agencia INTEGER REFERENCES kavlo_fin.agencia (sequencial_agencia),
    nome VARCHAR(80),
    numero_conta VARCHAR(20),
    digito VARCHAR(2),
    ativa VARCHAR(1) DEFAULT 'S',
    incide_fluxo INTEGER DEFAULT 1,
    saldo_inicial NUMERIC(15,2) DEFAULT 0
);
CREATE TABLE kavlo_fin.saldo_conta (
    sequencial_conta_corrente INTEGER NOT NULL,
    data DATE NOT NULL,
    valor_debito NUMERIC(15,2),
    valor_credito NUMERIC(15,2),
    PRIMARY KEY (sequencial_conta_corrente, data)
);
CREATE INDEX saldo_conta_data ON kavlo_fin.saldo_conta (data);
CREATE TABLE kavlo_fin.movimento_bancario (
    sequencial_movimento_bancario INTEGER PRIMARY KEY,
    sequencial_conta_corrente INTEGER REFERENCES kavlo_fin.conta_corrente (sequencial_conta_corrente),
    data DATE,
    valor NUMERIC(15,2),
    historico VARCHAR(120)
);
CREATE TABLE kavlo_fin.especie_cobranca (
    id_especie_cobranca INTEGER PRIMARY KEY,
    descricao VARCHAR(80)
);
CREATE TABLE kavlo_fin.especie_titulo (
    sequencial_especie_titulo INTEGER PRIMARY KEY,
    descricao VARCHAR(80)
);
CREATE TABLE kavlo_fin.cliente (
    codigo_cliente INTEGER PRIMARY KEY,
    nome VARCHAR(120)
);
CREATE TABLE kavlo_fin.tipo_baixa (
    codigo_tipo_baixa INTEGER PRIMARY KEY,
    descricao VARCHAR(80)
);
CREATE TABLE kavlo_fin.tipo_contrato (
    id_tipo_contrato INTEGER PRIMARY KEY,
    descricao VARCHAR(80),
    tipo VARCHAR(2)
);
CREATE TABLE kavlo_fin.contrato (
    id_contrato INTEGER PRIMARY KEY,
    numero VARCHAR(30),
    id_tipo_contrato INTEGER REFERENCES kavlo_fin.tipo_contrato (id_tipo_contrato)
);
CREATE TABLE kavlo_fin.cotacao_indice (
    codigo_indice INTEGER NOT NULL,
    data DATE NOT NULL,
    valor NUMERIC(18,6),
    PRIMARY KEY (codigo_indice, data)
);
CREATE TABLE kavlo_fin.titulo_receber (
    sequencial_titulo_receber INTEGER PRIMARY KEY,
    numero_titulo VARCHAR(30),
    origem VARCHAR(1),
    codigo_empresa INTEGER,
    codigo_empresa_local INTEGER,
    codigo_cliente INTEGER REFERENCES kavlo_fin.cliente (codigo_cliente),
    id_especie_cobranca INTEGER REFERENCES kavlo_fin.especie_cobranca (id_especie_cobranca),
    sequencial_especie_titulo INTEGER REFERENCES kavlo_fin.especie_titulo (sequencial_especie_titulo),
    id_contrato INTEGER REFERENCES kavlo_fin.contrato (id_contrato),
    codigo_empenho INTEGER,
    data_emissao DATE,
    data_vencimento DATE,
    data_baixa DATE,
    valor NUMERIC(15,2),
    codigo_indice INTEGER,
    valor_fechamento_cambio NUMERIC(18,6)
);
-- The balance sheet's filters (company, settlement, local company) ride in the index after the
-- range it searches, so a title that fails them is never read from the table; then the columns
-- its groups join by and sum, so a title it keeps is not read from the table either, and the
-- printed ones (the records lists read those by key; books without them here were no faster).
CREATE INDEX titulo_receber_origem ON kavlo_fin.titulo_receber
    (origem, data_emissao, codigo_empresa, data_baixa, codigo_empresa_local, id_especie_cobranca,
     sequencial_especie_titulo, codigo_empenho, id_contrato, numero_titulo, codigo_cliente,
     data_vencimento, valor);
CREATE INDEX titulo_receber_especie ON kavlo_fin.titulo_receber
    (origem, id_especie_cobranca, data_emissao, codigo_empresa, data_baixa, codigo_empresa_local,
     numero_titulo, codigo_cliente, data_vencimento, valor);
CREATE TABLE kavlo_fin.relacionamento_titulo_receber (
    id @ID,
    sequencial_titulo_receber INTEGER NOT NULL REFERENCES kavlo_fin.titulo_receber (sequencial_titulo_receber),
    sequencial_nota_saida INTEGER REFERENCES kavlo_mat.nota_saida (sequencial_nota_saida)
);
CREATE INDEX relacionamento_titulo_receber_titulo ON kavlo_fin.relacionamento_titulo_receber
    (sequencial_titulo_receber, sequencial_nota_saida);
CREATE TABLE kavlo_fin.recebimento_titulo (
    id_recebimento_titulo INTEGER PRIMARY KEY,
    sequencial_titulo_receber INTEGER REFERENCES kavlo_fin.titulo_receber (sequencial_titulo_receber),
    sequencial_movimento_bancario INTEGER REFERENCES kavlo_fin.movimento_bancario (sequencial_movimento_bancario),
    codigo_tipo_baixa INTEGER REFERENCES kavlo_fin.tipo_baixa (codigo_tipo_baixa),
    data DATE,
    valor NUMERIC(15,2),
    valor_liquido NUMERIC(15,2)
);
CREATE INDEX recebimento_titulo_titulo ON kavlo_fin.recebimento_titulo (sequencial_titulo_receber, data, valor);
CREATE INDEX recebimento_titulo_movimento ON kavlo_fin.recebimento_titulo (sequencial_movimento_bancario);
CREATE INDEX recebimento_titulo_data ON kavlo_fin.recebimento_titulo (data);
CREATE TABLE kavlo_fin.credito_indefinido (
    id_credito_indefinido INTEGER PRIMARY KEY,
    sequencial_movimento_bancario INTEGER REFERENCES kavlo_fin.movimento_bancario (sequencial_movimento_bancario),
    codigo_cliente INTEGER REFERENCES kavlo_fin.cliente (codigo_cliente),
    tipo VARCHAR(1),
    valor NUMERIC(15,2),
    data_identificacao DATE,
    usuario_estorno VARCHAR(30),
    data_devolucao DATE
);
CREATE TABLE kavlo_fin.credito_identificado (
    id_credito_identificado @ID,
    id_credito_indefinido INTEGER REFERENCES kavlo_fin.credito_indefinido (id_credito_indefinido),
    id_recebimento_titulo INTEGER REFERENCES kavlo_fin.recebimento_titulo (id_recebimento_titulo)
);
CREATE INDEX credito_identificado_credito ON kavlo_fin.credito_identificado (id_credito_indefinido);
CREATE INDEX credito_identificado_recebimento ON kavlo_fin.credito_identificado (id_recebimento_titulo);
CREATE TABLE kavlo_fin.movimento_cheque_pre (
    id_movimento_cheque_pre @ID,
    sequencial_movimento_bancario INTEGER REFERENCES kavlo_fin.movimento_bancario (sequencial_movimento_bancario),
    data DATE,
    valor_liquido NUMERIC(15,2)
);
CREATE INDEX movimento_cheque_pre_movimento ON kavlo_fin.movimento_cheque_pre (sequencial_movimento_bancario);
CREATE TABLE kavlo_fin.credito_identificado_devolucao (
    id @ID,
    id_credito_indefinido INTEGER REFERENCES kavlo_fin.credito_indefinido (id_credito_indefinido),
    sequencial_movimento_bancario INTEGER REFERENCES kavlo_fin.movimento_bancario (sequencial_movimento_bancario)
);
CREATE INDEX credito_identificado_devolucao_credito ON kavlo_fin.credito_identificado_devolucao (id_credito_indefinido);
CREATE TABLE kavlo_fin.instrucao_cobranca (
    codigo_instrucao_cobranca INTEGER PRIMARY KEY,
    descricao VARCHAR(80),
    tipo_modificacao VARCHAR(1)
);
CREATE TABLE kavlo_fin.pagamento_fatura (
    id_pagamento_fatura INTEGER PRIMARY KEY,
    data DATE,
    valor_bruto NUMERIC(15,2)
);
CREATE TABLE kavlo_fin.transacao_receber_pagar (
    id @ID,
    id_transacao_pagamento INTEGER,
    sequencial_nota_entrada INTEGER REFERENCES kavlo_mat.nota_entrada (sequencial_nota_entrada)
);
CREATE TABLE kavlo_fin.transacao_pagar_efetuada (
    id @ID,
    id_transacao_pagamento INTEGER,
    id_pagamento_fatura INTEGER REFERENCES kavlo_fin.pagamento_fatura (id_pagamento_fatura)
);
CREATE INDEX transacao_pagar_efetuada_transacao ON kavlo_fin.transacao_pagar_efetuada (id_transacao_pagamento);
CREATE TABLE kavlo_fin.titulo_pagar (
    sequencial_titulo_pagar INTEGER PRIMARY KEY,
    numero_titulo VARCHAR(30),
    origem VARCHAR(1),
    codigo_empresa INTEGER,
    codigo_empresa_local INTEGER,
    codigo_fornecedor INTEGER REFERENCES kavlo_mat.fornecedor (codigo_fornecedor),
    id_contrato INTEGER REFERENCES kavlo_fin.contrato (id_contrato),
    sequencial_nota_entrada INTEGER REFERENCES kavlo_mat.nota_entrada (sequencial_nota_entrada),
    data_emissao DATE,
    data_vencimento DATE,
    data_baixa DATE,
    valor NUMERIC(15,2),
    situacao_aprovacao VARCHAR(1),
    codigo_indice INTEGER,
    valor_fechamento_cambio NUMERIC(18,6)
);
CREATE INDEX titulo_pagar_origem ON kavlo_fin.titulo_pagar
    (origem, data_emissao, codigo_empresa, data_baixa, codigo_empresa_local, numero_titulo,
     codigo_fornecedor, data_vencimento, valor);
CREATE INDEX titulo_pagar_baixa ON kavlo_fin.titulo_pagar (origem, data_baixa);
CREATE TABLE kavlo_fin.pagamento_titulo (
    id_pagamento_titulo @ID,
    sequencial_titulo_pagar INTEGER REFERENCES kavlo_fin.titulo_pagar (sequencial_titulo_pagar),
    data DATE,
    valor NUMERIC(15,2),
    valor_bruto NUMERIC(15,2)
);
CREATE INDEX pagamento_titulo_titulo ON kavlo_fin.pagamento_titulo (sequencial_titulo_pagar, data, valor);
CREATE TABLE kavlo_fin.custo_titulo_pagar (
    id @ID,
    sequencial_titulo_pagar INTEGER REFERENCES kavlo_fin.titulo_pagar (sequencial_titulo_pagar),
    codigo_empenho INTEGER,
    valor NUMERIC(15,2)
);
-- Covering: a payable's allocations are read from the index alone.
CREATE INDEX custo_titulo_pagar_titulo ON kavlo_fin.custo_titulo_pagar
    (sequencial_titulo_pagar, codigo_empenho, valor);
CREATE TABLE kavlo_fin.adiantamento_fornecedor (
    id_adiantamento_fornecedor INTEGER PRIMARY KEY,
    sequencial_titulo_pagar INTEGER REFERENCES kavlo_fin.titulo_pagar (sequencial_titulo_pagar),
    valor_adiantamento NUMERIC(15,2)
);
CREATE INDEX adiantamento_fornecedor_titulo ON kavlo_fin.adiantamento_fornecedor (sequencial_titulo_pagar);
CREATE TABLE kavlo_fin.adiantamento_resarcimento (
    id @ID,
    id_adiantamento_fornecedor INTEGER REFERENCES kavlo_fin.adiantamento_fornecedor (id_adiantamento_fornecedor),
    sequencial_titulo_receber INTEGER REFERENCES kavlo_fin.titulo_receber (sequencial_titulo_receber)
);
CREATE INDEX adiantamento_resarcimento_adiantamento ON kavlo_fin.adiantamento_resarcimento (id_adiantamento_fornecedor);
CREATE TABLE kavlo_fin.transacao_titulo_pagar (
    id_transacao_titulo_pagar INTEGER PRIMARY KEY,
    data DATE
);
CREATE TABLE kavlo_fin.pagamento_tit_com_adiantamento (
    id @ID,
    sequencial_titulo_adiantamento INTEGER REFERENCES kavlo_fin.titulo_pagar (sequencial_titulo_pagar),
    sequencial_titulo_pagar INTEGER REFERENCES kavlo_fin.titulo_pagar (sequencial_titulo_pagar),
    id_transacao_titulo_pagar INTEGER REFERENCES kavlo_fin.transacao_titulo_pagar (id_transacao_titulo_pagar),
    valor_pago NUMERIC(15,2)
);
CREATE INDEX pagamento_tit_com_adiantamento_adiantamento ON kavlo_fin.pagamento_tit_com_adiantamento (sequencial_titulo_adiantamento);
CREATE TABLE kavlo_fin.historico_ocorrencia (
    id @ID,
    sequencial_titulo_pagar INTEGER REFERENCES kavlo_fin.titulo_pagar (sequencial_titulo_pagar),
    id_ocorrencia_pagar INTEGER,
    data DATE,
    complemento VARCHAR(100)
);
CREATE INDEX historico_ocorrencia_titulo ON kavlo_fin.historico_ocorrencia (sequencial_titulo_pagar);
CREATE TABLE kavlo_fin.parametros (
    codigo_empresa INTEGER PRIMARY KEY,
    ocorrencia_adiantamento INTEGER
);
CREATE TABLE kavlo_fin.compensacao_adiantamento (
    id @ID,
    sequencial_titulo_pagar INTEGER REFERENCES kavlo_fin.titulo_pagar (sequencial_titulo_pagar),
    data DATE,
    valor NUMERIC(15,2)
);
CREATE INDEX compensacao_adiantamento_titulo ON kavlo_fin.compensacao_adiantamento (sequencial_titulo_pagar, data);

-- kavlo_mat / kavlo_ven tables that refer to kavlo_fin ----------------------------------
CREATE TABLE kavlo_mat.vencimentos_nota (
    id @ID,
    sequencial_nota_entrada INTEGER REFERENCES kavlo_mat.nota_entrada (sequencial_nota_entrada),
    sequencial_titulo_pagar INTEGER REFERENCES kavlo_fin.titulo_pagar (sequencial_titulo_pagar),
    valor_pago NUMERIC(15,2)
);
CREATE INDEX vencimentos_nota_titulo ON kavlo_mat.vencimentos_nota (sequencial_titulo_pagar);
CREATE INDEX vencimentos_nota_nota ON kavlo_mat.vencimentos_nota (sequencial_nota_entrada);
CREATE TABLE kavlo_ven.boletim_ocorrencia_dev (
    id_boletim_ocorrencia_dev INTEGER PRIMARY KEY,
    codigo_cliente INTEGER REFERENCES kavlo_fin.cliente (codigo_cliente),
    sequencial_nota_entrada INTEGER REFERENCES kavlo_mat.nota_entrada (sequencial_nota_entrada)
);
CREATE INDEX boletim_ocorrencia_dev_nota ON kavlo_ven.boletim_ocorrencia_dev (sequencial_nota_entrada);
CREATE TABLE kavlo_fin.instrucao_titulo (
    id_instrucao_titulo @ID,
    sequencial_titulo_receber INTEGER REFERENCES kavlo_fin.titulo_receber (sequencial_titulo_receber),
    codigo_instrucao_cobranca INTEGER REFERENCES kavlo_fin.instrucao_cobranca (codigo_instrucao_cobranca),
    id_boletim_ocorrencia_dev INTEGER REFERENCES kavlo_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev),
    data DATE,
    complemento VARCHAR(100)
);
CREATE INDEX instrucao_titulo_boletim ON kavlo_fin.instrucao_titulo (id_boletim_ocorrencia_dev);
CREATE TABLE kavlo_ven.adiantamento_viagem (
    id @ID,
    id_adiantamento_fornecedor INTEGER REFERENCES kavlo_fin.adiantamento_fornecedor (id_adiantamento_fornecedor)
);
CREATE INDEX adiantamento_viagem_adiantamento ON kavlo_ven.adiantamento_viagem (id_adiantamento_fornecedor);
