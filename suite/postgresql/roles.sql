-- The role that grants the suite's objects. Roles belong to the cluster, so it may exist already.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kavlo_user') THEN
        CREATE ROLE kavlo_user NOLOGIN;
    END IF;
END
$$;
GRANT USAGE ON SCHEMA kavlo, kavlo_fin, kavlo_fis, kavlo_mat, kavlo_ven, kavlo_ger TO kavlo_user;
GRANT SELECT ON ALL TABLES IN SCHEMA kavlo, kavlo_fin, kavlo_fis, kavlo_mat, kavlo_ven, kavlo_ger TO kavlo_user;
GRANT SELECT ON public.dual TO kavlo_user;
GRANT INSERT, DELETE ON kavlo.kavlo_session, kavlo.clausula_in, kavlo_fis.inconsistencia_pendente,
    kavlo_fis.inconsistencia_contabilizacao TO kavlo_user;
GRANT USAGE ON ALL SEQUENCES IN SCHEMA kavlo_fis TO kavlo_user;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA kavlo, kavlo_fin, kavlo_fis, kavlo_mat TO kavlo_user;
