-- One row per function and course, compared as the courses window compares them: exactly, so
-- that "Curso de Secretária" and "Curso de Secretaria", or two cases of one name, stay two
-- courses. Rows equal in every column become one. A row that repeats the function and course of
-- an earlier row with another remark is moved, whole and with its number, to
-- `cursosporcargo_separados`, and the clerk is told once which rows; the earlier row stays where
-- the windows find it. The rows change in one transaction and the key after it, so the next start
-- finishes a stopped run with the same result. A database that keyed these rows without regard to
-- case or accents gets the exact key in its place. The key is over hidden copies of the two names
-- as bytes: the names themselves keep the server's collation, since a binary-collated text reaches
-- the program as bytes, and the lists keep their order and their index.
CREATE TABLE IF NOT EXISTS cursosporcargo_separados (id BIGINT NOT NULL, Funcao VARCHAR(50), Curso VARCHAR(60), Obs VARCHAR(50), PRIMARY KEY (id)) ENGINE=InnoDB DEFAULT CHARSET=latin1;
START TRANSACTION;
DELETE a FROM cursosporcargo a JOIN cursosporcargo b ON BINARY a.Funcao = BINARY b.Funcao AND BINARY a.Curso = BINARY b.Curso AND BINARY a.Obs <=> BINARY b.Obs AND b.id < a.id;
INSERT IGNORE INTO cursosporcargo_separados (id, Funcao, Curso, Obs) SELECT a.id, a.Funcao, a.Curso, a.Obs FROM cursosporcargo a WHERE EXISTS (SELECT 1 FROM cursosporcargo b WHERE BINARY b.Funcao = BINARY a.Funcao AND BINARY b.Curso = BINARY a.Curso AND b.id < a.id);
DELETE a FROM cursosporcargo a JOIN cursosporcargo_separados s ON s.id = a.id AND BINARY s.Funcao = BINARY a.Funcao AND BINARY s.Curso = BINARY a.Curso AND BINARY s.Obs <=> BINARY a.Obs;
COMMIT;
ALTER TABLE cursosporcargo DROP INDEX IF EXISTS uq_cursosporcargo, ADD COLUMN IF NOT EXISTS FuncaoExata VARBINARY(50) AS (CAST(Funcao AS BINARY)) VIRTUAL INVISIBLE, ADD COLUMN IF NOT EXISTS CursoExato VARBINARY(60) AS (CAST(Curso AS BINARY)) VIRTUAL INVISIBLE, ADD UNIQUE KEY uq_cursosporcargo (FuncaoExata, CursoExato), ADD INDEX IF NOT EXISTS ix_cursosporcargo_funcao (Funcao, Curso);
SELECT CONCAT('Cursos por função repetidos com outra observação: ', COUNT(*), ' linha(s) foram guardadas na tabela cursosporcargo_separados, fora da lista da função, onde ficou a primeira linha de cada curso. ', GROUP_CONCAT(CONCAT(Funcao, ' / ', Curso, ': ', IFNULL(NULLIF(Obs, ''), '(sem observação)')) ORDER BY id SEPARATOR '; ')) FROM cursosporcargo_separados HAVING COUNT(*) > 0;
