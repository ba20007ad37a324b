-- The unique day keys of version 5 hold the same columns as these keys and serve every reading
-- that used them; each written schedule day and stored difference no longer updates a second copy.
ALTER TABLE escala DROP INDEX IF EXISTS ix_escala_empregado;
ALTER TABLE entradacredito DROP INDEX IF EXISTS ix_entradacredito_empregado;
