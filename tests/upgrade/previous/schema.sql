-- The program's tables, version 1 of the schema (later changes are numbered files in migrations/).
--
-- Every table is InnoDB in latin1 (the server's case-insensitive default collation): an employee row
-- does not fit in utf8mb4, and the program's texts are cp1252. Pictures are MEDIUMBLOB so that the
-- connection's character conversion never touches them.
--
-- Every table has a primary key: its auto-increment row number where it has one, otherwise a hidden
-- `id` (`IdTitular` in titular, whose `ID` is a clock time) that no window shows. Without it, editing
-- or deleting one of two identical rows would hit both or neither. Names the program looks rows up by
-- and refuses twice are UNIQUE keys; per-employee tables are indexed on the employee key.
--
-- Loading: one statement ends at a ';' at the end of a line; lines starting with '--' are comments.

-- ==================================================================================================
-- The employee
-- ==================================================================================================

CREATE TABLE `registro` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `numero` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `funcionario` VARCHAR(60),
  `Codigofunci` VARCHAR(4),
  `Chapa` VARCHAR(10),
  `RI` VARCHAR(7),
  `CodigoRef` VARCHAR(10),
  `Fotografia` MEDIUMBLOB,
  `PastaDocumentos` VARCHAR(160),
  `sexo` VARCHAR(1),
  `dtnascimento` DATE,
  `DtNasceAux` DATE,
  `estadocivil` VARCHAR(12),
  `regimecasamento` VARCHAR(18),
  `esposa` VARCHAR(35),
  `cpfesposa` VARCHAR(14),
  `pai` VARCHAR(50),
  `mae` VARCHAR(50),
  `NacionalidadePai` VARCHAR(15),
  `NacionalidadeMae` VARCHAR(15),
  `nacionalidade` VARCHAR(16),
  `naturalidade` VARCHAR(2),
  `CidadeNatural` VARCHAR(50),
  `chegada` DATE,
  `CasadoBrasileira` VARCHAR(1),
  `Naturalizado` VARCHAR(1),
  `Filhosbrasileiros` VARCHAR(1),
  `QuantosFilhosBras` INT,
  `cor` VARCHAR(12),
  `gruposangue` VARCHAR(3),
  `Altura` DOUBLE,
  `Peso` DOUBLE,
  `Cabelos` VARCHAR(10),
  `Olhos` VARCHAR(10),
  `Sinais` VARCHAR(30),
  `Oculos` VARCHAR(1),
  `PossuiDefi` VARCHAR(1),
  `Deficiencia` VARCHAR(10),
  `DescreDef` MEDIUMTEXT,
  `escolaridade` VARCHAR(18),
  `formacao` VARCHAR(15),
  `numerofilhos` INT,
  `certidaofilhos` INT,
  `certidaonascimento` VARCHAR(3),
  `dependentes` INT,
  `ObsFilho` MEDIUMTEXT,
  `ContatoAci` VARCHAR(50),
  `TelefoneAci` VARCHAR(25),
  `CelularAci` VARCHAR(20),
  `endereco` VARCHAR(50),
  `numcasa` INT,
  `Complemento` VARCHAR(20),
  `bairro` VARCHAR(50),
  `cidade` VARCHAR(50),
  `Estado` VARCHAR(2),
  `cep` VARCHAR(9),
  `tipocasa` VARCHAR(12),
  `temporeside` INT,
  `TipoTelefone` VARCHAR(35),
  `Telefone` VARCHAR(25),
  `Celular` VARCHAR(20),
  `Email` VARCHAR(100),
  `cic` VARCHAR(14),
  `Identidade` VARCHAR(15),
  `DtEmitRG` DATE,
  `orgaoexpcarteira` VARCHAR(7),
  `prontuario` VARCHAR(18),
  `titeleitoral` VARCHAR(12),
  `DVTitEleitor` VARCHAR(2),
  `zona` VARCHAR(4),
  `secao` VARCHAR(4),
  `pis` VARCHAR(18),
  `datacadastrapis` DATE,
  `DtCadastroPIS` DATE,
  `BancoPIS` VARCHAR(4),
  `AgenciaPIS` VARCHAR(10),
  `EnderecoBcPIS` VARCHAR(50),
  `CartTrabalho` VARCHAR(18),
  `SerieTrabalho` VARCHAR(10),
  `UFCtps` VARCHAR(2),
  `emissaocarteira` DATE,
  `habilitacao` VARCHAR(15),
  `categoria` VARCHAR(2),
  `datacarthabilitacao` DATE,
  `validadehabilitacao` DATE,
  `Reservista` VARCHAR(12),
  `categoriareservista` VARCHAR(5),
  `CarteiraSaude` VARCHAR(20),
  `ConselhoRegional` VARCHAR(50),
  `RegistroConelho` VARCHAR(15),
  `IdentEstrangeiro` VARCHAR(15),
  `ValidaIdenestrang` DATE,
  `TipoVisto` VARCHAR(15),
  `CartTrabEstrang` VARCHAR(10),
  `DtExpCTEstrang` DATE,
  `ValidaCTEstrang` DATE,
  `admissao` DATE,
  `dataregistro` DATE,
  `dataexame` DATE,
  `PrimeiroEmprego` VARCHAR(1),
  `aposentado` VARCHAR(3),
  `ultimoemprego` VARCHAR(50),
  `ultimafuncao` VARCHAR(25),
  `ultimosalario` DOUBLE,
  `empregode` DATE,
  `empregoate` DATE,
  `referenciapessoal` VARCHAR(50),
  `referenciaprofissional` VARCHAR(50),
  `indicacao` VARCHAR(50),
  `telefonereferencia` VARCHAR(14),
  `cartareferencia` VARCHAR(3),
  `japertenceusindicato` VARCHAR(3),
  `SindicatoPertenceu` VARCHAR(50),
  `tarefa` VARCHAR(150),
  `Convenio` VARCHAR(50),
  `Encarregado` VARCHAR(50),
  `horatrabalhode` VARCHAR(5),
  `horatrabalhoate` VARCHAR(5),
  `intervalode` VARCHAR(5),
  `intervaloate` VARCHAR(5),
  `botina` INT,
  `NCalca` VARCHAR(6),
  `NCamisa` VARCHAR(6),
  `GuardaPO` VARCHAR(4),
  `cargo` VARCHAR(50),
  `CBO` VARCHAR(10),
  `CBOantes` VARCHAR(10),
  `CargoInicial` VARCHAR(50),
  `UltimaTF` DATE,
  `lotacao` VARCHAR(50),
  `UltimaTL` DATE,
  `TipoEmpregado` VARCHAR(20),
  `formarenumera` VARCHAR(15),
  `TipoHM` VARCHAR(1),
  `CargaMes` INT,
  `salario` DOUBLE,
  `SalarioInicial` DOUBLE,
  `SalarioExtenso` VARCHAR(100),
  `adicional` VARCHAR(18),
  `Moeda` VARCHAR(4),
  `Dissidio_U` VARCHAR(7),
  `Sindicato` VARCHAR(50),
  `ContribPadrao` DOUBLE,
  `ConsideraExp` VARCHAR(1),
  `PrazoContrato` INT,
  `PrazoContrato2` INT,
  `DataDe` DATE,
  `DataAte` DATE,
  `AvisoDe` DATE,
  `AvisoAte` DATE,
  `TipoAviso` VARCHAR(1),
  `DtDesligamento` DATE,
  `EstavelDE` DATE,
  `EstavelATE` DATE,
  `PlanoSaude` DOUBLE,
  `Adiantado` DOUBLE,
  `DescreveHorario` MEDIUMTEXT,
  `Descanso` VARCHAR(10),
  `Turno` VARCHAR(10),
  `Tolerancia` VARCHAR(5),
  `HD1` VARCHAR(5),
  `ID1` VARCHAR(5),
  `IA1` VARCHAR(5),
  `HA1` VARCHAR(5),
  `Calc1` VARCHAR(1),
  `HD2` VARCHAR(5),
  `ID2` VARCHAR(5),
  `IA2` VARCHAR(5),
  `HA2` VARCHAR(5),
  `Calc2` VARCHAR(1),
  `HD3` VARCHAR(5),
  `ID3` VARCHAR(5),
  `IA3` VARCHAR(5),
  `HA3` VARCHAR(5),
  `Calc3` VARCHAR(1),
  `HD4` VARCHAR(5),
  `ID4` VARCHAR(5),
  `IA4` VARCHAR(5),
  `HA4` VARCHAR(5),
  `Calc4` VARCHAR(1),
  `HD5` VARCHAR(5),
  `ID5` VARCHAR(5),
  `IA5` VARCHAR(5),
  `HA5` VARCHAR(5),
  `Calc5` VARCHAR(1),
  `HD6` VARCHAR(5),
  `ID6` VARCHAR(5),
  `IA6` VARCHAR(5),
  `HA6` VARCHAR(5),
  `Calc6` VARCHAR(1),
  `HD7` VARCHAR(5),
  `ID7` VARCHAR(5),
  `IA7` VARCHAR(5),
  `HA7` VARCHAR(5),
  `Calc7` VARCHAR(1),
  `empresa1` VARCHAR(50),
  `trajeto1` VARCHAR(30),
  `vale1` DOUBLE,
  `empresa2` VARCHAR(50),
  `trajeto2` VARCHAR(30),
  `vale2` DOUBLE,
  `empresa3` VARCHAR(50),
  `trajeto3` VARCHAR(30),
  `vale3` DOUBLE,
  `empresa4` VARCHAR(50),
  `trajeto4` VARCHAR(30),
  `vale4` DOUBLE,
  `empresa5` VARCHAR(50),
  `trajeto5` VARCHAR(30),
  `vale5` DOUBLE,
  `empresa6` VARCHAR(30),
  `trajeto6` VARCHAR(30),
  `vale6` DOUBLE,
  `BilheteMetro` VARCHAR(12),
  `DescontoVT` DOUBLE,
  `DesjejumM` INT,
  `Almoco` INT,
  `DesjejumT` INT,
  `Janta` INT,
  `Ceia` INT,
  `Ticket` INT,
  `Valor` DOUBLE,
  `DescontoRef` DOUBLE,
  `Banco` VARCHAR(50),
  `Agencia` VARCHAR(8),
  `ContaCorrente` VARCHAR(12),
  `ContaCCPoupe` VARCHAR(1),
  `Optante` VARCHAR(1),
  `DataOpcao` DATE,
  `DataRetratacao` DATE,
  `BancoDepositoFGTS` VARCHAR(50),
  `AgFGTS` VARCHAR(8),
  `PracaFGTS` VARCHAR(30),
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_registro` (`numero`, `Empresa`),
  KEY `ix_registro_cargo` (`cargo`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- ==================================================================================================
-- Per-employee records
-- ==================================================================================================

CREATE TABLE `salariofamilia` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Filho` VARCHAR(50),
  `DtNascimento` DATE,
  `LocalNasc` VARCHAR(50),
  `Cartorio` VARCHAR(50),
  `N_Livro` VARCHAR(8),
  `N_Registro` VARCHAR(8),
  `N_Folha` VARCHAR(8),
  `DtEntrega` DATE,
  `DtBaixa` DATE,
  `Certidao` VARCHAR(3),
  `Invalido` VARCHAR(3),
  `Empresa` VARCHAR(50),
  `Numero` VARCHAR(8),
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_salariofamilia` (`Numero`, `Empresa`, `Filho`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `cadernetavacina` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Filho` VARCHAR(50),
  `DtApresentacao` DATE,
  `Observacao` VARCHAR(200),
  `Empresa` VARCHAR(50),
  `Numero` VARCHAR(8),
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_cadernetavacina` (`Numero`, `Empresa`, `Filho`, `DtApresentacao`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `registroantes` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `DataAdmite` DATE,
  `DataDesliga` DATE,
  `Cargo` VARCHAR(50),
  `Empresa` VARCHAR(50),
  `Matricula` VARCHAR(8),
  `Registro` VARCHAR(8),
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_registroantes` (`Matricula`, `Empresa`, `Registro`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `outrascarttrab` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Empresa` VARCHAR(50),
  `CartTrabalho` VARCHAR(18),
  `SerieTrabalho` VARCHAR(10),
  `DtEmissao` DATE,
  `UF` VARCHAR(2),
  `Matricula` VARCHAR(8),
  PRIMARY KEY (`id`),
  KEY `ix_outrascarttrab_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `prorroga` (
  `DataDe` DATE,
  `DataAte` DATE,
  `Motivo` VARCHAR(80),
  `Empresa` VARCHAR(50),
  `Numero` VARCHAR(8),
  `Id` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`Id`),
  KEY `ix_prorroga_empregado` (`Numero`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `cursosrealizados` (
  `RealizadoPor` VARCHAR(50),
  `DataConclusao` DATE,
  `Empresa` VARCHAR(50),
  `DtVencimento` DATE,
  `Numero` VARCHAR(8),
  `Controla` VARCHAR(1),
  `Curso` VARCHAR(60),
  `CargaHoraria` VARCHAR(6),
  `ID` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`ID`),
  KEY `ix_cursosrealizados_empregado` (`Numero`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `acidentes` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Data` DATE,
  `Local` VARCHAR(50),
  `Causa` VARCHAR(50),
  `DataAlta` DATE,
  `Resultado` VARCHAR(15),
  `Observacao` MEDIUMTEXT,
  `Empresa` VARCHAR(50),
  `Numero` VARCHAR(8),
  PRIMARY KEY (`id`),
  KEY `ix_acidentes_empregado` (`Numero`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `cipa` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `DataInicio` DATE,
  `DataTermino` DATE,
  `Tipo` VARCHAR(2),
  `Empresa` VARCHAR(50),
  `Matricula` VARCHAR(8),
  PRIMARY KEY (`id`),
  KEY `ix_cipa_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `adicionais` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Descricao` VARCHAR(30),
  `Empresa` VARCHAR(50),
  `Matricula` VARCHAR(8),
  `Percentual` DOUBLE,
  `valor` DOUBLE,
  PRIMARY KEY (`id`),
  KEY `ix_adicionais_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `benefrios` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `nome` VARCHAR(50),
  `parentesco` VARCHAR(15),
  `nascimento` DATE,
  PRIMARY KEY (`id`),
  KEY `ix_benefrios_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `pensaoalimenticia` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `Beneficiario` VARCHAR(50),
  `Percentual` DOUBLE,
  `BrLiq` VARCHAR(1),
  `Valor` DOUBLE,
  `Banco` VARCHAR(30),
  `Agencia` VARCHAR(15),
  `Conta` VARCHAR(15),
  `Descricao` MEDIUMTEXT,
  `Datainicio` DATE,
  `datafinal` DATE,
  `CPF` VARCHAR(20),
  PRIMARY KEY (`id`),
  KEY `ix_pensaoalimenticia_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `bancoimagens` (
  `Empresa` VARCHAR(50),
  `Descricao` VARCHAR(80),
  `Matricula` VARCHAR(8),
  `Caminho` VARCHAR(140),
  `Numero` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`Numero`),
  KEY `ix_bancoimagens_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `aso` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Empresa` VARCHAR(50),
  `data` DATE,
  `lotacao` VARCHAR(50),
  `vencto` DATE,
  `Matricula` VARCHAR(8),
  `Clinica` VARCHAR(50),
  `Cargo` VARCHAR(50),
  `DataGuia` DATE,
  PRIMARY KEY (`id`),
  KEY `ix_aso_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `licencas` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Empresa` VARCHAR(50),
  `Data` DATE,
  `DataDe` DATE,
  `DataAte` DATE,
  `DataRetorno` DATE,
  `Abonada` VARCHAR(1),
  `GrupoCid` VARCHAR(15),
  `Descricao` VARCHAR(60),
  `Medico` VARCHAR(50),
  `Observacao` MEDIUMTEXT,
  `Hospital` VARCHAR(50),
  `Matricula` VARCHAR(8),
  `HorasFora` TIME,
  PRIMARY KEY (`id`),
  KEY `ix_licencas_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `ocorrencias` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Data` DATE,
  `Empresa` VARCHAR(50),
  `Ocorrencia` MEDIUMTEXT,
  `Numero` VARCHAR(8),
  PRIMARY KEY (`id`),
  KEY `ix_ocorrencias_empregado` (`Numero`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `advertencia` (
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `Data` DATE,
  `Motivo` MEDIUMTEXT,
  `Observacao` MEDIUMTEXT,
  `Registro` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`Registro`),
  KEY `ix_advertencia_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `historicofs` (
  `Numero` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `SetorOrigem` VARCHAR(50),
  `CargoOrigem` VARCHAR(50),
  `SalarioOrigem` DOUBLE,
  `CargoDestino` VARCHAR(50),
  `SalarioDestino` DOUBLE,
  `Data` DATE,
  `Motivo` VARCHAR(50),
  `SetorDestino` VARCHAR(50),
  `Contador` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`Contador`),
  KEY `ix_historicofs_empregado` (`Numero`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `recibos` (
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `Data` DATE,
  `Valor` DOUBLE,
  `Descricao` MEDIUMTEXT,
  `Numero` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`Numero`),
  KEY `ix_recibos_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `lancamentos` (
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `Data` DATE,
  `Hora` VARCHAR(5),
  `Conta` VARCHAR(50),
  `Descricao` VARCHAR(120),
  `Valor` DOUBLE,
  `CaminhoDocumento` VARCHAR(180),
  `Registro` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`Registro`),
  KEY `ix_lancamentos_empregado` (`Matricula`, `Empresa`, `Data`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `adiantamentos` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `Data` DATE,
  `Salario` DOUBLE,
  `Percentual` DOUBLE,
  `Valor` DOUBLE,
  `Descricao` MEDIUMTEXT,
  `Hora` TIME NOT NULL,
  PRIMARY KEY (`id`),
  KEY `ix_adiantamentos_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `rescisao` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `salcontribui` DOUBLE,
  `causa` VARCHAR(50),
  `salantes` DOUBLE,
  `dtafasta` DATE,
  `codafasta` VARCHAR(10),
  `pensaotrct` DOUBLE,
  `pensaofgts` DOUBLE,
  `categoria` VARCHAR(50),
  `codsinsical` VARCHAR(15),
  `cnpjsind` VARCHAR(20),
  `Tipo` VARCHAR(50),
  `sindicato` VARCHAR(50),
  `feriasde` DATE,
  `feriasate` DATE,
  PRIMARY KEY (`id`),
  KEY `ix_rescisao_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `rubricas` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `Rubrica` VARCHAR(120),
  `valor` DOUBLE,
  `dias` INT,
  `percentual` DOUBLE,
  `tipo` VARCHAR(1),
  `horas` VARCHAR(6),
  `meses` INT,
  `salbase` DOUBLE,
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_rubricas` (`Matricula`, `Empresa`, `Rubrica`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `emprestado` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `MATRICULA` VARCHAR(8),
  `EMPRESA` VARCHAR(50),
  `DATA` DATE,
  `QUANTIDADE` DOUBLE,
  `ESTADO` VARCHAR(1),
  `VALOR` DOUBLE,
  `OBSERVACAO` VARCHAR(60),
  `Comodato` VARCHAR(1),
  `Codigo` INT,
  `HORA` TIME NOT NULL,
  PRIMARY KEY (`id`),
  KEY `ix_emprestado_empregado` (`MATRICULA`, `EMPRESA`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `beneficios` (
  `MATRICULA` VARCHAR(8),
  `EMPRESA` VARCHAR(50),
  `TIPO` VARCHAR(50),
  `DATAINICIA` DATE,
  `DATATERMINO` DATE,
  `VALOR` DOUBLE,
  `VALOREMPRESA` DOUBLE,
  `OBSERVACAO` MEDIUMTEXT,
  `Contrato` VARCHAR(20),
  `SubTipo` VARCHAR(60),
  `DataNascimento` DATE,
  `Incremento` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`Incremento`),
  KEY `ix_beneficios_empregado` (`MATRICULA`, `EMPRESA`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `contribsindicais` (
  `Referencia` VARCHAR(5),
  `Moeda` VARCHAR(5),
  `Sindicato` VARCHAR(50),
  `Observacao` MEDIUMTEXT,
  `DataGuia` DATE,
  `Empresa` VARCHAR(50),
  `Matricula` VARCHAR(8),
  `EstabilidadeDe` DATE,
  `EstabilidadeAte` DATE,
  `EstabFerias` INT,
  `Percentual` DOUBLE,
  `Dissidio` VARCHAR(7),
  `ReajusteSalarial` DOUBLE,
  `Tipo` VARCHAR(1),
  `DataPagto` DATE,
  `Valor` DOUBLE,
  `Numero` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`Numero`),
  KEY `ix_contribsindicais_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `aumentossalariais` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Data` DATE,
  `Motivo` VARCHAR(50),
  `Moeda` VARCHAR(5),
  `Observacao` MEDIUMTEXT,
  `Horario` VARCHAR(30),
  `Tipo` VARCHAR(10),
  `Empresa` VARCHAR(50),
  `CBO` VARCHAR(10),
  `Matricula` VARCHAR(8),
  `Cargo` VARCHAR(50),
  `Vinculo` INT,
  `Valor` DOUBLE,
  PRIMARY KEY (`id`),
  KEY `ix_aumentossalariais_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `ferias` (
  `Referencia` VARCHAR(5),
  `DataDe` DATE,
  `DataAte` DATE,
  `Observacao` VARCHAR(50),
  `RelatoDe` DATE,
  `RelatoAte` DATE,
  `Empresa` VARCHAR(50),
  `Observa` MEDIUMTEXT,
  `Matricula` VARCHAR(8),
  `DSR` DOUBLE,
  `Insalubridade` DOUBLE,
  `Premios` DOUBLE,
  `AjudaCusto` DOUBLE,
  `AbonoHabitual` DOUBLE,
  `DescAdiantados` DOUBLE,
  `Adiantamento13` DOUBLE,
  `DiasAbono` INT,
  `NumDep` INT,
  `Solicitacao` VARCHAR(20),
  `Registro` INT NOT NULL AUTO_INCREMENT,
  `VlRemunera` DOUBLE,
  `Descontos` DOUBLE,
  `Adiantamentos` DOUBLE,
  `VlMediaExtra` DOUBLE,
  `AdNoturno` DOUBLE,
  `Periculosidade` DOUBLE,
  PRIMARY KEY (`Registro`),
  KEY `ix_ferias_empregado` (`Matricula`, `Empresa`, `DataDe`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- ==================================================================================================
-- Companies, head office, users, audit log and reference lists
-- ==================================================================================================

CREATE TABLE `empresas` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `NomeEmpresa` VARCHAR(50),
  `CNPJEmpresa` VARCHAR(18),
  `EnderecoEmpresa` VARCHAR(50),
  `BairroEmpresa` VARCHAR(30),
  `CidadeEmpresa` VARCHAR(30),
  `EstadoEmpresa` VARCHAR(2),
  `CEP` VARCHAR(9),
  `Telefone` VARCHAR(16),
  `FAX` VARCHAR(20),
  `Gerencia` VARCHAR(50),
  `NomeRepresentante` VARCHAR(50),
  `CargoRepresentante` VARCHAR(50),
  `CPFrepresentante` VARCHAR(14),
  `Cnae` VARCHAR(10),
  `CodMunicipio` VARCHAR(4),
  `CodUF` VARCHAR(3),
  `Especie` VARCHAR(50),
  `DiaFecha` INT,
  `PercHoraExtra` DOUBLE,
  `SequenciaM` VARCHAR(1),
  `NumeroSeqM` INT,
  `PrazoASO` INT,
  `aliascursos` VARCHAR(30),
  `cabecalho` VARCHAR(50),
  `Logo` MEDIUMBLOB,
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_empresas` (`NomeEmpresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `titular` (
  `IdTitular` BIGINT NOT NULL AUTO_INCREMENT,
  `Empresa` VARCHAR(50),
  `Endereco` VARCHAR(50),
  `Bairro` VARCHAR(30),
  `Cidade` VARCHAR(30),
  `Estado` VARCHAR(2),
  `CEP` VARCHAR(9),
  `Telefone` VARCHAR(16),
  `CNPJ` VARCHAR(18),
  `Gerencia` VARCHAR(50),
  `Cnae` VARCHAR(10),
  `CodMunicipio` VARCHAR(4),
  `CodUF` VARCHAR(3),
  `Logo` MEDIUMBLOB,
  `TempoHist` DATE,
  `ImpressoraPDF` VARCHAR(30),
  `ImportaCursos` VARCHAR(1),
  `QtdPeriodos` INT,
  `TempoAvisoFerias` INT,
  `DeducaoIRdepende` DOUBLE,
  `valorsf` DOUBLE,
  `SeqProtocolo` INT,
  `HD` VARCHAR(5),
  `ID` VARCHAR(5),
  `IA` VARCHAR(5),
  `HA` VARCHAR(5),
  `TermoEmprestimo` VARCHAR(200),
  `Termo` MEDIUMTEXT,
  `TermoComodatoTopo` MEDIUMTEXT,
  `TermoComodato` MEDIUMTEXT,
  `TextoAdverteT` MEDIUMTEXT,
  `TextoAdverteB` MEDIUMTEXT,
  `TextoRecibo` MEDIUMTEXT,
  `Linha1` VARCHAR(148),
  `Linha2` VARCHAR(148),
  `Linha3` VARCHAR(148),
  `Linha4` VARCHAR(148),
  `poutro00` VARCHAR(20),
  `poutro01` VARCHAR(20),
  `poutro02` VARCHAR(20),
  `poutro03` VARCHAR(20),
  `poutro04` VARCHAR(20),
  `poutro05` VARCHAR(20),
  `poutro06` VARCHAR(20),
  `poutro07` VARCHAR(20),
  `poutro08` VARCHAR(20),
  `poutro09` VARCHAR(20),
  `poutro10` VARCHAR(20),
  `poutro11` VARCHAR(20),
  `poutro12` VARCHAR(20),
  `poutro00b` VARCHAR(1),
  `poutro01b` VARCHAR(1),
  `poutro02b` VARCHAR(1),
  `poutro03b` VARCHAR(1),
  `poutro04b` VARCHAR(1),
  `poutro05b` VARCHAR(1),
  `poutro06b` VARCHAR(1),
  `poutro07b` VARCHAR(1),
  `poutro08b` VARCHAR(1),
  `poutro09b` VARCHAR(1),
  `poutro10b` VARCHAR(1),
  `poutro11b` VARCHAR(1),
  `poutro12b` VARCHAR(1),
  `doutro00` VARCHAR(20),
  `doutro01` VARCHAR(20),
  `doutro02` VARCHAR(20),
  `doutro03` VARCHAR(20),
  `doutro04` VARCHAR(20),
  `doutro05` VARCHAR(20),
  `doutro06` VARCHAR(20),
  `doutro07` VARCHAR(20),
  `doutro08` VARCHAR(20),
  `doutro09` VARCHAR(20),
  `doutro10` VARCHAR(20),
  `doutro11` VARCHAR(20),
  `doutro12` VARCHAR(20),
  `considera30` VARCHAR(1),
  `SequenciaM` VARCHAR(1),
  `NumeroSeqM` INT,
  `SomaId` INT,
  `QtdId` INT,
  `SomaSalario` DOUBLE,
  `QtdSal` INT,
  `SomaTemp` INT,
  `QtdTemp` INT,
  PRIMARY KEY (`IdTitular`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `usuarios` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Usuario` VARCHAR(15),
  `Senha` VARCHAR(255),
  `Tipo` VARCHAR(15),
  `verpessoais` VARCHAR(1),
  `verdocumentos` VARCHAR(1),
  `verregistro` VARCHAR(1),
  `vercursos` VARCHAR(1),
  `veradmissionais` VARCHAR(1),
  `versalfamilia` VARCHAR(1),
  `vertransporteref` VARCHAR(1),
  `verdireitos` VARCHAR(1),
  `verocorrencias` VARCHAR(1),
  `verdocdigitais` VARCHAR(1),
  `veremprestimos` VARCHAR(1),
  `verfinanceiro` VARCHAR(1),
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_usuarios` (`Usuario`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `acessos` (
  `Registro` BIGINT NOT NULL AUTO_INCREMENT,
  `Data` DATE,
  `Hora` TIME,
  `Usuario` VARCHAR(15),
  `Acao` VARCHAR(200),
  PRIMARY KEY (`Registro`),
  KEY `ix_acessos_data` (`Data`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `configuracao` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Informacao` VARCHAR(35),
  `descricao` VARCHAR(60),
  `Registro` INT,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `relacionamento` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `C_Origem` VARCHAR(30),
  `C_Destino` VARCHAR(30),
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `funcao` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Funcao` VARCHAR(50),
  `CBO` VARCHAR(10),
  `CBOAntes` VARCHAR(10),
  `salario` DOUBLE,
  `SalarioInicial` DOUBLE,
  `Adicional` VARCHAR(1),
  `tempoaso` INT,
  `PrazoASO` INT,
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_funcao` (`Funcao`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `unidades` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Unidade` VARCHAR(50),
  `Gerencia` VARCHAR(10),
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_unidades` (`Unidade`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `cursos` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Cursos` VARCHAR(60),
  `CargaHoraria` VARCHAR(6),
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `cursosporcargo` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Funcao` VARCHAR(50),
  `Curso` VARCHAR(60),
  `Obs` VARCHAR(50),
  PRIMARY KEY (`id`),
  KEY `ix_cursosporcargo_funcao` (`Funcao`, `Curso`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `documentos` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Documento` VARCHAR(50),
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `bancos` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Banco` VARCHAR(50),
  `Agencia` VARCHAR(8),
  `Endereco` VARCHAR(50),
  `Bairro` VARCHAR(30),
  `Cidade` VARCHAR(30),
  `Telefone` VARCHAR(18),
  PRIMARY KEY (`id`),
  KEY `ix_bancos_banco` (`Banco`, `Agencia`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `moeda` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Sigla` VARCHAR(4),
  `Moeda` VARCHAR(10),
  `Moedas` VARCHAR(10),
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_moeda` (`Sigla`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `feriados` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `DiaMes` VARCHAR(5),
  `Descricao` VARCHAR(40),
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_feriados` (`DiaMes`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `estados` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `UF` VARCHAR(2),
  `Descricao` VARCHAR(50),
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `tipoempregado` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Tipo` VARCHAR(20),
  `Numero` INT,
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_tipoempregado` (`Tipo`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `remetentes` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Remetente` VARCHAR(50),
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `horarios` (
  `DescreveHorario` VARCHAR(80),
  `Registro` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`Registro`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `exames` (
  `Exame` VARCHAR(50),
  `Registro` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`Registro`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `clinicas` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Nome` VARCHAR(50),
  `Endereco` VARCHAR(50),
  `Bairro` VARCHAR(30),
  `Cidade` VARCHAR(30),
  `Cep` VARCHAR(9),
  `Telefone` VARCHAR(18),
  `Horario` VARCHAR(50),
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_clinicas` (`Nome`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `encarregado` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Encarregado` VARCHAR(50),
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `empresastransporte` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Empresa` VARCHAR(30),
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `linhas` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Trajeto` VARCHAR(30),
  `Empresa` VARCHAR(50),
  `Valor` DOUBLE,
  PRIMARY KEY (`id`),
  KEY `ix_linhas_empresa` (`Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `tabelainss` (
  `DE` DOUBLE,
  `Ate` DOUBLE,
  `Aliquota` DOUBLE,
  `Registro` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`Registro`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `tabelairrf` (
  `DE` DOUBLE,
  `Ate` DOUBLE,
  `Aliquota` DOUBLE,
  `Deducao` DOUBLE,
  `Registro` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`Registro`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `tipocontrib` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Tipo` VARCHAR(1),
  `Descricao` VARCHAR(30),
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_tipocontrib` (`Tipo`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `tipobeneficio` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Tipo` VARCHAR(50),
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `contratobene` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Contrato` VARCHAR(20),
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `conta` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Descricao` VARCHAR(50),
  `Tipo` VARCHAR(1),
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `cadrubricas` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `rubrica` VARCHAR(120),
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_cadrubricas` (`rubrica`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `fornecedores` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Codigo` INT,
  `Fornecedor` VARCHAR(60),
  `CNPJ` VARCHAR(18),
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_fornecedores` (`Codigo`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `itens` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Codigo` INT,
  `Descricao` VARCHAR(60),
  `Tamanho` VARCHAR(5),
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_itens` (`Codigo`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `entradaitens` (
  `Codigo` INT,
  `Quantidade` DOUBLE,
  `Valor` DOUBLE,
  `Data` DATE,
  `Fornecedor` INT,
  `Sequencia` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`Sequencia`),
  KEY `ix_entradaitens_codigo` (`Codigo`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `caputcontrato` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Contrato` INT,
  `Descricao` VARCHAR(50),
  `Caput` MEDIUMTEXT,
  `Rodape` MEDIUMTEXT,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `clauscontrato` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Contrato` DOUBLE,
  `Ordem` INT,
  `Titulo` VARCHAR(80),
  `Descricao` VARCHAR(80),
  `Clausula` MEDIUMTEXT,
  PRIMARY KEY (`id`),
  KEY `ix_clauscontrato_contrato` (`Contrato`, `Ordem`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- ==================================================================================================
-- Events, attendance, payroll and work tables
-- ==================================================================================================

CREATE TABLE `escala` (
  `Numero` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `DataDe` DATE,
  `HoraDe` VARCHAR(5),
  `HoraIntervaloDe` VARCHAR(5),
  `HoraIntervaloAte` VARCHAR(5),
  `HoraAte` VARCHAR(5),
  `ExtraDe` VARCHAR(5),
  `ExtraAte` VARCHAR(5),
  `horasdebito` VARCHAR(5),
  `Observacao` VARCHAR(50),
  `Falta` VARCHAR(1),
  `ID` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`ID`),
  KEY `ix_escala_empregado` (`Numero`, `Empresa`, `DataDe`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `entradahora` (
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `Data` DATE,
  `Tipo` VARCHAR(1),
  `Horas` VARCHAR(5),
  `Descricao` VARCHAR(20),
  `Contador` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`Contador`),
  KEY `ix_entradahora_empregado` (`Matricula`, `Empresa`, `Data`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `entradacredito` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `Data` DATE,
  `Horas` VARCHAR(5),
  `Tipo` VARCHAR(1),
  PRIMARY KEY (`id`),
  KEY `ix_entradacredito_empregado` (`Matricula`, `Empresa`, `Data`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `pagamentobanco` (
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `Data` DATE,
  `Horas` INT,
  `Minutos` INT,
  `Contador` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`Contador`),
  KEY `ix_pagamentobanco_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `resumofreq` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Numero` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `Funcionario` VARCHAR(60),
  `cargo` VARCHAR(50),
  `Encarregado` VARCHAR(50),
  `turno` VARCHAR(10),
  `Faltas` INT,
  `sAdicionalN` VARCHAR(6),
  `sSaldoAntes` VARCHAR(6),
  `sCreditos` VARCHAR(6),
  `sDebitos` VARCHAR(6),
  `sQuitadas` VARCHAR(6),
  `sSaldoAtual` VARCHAR(6),
  `sTempo` VARCHAR(6),
  `sAtrasos` VARCHAR(6),
  `TipoAntes` VARCHAR(1),
  `TipoDepois` VARCHAR(1),
  PRIMARY KEY (`id`),
  KEY `ix_resumofreq_empregado` (`Numero`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `folha` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `Mes` VARCHAR(7),
  `Nome` VARCHAR(60),
  `CIC` VARCHAR(14),
  `Cargo` VARCHAR(50),
  `Unidade` VARCHAR(50),
  `Admissao` DATE,
  `DtDesligamento` DATE,
  `tipoempregado` VARCHAR(20),
  `tipoHM` VARCHAR(1),
  `banco` VARCHAR(50),
  `agencia` VARCHAR(8),
  `contacorrente` VARCHAR(12),
  `CargaHoraria` INT,
  `DataDe` DATE,
  `DataAte` DATE,
  `DiasTrabalho` INT,
  `Salario` DOUBLE,
  `SalarioProporcional` DOUBLE,
  `Adiantado` DOUBLE,
  `PlanoSaude` DOUBLE,
  `Refeicao` DOUBLE,
  `VHextra60` DOUBLE,
  `VHextra100` DOUBLE,
  `DescontoFA` DOUBLE,
  `AdicionalN` DOUBLE,
  `Extra` DOUBLE,
  `ValeTransp` DOUBLE,
  `Descontos` DOUBLE,
  `Acrescimo` DOUBLE,
  `Liquido` DOUBLE,
  `salariofamilia` DOUBLE,
  `inss` DOUBLE,
  `deposbanco` DOUBLE,
  `poutro00` DOUBLE,
  `poutro01` DOUBLE,
  `poutro02` DOUBLE,
  `poutro03` DOUBLE,
  `poutro04` DOUBLE,
  `poutro05` DOUBLE,
  `poutro06` DOUBLE,
  `poutro07` DOUBLE,
  `poutro08` DOUBLE,
  `poutro09` DOUBLE,
  `poutro10` DOUBLE,
  `poutro11` DOUBLE,
  `poutro12` DOUBLE,
  `doutro00` DOUBLE,
  `doutro01` DOUBLE,
  `doutro02` DOUBLE,
  `doutro03` DOUBLE,
  `doutro04` DOUBLE,
  `doutro05` DOUBLE,
  `doutro06` DOUBLE,
  `doutro07` DOUBLE,
  `doutro08` DOUBLE,
  `doutro09` DOUBLE,
  `doutro10` DOUBLE,
  `doutro11` DOUBLE,
  `doutro12` DOUBLE,
  `Hextra60` VARCHAR(6),
  `Hextra100` VARCHAR(6),
  `Atraso` VARCHAR(6),
  `HoraNoturna` VARCHAR(6),
  `Faltas` INT,
  `percinss` DOUBLE,
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_folha` (`Matricula`, `Empresa`, `Mes`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `despesasmes` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `mes` VARCHAR(7),
  `rubrica` VARCHAR(20),
  `valor` DOUBLE,
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_despesasmes` (`Matricula`, `Empresa`, `mes`, `rubrica`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `dpbancos` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `MATRICULA` VARCHAR(8),
  `EMPRESA` VARCHAR(50),
  `Nome` VARCHAR(60),
  `Data` DATE,
  `VALOR` DOUBLE,
  `Banco` VARCHAR(50),
  `Agencia` VARCHAR(8),
  `ContaCorrente` VARCHAR(12),
  `OBSERVACAO` MEDIUMTEXT,
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_dpbancos` (`MATRICULA`, `EMPRESA`, `Data`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `refeicao` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `data` DATE,
  `DesjejumM` INT,
  `Almoco` INT,
  `DesjejumT` INT,
  `Janta` INT,
  `Ceia` INT,
  `Ticket` INT,
  `Valor` DOUBLE,
  PRIMARY KEY (`id`),
  UNIQUE KEY `uk_refeicao` (`Matricula`, `Empresa`, `data`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `protocolo` (
  `Registro` INT NOT NULL AUTO_INCREMENT,
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `Data` DATE,
  `Assunto` VARCHAR(80),
  `Encaminhapor` VARCHAR(50),
  `Vinculo` INT,
  PRIMARY KEY (`Registro`),
  KEY `ix_protocolo_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `docprotocolo` (
  `Registro` INT,
  `Documento` VARCHAR(50),
  `Numero` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`Numero`),
  KEY `ix_docprotocolo_registro` (`Registro`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `encprotocolo` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Numero` INT,
  `Data` DATE,
  `Destinatario` VARCHAR(50),
  `Observacao` MEDIUMTEXT,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `docvinculado` (
  `Vinculo` INT,
  `Texto` VARCHAR(80),
  `Registro` INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`Registro`),
  KEY `ix_docvinculado_vinculo` (`Vinculo`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `autorizasaida` (
  `Sequencia` INT NOT NULL AUTO_INCREMENT,
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  `Data` DATE,
  `DataDe` DATE,
  `HoraDe` TIME,
  `HoraAte` TIME,
  `Assunto` VARCHAR(60),
  `AbonaHoras` VARCHAR(1),
  `AbonaDia` VARCHAR(1),
  `Observacao` MEDIUMTEXT,
  PRIMARY KEY (`Sequencia`),
  KEY `ix_autorizasaida_empregado` (`Matricula`, `Empresa`, `Data`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `vagas` (
  `Numero` INT NOT NULL AUTO_INCREMENT,
  `Data` DATE,
  `Empresa` VARCHAR(50),
  `Cargo` VARCHAR(50),
  `Salario` DOUBLE,
  `Quantidade` INT,
  `De` VARCHAR(50),
  `Para` VARCHAR(50),
  `Motivo` MEDIUMTEXT,
  PRIMARY KEY (`Numero`),
  KEY `ix_vagas_empresa` (`Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `historicodissidios` (
  `Vinculo` INT NOT NULL AUTO_INCREMENT,
  `Cargo` VARCHAR(50),
  `Data` DATE,
  `Salario` DOUBLE,
  `Percentual` DOUBLE,
  `Motivo` VARCHAR(50),
  `Sindicato` VARCHAR(50),
  `Tipo` VARCHAR(10),
  PRIMARY KEY (`Vinculo`),
  KEY `ix_historicodissidios_cargo` (`Cargo`, `Data`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `filtrotransp` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Empresa` VARCHAR(50),
  `Concessionaria` VARCHAR(30),
  `Trajeto` VARCHAR(3),
  `Matricula` VARCHAR(8),
  `Funcionario` VARCHAR(60),
  `Vale` DOUBLE,
  PRIMARY KEY (`id`),
  KEY `ix_filtrotransp_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `caputsai` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Caput` MEDIUMTEXT,
  `rodape` MEDIUMTEXT,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `clausulasai` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Ordem` INT,
  `Titulo` VARCHAR(80),
  `Clausula` MEDIUMTEXT,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `pagamentos` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  PRIMARY KEY (`id`),
  KEY `ix_pagamentos_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `folhaaux` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  PRIMARY KEY (`id`),
  KEY `ix_folhaaux_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `outrascarteiras` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  PRIMARY KEY (`id`),
  KEY `ix_outrascarteiras_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE `vales` (
  `id` BIGINT NOT NULL AUTO_INCREMENT,
  `Matricula` VARCHAR(8),
  `Empresa` VARCHAR(50),
  PRIMARY KEY (`id`),
  KEY `ix_vales_empregado` (`Matricula`, `Empresa`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- ==================================================================================================
-- The schema version this file creates
-- ==================================================================================================

CREATE TABLE `versao_schema` (
  `id` INT NOT NULL,
  `Versao` INT NOT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

INSERT INTO `versao_schema` (`id`, `Versao`) VALUES (1, 1);
