-- The 27 federation units, so the "UF" lists of an employee's address, work card and company
-- have their items from the first start. A unit already present keeps its row as it is, and a
-- second run adds nothing.
INSERT INTO estados (UF, Descricao) SELECT 'AC', 'Acre' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'AC');
INSERT INTO estados (UF, Descricao) SELECT 'AL', 'Alagoas' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'AL');
INSERT INTO estados (UF, Descricao) SELECT 'AP', 'Amapá' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'AP');
INSERT INTO estados (UF, Descricao) SELECT 'AM', 'Amazonas' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'AM');
INSERT INTO estados (UF, Descricao) SELECT 'BA', 'Bahia' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'BA');
INSERT INTO estados (UF, Descricao) SELECT 'CE', 'Ceará' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'CE');
INSERT INTO estados (UF, Descricao) SELECT 'DF', 'Distrito Federal' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'DF');
INSERT INTO estados (UF, Descricao) SELECT 'ES', 'Espírito Santo' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'ES');
INSERT INTO estados (UF, Descricao) SELECT 'GO', 'Goiás' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'GO');
INSERT INTO estados (UF, Descricao) SELECT 'MA', 'Maranhão' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'MA');
INSERT INTO estados (UF, Descricao) SELECT 'MT', 'Mato Grosso' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'MT');
INSERT INTO estados (UF, Descricao) SELECT 'MS', 'Mato Grosso do Sul' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'MS');
INSERT INTO estados (UF, Descricao) SELECT 'MG', 'Minas Gerais' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'MG');
INSERT INTO estados (UF, Descricao) SELECT 'PA', 'Pará' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'PA');
INSERT INTO estados (UF, Descricao) SELECT 'PB', 'Paraíba' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'PB');
INSERT INTO estados (UF, Descricao) SELECT 'PR', 'Paraná' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'PR');
INSERT INTO estados (UF, Descricao) SELECT 'PE', 'Pernambuco' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'PE');
INSERT INTO estados (UF, Descricao) SELECT 'PI', 'Piauí' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'PI');
INSERT INTO estados (UF, Descricao) SELECT 'RJ', 'Rio de Janeiro' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'RJ');
INSERT INTO estados (UF, Descricao) SELECT 'RN', 'Rio Grande do Norte' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'RN');
INSERT INTO estados (UF, Descricao) SELECT 'RS', 'Rio Grande do Sul' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'RS');
INSERT INTO estados (UF, Descricao) SELECT 'RO', 'Rondônia' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'RO');
INSERT INTO estados (UF, Descricao) SELECT 'RR', 'Roraima' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'RR');
INSERT INTO estados (UF, Descricao) SELECT 'SC', 'Santa Catarina' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'SC');
INSERT INTO estados (UF, Descricao) SELECT 'SP', 'São Paulo' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'SP');
INSERT INTO estados (UF, Descricao) SELECT 'SE', 'Sergipe' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'SE');
INSERT INTO estados (UF, Descricao) SELECT 'TO', 'Tocantins' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = 'TO');
