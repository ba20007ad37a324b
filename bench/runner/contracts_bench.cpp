// Printed documents built per employee, against the same for a tenth of the employees in the same
// run, on one generated database: the contracts of 1,000 employees sent straight to the built-in
// PDF printer (one document each) against 100, and the spreadsheet of 10,000 employees with every
// column ticked against 1,000. Both should grow linearly (goal: ratio <= 11).

#include "bench/runner/bench.h"

#include "core/output/report_output.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/desktop.h"
#include "platform/printing/printers.h"
#include "platform/report/output/pdf_printer.h"
#include "reports/contracts/contract_report.h"
#include "reports/user_report/employee_export.h"
#include "reports/user_report/employee_query.h"

#include <QTemporaryDir>

#include <algorithm>

namespace {

const QString Main = QStringLiteral("tavolim");

bool writeTemplate(QString *error)
{
    const QList<QPair<QString, QVariantMap>> statements = {
        {QStringLiteral("DELETE FROM clauscontrato WHERE Contrato = 1"), {}},
        {QStringLiteral("DELETE FROM caputcontrato WHERE Contrato = 1"), {}},
        {QStringLiteral("INSERT INTO caputcontrato (Contrato, Descricao, Caput, Rodape) VALUES (1, 'CONTRATO', :c, :r)"),
         {{QStringLiteral("c"), QStringLiteral("Eu, #FUNCIONARIO#, admitido em #ADMISSAO# por #NOMEEMPRESA#, recebo #SALARIO#.")},
          {QStringLiteral("r"), QStringLiteral("#CIDADEEMPRESA#, #EXTENSO$=000000150000#.")}}},
        {QStringLiteral("INSERT INTO clauscontrato (Contrato, Ordem, Titulo, Clausula) VALUES (1, 1, 'DO OBJETO', :a), "
                        "(1, 2, 'DA JORNADA', :a), (1, 3, 'DO PRAZO', :a)"),
         {{QStringLiteral("a"), QStringLiteral("Cláusula de #FUNCIONARIO#, matrícula #NUMERO#, cargo #CARGO#.")}}},
    };
    for (const auto &[sql, values] : statements)
        if (const DbError e = Statement::run(sql, values); !e.ok()) {
            *error = e.message;
            return false;
        }
    return true;
}

} // namespace

BENCHMARK(contracts_and_export, "reports.contracts",
          "Contracts of 1,000 employees to the PDF printer vs 100; spreadsheet of 10,000 employees vs 1,000")
{
    const int employees = int(run.option(QStringLiteral("employees"), 10000));
    QSqlDatabase db;
    if (!run.populatedDatabase(employees, 0, Main, &db))
        return run.fail(QStringLiteral("no database"));
    QString error;
    if (!writeTemplate(&error))
        return run.fail(error);
    QTemporaryDir folder;
    Report::PdfPrinter::setFolder(folder.path());
    Desktop::setOpenHandler([](const QString &) {});

    std::optional<Contracts::Template> contract;
    if (!Contracts::loadTemplate(1, &contract).ok() || !contract)
        return run.fail(QStringLiteral("template not read"));
    Contracts::Selection all;
    all.single = false;
    all.company = QStringLiteral("Todas as empresas");
    all.sector = QStringLiteral("Todos os setores");
    all.function = QStringLiteral("Todos os cargos");
    QList<ContractMerge::Columns> chosen;
    if (!Contracts::selectEmployees(all, &chosen).ok() || chosen.size() < 10)
        return run.fail(QStringLiteral("fewer than 10 employees"));
    // 1,000 against 100, or a tenth of fewer employees when the run was asked for fewer.
    const int many = std::min<int>(1000, int(chosen.size()));
    Contracts::PrintOptions options;
    options.date = QDate(2024, 3, 5);
    options.title = options.numbering = options.headingDate = options.closing = true;
    const auto contracts = [&](int n) {
        return Bench::seconds([&] {
            return Contracts::printEach(*contract, chosen.mid(0, n), options, [](Report::Run &r) {
                return ReportOutput::printTo(r, Printers::BuiltinPdfName);
            }, &error);
        });
    };
    const double hundred = contracts(many / 10);
    const double thousand = contracts(many);
    if (hundred < 0 || thousand < 0)
        return run.fail(QStringLiteral("contracts: ") + error);
    run.ratio(QStringLiteral("contracts"), thousand, QStringLiteral("s"), QStringLiteral("%1 employees").arg(many / 10),
              hundred, 11);

    QSet<int> every;
    for (int i = 0; i < 30; ++i)
        every.insert(i);
    // Both sizes run the window's statement with one more condition, so that the server sorts the
    // rows the same way (a LIMIT would let it keep only the first ones): the numbers restart in
    // each company, so "numero <= N" takes the same share of each.
    const UserReport::Query q = UserReport::employeeQuery(UserReport::Status::Both, QStringLiteral("Todos"),
                                                          QStringLiteral("Empresa"));
    const QString limited = QString(q.sql).replace(QStringLiteral(" Order by"), QStringLiteral(" and (numero <= :vAte) Order by"));
    QVariant companies;
    (void)Statement::scalar(QStringLiteral("SELECT COUNT(DISTINCT Empresa) FROM registro"), {}, &companies);
    const int perCompany = employees / std::max(1, companies.toInt());
    const auto exportOf = [&](int share) {
        QVariantMap binds = q.binds;
        binds.insert(QStringLiteral("vAte"), QStringLiteral("%1").arg(share, 8, 10, QLatin1Char('0')));
        return Bench::seconds([&] { return EmployeeExport::write(limited, binds, every, nullptr); }, 3);
    };
    const double small = exportOf(perCompany / 10);
    const double large = exportOf(perCompany);
    if (small < 0 || large < 0)
        return run.fail(QStringLiteral("export failed"));
    run.ratio(QStringLiteral("export"), large, QStringLiteral("s"), QStringLiteral("%1 employees").arg(employees / 10),
              small, 11);
    Desktop::setOpenHandler({});
    Report::PdfPrinter::setFolder(QString());
    return true;
}
