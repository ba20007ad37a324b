/*
 * Finds, by exact dataset name, how a refused duplicate key is answered. The rules are constants
 * that find() scans from the top, so the pointer it returns stays valid for the whole run.
 */
#include "core/data/duplicate_keys.h"

namespace DuplicateKeys {

namespace {

// An empty column list is still a rule: TblASO is found, with nothing to search by, while an
// unlisted name gives nullptr.
constexpr Rule Rules[] = {
    {"TblFuncao", "Cargo já cadastrado!", "Funcao"},
    {"TblUnidades", "Unidade já cadastrada!", "Unidade"},
    {"TblFeriados", "Feriado já cadastrado!", "DiaMes"},
    {"TblRegistro", "Matrícula já cadastrada nesta empresa!", "numero;Empresa"},
    {"TblClinicas", nullptr, "Nome"},
    {"tblFornecedores", "Código de fornecedor já cadastrado!", "Codigo"},
    {"TblItens", "Código de Item já cadastrado!", "Codigo"},
    {"TblDPBancos", nullptr, "matricula;empresa;data"},
    {"TblTipoContrib", "Tipo já cadastrado!", "Tipo"},
    {"TblRubricas", "Rubrica para o empregado já cadastrada!", "Matricula;Empresa;Rubrica"},
    {"TblCadRubricas", "Rubrica já cadastrada!", "Rubrica"},
    {"TblDespesasMes", nullptr, "matricula;empresa;mes;rubrica"},
    {"TblASO", nullptr, ""},
    {"TblRefeicao", nullptr, ""},
};

} // namespace

const Rule *find(const QString &datasetName)
{
    for (const Rule &r : Rules) {
        if (datasetName == QLatin1String(r.dataset))
            return &r;
    }
    return nullptr;
}

} // namespace DuplicateKeys
