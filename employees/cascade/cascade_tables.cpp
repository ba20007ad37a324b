#include "employees/cascade/cascade_tables.h"

namespace Cascade {

const QList<CascadeTable> &dependentTables()
{
    static const QList<CascadeTable> tables = {
        {"rescisao", "Matricula", "Empresa"},
        {"rubricas", "Matricula", "Empresa"},
        {"acidentes", "Numero", "Empresa"},
        {"cadernetavacina", "Numero", "Empresa"},
        {"cursosrealizados", "Numero", "Empresa"},
        {"escala", "Numero", "Empresa"},
        {"prorroga", "Numero", "Empresa"},
        {"ocorrencias", "Numero", "Empresa"},
        {"resumofreq", "Numero", "Empresa"},
        {"salariofamilia", "Numero", "Empresa"},
        {"cipa", "Matricula", "Empresa"},
        {"entradacredito", "Matricula", "Empresa"},
        {"entradahora", "Matricula", "Empresa"},
        {"ferias", "Matricula", "Empresa"},
        {"outrascarttrab", "Matricula", "Empresa"},
        {"pagamentobanco", "Matricula", "Empresa"},
        {"pagamentos", "Matricula", "Empresa"},
        {"filtrotransp", "Matricula", "Empresa"},
        {"contribsindicais", "Matricula", "Empresa"},
        {"adicionais", "Matricula", "Empresa"},
        {"aso", "Matricula", "Empresa"},
        {"aumentossalariais", "Matricula", "Empresa"},
        {"bancoimagens", "Matricula", "Empresa"},
        {"registroantes", "Matricula", "Empresa"},
        {"adiantamentos", "Matricula", "Empresa"},
        {"advertencia", "Matricula", "Empresa"},
        {"emprestado", "Matricula", "Empresa"},
        {"folha", "Matricula", "Empresa"},
        {"folhaaux", "Matricula", "Empresa"},
        {"licencas", "Matricula", "Empresa"},
        {"protocolo", "Matricula", "Empresa"},
        {"autorizasaida", "Matricula", "Empresa"},
        {"recibos", "Matricula", "Empresa"},
        {"refeicao", "Matricula", "Empresa"},
        {"outrascarteiras", "Matricula", "Empresa"},
        {"vagas", nullptr, "Empresa"},
        {"vales", "Matricula", "Empresa"},
        {"lancamentos", "Matricula", "Empresa"},
        {"beneficios", "Matricula", "Empresa"},
        {"historicofs", "Numero", "Empresa"},
        {"benefrios", "Matricula", "Empresa"},
        {"pensaoalimenticia", "Matricula", "Empresa"},
        {"dpbancos", "Matricula", "Empresa"},
        {"despesasmes", "Matricula", "Empresa"},
    };
    return tables;
}

const CascadeTable &employeeTable()
{
    static const CascadeTable t{"registro", "numero", "Empresa"};
    return t;
}

} // namespace Cascade
