-- Session-private data, as Oracle keeps it in global temporary tables and package state:
-- rows carry the backend they were written by and row-level security shows each session
-- only its own. The key includes the backend start so a reused process id never inherits rows.
-- The session functions fix their search path: objects of the caller named like those of
-- the catalogue must not decide whose rows a session sees.
CREATE FUNCTION kavlo.session_key_of(p_pid integer, p_start timestamptz) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT p_pid::text || '@' || extract(epoch FROM p_start)::text
$$;

CREATE FUNCTION kavlo.session_key() RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT kavlo.session_key_of(a.pid, a.backend_start)
    FROM pg_stat_activity a WHERE a.pid = pg_backend_pid()
$$;

CREATE TABLE kavlo.kavlo_session (
    name VARCHAR(100),
    c_value VARCHAR(4000),
    n_value NUMERIC,
    session_key TEXT NOT NULL DEFAULT kavlo.session_key()
);
CREATE INDEX kavlo_session_key ON kavlo.kavlo_session (session_key);

CREATE TABLE kavlo.clausula_in (
    chave INTEGER NOT NULL,
    numero NUMERIC,
    data TIMESTAMP(0),
    caracter VARCHAR(4000),
    session_key TEXT NOT NULL DEFAULT kavlo.session_key()
);
CREATE INDEX clausula_in_key ON kavlo.clausula_in (session_key, chave, numero);

CREATE TABLE kavlo_fis.inconsistencia_pendente (
    codigo_empresa INTEGER,
    data DATE,
    chave VARCHAR(60),
    especie VARCHAR(60),
    documento VARCHAR(60),
    descricao_erro VARCHAR(4000),
    session_key TEXT NOT NULL DEFAULT kavlo.session_key()
);

ALTER TABLE kavlo.kavlo_session ENABLE ROW LEVEL SECURITY;
ALTER TABLE kavlo.kavlo_session FORCE ROW LEVEL SECURITY;
CREATE POLICY own_session ON kavlo.kavlo_session
    USING (session_key = kavlo.session_key()) WITH CHECK (session_key = kavlo.session_key());
ALTER TABLE kavlo.clausula_in ENABLE ROW LEVEL SECURITY;
ALTER TABLE kavlo.clausula_in FORCE ROW LEVEL SECURITY;
CREATE POLICY own_session ON kavlo.clausula_in
    USING (session_key = kavlo.session_key()) WITH CHECK (session_key = kavlo.session_key());
ALTER TABLE kavlo_fis.inconsistencia_pendente ENABLE ROW LEVEL SECURITY;
ALTER TABLE kavlo_fis.inconsistencia_pendente FORCE ROW LEVEL SECURITY;
CREATE POLICY own_session ON kavlo_fis.inconsistencia_pendente
    USING (session_key = kavlo.session_key()) WITH CHECK (session_key = kavlo.session_key());

-- Rows of sessions that ended without clearing them (a failed handover, a killed host) are
-- removed when a session hands over its parameters, which is when it starts: only rows whose
-- backend no longer runs, never rows of a live session. It runs as the owner of the suite, which row
-- security lets through (the owner creates roles, so it is a superuser here).
CREATE FUNCTION kavlo.purge_ended_sessions() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    DELETE FROM kavlo.kavlo_session s WHERE NOT EXISTS (
        SELECT 1 FROM pg_stat_activity a
        WHERE kavlo.session_key_of(a.pid, a.backend_start) = s.session_key);
    DELETE FROM kavlo.clausula_in s WHERE NOT EXISTS (
        SELECT 1 FROM pg_stat_activity a
        WHERE kavlo.session_key_of(a.pid, a.backend_start) = s.session_key);
    DELETE FROM kavlo_fis.inconsistencia_pendente s WHERE NOT EXISTS (
        SELECT 1 FROM pg_stat_activity a
        WHERE kavlo.session_key_of(a.pid, a.backend_start) = s.session_key);
    RETURN NULL;
END
$$;
CREATE TRIGGER kavlo_session_purge BEFORE INSERT ON kavlo.kavlo_session
    FOR EACH STATEMENT EXECUTE FUNCTION kavlo.purge_ended_sessions();
