-- The program's tables. Every table is latin1 (the server's default collation, case-insensitive).
CREATE TABLE versao_schema (
  id INT NOT NULL PRIMARY KEY,
  Versao INT NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin1;
