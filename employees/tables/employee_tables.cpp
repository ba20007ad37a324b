/*
 * Gives the shared TableRegistry the rules of the employee datasets. What can be written as data
 * stands in constant arrays, and registra hands these over before attaching the period checks and
 * the handlers that need code. A before-post handler returns an empty text to let the row be
 * stored, or a message that refuses it; an after-post handler acts once the row is stored, too
 * late to refuse it. The handlers share no state of their own and work from the dataset they are
 * given.
 */
#include "employees/tables/employee_tables.h"

#include "core/data/period_rule.h"
#include "core/data/table_rules.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/change_notice.h"
#include "platform/money/money.h"

namespace EmployeeTables {

namespace {

// Written exactly as the program has always written them, odd forms included.
constexpr TableRegistry::AuditRow Audit[] = {
    {"TblRegistro", nullptr, nullptr,
     "INSERIDO registro na tabela de registro ", "funcionario",
     "DELETADO registro na tabela de registros ", "funcionario"},
    // The audit texts of `TblTransporte` (`TDM.TblTransporteAfterInsert` and its other events).
    {"TblTransporte", "INSERIDO registro na tabela de Transportes ", "Empresa",
     "MODIFICAÇÃO no registro na tabela de Transportes ", "Empresa",
     "DELETADO registro na tabela de Transportes ", "Empresa"},
    {"TblComprovantes", "INSERIDO registro na tabela de Comprovantes ", "Documento", nullptr, nullptr,
     "DELETADO registro na tabela de Comprovantes ", "Documento"},
    {"TblTipoEmpregado", "INSERIDO registro na tabela de Tipo de Empregado ", "Tipo", nullptr, nullptr,
     "DELETADO registro na tabela de Tipo de Empregado ", "Tipo"},
    {"TblUnidades", "INSERIDO registro na tabela de Unidades ", "Unidade", nullptr, nullptr,
     "DELETADO registro na tabela de Unidades ", "Unidade"},
    {"TblEmpresas", "INSERIDO registro na tabela de Empresas ", "NomeEmpresa", nullptr, nullptr,
     "DELETADO registro na tabela de Empresas ", "NomeEmpresa"},
    {"TblSalFamilia", "INSERIDO registro na tabela de Salário Família ", "Filho", nullptr, nullptr,
     "DELETADO registro na tabela de Salário Família ", "Filho"},
    {"TblCursos", "INSERIDO registro na tabela de Cursos ", "Cursos", nullptr, nullptr,
     "DELETADO registro na tabela de Cursos ", "Cursos"},
    {"TblCursosporFuncao", "INSERIDO registro na tabela de Cursos por Função ", "Curso", nullptr, nullptr,
     "DELETADO registro na tabela de Cursos por Função ", "Curso"},
    {"TblFuncao", nullptr, nullptr, nullptr, nullptr,
     "DELETADO registro na tabela de Função ", "Funcao"},
    {"TblVacina", "INSERIDO registro na tabela de Vacinas ", "Filho", nullptr, nullptr,
     "DELETADO registro na tabela de Vacinas ", "Filho"},
    {"TblTitular", "INSERIDO registro na tabela de Titular - Matriz ", "Empresa", nullptr, nullptr,
     "DELETADO registro na tabela de Titular - Matriz ", "Empresa"},
    {"Tblestados", "INSERIDO registro na tabela de Estados ", "UF", nullptr, nullptr,
     "DELETADO registro na tabela de Estados ", "UF"},
    {"TblSindical", "INSERIDO registro na tabela de Contr. Sindical ", "Matricula", nullptr, nullptr,
     "DELETADO registro na tabela de Contr. Sindical ", "Matricula"},
    {"TblAumentos", "INSERIDO registro na tabela de Aumentos Salariais ", "Matricula", nullptr, nullptr,
     "DELETADO registro na tabela de Aumentos Salariais ", "Matricula"},
    {"Tblremetente", "INSERIDO registro na tabela de Remetentes ", "Remetente", nullptr, nullptr,
     "DELETADO registro na tabela de Remetentes ", "Remetente"},
    {"TblAdicionais", "INSERIDO registro na tabela de Adicionais ", "Matricula", nullptr, nullptr,
     "DELETADO registro na tabela de Adicionais ", "Matricula"},
    {"TblCipa", "INSERIDO registro na tabela de CIPA ", "Matricula", nullptr, nullptr,
     "DELETADO registro na tabela de CIPA ", "Matricula"},
    {"TblAcidentes", "INSERIDO registro na tabela de Acidentes ", "Data", nullptr, nullptr,
     "DELETADO registro na tabela de Acidentes ", "Data"},
    {"TblProrroga", nullptr, nullptr, nullptr, nullptr,
     "DELETADO registro na tabela de Prorrogações ", "registro.Codigofunci"},
    {"TblCursosRealizados", "INSERIDO registro na tabela de Cursos realizados ", "Curso", nullptr, nullptr,
     "DELETADO registro na tabela de Cursos realizados ", "Curso"},
    {"TblBancos", "INSERIDO registro na tabela de bancos ", "Banco", nullptr, nullptr,
     "DELETADO registro na tabela de bancos ", "Banco"},
    {"TblOutrosReg", "INSERIDO registro na tabela de Outros registros ", "Matricula", nullptr, nullptr,
     "DELETADO registro na tabela de Outros registros ", "Matricula"},
    {"TblOutrasCart", "INSERIDO registro na tabela de Outras carteiras ", "Matricula", nullptr, nullptr,
     "DELETADO registro na tabela de Outras carteiras ", "Matricula"},
    {"TblMoeda", "INSERIDO registro na tabela de moedas ", "Moeda", nullptr, nullptr,
     "DELETADO registro na tabela de moedas ", "Moeda"},
    {"TblBancoImagens", "INSERIDO registro na tabela de imagens ", "Matricula", nullptr, nullptr,
     "DELETADO registro na tabela de imagens ", "Matricula"},
    {"TblLinhas", "INSERIDO registro na tabela de linhas de ônibus ", "Empresa", nullptr, nullptr,
     "DELETADO registro na tabela de linhas ", "Empresa"},
    {"TblPensao", "INSERIDO registro na tabela de pensão alimentícia ", "Beneficiario", nullptr, nullptr,
     "DELETADO registro na tabela de Pensão alimentícia ", "Matricula"},
};

// The last text of a row names the key columns, joined by ';' when the key has several. An
// employee number is unique only within its company, hence "numero;Empresa" and a message that
// says "nesta empresa"; a course is likewise unique only within its function.
constexpr TableRegistry::DuplicateRow Duplicates[] = {
    // `TDM.TblFuncaoPostError`
    {"TblFuncao", "Cargo já cadastrado!", "Funcao"},
    {"TblUnidades", "Unidade já cadastrada!", "Unidade"},
    {"TblFeriados", "Feriado já cadastrado!", "DiaMes"},
    {"TblRegistro", "Matrícula já cadastrada nesta empresa!", "numero;Empresa"},
    {"TblClinicas", nullptr, "Nome"},
    {"TblTipoContrib", "Tipo já cadastrado!", "Tipo"},
    {"TblCursosporFuncao", "Curso já existe no cadastro!", "Funcao;Curso"},
    {"TblASO", nullptr, ""},
};

// Columns that the datasets carry beyond those stored, with type and, for texts, a length; the
// other types give 0. Tempo1 to Tempo7, HorasTrabalho and MinutosTrabalho match the fields of
// WeekMinutes, so a change of meaning there must be followed here. ValidadeDlg is repeated because
// the rows go by dataset name, and three datasets carry it.
constexpr TableRegistry::CalculatedRow Calculated[] = {
    {"TblRegistro", "Idade", QMetaType::Int, 0, false},
    {"TblRegistro", "DescreSalExtenso", QMetaType::QString, 300, false},
    {"TblRegistro", "DtUltExameMedico", QMetaType::QDate, 0, false},
    {"TblRegistro", "DtProxExame", QMetaType::QDate, 0, false},
    {"TblRegistro", "Tempo1", QMetaType::Int, 0, false},
    {"TblRegistro", "Tempo2", QMetaType::Int, 0, false},
    {"TblRegistro", "Tempo3", QMetaType::Int, 0, false},
    {"TblRegistro", "Tempo4", QMetaType::Int, 0, false},
    {"TblRegistro", "Tempo5", QMetaType::Int, 0, false},
    {"TblRegistro", "Tempo6", QMetaType::Int, 0, false},
    {"TblRegistro", "Tempo7", QMetaType::Int, 0, false},
    {"TblRegistro", "MinutosTrabalho", QMetaType::Int, 0, false},
    {"TblRegistro", "HorasTrabalho", QMetaType::Int, 0, false},
    {"TblRegistro", "TotalTransp", QMetaType::Double, 0, true},
    {"TblRegistro", "Valeresidehpee", QMetaType::Double, 0, true},
    {"TblRegistro", "Valehpeereside", QMetaType::Double, 0, true},
    {"TblRegistro", "EndereBanco", QMetaType::QString, 50, false},
    {"TblASO", "ValidadeDlg", QMetaType::QDate, 0, false},
    {"qAso", "ValidadeDlg", QMetaType::QDate, 0, false},
    {"qASO2", "ValidadeDlg", QMetaType::QDate, 0, false},
};

// One row per dataset, with its columns joined by ';'. A column name must not contain that
// character, and a further money column of a listed dataset is added to the existing text, as
// "DE;Ate;Deducao" shows.
constexpr TableRegistry::MoneyRow MoneyColumns[] = {
    {"TblRegistro", "DescontoVT"},
    {"TblAdicionais", "valor"},
    {"TblTitular", "DeducaoIRdepende;valorsf"},
    {"TblTabelaINSS", "DE;Ate"},
    {"TblTabelaIRRF", "DE;Ate;Deducao"},
    {"TblVagas", "Salario"},
    {"TblSindical", "Valor"},
    {"TblAumentos", "Valor"},
    {"TblPensao", "Valor"},
};

// Columns that share a mask stand in one row, joined by ';'. A dataset may have several rows when
// its masks differ: TblRegistro has one each for Altura, Peso and ContribPadrao.
constexpr TableRegistry::FormatRow Formats[] = {
    {"TblRegistro", "Altura", "0.00"},
    {"TblRegistro", "Peso", "00.0"},
    {"TblRegistro", "ContribPadrao", "##0.00"},
    {"TblAdicionais", "Percentual", "###.##%"},
    {"TblSindical", "Percentual;ReajusteSalarial", "##0.00"},
    {"TblTabelaINSS", "Aliquota", "##0.00"},
    {"TblTabelaIRRF", "Aliquota", "##0.00"},
};

// Each row ties a dataset to its SQL table and to the columns that hold the employee's number and
// company. The number column is called "Numero" in some tables and "Matricula" in others, so it
// has to be spelled out. TblVagas gives a null number column and names only the company.
// TblRegistro is absent because registra declares its key directly.
constexpr TableRegistry::EmployeeKeyRow EmployeeKeys[] = {
    {"TblAcidentes", "acidentes", "Numero", "Empresa"},
    {"TblVacina", "cadernetavacina", "Numero", "Empresa"},
    {"TblCursosRealizados", "cursosrealizados", "Numero", "Empresa"},
    {"TblProrroga", "prorroga", "Numero", "Empresa"},
    {"TblSalFamilia", "salariofamilia", "Numero", "Empresa"},
    {"TblCipa", "cipa", "Matricula", "Empresa"},
    {"TblOutrasCart", "outrascarttrab", "Matricula", "Empresa"},
    {"TblFiltroTransp", "filtrotransp", "Matricula", "Empresa"},
    {"TblSindical", "contribsindicais", "Matricula", "Empresa"},
    {"TblAdicionais", "adicionais", "Matricula", "Empresa"},
    {"TblASO", "aso", "Matricula", "Empresa"},
    {"TblAumentos", "aumentossalariais", "Matricula", "Empresa"},
    {"TblBancoImagens", "bancoimagens", "Matricula", "Empresa"},
    {"TblOutrosReg", "registroantes", "Matricula", "Empresa"},
    {"TblAdverte", "advertencia", "Matricula", "Empresa"},
    {"TblVagas", "vagas", nullptr, "Empresa"},
    {"tblHistoricoFS", "historicofs", "Numero", "Empresa"},
    {"Tblbenefrios", "benefrios", "Matricula", "Empresa"},
    {"TblPensao", "pensaoalimenticia", "Matricula", "Empresa"},
};

} // namespace

// Runs before the row is stored, so that TblFuncaoAfterPost later reads the salary filled in here
// and passes it on to the employees.
QString TblFuncaoBeforePost(Dataset &funcao)
{
    // Only a salary that reads as 0 is replaced: with salario 0 and SalarioInicial 1500 the row is
    // stored with 1500, while a salario of 1800 stays as typed.
    if (funcao.fieldByName(QStringLiteral("salario")).asFloat() == 0)
        funcao.setValue(QStringLiteral("salario"), funcao.value(QStringLiteral("SalarioInicial")));
    // This handler has no ground for refusal, so the post goes on in both cases.
    return {};
}

// Copies the stored function's salary and both CBO codes to the employees who hold it. The link is
// the function's name, compared with `cargo`, and there is no condition on the company, so holders
// in every company are updated. Old and new values are not compared: each post of a function
// writes these three columns again, replacing values set on a single employee.
void TblFuncaoAfterPost(Dataset &funcao)
{
    static const QString Sql =
        QStringLiteral("Update Registro Set Salario= :vSalario, CBO= :vCBO, CBOantes= :vCBOa where cargo= :vCargo");
    // The salary is rounded to four decimals, with ties going to the even digit: 0.03125 becomes
    // 0.0312 and 0.09375 becomes 0.0938. The statement runs on the dataset's own connection, so it
    // reaches the same database as the post. The values are bound as parameters, so a quote in a
    // function's name cannot break the SQL.
    const DbError e = Statement::run(
        Sql,
        {{QStringLiteral("vSalario"), Money::roundHalfEven(funcao.fieldByName(QStringLiteral("salario")).asFloat(), 4)},
         {QStringLiteral("vCBO"), funcao.fieldByName(QStringLiteral("CBO")).asString()},
         {QStringLiteral("vCBOa"), funcao.fieldByName(QStringLiteral("CBOAntes")).asString()},
         {QStringLiteral("vCargo"), funcao.fieldByName(QStringLiteral("Funcao")).asString()}},
        nullptr, funcao.connectionName());
    if (!e.ok()) {
        // The function is stored; its employees keep their old salary, and the clerk is told so.
        Dialogs::warning(QStringLiteral("O salário dos empregados da função não foi atualizado: %1")
                             .arg(errorText(e)));
        // Leaves without the notice below, since the employees' rows were not changed.
        return;
    }
    // The update went straight to the database and not through a `registro` dataset, so the change
    // to that table has to be announced separately.
    ChangeNotices::instance().announce(funcao.connectionName(), QStringLiteral("registro"));
}

QString TblLinhasBeforePost(Dataset &linhas)
{
    // An empty route is stored as "N/C" and not refused, so the line can be saved without typing
    // one.
    if (linhas.fieldByName(QStringLiteral("Trajeto")).asString().isEmpty())
        linhas.setValue(QStringLiteral("Trajeto"), QStringLiteral("N/C"));
    return {};
}

// A loan is of a registered item: a code typed that names none is refused with the message the
// code field gives, and the loan stays being typed.
QString TblEmprestadoBeforePost(Dataset &emprestado)
{
    const QVariant codigo = emprestado.value(QStringLiteral("Codigo"));
    // A loan without a code passes unchecked; only a code that was typed has to exist.
    if (codigo.isNull() || codigo.toString().isEmpty())
        return {};
    // The item is looked up on the connection of the loan itself, so both are judged against the
    // same database.
    Statement q(QStringLiteral("SELECT Codigo FROM itens WHERE Codigo = :c"), emprestado.connectionName());
    q.bind(QStringLiteral("c"), codigo);
    // A failed query counts as a refusal: its error text goes back as the message, and a loan
    // whose item could not be checked is not stored.
    if (const DbError e = q.exec(); !e.ok())
        return errorText(e);
    // One row is enough to prove that the item exists, so the result is not read any further.
    return q.next() ? QString() : QStringLiteral("Item não cadastrado!");
}

void TblEmpresasAfterPost(Dataset &empresas)
{
    // Only a notice goes out: posting a company changes no `registro` row from here, yet whatever
    // listens for that table on this connection is told.
    ChangeNotices::instance().announce(empresas.connectionName(), QStringLiteral("registro"));
}

void TblRegistroEditError(Dataset &registro, const DbError &e)
{
    // With the connection lost the employee is still there: stay on him, so the clerk's typing
    // stays on screen for when the server answers again.
    if (e.kind == DbError::Kind::ConnectionLost)
        return;
    // The edit is dropped before the move, so that none is open when the cursor leaves this
    // employee for the next one.
    registro.cancel();
    registro.next();
}

// Fills the registry with everything above. The arrays are passed whole, so a new row in one of
// them needs no change here, whereas a new handler or period does need its own line.
void registra()
{
    TableRegistry::declare(Audit);
    TableRegistry::declare(Duplicates);
    TableRegistry::declare(Calculated);
    TableRegistry::declare(MoneyColumns);
    TableRegistry::declare(Formats);
    TableRegistry::declare(EmployeeKeys);
    // The form with two names ties the dataset to its SQL table; the later lookups of TblRegistro
    // give the dataset name alone. The employee's key is declared here because `registro` is the
    // employee's own table and has no row in EmployeeKeys.
    TableRegistry::table(QStringLiteral("TblRegistro"), QStringLiteral("registro"))
        .carriesEmployee(QStringLiteral("numero"), QStringLiteral("Empresa"));
    // The handler is added under a text name as well as by its function, as are the post handlers
    // further down.
    TableRegistry::table(QStringLiteral("TblRegistro")).editError.add(QStringLiteral("TDM.TblRegistroEditError"), TblRegistroEditError);
    // Each entry gives the start column, the end column and the labels the clerk knows them by.
    // The pairs are checked separately, so a dismissal is held against the admission and not
    // against the contract dates. Some labels carry an addition such as "(último emprego)" because
    // a bare "De" or "Até" would not tell which of the periods is meant.
    PeriodRule::refuseEndBeforeStart(
        TableRegistry::table(QStringLiteral("TblRegistro")),
        {{QStringLiteral("DataDe"), QStringLiteral("DataAte"), QStringLiteral("De"), QStringLiteral("Até")},
         {QStringLiteral("AvisoDe"), QStringLiteral("AvisoAte"), QStringLiteral("Aviso de"), QStringLiteral("Aviso até")},
         {QStringLiteral("empregode"), QStringLiteral("empregoate"), QStringLiteral("De (último emprego)"),
          QStringLiteral("Até (último emprego)")},
         {QStringLiteral("EstavelDE"), QStringLiteral("EstavelATE"), QStringLiteral("Início (estabilidade)"),
          QStringLiteral("Término (estabilidade)")},
         {QStringLiteral("admissao"), QStringLiteral("DtDesligamento"), QStringLiteral("Admissão"),
          QStringLiteral("Desligamento")},
         {QStringLiteral("datacarthabilitacao"), QStringLiteral("validadehabilitacao"), QStringLiteral("Data habilitação"),
          QStringLiteral("Validade")},
         {QStringLiteral("DataOpcao"), QStringLiteral("DataRetratacao"), QStringLiteral("Data opção"),
          QStringLiteral("Retratação")}});
    // The other registers of an employee whose rows hold a period.
    const auto period = [](const char *dataset, const char *start, const char *end, const char *startLabel,
                           const char *endLabel) {
        // Dataset and column names are plain ASCII, so Latin-1 reads them correctly. The labels
        // hold accents and must be decoded as UTF-8: read as Latin-1, the "í" of "Período" would
        // turn into two wrong characters.
        PeriodRule::refuseEndBeforeStart(TableRegistry::table(QLatin1String(dataset)),
                                         {{QLatin1String(start), QLatin1String(end), QString::fromUtf8(startLabel),
                                           QString::fromUtf8(endLabel)}});
    };
    // The arguments are the dataset, the start and end columns, then their labels in the same
    // order. Swapping the two columns would turn the check round and refuse the correct periods.
    period("TblProrroga", "DataDe", "DataAte", "Período", "até");
    period("TblCipa", "DataInicio", "DataTermino", "Dt Início", "Dt Término");
    period("TblPensao", "Datainicio", "datafinal", "Data Início", "Data término");
    period("TblOutrosReg", "DataAdmite", "DataDesliga", "Dt admissão", "Dt demissão");
    period("TblSindical", "EstabilidadeDe", "EstabilidadeAte", "Estabilidade de", "Estabilidade até");
    // An accident has no separate start column: its own date opens the period that the discharge
    // date closes.
    period("TblAcidentes", "Data", "DataAlta", "Data", "Data da alta");
    period("TblCursosRealizados", "DataConclusao", "DtVencimento", "Dt Conclusão", "Dt vencto");
    // A child's allowance ends ("Dt Baixa") after the child was born.
    period("TblSalFamilia", "DtNascimento", "DtBaixa", "Dt Nascimento", "Dt Baixa");
    // The reference is kept because two handlers go to the same table. They work as a pair: the
    // first completes the salary before the row is stored, the second spreads it to the employees
    // afterwards.
    TableRules &funcao = TableRegistry::table(QStringLiteral("TblFuncao"), QStringLiteral("funcao"));
    funcao.beforePost.add(QStringLiteral("TDM.TblFuncaoBeforePost"), TblFuncaoBeforePost);
    funcao.afterPost.add(QStringLiteral("TDM.TblFuncaoAfterPost"), TblFuncaoAfterPost);
    TableRegistry::table(QStringLiteral("TblLinhas"), QStringLiteral("linhas"))
        .beforePost.add(QStringLiteral("TDM.TblLinhasBeforePost"), TblLinhasBeforePost);
    // The dataset name begins with a small "t" here, unlike the function's name, and the handler's
    // text name follows the dataset's spelling.
    TableRegistry::table(QStringLiteral("tblEmprestado"), QStringLiteral("emprestado"))
        .beforePost.add(QStringLiteral("TDM.tblEmprestadoBeforePost"), TblEmprestadoBeforePost);
    // Companies need only the step after the post, since nothing about the row itself is changed
    // or refused here.
    TableRegistry::table(QStringLiteral("TblEmpresas"), QStringLiteral("empresas"))
        .afterPost.add(QStringLiteral("TDM.TblEmpresasAfterPost"), TblEmpresasAfterPost);
}

} // namespace EmployeeTables
