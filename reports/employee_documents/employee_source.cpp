/*
 * Reads one employee, joined to his company and his function, into a table in memory and adds the
 * columns that no database table holds. readEmployee runs the query, copies the result, then walks
 * the copied rows and appends the weekly load, the fares and the age to each. employeeFields tells
 * the layouts where such names come from, so a column added to the one belongs in the other too.
 * The children come from a separate source with the same two keys, number and company.
 */
#include "reports/employee_documents/employee_source.h"

#include "employees/rules/experience.h"
#include "employees/rules/weekly_time.h"
#include "platform/base/clock.h"
#include "platform/dataset/connections/main_connection.h"
#include "platform/money/money.h"

#include <QSqlDatabase>

namespace EmployeeDocuments {

namespace {

QSqlDatabase db() { return QSqlDatabase::database(mainConnection()); }

} // namespace

const QVector<Report::DerivedField> &employeeFields()
{
    // An origin is a plain table.column or carries a prefix: oneof: for a literal value, sum: for
    // columns parted by |, years: for a date. The names on the left have to match the columns
    // readEmployee returns.
    static const QVector<Report::DerivedField> fields{
        {QStringLiteral("CNPJ"), {QStringLiteral("empresas.CNPJEmpresa")}},
        {QStringLiteral("TelefoneEmpresa"), {QStringLiteral("empresas.Telefone")}},
        {QStringLiteral("FaxEmpresa"), {QStringLiteral("empresas.FAX")}},
        {QStringLiteral("CEPEmpresa"), {QStringLiteral("empresas.CEP")}},
        {QStringLiteral("CBOFuncao"), {QStringLiteral("funcao.CBO")}},
        // A week has 168 hours; minutes run to 59.
        {QStringLiteral("HorasTrabalho"), {QStringLiteral("oneof:168")}},
        {QStringLiteral("MinutosTrabalho"), {QStringLiteral("oneof:59")}},
        {QStringLiteral("Valeresidehpee"), {QStringLiteral("sum:registro.vale1|registro.vale2|registro.vale3")}},
        {QStringLiteral("Valehpeereside"), {QStringLiteral("sum:registro.vale4|registro.vale5|registro.vale6")}},
        {QStringLiteral("TotalTransp"),
         {QStringLiteral("sum:registro.vale1|registro.vale2|registro.vale3|registro.vale4|registro.vale5|registro.vale6")}},
        {QStringLiteral("Idade"), {QStringLiteral("years:registro.dtnascimento")}},
        // Names other tables use for something else: the driving licence's category and the
        // currency of the salary are the employee's own.
        {QStringLiteral("categoria"), {QStringLiteral("registro.categoria")}},
        {QStringLiteral("Moeda"), {QStringLiteral("registro.Moeda")}},
    };
    return fields;
}

std::shared_ptr<Report::TableSource> readEmployee(const QString &numero, const QString &empresa, QString *error)
{
    // The left joins keep the employee when his company or function has no row; those columns are
    // then null. A function name held twice in funcao would give him two rows, and the print
    // functions take exactly one.
    Report::SqlSource source(db(),
                             QStringLiteral("select r.*, e.CidadeEmpresa, e.CNPJEmpresa as CNPJ, e.EnderecoEmpresa, "
                                            "e.Telefone as TelefoneEmpresa, e.FAX as FaxEmpresa, e.Logo as LogoEmpresa, e.NomeEmpresa, "
                                            "e.BairroEmpresa, e.EstadoEmpresa, e.CEP as CEPEmpresa, f.CBO as CBOFuncao "
                                            "from registro r left join empresas e on (e.NomeEmpresa = r.Empresa) "
                                            "left join funcao f on (f.Funcao = r.cargo) "
                                            "where (r.Numero = :vmatricula) and (r.Empresa = :vEmpresa)"),
                             {{QStringLiteral("vmatricula"), numero}, {QStringLiteral("vEmpresa"), empresa}});
    auto read = Report::TableSource::copyOf(source, error);
    if (!read)
        return nullptr;
    QStringList fields = read->fields();
    // The values are appended to each row below in this same order; a name moved here without its
    // value would put a figure under the wrong column.
    fields << QStringLiteral("HorasTrabalho") << QStringLiteral("MinutosTrabalho") << QStringLiteral("Valeresidehpee")
           << QStringLiteral("Valehpeereside") << QStringLiteral("TotalTransp")
           << QStringLiteral("Idade");
    auto rows = std::make_shared<Report::TableSource>(fields);
    static const char *const timeColumns[] = {"HD", "ID", "IA", "HA"};
    // The documents print the CBO of the employee's function, as the register shows it: the
    // column kept in the employee's row is not filled for those admitted here.
    const int cbo = read->indexOf(QStringLiteral("CBO")), functionCbo = read->indexOf(QStringLiteral("CBOFuncao"));
    for (QVariantList row : read->rows()) {
        // An employee whose function is not found in funcao gets a null CBO here, whatever his own
        // row held.
        if (cbo >= 0 && functionCbo >= 0)
            row[cbo] = row.value(functionCbo);
        WeekTimes times;
        for (int n = 1; n <= 7; ++n)
            for (int i = 0; i < 4; ++i) {
                // Columns are named by kind and day, from HD1 to HA7; one the table lacks gives an
                // empty text. Days run from 1 to 7, so entry 0 of times.day is not set here.
                const int at = read->indexOf(QLatin1String(timeColumns[i]) + QString::number(n));
                times.day[n][i] = at >= 0 ? row.value(at).toString() : QString();
            }
        const WeekMinutes w = tempoSemanal(times);
        row << w.horas << w.minutos;
        // The day's fares, summed exactly.
        Money::Exact going, back;
        for (int i = 1; i <= 3; ++i) {
            // Fares 1 to 3 are the way to work and 4 to 6 the way back, so i = 2 reads vale2 and
            // vale5. A null fare counts as 0.
            going += Money::exact(row.value(read->indexOf(QStringLiteral("vale%1").arg(i))).toDouble());
            back += Money::exact(row.value(read->indexOf(QStringLiteral("vale%1").arg(i + 3))).toDouble());
        }
        // Fares of 4.40 and 3.10 going and 4.40 back append 7.50, 4.40 and 11.90.
        row << going.toDouble() << back.toDouble() << (going + back).toDouble();
        const QDate birth = row.value(read->indexOf(QStringLiteral("dtnascimento"))).toDate();
        // Without a valid birth date the age is null, but a value is still appended, so the row
        // keeps as many values as there are fields.
        row << (birth.isValid() ? QVariant(ObterIdade(birth, Clock::today())) : QVariant());
        rows->addRow(row);
    }
    return rows;
}

std::shared_ptr<Report::DataSource> children(const QString &numero, const QString &empresa)
{
    return std::make_shared<Report::SqlSource>(
        db(),
        QStringLiteral("select Filho, DtNascimento, LocalNasc, Cartorio, N_Livro, N_Registro, N_Folha from salariofamilia "
                       "where (Numero = :vmatricula) and (Empresa = :vEmpresa) order by Filho"),
        QVariantMap{{QStringLiteral("vmatricula"), numero}, {QStringLiteral("vEmpresa"), empresa}});
}

} // namespace EmployeeDocuments
