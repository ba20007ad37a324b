#pragma once

#include "platform/report/layout/layout.h"

#include <QDate>
#include <QString>
#include <QStringList>

class EmployeeRecord;
namespace Report {
class Document;
}

// The printed documents of tab "Empréstimos": the receipt of the lent items (`Termo`) and the
// loan-for-use contract (`Comodato`), the latter filled from the head office's two templates.
namespace LoanReports {

// `TForm1.FindReplaceR`: the shared FindReplace over the template's lines.
void FindReplaceR(const QString &placeholder, const QString &value, QStringList &lines);

// The contract's opening and closing texts for an employee, from the templates (empty: the
// defaults), each print starting from the templates again.
struct ContractTexts {
    QStringList opening;
    QStringList closing;
};
struct ContractData {
    QString empresa, cnpj, endereco, bairro, cidade; // the employee's company; cnpj.. empty when not found
    bool companyFound = false;
    QString empregado, rg, cpf, cidadeEmpregado;
    QDate today;
};
ContractTexts contractTexts(const QString &openingTemplate, const QString &closingTemplate, const ContractData &data);

QString defaultStatement();
QString defaultOpening();
QString defaultClosing();

Report::Layout termoLayout();
Report::Layout comodatoLayout();

// The reports of the current employee, laid out; false with `error` when the rows could not be read.
bool buildTermo(const EmployeeRecord &record, Report::Document &doc, QString *error);
bool buildComodato(const EmployeeRecord &record, Report::Document &doc, QString *error);

} // namespace LoanReports
