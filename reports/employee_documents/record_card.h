#pragma once

#include "platform/report/layout/layout.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

namespace Report {
class Run;
}

// The record card of an employee: the standard card on legal paper and the back of the A4 card
// with his vacations, union contributions, work accidents and changes of job and salary.
namespace EmployeeDocuments {

// TFichaRegistroP; its registration date line goes into "DataRegistro".
Report::Layout standardCard();
// "05       março de 2010" for 05/03/2010; empty for no date.
QString registrationDateLine(const QDate &date);

// The front of the A4 card, portrait ("FrenteR") or landscape ("Frente"). The photograph is the
// element "Foto" (hidden unless shown); "Casado", "Naturalizado", "Filhos" and "Optante" take their
// print-time texts from frontTexts().
Report::Layout front(bool landscape);
void fillFront(Report::Run &run, const QVariant &casadoBrasileira, const QVariant &naturalizado, const QVariant &filhosBrasileiros,
               const QVariant &optante, bool photo);

// What the back prints, as texts: at most 10 vacations (acquisition from and to, taken from and
// to), 11 contributions (period, union, amount), 8 accidents (date, place, cause, discharge,
// result, remarks) and 12 changes (date, motive, job, salary, hours).
struct Back {
    QVector<QStringList> ferias, contribuicoes, acidentes, alteracoes;
};
inline constexpr int BackCapacity[] = {10, 11, 8, 12};

// TForm11.GeraVerso: the employee's rows, each table in its order, cut to the back's capacity.
// False with the reason in `error` when a read failed.
bool GeraVerso(const QString &numero, const QString &empresa, Back *back, QString *error);

// "Verso": the value cells are named "F<r>_<c>", "C<r>_<c>", "A<r>_<c>" and "S<r>_<c>" (rows and
// columns from 0); fill them with fillBack().
Report::Layout backLayout();
void fillBack(Report::Run &run, const Back &back);

} // namespace EmployeeDocuments
