#pragma once

#include "platform/report/pages/document.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>

// The two printed documents of the family-allowance tab: the record card ("Ficha de Salário
// Família", `RepSalFamilia`) and the responsibility statement ("Termo de Responsabilidade",
// `RepTermoResp`), laid out from what was read for one employee.
namespace FamilyDocuments {

struct Employee {
    QVariantMap row;      // the employee's columns
    QVariantMap company;  // the company's columns
    QImage logo;
    QList<QVariantMap> children; // salariofamilia rows of this employee, in the list's order
    QList<QVariantMap> booklets; // cadernetavacina rows of this employee
};

// Reads the employee (number and company) with its children and booklet rows; false when the
// employee cannot be read.
bool read(const QString &numero, const QString &empresa, Employee *out, QString *error = nullptr);

// The card has room for seven children and shows "0" on an empty line; more children print every
// one of them, on more lines.
bool RepSalFamilia(const Employee &e, Report::Document &doc, QString *error = nullptr);
bool RepTermoResp(const Employee &e, Report::Document &doc, QString *error = nullptr);

} // namespace FamilyDocuments
