/*
 * Maps the designer's data names to database tables and builds the SELECT for one of them.
 * pipelineQuery() looks the name up in pipelines(), picks the columns, then adds an employee
 * filter when TableRegistry lists the table with an employee number column. It does not run the
 * statement, but for `usuarios` it reads the column names from the main connection.
 */
#include "reports/user_report/pipelines.h"

#include "core/data/table_rules.h"
#include "platform/dataset/connections/main_connection.h"

#include <QSqlDatabase>
#include <QSqlRecord>

namespace UserReport {

const QList<Pipeline> &pipelines()
{
    static const QList<Pipeline> list = {
        {"Funcoes", "funcao"},           {"CursosFuncao", "cursosporcargo"}, {"Cursos", "cursos"},
        {"Unidades", "unidades"},        {"SalFamilia", "salariofamilia"},   {"Ferias", "ferias"},
        {"CursosRealizados", "cursosrealizados"}, {"Acidentes", "acidentes"}, {"Adicionais", "adicionais"},
        {"Aumentos", "aumentossalariais"}, {"Imagens", "bancoimagens"},     {"Bancos", "bancos"},
        {"Cipa", "cipa"},                {"Ocorrencias", "ocorrencias"},     {"OutrasCarteiras", "outrascarttrab"},
        {"OutrosRegistros", "registroantes"}, {"Sindical", "contribsindicais"}, {"TipoEmpregado", "tipoempregado"},
        {"EmpresaTitular", "titular"},   {"Empresas", "empresas"},          {"Transportes", "empresastransporte"},
        {"Vacina", "cadernetavacina"},   {"AcessosUsuarios", "acessos"},    {"Usuarios", "usuarios"},
    };
    return list;
}

Query pipelineQuery(const QString &name, const QString &numero, const QString &empresa)
{
    Query q;
    // The match is exact, letter case included: "cursos" finds nothing and the empty Query goes
    // back.
    const auto found = std::find_if(pipelines().cbegin(), pipelines().cend(),
                                    [&](const Pipeline &p) { return name == QLatin1String(p.name); });
    if (found == pipelines().cend())
        return q;
    const QString table = QString::fromLatin1(found->table);
    QString columns = QStringLiteral("*");
    if (table == QLatin1String("usuarios")) {
        // The designer never shows passwords, not even their hashes.
        QStringList kept;
        const QSqlRecord record = QSqlDatabase::database(mainConnection()).record(table);
        for (int i = 0; i < record.count(); ++i)
            if (record.fieldName(i).compare(QLatin1String("Senha"), Qt::CaseInsensitive) != 0)
                kept << record.fieldName(i);
        // No names come back when the table's columns cannot be read; two fixed ones then stand
        // in, since "*" would bring `Senha` along.
        columns = kept.isEmpty() ? QStringLiteral("Usuario, Tipo") : kept.join(QStringLiteral(", "));
    }
    q.sql = QStringLiteral("SELECT %1 FROM %2").arg(columns, table);
    for (const EmployeeKeyColumns &key : TableRegistry::employeeKeyTables()) {
        // A table not listed here, or listed without a number column, keeps the plain SELECT and
        // gives all its rows. Otherwise the first matching entry sets the filter with both binds,
        // and the loop ends.
        if (key.table.compare(table, Qt::CaseInsensitive) != 0 || key.number.isEmpty())
            continue;
        q.sql += QStringLiteral(" WHERE %1 = :vNumero AND %2 = :vEmpresa").arg(key.number, key.company);
        q.binds = {{QStringLiteral("vNumero"), numero}, {QStringLiteral("vEmpresa"), empresa}};
        break;
    }
    return q;
}

} // namespace UserReport
