-- The built-in union contribution types: the generator gives "A" and "S" their own amount rules,
-- and the types register keeps all four codes. A database whose list lacks one gets it; a code
-- already there keeps its description.
INSERT IGNORE INTO tipocontrib (Tipo, Descricao) VALUES ('S', 'Sindical'), ('C', 'Confederativa'), ('A', 'Assistencial'), ('M', 'Mensalidade');
