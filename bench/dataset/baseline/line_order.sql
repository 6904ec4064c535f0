-- How the lines of a group are numbered, in the balance sheet and in its records lists alike:
-- ties on sub-group and details are broken by caption, amount and key, so that every database
-- numbers them the same way. The lines are l.
l.codigo_subgrupo NULLS LAST, l.detalhes_1 NULLS LAST, l.descricao_subgrupo NULLS LAST,
l.saldo NULLS LAST, l.chave_linha
