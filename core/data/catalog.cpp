#include "core/data/catalog.h"

#include "core/data/dataset_list.h"

namespace DataCatalog {

namespace {

#define TAVOLIM_DM_DEF(name, table, source, order, master, detailFields, masterFields) \
    {#name, table, source, order, master, detailFields, masterFields},
constexpr DatasetDef Datasets[] = {TAVOLIM_DM_DATASETS(TAVOLIM_DM_DEF)};
#undef TAVOLIM_DM_DEF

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

constexpr CalcDef Calculated[] = {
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
    {"TblLicencas", "DiasLicenca", QMetaType::Int, 0, false},
    {"TblLicencas", "DiasRetorno", QMetaType::Int, 0, false},
    {"TblOcorrencias", "Texto", QMetaType::QString, 140, false},
    {"TblLancamentos", "Saldo", QMetaType::Double, 0, true},
    {"tblBeneficio", "Total", QMetaType::Double, 0, true},
    {"Tblferias", "Cosntitu", QMetaType::Double, 0, true},
    {"Tblferias", "VlLiquido", QMetaType::Double, 0, true},
    {"Tblferias", "DescontoIR", QMetaType::Double, 0, true},
    {"Tblferias", "InssFerias", QMetaType::Double, 0, true},
    {"Tblferias", "Situa", QMetaType::QString, 5, false},
    {"Tblferias", "AbonoPecuniario", QMetaType::Double, 0, true},
    {"Tblferias", "TercoAbPec", QMetaType::Double, 0, true},
    {"Tblferias", "AliqINSS", QMetaType::Double, 0, false},
    {"Tblferias", "AliqIRRF", QMetaType::Double, 0, false},
    {"Tblferias", "BaseINSSFerias", QMetaType::Double, 0, true},
    {"Tblferias", "BaseINSSOutros", QMetaType::Double, 0, true},
    {"Tblferias", "BaseIRPF", QMetaType::Double, 0, true},
    {"Tblferias", "INSSOutros", QMetaType::Double, 0, true},
    {"Tblferias", "AliqINSSOutros", QMetaType::Double, 0, false},
    {"Tblferias", "NumDias", QMetaType::Int, 0, false},
    {"Tblferias", "DescontoDep", QMetaType::Double, 0, true},
    {"Tblferias", "DataConDE", QMetaType::QDate, 0, false},
    {"Tblferias", "DataConATE", QMetaType::QDate, 0, false},
    {"Tblferias", "DataLimite", QMetaType::QDate, 0, false},
    {"Tblferias", "TotalDescontos", QMetaType::Double, 0, true},
    {"Tblferias", "TotalProventos", QMetaType::Double, 0, true},
    {"TblEscala", "diaextenso", QMetaType::QString, 9, false},
    {"TblEscala", "Tempo", QMetaType::Int, 0, false},
    {"TblEscala", "Tempoextra", QMetaType::Int, 0, false},
    {"TblEscala", "Adicional", QMetaType::Int, 0, false},
    {"TblEscala", "TempoNormal", QMetaType::Int, 0, false},
    {"TblEscala", "Diferenca", QMetaType::Int, 0, false},
    {"TblEscala", "Creditadas", QMetaType::Int, 0, false},
    {"TblEscala", "Debitadas", QMetaType::Int, 0, false},
    {"TblEscala", "Total", QMetaType::Int, 0, false},
    {"TblEscala", "HTempo", QMetaType::QString, 6, false},
    {"TblEscala", "HTempoExtra", QMetaType::QString, 6, false},
    {"TblEscala", "HAdicional", QMetaType::QString, 6, false},
    {"TblEscala", "HCreditadas", QMetaType::QString, 6, false},
    {"TblEscala", "HDebitadas", QMetaType::QString, 6, false},
    {"TblEscala", "HTotal", QMetaType::QString, 6, false},
    {"TblEscala", "HDiferenca", QMetaType::QString, 6, false},
    {"TblEscala", "Tipo", QMetaType::QString, 1, false},
    {"TblEscala", "TipoDif", QMetaType::QString, 1, false},
    {"TblEscala", "Descricao", QMetaType::QString, 20, false},
    {"TblFolha", "descontosmes", QMetaType::Double, 0, false},
    {"TblFolha", "receberfora", QMetaType::Double, 0, true},
    {"TblRefeicao", "funcionario", QMetaType::QString, 60, false},
    {"TblProtocolo", "Empregado", QMetaType::QString, 60, false},
    {"TblItens", "QtEntrada", QMetaType::Double, 0, false},
    {"TblItens", "QtEntregue", QMetaType::Double, 0, false},
    {"TblItens", "SaldoEstoque", QMetaType::Double, 0, false},
    {"TblItens", "ValorMedio", QMetaType::Double, 0, true},
    {"TblDissidios", "SalarioAnterior", QMetaType::Double, 0, true},
    {"TblDissidios", "SalarioAtual", QMetaType::Double, 0, true},
    {"qAso", "ValidadeDlg", QMetaType::QDate, 0, false},
    {"qASO2", "ValidadeDlg", QMetaType::QDate, 0, false},
    {"qSaldoEscala", "diaextenso", QMetaType::QString, 9, false},
    {"qSaldoEscala", "Tempo", QMetaType::Int, 0, false},
    {"qSaldoEscala", "Tempoextra", QMetaType::Int, 0, false},
    {"qSaldoEscala", "Adicional", QMetaType::Int, 0, false},
    {"qSaldoEscala", "TempoNormal", QMetaType::Int, 0, false},
    {"qSaldoEscala", "Diferenca", QMetaType::Int, 0, false},
    {"qSaldoEscala", "Creditadas", QMetaType::Int, 0, false},
    {"qSaldoEscala", "Debitadas", QMetaType::Int, 0, false},
    {"qSaldoEscala", "Total", QMetaType::Int, 0, false},
    {"qSaldoEscala", "HTempo", QMetaType::QString, 6, false},
    {"qSaldoEscala", "HTempoExtra", QMetaType::QString, 6, false},
    {"qSaldoEscala", "HAdicional", QMetaType::QString, 6, false},
    {"qSaldoEscala", "HCreditadas", QMetaType::QString, 6, false},
    {"qSaldoEscala", "HDebitadas", QMetaType::QString, 6, false},
    {"qSaldoEscala", "HTotal", QMetaType::QString, 6, false},
    {"qSaldoEscala", "HDiferenca", QMetaType::QString, 6, false},
    {"qSaldoEscala", "Tipo", QMetaType::QString, 1, false},
    {"qSaldoEscala", "TipoDif", QMetaType::QString, 1, false},
    {"qSaldoEscala", "Descricao", QMetaType::QString, 20, false},
};

constexpr MoneyDef MoneyColumns[] = {
    {"TblRegistro", "DescontoVT"},
    {"TblAdicionais", "valor"},
    {"TblRecibos", "Valor"},
    {"TblLancamentos", "Valor"},
    {"TblAdiantamentos", "Salario;Valor"},
    {"Tblrescisao", "salcontribui;salantes"},
    {"TblRubricas", "valor"},
    {"tblEmprestado", "VALOR"},
    {"tblBeneficio", "VALOR;VALOREMPRESA"},
    {"Tblferias", "DSR;Insalubridade;Premios;AjudaCusto;AbonoHabitual;DescAdiantados;Adiantamento13"},
    {"TblTitular", "DeducaoIRdepende;valorsf"},
    {"TblTabelaINSS", "DE;Ate"},
    {"TblTabelaIRRF", "DE;Ate;Deducao"},
    {"TblEntradaItens", "Valor"},
    {"TblFolha", "Salario;SalarioProporcional;Adiantado;PlanoSaude;Refeicao;VHextra60;VHextra100;DescontoFA;AdicionalN;Extra;ValeTransp;Descontos;Acrescimo;Liquido;salariofamilia;inss;deposbanco;poutro00;poutro01;poutro02;poutro03;poutro04;poutro05;poutro06;poutro07;poutro08;poutro09;poutro10;poutro11;poutro12;doutro00;doutro01;doutro02;doutro03;doutro04;doutro05;doutro06;doutro07;doutro08;doutro09;doutro10;doutro11;doutro12"},
    {"TblDespesasMes", "valor"},
    {"TblDPBancos", "VALOR"},
    {"TblRefeicao", "Valor"},
    {"TblVagas", "Salario"},
    {"TblDissidios", "Salario"},
};

constexpr DisplayFormatDef DisplayFormats[] = {
    {"TblRegistro", "Altura", "0.00"},
    {"TblRegistro", "Peso", "00.0"},
    {"TblRegistro", "ContribPadrao", "##0.00"},
    {"TblAdicionais", "Percentual", "###.##%"},
    {"TblAdiantamentos", "Percentual", "##0.00"},
    {"Tblrescisao", "pensaotrct;pensaofgts", "##0.00%"},
    {"TblRubricas", "percentual", "##0.00%"},
    {"TblSindical", "Percentual;ReajusteSalarial", "##0.00"},
    {"Tblferias", "AliqINSS;AliqIRRF;AliqINSSOutros", "##0.00"},
    {"TblTabelaINSS", "Aliquota", "##0.00"},
    {"TblTabelaIRRF", "Aliquota", "##0.00"},
    {"TblItens", "QtEntrada;QtEntregue;SaldoEstoque", "###,##0.000"},
    {"TblEntradaItens", "Quantidade", "###,##0.000"},
    {"TblFolha", "percinss", "##0.00"},
    {"TblDissidios", "Percentual", "##0.00"},
};

} // namespace

std::span<const DatasetDef> datasets() { return Datasets; }

std::span<const LookupDef> lookups() { return Lookups; }

std::span<const CalcDef> calculated() { return Calculated; }

std::span<const MoneyDef> money() { return MoneyColumns; }

std::span<const DisplayFormatDef> displayFormats() { return DisplayFormats; }

const DatasetDef *find(const QString &name)
{
    for (const DatasetDef &d : Datasets) {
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
        if (p.endsWith(QLatin1String(" Asc"), Qt::CaseInsensitive))
            p.chop(4);
        p = p.trimmed();
        if (!p.isEmpty())
            out << p;
    }
    return out;
}

} // namespace DataCatalog
