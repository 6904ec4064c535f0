-- The records behind one balance sheet line, found by the key the balance sheet delivers with
-- it (chave_linha). The group's file filters on that key before any amount is computed, and
-- no other line is numbered, so only this line's records cost anything.
WITH
@CTES
da_linha AS (
    SELECT r.* FROM registros r WHERE r.linha_chave = :chave_linha
)
SELECT d.*
FROM da_linha d
ORDER BY d.ordem, d.registro
