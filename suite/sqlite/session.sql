-- Session-private data for SQLite: rows carry the connection that wrote them, and the
-- names the suite uses are views that show and change only the connection's own rows.
CREATE TABLE dual (dummy VARCHAR(1));
INSERT INTO dual (dummy) VALUES ('X');

CREATE TABLE kavlo.kavlo_session_data (
    session_id INTEGER NOT NULL,
    name VARCHAR(100),
    c_value VARCHAR(4000),
    n_value NUMERIC
);
CREATE INDEX kavlo.kavlo_session_data_session ON kavlo_session_data (session_id);
CREATE VIEW kavlo.kavlo_session AS
    SELECT rowid AS row_id, name, c_value, n_value FROM kavlo_session_data
    WHERE session_id = kavlo__session_id();
CREATE TRIGGER kavlo.kavlo_session_insert INSTEAD OF INSERT ON kavlo_session
BEGIN
    INSERT INTO kavlo_session_data (session_id, name, c_value, n_value)
    VALUES (kavlo__session_id(), NEW.name, NEW.c_value, NEW.n_value);
END;
CREATE TRIGGER kavlo.kavlo_session_delete INSTEAD OF DELETE ON kavlo_session
BEGIN
    DELETE FROM kavlo_session_data WHERE rowid = OLD.row_id;
END;

CREATE TABLE kavlo.clausula_in_data (
    session_id INTEGER NOT NULL,
    chave INTEGER NOT NULL,
    numero NUMERIC,
    data DATE,
    caracter VARCHAR(4000)
);
CREATE INDEX kavlo.clausula_in_data_key ON clausula_in_data (session_id, chave, numero);
CREATE VIEW kavlo.clausula_in AS
    SELECT rowid AS row_id, chave, numero, data, caracter FROM clausula_in_data
    WHERE session_id = kavlo__session_id();
CREATE TRIGGER kavlo.clausula_in_insert INSTEAD OF INSERT ON clausula_in
BEGIN
    INSERT INTO clausula_in_data (session_id, chave, numero, data, caracter)
    VALUES (kavlo__session_id(), NEW.chave, NEW.numero, NEW.data, NEW.caracter);
END;
CREATE TRIGGER kavlo.clausula_in_delete INSTEAD OF DELETE ON clausula_in
BEGIN
    DELETE FROM clausula_in_data WHERE rowid = OLD.row_id;
END;

CREATE TABLE kavlo_fis.inconsistencia_pendente_data (
    session_id INTEGER NOT NULL,
    codigo_empresa INTEGER,
    data DATE,
    chave VARCHAR(60),
    especie VARCHAR(60),
    documento VARCHAR(60),
    descricao_erro VARCHAR(4000)
);
CREATE VIEW kavlo_fis.inconsistencia_pendente AS
    SELECT rowid AS row_id, codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM inconsistencia_pendente_data WHERE session_id = kavlo__session_id();
CREATE TRIGGER kavlo_fis.inconsistencia_pendente_insert INSTEAD OF INSERT ON inconsistencia_pendente
BEGIN
    INSERT INTO inconsistencia_pendente_data
        (session_id, codigo_empresa, data, chave, especie, documento, descricao_erro)
    VALUES (kavlo__session_id(), NEW.codigo_empresa, NEW.data, NEW.chave, NEW.especie,
            NEW.documento, NEW.descricao_erro);
END;
CREATE TRIGGER kavlo_fis.inconsistencia_pendente_delete INSTEAD OF DELETE ON inconsistencia_pendente
BEGIN
    DELETE FROM inconsistencia_pendente_data WHERE rowid = OLD.row_id;
END;

-- What the recording routine moved out of the pending table: as private as that was.
CREATE TABLE kavlo_fis.inconsistencia_contabilizacao_data (
    id INTEGER PRIMARY KEY,
    session_id INTEGER NOT NULL,
    codigo_empresa INTEGER,
    data DATE,
    chave VARCHAR(60),
    especie VARCHAR(60),
    documento VARCHAR(60),
    descricao_erro VARCHAR(4000)
);
CREATE VIEW kavlo_fis.inconsistencia_contabilizacao AS
    SELECT id, codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM inconsistencia_contabilizacao_data WHERE session_id = kavlo__session_id();
CREATE TRIGGER kavlo_fis.inconsistencia_contabilizacao_insert
INSTEAD OF INSERT ON inconsistencia_contabilizacao
BEGIN
    INSERT INTO inconsistencia_contabilizacao_data
        (session_id, codigo_empresa, data, chave, especie, documento, descricao_erro)
    VALUES (kavlo__session_id(), NEW.codigo_empresa, NEW.data, NEW.chave, NEW.especie,
            NEW.documento, NEW.descricao_erro);
END;
CREATE TRIGGER kavlo_fis.inconsistencia_contabilizacao_delete
INSTEAD OF DELETE ON inconsistencia_contabilizacao
BEGIN
    DELETE FROM inconsistencia_contabilizacao_data WHERE id = OLD.id;
END;

-- Rows of sessions that ended without clearing them (a failed handover, a killed host) are
-- removed when a session writes its first row of the kind: never rows of a live session.
-- Each table cleans itself, since a trigger reaches only its own schema.
CREATE TRIGGER kavlo.kavlo_session_purge BEFORE INSERT ON kavlo_session_data
WHEN NOT EXISTS (SELECT 1 FROM kavlo_session_data WHERE session_id = NEW.session_id)
BEGIN
    DELETE FROM kavlo_session_data WHERE NOT kavlo__session_alive(session_id);
END;
CREATE TRIGGER kavlo.clausula_in_purge BEFORE INSERT ON clausula_in_data
WHEN NOT EXISTS (SELECT 1 FROM clausula_in_data WHERE session_id = NEW.session_id)
BEGIN
    DELETE FROM clausula_in_data WHERE NOT kavlo__session_alive(session_id);
END;
CREATE TRIGGER kavlo_fis.inconsistencia_pendente_purge BEFORE INSERT ON inconsistencia_pendente_data
WHEN NOT EXISTS (SELECT 1 FROM inconsistencia_pendente_data WHERE session_id = NEW.session_id)
BEGIN
    DELETE FROM inconsistencia_pendente_data WHERE NOT kavlo__session_alive(session_id);
END;
CREATE TRIGGER kavlo_fis.inconsistencia_contabilizacao_purge
BEFORE INSERT ON inconsistencia_contabilizacao_data
WHEN NOT EXISTS (SELECT 1 FROM inconsistencia_contabilizacao_data WHERE session_id = NEW.session_id)
BEGIN
    DELETE FROM inconsistencia_contabilizacao_data WHERE NOT kavlo__session_alive(session_id);
END;
