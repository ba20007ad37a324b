#pragma once

#include "reports/user_report/employee_query.h"

#include <QList>
#include <QString>

// The data the report designer offers besides `Empregados`: tables of the register by their
// names in the designer. The per-employee ones show the rows of one employee (the main window's
// current one); `Usuarios` leaves out the password column.
namespace UserReport {

struct Pipeline {
    const char *name;
    const char *table;
};

const QList<Pipeline> &pipelines();

// The statement of the pipeline `name` for the employee (number, company); an empty statement
// for an unknown name.
Query pipelineQuery(const QString &name, const QString &numero, const QString &empresa);

} // namespace UserReport
