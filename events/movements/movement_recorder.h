#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Dataset;

// The three movements of an employee's working life: a change of function, a transfer to
// another unit and a dismissal. Each writes the employee row and a text in the day's occurrence
// log; the function change and the transfer also leave a row in the history of functions and
// units (`historicofs`).
//
// `registro` is the employee table with the employee on its current row. A function change or
// a transfer writes its three rows in one transaction: when any of them is refused nothing is
// written and the reason comes back.
namespace Movements {

// The reasons of a function change, in the order the window lists them; the last lets the clerk
// type one.
QStringList motivosMudanca();
// The reason as the occurrence text and as the history row write it (they differ in one capital).
QString motivoOcorrencia(int motivo, const QString &outro);
QString motivoHistorico(int motivo, const QString &outro);

struct FunctionChange {
    QDate data;
    QString funcaoAnterior;
    double salarioAnterior = 0;
    QString funcaoNova; // empty: none chosen (the employee row stays as it is)
    int motivo = 0;     // index in motivosMudanca()
    QString outroMotivo;
};
QString textoMudanca(const FunctionChange &c);
[[nodiscard]] DbError mudaFuncao(Dataset &registro, const FunctionChange &c);

struct Transfer {
    QDate data;
    QString motivo;
    QString unidadeAnterior, unidadeNova;  // unidadeNova empty: the employee keeps the unit
    QString horarioAnterior, horarioNovo;  // horarioNovo empty: the employee keeps the timetable
    bool cartaoExterno = false, cartaoInterno = false, fichaRegistro = false;
};
QString textoTransferencia(const Transfer &t);
[[nodiscard]] DbError transfere(Dataset &registro, const Transfer &t);

// A dismissal without an authoriser names an empty one.
QString textoDispensa(const QString &motivo, const QString &autorizador);
// Writes the occurrence and leaves the employee row in edit with the dismissal date, to be posted
// with the rest of the record.
[[nodiscard]] DbError dispensa(Dataset &registro, QDate data, const QString &motivo, const QString &autorizador);

} // namespace Movements
