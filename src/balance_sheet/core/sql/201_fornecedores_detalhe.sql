-- Records of 201 FORNECEDORES: each allocation of the group's rules, with the payable's open
-- amount and the allocated part of it, under the payable's origin code.
registros AS (
    SELECT x.origem AS linha_chave, x.conta AS linha_subgrupo, x.descricao AS linha_descricao,
           @@sem_linha_detalhes,
           @@alocacao_registro(x)
    FROM regra_201 x
    @@alocacao_titulo(x)
),
linhas AS (
    @@linhas_dos_registros
),
