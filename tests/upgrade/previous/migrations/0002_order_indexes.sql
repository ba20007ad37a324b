-- Indexes in the order in which the program shows these tables, the row identity last.
-- A unique key over columns that may be empty cannot give that order (two empty keys may repeat),
-- so without these the server sorts the whole table to show its first page.
ALTER TABLE registro ADD INDEX IF NOT EXISTS ix_registro_ordem (numero, Empresa);
ALTER TABLE folha ADD INDEX IF NOT EXISTS ix_folha_ordem (Matricula, Empresa, Mes);
ALTER TABLE despesasmes ADD INDEX IF NOT EXISTS ix_despesasmes_ordem (Matricula, Empresa, mes, rubrica);
ALTER TABLE dpbancos ADD INDEX IF NOT EXISTS ix_dpbancos_ordem (Nome, EMPRESA, Data);
ALTER TABLE refeicao ADD INDEX IF NOT EXISTS ix_refeicao_ordem (Matricula, Empresa, data);
