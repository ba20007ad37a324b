#pragma once

#include "employees/financial/company_data.h"
#include "employees/financial/entry_statement.h"
#include "employees/financial/termination.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace Report {
struct Document;
}

// The printed documents of the financial tab, laid out from data already read: the statement of
// entries, the payment and advance receipts, and the five termination documents. Each returns
// false with the reason when it cannot be laid out; nothing is printed then.
namespace FinancialDocuments {

struct Heading {
    EmployeeData employee;
    CompanyData company;
};

bool statement(const Heading &h, const EntryStatement::Statement &st, const QString &fromText,
               const QString &toText, Report::Document *doc, QString *error);

struct Receipt {
    QVariant numero;     // the receipt's number
    QDate data;
    QTime hora;          // advances only
    double valor = 0;
    double salario = 0;  // advances only
    QVariant percentual; // advances only
    QString descricao;
    QString extenso;     // the amount in words, upper case
    QString rodape;      // `titular.TextoRecibo`
};
bool paymentReceipt(const Heading &h, const Receipt &r, Report::Document *doc, QString *error);
bool advanceReceipt(const Heading &h, const Receipt &r, Report::Document *doc, QString *error);

// What the termination documents print beyond the employee and the company.
struct TerminationData {
    QString tipo, causa, categoria, sindicato, codsindical, cnpjsind, codafasta;
    QDate dtafasta;
    QVariant pensaotrct, pensaofgts, salantes;
    Termination::Totals totals;
    Termination::Lists lists;
};
bool terminationForm(const Heading &h, const TerminationData &t, Report::Document *doc, QString *error);
bool homologation(const Heading &h, const TerminationData &t, Report::Document *doc, QString *error);
bool quittance(const Heading &h, const TerminationData &t, Report::Document *doc, QString *error);
bool noticePaid(const Heading &h, Report::Document *doc, QString *error);
bool noticeWorked(const Heading &h, Report::Document *doc, QString *error);

} // namespace FinancialDocuments
