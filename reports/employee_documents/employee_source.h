#pragma once

#include "platform/report/engine/data_source.h"
#include "platform/report/layout/layout.h"

#include <QString>

#include <memory>

// The row of one employee as his documents print it: every column of `registro`, his company's
// city, CNPJ (`CNPJ`), address (`EnderecoEmpresa`), telephone (`TelefoneEmpresa`), fax
// (`FaxEmpresa`), logo (`LogoEmpresa`), name, district, state and CEP (`NomeEmpresa`,
// `BairroEmpresa`, `EstadoEmpresa`, `CEPEmpresa`), the weekly load `HorasTrabalho`/
// `MinutosTrabalho` and the day's fares `Valeresidehpee`, `Valehpeereside`, `TotalTransp`, and the age `Idade`.
// Read by number and company, so that the employee of that company is the one printed.
namespace EmployeeDocuments {

// Null with the database's reason in `error` when the read failed; an empty table when there is
// no such employee.
std::shared_ptr<Report::TableSource> readEmployee(const QString &numero, const QString &empresa, QString *error);

// What the row's names that no table holds are made of (Report::Layout::derived): every layout
// printed from this row declares them.
const QVector<Report::DerivedField> &employeeFields();

// The family-allowance rows (children) of the employee, by name.
std::shared_ptr<Report::DataSource> children(const QString &numero, const QString &empresa);

} // namespace EmployeeDocuments
