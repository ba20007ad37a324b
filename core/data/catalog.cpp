/*
 * Holds two compile-time tables that describe the data module's datasets and the columns they
 * borrow from other tables, plus the functions that read them. The data module walks both tables
 * once to create its datasets and attach the lookups. Later, find() turns a dataset or data-source
 * name back into its definition.
 */
#include "core/data/catalog.h"

#include "core/data/dataset_list.h"

namespace DataCatalog {

namespace {

#define TAVOLIM_DM_DEF(name, table, source, order, master, detailFields, masterFields) \
    {#name, table, source, order, master, detailFields, masterFields},
// Order matters: TDM::criaTabelas resolves each master among the datasets it has already created,
// so a detail placed before its master would be linked to a null one.
constexpr DatasetDef Datasets[] = {TAVOLIM_DM_DATASETS(TAVOLIM_DM_DEF)};
#undef TAVOLIM_DM_DEF

// The first column must spell a dataset name exactly, letter case included: TDM::criaTabelas uses
// the dataset found under it without a null check. For example, a TblASO row shows as Endereco the
// Endereco of the clinicas row whose Nome equals its Clinica.
constexpr LookupDef Lookups[] = {
    {"TblRegistro", "cbo", "funcao", "cargo", "Funcao", "CBO", QMetaType::QString},
    {"TblRegistro", "cboantes", "funcao", "cargo", "Funcao", "CBOAntes", QMetaType::QString},
    {"TblRegistro", "TempoASO", "funcao", "cargo", "Funcao", "tempoaso", QMetaType::Int},
    {"TblRegistro", "CNPJ", "empresas", "Empresa", "NomeEmpresa", "CNPJEmpresa", QMetaType::QString},
    {"TblRegistro", "EnderecoEmpresa", "empresas", "Empresa", "NomeEmpresa", "EnderecoEmpresa", QMetaType::QString},
    {"TblRegistro", "CidadeEmpresa", "empresas", "Empresa", "NomeEmpresa", "CidadeEmpresa", QMetaType::QString},
    {"TblRegistro", "BairroEmpresa", "empresas", "Empresa", "NomeEmpresa", "BairroEmpresa", QMetaType::QString},
    {"TblRegistro", "EstadoEmpresa", "empresas", "Empresa", "NomeEmpresa", "EstadoEmpresa", QMetaType::QString},
    {"TblRegistro", "CEPEmpresa", "empresas", "Empresa", "NomeEmpresa", "CEP", QMetaType::QString},
    {"TblRegistro", "TelefoneEmpresa", "empresas", "Empresa", "NomeEmpresa", "Telefone", QMetaType::QString},
    {"TblRegistro", "FaxEmpresa", "empresas", "Empresa", "NomeEmpresa", "FAX", QMetaType::QString},
    {"TblRegistro", "GerenciaEmpresa", "empresas", "Empresa", "NomeEmpresa", "Gerencia", QMetaType::QString},
    {"TblRegistro", "EspecieEmpresa", "empresas", "Empresa", "NomeEmpresa", "Especie", QMetaType::QString},
    {"TblASO", "Endereco", "clinicas", "Clinica", "Nome", "Endereco", QMetaType::QString},
    {"TblASO", "Telefone", "clinicas", "Clinica", "Nome", "Telefone", QMetaType::QString},
    {"TblASO", "Bairro", "clinicas", "Clinica", "Nome", "Bairro", QMetaType::QString},
    {"TblASO", "Cidade", "clinicas", "Clinica", "Nome", "Cidade", QMetaType::QString},
    {"TblASO", "CEP", "clinicas", "Clinica", "Nome", "Cep", QMetaType::QString},
    {"TblASO", "Horario", "clinicas", "Clinica", "Nome", "Horario", QMetaType::QString},
    {"TblLancamentos", "Tipo", "conta", "Conta", "Descricao", "Tipo", QMetaType::QString},
    {"tblEmprestado", "Descricao", "itens", "Codigo", "Codigo", "Descricao", QMetaType::QString},
    {"tblEmprestado", "Tamanho", "itens", "Codigo", "Codigo", "Tamanho", QMetaType::QString},
    {"TblEntradaItens", "NomeFornece", "fornecedores", "Fornecedor", "Codigo", "Fornecedor", QMetaType::QString},
    {"TblSindical", "Descreve", "tipocontrib", "Tipo", "Tipo", "Descricao", QMetaType::QString},
    {"Tblferias", "CNPJEmpresa", "empresas", "Empresa", "NomeEmpresa", "CNPJEmpresa", QMetaType::QString},
    {"TblResumo", "admissao", "registro", "Numero", "numero", "admissao", QMetaType::QDate},
};

} // namespace

std::span<const DatasetDef> datasets() { return Datasets; }

std::span<const LookupDef> lookups() { return Lookups; }

// Compares with letter case, and the result points into the static table, so callers never free
// it.
const DatasetDef *find(const QString &name)
{
    for (const DatasetDef &d : Datasets) {
        // The test for an empty source keeps an empty name from matching a dataset that has no
        // data source.
        if (name == QLatin1String(d.name) || (*d.source && name == QLatin1String(d.source)))
            return &d;
    }
    return nullptr;
}

QStringList columns(const char *list)
{
    QStringList out;
    const QStringList parts = QString::fromLatin1(list).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString p : parts) {
        p = p.trimmed();
        // The blank in the suffix protects a column whose own name ends in "asc". Trimming first
        // matters, as trailing blanks would hide the suffix.
        if (p.endsWith(QLatin1String(" Asc"), Qt::CaseInsensitive))
            p.chop(4);
        p = p.trimmed();
        // SkipEmptyParts drops "a;;b" gaps, but a part of blanks only becomes empty just here.
        if (!p.isEmpty())
            out << p;
    }
    return out;
}

} // namespace DataCatalog
