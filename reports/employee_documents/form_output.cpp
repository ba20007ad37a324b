/*
 * Turns an employee's row into a printed form: picks the layout, fills the texts that are known
 * only at print time, attaches the data sources and hands the run to ReportOutput::print. Both
 * functions want a table of exactly one row, as readEmployee gives for an employee it found. The
 * names passed to setText and setSource must be those the layouts in forms.cpp give their
 * elements.
 */
#include "reports/employee_documents/form_output.h"

#include "platform/dataset/connections/main_connection.h"
#include "reports/employee_documents/forms.h"

#include "core/output/document_formats.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/statement.h"
#include "platform/report/engine/engine.h"

#include <QSqlDatabase>

#include <optional>

namespace EmployeeDocuments {

// Print-time values of the forms (`TValeTransporte.QuickRepBeforePrint`, `TFichaSindicato.QuickRepBeforePrint`).
bool printForm(Form form, const std::shared_ptr<Report::TableSource> &employee, OutputKind kind, QWidget *parent)
{
    // No table, no such employee and a doubled row all end here, without a message; the caller
    // gets only false.
    if (!employee || employee->rowCount() != 1)
        return false;
    const QVariantList &row = employee->rows().first();
    // QVariantList::value gives an empty QVariant for an index out of range, so a field the table
    // lacks reads as blank.
    const auto value = [&](const QString &field) { return row.value(employee->indexOf(field)); };
    const QSqlDatabase db = QSqlDatabase::database(mainConnection());
    std::optional<Report::Run> run;
    // Each case has to emplace the run, since it is dereferenced after the switch; a new Form
    // value needs its own case.
    switch (form) {
    case Form::ValeTransporte:
        run.emplace(valeTransporte());
        break;
    case Form::DeclaraNaoVale:
        run.emplace(declaraNaoVale());
        break;
    case Form::FichaSindicato:
        run.emplace(fichaSindicato());
        run->setText(QStringLiteral("Mensalidade"), unionFee(value(QStringLiteral("salario")).toDouble()));
        break;
    case Form::Comprovante:
        run.emplace(comprovante());
        run->setText(QStringLiteral("NomeEmpresa"), value(QStringLiteral("Empresa")).toString());
        run->setText(QStringLiteral("Nome"), value(QStringLiteral("funcionario")).toString());
        run->setText(QStringLiteral("Cargo"), value(QStringLiteral("cargo")).toString());
        run->setSource(std::make_shared<Report::SqlSource>(db, QStringLiteral("select Documento from documentos order by Documento, id")));
        // Here the detail rows are the documents, not the employee, so his data goes in as texts.
        // Returning now keeps the setSource after the switch from putting the employee in place of
        // the list.
        return ReportOutput::print(*run, kind, parent);
    case Form::MemoSeguranca:
    case Form::MemoFerramenta:
    case Form::MemoTreinamento:
        // The distance from MemoSeguranca is the sector: 0, 1 or 2. The three memo values must
        // stay adjacent and in the order of the arrays in memo().
        run.emplace(memo(int(form) - int(Form::MemoSeguranca)));
        if (form == Form::MemoTreinamento)
            run->setSource(QStringLiteral("Cursos"),
                           std::make_shared<Report::SqlSource>(
                               db, QStringLiteral("select Curso from cursosporcargo where (Funcao = :vcargo) order by Curso, id"),
                               QVariantMap{{QStringLiteral("vcargo"), value(QStringLiteral("cargo"))}}));
        break;
    }
    run->setSource(employee);
    return ReportOutput::print(*run, kind, parent);
}

// Print-time values of the admission form (`TFichaAdmissao.QuickRepBeforePrint`).
bool printAdmissionForm(const std::shared_ptr<Report::TableSource> &employee, const QString &remetente,
                        const QString &destinatario, OutputKind kind, QWidget *parent)
{
    if (!employee || employee->rowCount() != 1)
        return false;
    const QVariantList &row = employee->rows().first();
    const auto value = [&](const QString &field) { return row.value(employee->indexOf(field)); };
    Statement last(QStringLiteral("select DataGuia, Sindicato, Referencia, Valor from contribsindicais where (Matricula = :vmatricula) "
                                  "and (Empresa = :vEmpresa) order by DataGuia desc, Numero desc limit 1"));
    last.bind(QStringLiteral("vmatricula"), value(QStringLiteral("numero")));
    last.bind(QStringLiteral("vEmpresa"), value(QStringLiteral("Empresa")));
    // The query runs before the layout is built, so a database error is shown and nothing is
    // printed.
    if (const DbError e = last.exec(); !e.ok()) {
        Dialogs::warning(QStringLiteral("Não foi possível gerar o relatório: ") + e.message, parent);
        return false;
    }
    Report::Run run(fichaAdmissao());
    // An employee with no contribution skips these four texts, and they keep the empty text the
    // layout gave them.
    if (last.next()) {
        run.setText(QStringLiteral("UltData"), Formats::date(last.value(0).toDate()));
        run.setText(QStringLiteral("UltSindicato"), last.value(1).toString());
        run.setText(QStringLiteral("UltReferencia"), last.value(2).toString());
        // A null amount prints as blank, so that it does not pass for a contribution of zero.
        run.setText(QStringLiteral("UltValor"), last.value(3).isNull() ? QString() : Formats::money(last.value(3).toDouble()));
    }
    // The answer follows the fares: a day's total above 0 prints Sim, while 0 or an empty total
    // prints Não.
    run.setText(QStringLiteral("VT"), value(QStringLiteral("TotalTransp")).toDouble() > 0 ? QStringLiteral("Sim") : QStringLiteral("Não"));
    run.setText(QStringLiteral("De"), remetente);
    run.setText(QStringLiteral("Para"), destinatario);
    run.setSource(employee);
    return ReportOutput::print(run, kind, parent);
}

} // namespace EmployeeDocuments
