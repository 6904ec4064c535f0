-- PostgreSQL: schemas and the one-row tables, before the tables.
CREATE SCHEMA kavlo;
CREATE SCHEMA kavlo_fin;
CREATE SCHEMA kavlo_fis;
CREATE SCHEMA kavlo_mat;
CREATE SCHEMA kavlo_ven;
CREATE SCHEMA kavlo_ger;
CREATE TABLE public.dual (dummy VARCHAR(1));
INSERT INTO public.dual (dummy) VALUES ('X');
-- The balance sheet is one large statement over many routine calls: its estimated cost sets
-- off the JIT compiler, which spends seconds compiling what runs in milliseconds.
DO $$
BEGIN
    EXECUTE format('ALTER DATABASE %I SET jit = off', current_database());
END
$$;
