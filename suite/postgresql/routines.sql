-- The suite's stored routines. Oracle's PACKAGE.ROUTINE becomes PACKAGE__ROUTINE in the schema.
-- Dates are taken as timestamps: a date argument converts to them implicitly. Keys arrive as
-- numeric (Oracle's NUMBER) and are cast back before comparing: an integer column compared
-- with a numeric value cannot use its index, and every call would scan the table.

CREATE FUNCTION kavlo.set_nls_parameters() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('datestyle', 'ISO, DMY', false);
END
$$;

CREATE FUNCTION kavlo.pkg_kavlo__set_empresa(p_empresa numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('kavlo.empresa', COALESCE(p_empresa::text, ''), false);
END
$$;

CREATE FUNCTION kavlo.pkg_kavlo__get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CAST(NULLIF(current_setting('kavlo.empresa', true), '') AS numeric)
$$;

CREATE FUNCTION kavlo.permissao_empresa(p_empresa numeric) RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN EXISTS (SELECT 1 FROM kavlo.usuario_empresa u
                             WHERE upper(u.usuario) = upper(session_user)
                               AND u.codigo_empresa = CAST(p_empresa AS integer)) THEN 1 ELSE 0 END
$$;

CREATE FUNCTION kavlo.pkg_erro__mensagem_erro(p_mensagem text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_mensagem text;
BEGIN
    SELECT m.mensagem INTO v_mensagem FROM kavlo.mensagem_erro m
    WHERE strpos(lower(p_mensagem), lower(m.padrao)) > 0
    ORDER BY length(m.padrao) DESC, m.padrao LIMIT 1;
    IF v_mensagem IS NULL THEN
        -- Unknown errors keep their own text, so support can still recognise them.
        v_mensagem := 'Erro no banco de dados: ' || btrim(split_part(COALESCE(p_mensagem, ''), E'\n', 1));
    END IF;
    RETURN v_mensagem;
END
$$;

CREATE FUNCTION kavlo_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO kavlo_fis.inconsistencia_contabilizacao
        (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM kavlo_fis.inconsistencia_pendente;
    DELETE FROM kavlo_fis.inconsistencia_pendente;
END
$$;

CREATE FUNCTION kavlo_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM kavlo_fis.inconsistencia_pendente;
END
$$;

CREATE FUNCTION kavlo_fin.saldo_anterior(p_conta numeric, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT c.saldo_inicial + COALESCE((SELECT SUM(COALESCE(s.valor_credito, 0) - COALESCE(s.valor_debito, 0))
                                       FROM kavlo_fin.saldo_conta s
                                       WHERE s.sequencial_conta_corrente = c.sequencial_conta_corrente
                                         AND s.data < CAST(p_data AS date)), 0)
    FROM kavlo_fin.conta_corrente c WHERE c.sequencial_conta_corrente = CAST(p_conta AS integer)
$$;

CREATE FUNCTION kavlo_fin.pkg_titulo_receber__valor_aberto(p_titulo numeric, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN t.data_baixa IS NOT NULL AND t.data_baixa <= CAST(p_data AS date) THEN 0
                ELSE t.valor - COALESCE((SELECT SUM(r.valor) FROM kavlo_fin.recebimento_titulo r
                                         WHERE r.sequencial_titulo_receber = t.sequencial_titulo_receber
                                           AND r.data <= CAST(p_data AS date)), 0) END
    FROM kavlo_fin.titulo_receber t WHERE t.sequencial_titulo_receber = CAST(p_titulo AS integer)
$$;

CREATE FUNCTION kavlo_fin.pkg_titulo_pagar__valor_aberto(p_titulo numeric, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN t.data_baixa IS NOT NULL AND t.data_baixa <= CAST(p_data AS date) THEN 0
                ELSE t.valor - COALESCE((SELECT SUM(p.valor) FROM kavlo_fin.pagamento_titulo p
                                         WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                                           AND p.data <= CAST(p_data AS date)), 0) END
    FROM kavlo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = CAST(p_titulo AS integer)
$$;

CREATE FUNCTION kavlo_fin.pkg_titulo_pagar__valorcompensacaoadiantamento(p_titulo numeric, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT SUM(c.valor) FROM kavlo_fin.compensacao_adiantamento c
    WHERE c.sequencial_titulo_pagar = CAST(p_titulo AS integer) AND c.data <= CAST(p_data AS date)
$$;

CREATE FUNCTION kavlo_fin.pkg_adiantamento_fornecedor__valor_ressarcimento(p_adiantamento numeric, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
    -- 0 for a record never reimbursed; NULL only when there is no such record.
    SELECT COALESCE((SELECT SUM(r.valor) FROM kavlo_fin.adiantamento_resarcimento a
                     JOIN kavlo_fin.recebimento_titulo r ON r.sequencial_titulo_receber = a.sequencial_titulo_receber
                     WHERE a.id_adiantamento_fornecedor = af.id_adiantamento_fornecedor
                       AND r.data <= CAST(p_data AS date)), 0)
    FROM kavlo_fin.adiantamento_fornecedor af WHERE af.id_adiantamento_fornecedor = CAST(p_adiantamento AS integer)
$$;

CREATE FUNCTION kavlo_fin.valor_indice(p_indice numeric, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT i.valor FROM kavlo_fin.cotacao_indice i
    WHERE i.codigo_indice = CAST(p_indice AS integer) AND i.data <= CAST(p_data AS date)
    ORDER BY i.data DESC LIMIT 1
$$;

CREATE FUNCTION kavlo_mat.estoque_atual_almoxarifado(p_material numeric, p_almoxarifado numeric, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT SUM(m.quantidade) FROM kavlo_mat.movimento_estoque m
    WHERE m.codigo_material = CAST(p_material AS integer) AND m.codigo_almoxarifado = CAST(p_almoxarifado AS integer)
      AND m.data <= CAST(p_data AS date)
$$;

CREATE FUNCTION kavlo_mat.custo_medio(p_material numeric, p_data timestamp, p_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT c.custo FROM kavlo_mat.custo_medio_material c
    WHERE c.codigo_material = CAST(p_material AS integer) AND c.codigo_empresa = CAST(p_empresa AS integer)
      AND c.data <= CAST(p_data AS date)
    ORDER BY c.data DESC LIMIT 1
$$;

-- Conversions the module's statements rely on, as strict as Oracle's.
CREATE FUNCTION kavlo.to_date_ddmmyyyy(p_texto text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    m text[];
BEGIN
    IF p_texto IS NULL OR btrim(p_texto) = '' THEN
        RETURN NULL;
    END IF;
    m := regexp_match(p_texto, '^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$');
    IF m IS NULL THEN
        RAISE EXCEPTION 'invalid value for date (DD/MM/YYYY): "%"', p_texto USING ERRCODE = '22007';
    END IF;
    RETURN make_timestamp(m[3]::int, m[2]::int, m[1]::int,
                          COALESCE(m[4]::int, 0), COALESCE(m[5]::int, 0), COALESCE(m[6]::int, 0));
END
$$;

CREATE FUNCTION kavlo.to_number_nls(p_texto text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF p_texto IS NULL OR btrim(p_texto) = '' THEN
        RETURN NULL;
    END IF;
    IF p_texto !~ '^\s*[-+]?\d*[.,]?\d*\s*$' OR p_texto !~ '\d' THEN
        RAISE EXCEPTION 'invalid input syntax for type numeric: "%"', p_texto USING ERRCODE = '22P02';
    END IF;
    RETURN CAST(replace(btrim(p_texto), ',', '.') AS numeric);
END
$$;
