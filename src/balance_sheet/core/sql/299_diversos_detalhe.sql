-- Records of 299 DIVERSOS: each allocation, with the payable's open amount and the
-- allocated part of it, under the item's ledger account (items without one form one line).
@@pagar_alocado_registros(regra_299)
