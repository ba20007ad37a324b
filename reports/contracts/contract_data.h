#pragma once

#include "employees/rules/employee_filter.h"
#include "platform/dataset/connections/db_error.h"
#include "reports/contracts/contract_merge.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// What a contract is printed from, read with bound statements of its own: the template with its
// clauses, the employees chosen, their companies.
namespace Contracts {

struct Clause {
    QVariant ordem; // the clause's number; a clause without one prints none
    QString titulo;
    QString clausula;
};

struct Template {
    int contrato = 0;
    QString descricao;
    QString caput;
    QString rodape;
    QList<Clause> clauses; // ascending `Ordem`
};

// The template numbered `contrato`; `*out` stays empty when there is none.
DbError loadTemplate(int contrato, std::optional<Template> *out);

// Which employees: one by number and company, or every employee of a company, sector and job
// function, each of them all when its text begins with "Todas"/"Todos" (as typed, letter case
// counting). Dismissed employees are chosen too.
struct Selection {
    bool single = true;
    QString numero;
    QString empresa;
    QString company;
    QString sector;
    QString function;
};

// The chosen employees in number order, each with every column of `registro` in the order the
// database reports them: the merge reads them from here, never through the main window's list.
// `hiddenBy`, when given, leaves out the employees that the main window's filter hides: a contract
// goes only to employees the clerk can see there, whatever the window's own lists choose.
DbError selectEmployees(const Selection &selection, QList<ContractMerge::Columns> *out,
                        const EmployeeFilter *hiddenBy = nullptr);

// The value of the column `name` of one employee's columns (case-insensitive).
QVariant columnValue(const ContractMerge::Columns &columns, const QString &name);

struct Company {
    ContractMerge::Columns columns;
    QString city;
    QString state;
    QImage logo;
};

// The company named `name`; `*out` stays empty when `empresas` has no such row.
DbError loadCompany(const QString &name, std::optional<Company> *out);

// "Campinas/SP, 5 de Março de 2024": the place and date printed in the heading and the closing,
// PlacePattern over the company's city, its state and the date in PlaceDateFormat (empty when
// there is none).
inline const QString PlacePattern = QStringLiteral("%1/%2, %3");
inline const QString PlaceDateFormat = QStringLiteral("d 'de' mmmm 'de' yyyy");
QStringList placeParts(const QString &city, const QString &state, const QDate &date);
QString placeAndDate(const QString &city, const QString &state, const QDate &date);

} // namespace Contracts
