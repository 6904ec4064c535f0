-- Records of 102 CLIENTES: each receivable and invoice link of the group's rules whose open
-- amount is not 0.
registros AS (
    @@receber_com_nota_registros(regra_102, CAST(x.id_especie_cobranca AS VARCHAR(20)), x.id_especie_cobranca, x.descricao)
),
linhas AS (
    @@linhas_dos_registros
),
