-- One row per function and course. Repeated rows say the same thing twice: each set is merged into
-- its first row, which takes the first remark written when it has none of its own; then the key
-- takes the place of the plain index on the same columns.
UPDATE cursosporcargo k JOIN (SELECT Funcao, Curso, MIN(id) AS primeiro FROM cursosporcargo WHERE Funcao IS NOT NULL AND Curso IS NOT NULL GROUP BY Funcao, Curso HAVING COUNT(*) > 1) g ON k.id = g.primeiro JOIN (SELECT Funcao, Curso, MIN(id) AS comobs FROM cursosporcargo WHERE Obs <> '' GROUP BY Funcao, Curso) o ON o.Funcao = g.Funcao AND o.Curso = g.Curso JOIN cursosporcargo s ON s.id = o.comobs SET k.Obs = s.Obs WHERE k.Obs IS NULL OR k.Obs = '';
DELETE a FROM cursosporcargo a JOIN cursosporcargo b ON a.Funcao = b.Funcao AND a.Curso = b.Curso AND b.id < a.id;
ALTER TABLE cursosporcargo ADD UNIQUE KEY IF NOT EXISTS uq_cursosporcargo (Funcao, Curso);
ALTER TABLE cursosporcargo DROP INDEX IF EXISTS ix_cursosporcargo_funcao;
