#include "core/data/audit_texts.h"

#include "platform/dataset/dataset.h"

namespace AuditTexts {

namespace {

// Written exactly as the program has always written them, odd forms included.
constexpr Entry Entries[] = {
    {"TblRegistro", nullptr, nullptr,
     "INSERIDO registro na tabela de registro ", "funcionario",
     "DELETADO registro na tabela de registros ", "funcionario"},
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
    {"TblConfig", "INSERIDO registro na tabela de Configurações ", "Informacao", nullptr, nullptr,
     "DELETADO registro na tabela de Configurações ", "Informacao"},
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
    {"Tblferias", "INSERIDO registro na tabela de Férias ", "Matricula", nullptr, nullptr,
     "DELETADO registro na tabela de Férias ", "Matricula"},
    {"Tblremetente", "INSERIDO registro na tabela de Remetentes ", "Remetente", nullptr, nullptr,
     "DELETADO registro na tabela de Remetentes ", "Remetente"},
    {"Tblrelacionamento", "INSERIDO registro na tabela de Relacionamentos ", "C_Origem", nullptr, nullptr,
     "DELETADO registro na tabela de Relacionamentos ", "C_Origem"},
    {"TblOcorrencias", "INSERIDO registro na tabela de Ocorrências ", "Data", nullptr, nullptr,
     "DELETADO registro na tabela de Ocorrências ", "Data"},
    {"TblUsuarios", "INSERIDO registro na tabela de Usuários ", "Usuario", nullptr, nullptr,
     "DELETADO registro na tabela de Usuários ", "Usuario"},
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
    {"TblEscala", nullptr, nullptr, nullptr, nullptr,
     "DELETADO registro na tabela de escalas ", "Numero"},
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
    {"TblEntradaHora", nullptr, nullptr, nullptr, nullptr,
     "DELETADO registro na tabela de entrada de horas ", "Matricula"},
    {"TblLinhas", "INSERIDO registro na tabela de linhas de ônibus ", "Empresa", nullptr, nullptr,
     "DELETADO registro na tabela de linhas ", "Empresa"},
    {"TblPagamentoBanco", nullptr, nullptr, nullptr, nullptr,
     "DELETADO registro na tabela de pagamento de banco de horas ", "Matricula"},
    {"TblAdiantamentos", nullptr, nullptr, nullptr, nullptr,
     "DELETADO registro na tabela de adiantamentos ", "Matricula"},
    {"tblBeneficio", nullptr, nullptr,
     "INSERIDO registro na tabela de benefício ", "MATRICULA",
     "DELETADO registro na tabela de benefício ", "MATRICULA"},
    {"TblContas", "INSERIDO registro na tabela de contas ", "Descricao", nullptr, nullptr,
     "DELETADA conta na tabela de contas ", "Descricao"},
    {"TblLancamentos", "INSERIDO registro na tabela de lançamentos ", "Matricula+Descricao", nullptr, nullptr,
     "DELETADO Lançamento ", "Matricula+Descricao"},
    {"TblPensao", "INSERIDO registro na tabela de pensão alimentícia ", "Beneficiario", nullptr, nullptr,
     "DELETADO registro na tabela de Pensão alimentícia ", "Matricula"},
};

} // namespace

std::span<const Entry> entries() { return Entries; }

const Entry *find(const QString &datasetName)
{
    for (const Entry &e : Entries) {
        if (datasetName == QLatin1String(e.dataset))
            return &e;
    }
    return nullptr;
}

QString keyValue(const char *keySpec, Dataset &row, Dataset *employee)
{
    if (!keySpec)
        return QString();
    const QString fields = QString::fromLatin1(keySpec);
    static const QLatin1String EmployeePrefix("registro.");
    if (fields.startsWith(EmployeePrefix)) {
        if (!employee || !employee->isOpen() || employee->row() < 0)
            return QString();
        return employee->fieldByName(fields.mid(EmployeePrefix.size())).asString();
    }
    QStringList parts;
    for (const QString &field : fields.split(QLatin1Char('+')))
        parts << (row.fieldIndex(field) >= 0 ? row.fieldByName(field).asString() : QString());
    return parts.join(QLatin1String(" - "));
}

} // namespace AuditTexts
