-- One stored hour-bank difference per employee and day, and one schedule row per employee and day.
-- Stored differences are derived (the per-day calculation writes them again), so repeated rows are
-- reduced to the last one written. Repeated schedule days are typed data: they are listed and the
-- key is not added until the clerk has resolved them; nothing is changed.
DELETE a FROM entradacredito a JOIN entradacredito b ON a.Matricula = b.Matricula AND a.Empresa = b.Empresa AND a.Data = b.Data AND a.id < b.id;
ALTER TABLE entradacredito ADD UNIQUE KEY IF NOT EXISTS uq_entradacredito_dia (Matricula, Empresa, Data);
BEGIN NOT ATOMIC DECLARE lista TEXT; SELECT GROUP_CONCAT(CONCAT(Numero, ' ', Empresa, ' ', DATE_FORMAT(DataDe, '%d/%m/%Y')) SEPARATOR '; ') INTO lista FROM (SELECT Numero, Empresa, DataDe FROM escala WHERE Numero IS NOT NULL AND Empresa IS NOT NULL AND DataDe IS NOT NULL GROUP BY Numero, Empresa, DataDe HAVING COUNT(*) > 1 ORDER BY Numero, Empresa, DataDe LIMIT 10) d; IF lista IS NOT NULL THEN SET lista = LEFT(CONCAT('Dias repetidos na escala (empregado, empresa, data): ', lista), 500); SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = lista; END IF; END;
ALTER TABLE escala ADD UNIQUE KEY IF NOT EXISTS uq_escala_dia (Numero, Empresa, DataDe);
-- A summary of many absent days ("-101:50") is stored whole.
ALTER TABLE resumofreq MODIFY sAdicionalN VARCHAR(10), MODIFY sSaldoAntes VARCHAR(10), MODIFY sCreditos VARCHAR(10), MODIFY sDebitos VARCHAR(10), MODIFY sQuitadas VARCHAR(10), MODIFY sSaldoAtual VARCHAR(10), MODIFY sTempo VARCHAR(10), MODIFY sAtrasos VARCHAR(10);
