#include "reports/employee_documents/form_output.h"

#include "reports/employee_documents/forms.h"

#include "platform/report/engine.h"

#include <QSqlDatabase>

#include <optional>

namespace EmployeeDocuments {

bool printForm(Form form, const std::shared_ptr<Report::TableSource> &employee, OutputKind kind, QWidget *parent)
{
    if (!employee || employee->rowCount() != 1)
        return false;
    const QVariantList &row = employee->rows().first();
    const auto value = [&](const QString &field) { return row.value(employee->indexOf(field)); };
    const QSqlDatabase db = QSqlDatabase::database(QStringLiteral("tavolim"));
    std::optional<Report::Run> run;
    switch (form) {
    case Form::ValeTransporte:
        run.emplace(valeTransporte());
        for (int i = 1; i <= 6; ++i)
            run->setText(QStringLiteral("Concessionaria%1").arg(i), value(QStringLiteral("empresa%1").arg(i)).toString());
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
        return ReportOutput::print(*run, kind, parent);
    case Form::MemoSeguranca:
    case Form::MemoFerramenta:
    case Form::MemoTreinamento:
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

} // namespace EmployeeDocuments
