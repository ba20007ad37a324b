#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// What the employee documents print of the employee and of the employee's own company.
struct EmployeeData {
    QString numero, empresa, funcionario, cargo, lotacao, telefone, cic, identidade;
    QString pis, mae, endereco, numcasa, complemento, bairro, cidade, estado, cep;
    QString cartTrabalho, serieTrabalho, ufCtps;
    QDate dtnascimento, admissao, avisoDe, avisoAte, dtDesligamento;
    double salario = 0;
};

struct CompanyData {
    bool found = false; // the employee's company is registered
    QString nome, endereco, cidade, cnpj;
    QByteArray logo;
};

namespace FinancialData {

DbError readEmployee(const QString &numero, const QString &empresa, EmployeeData *out);
// The `empresas` row named `empresa`; `found` false when there is none.
DbError readCompany(const QString &empresa, CompanyData *out);
// The head office's footer text of receipts (`titular.TextoRecibo`), and storing it back.
DbError readReceiptFooter(QString *out);
// `shown` is the text as the clerk was shown it: one another clerk changed since is not written
// over (Kind::Changed), and `stored` then receives what stands now.
DbError writeReceiptFooter(const QString &text, const QString &shown, QString *stored = nullptr);

} // namespace FinancialData
