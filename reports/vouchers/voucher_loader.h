#pragma once

#include "reports/vouchers/voucher_calculation.h"

#include <QDate>
#include <QString>
#include <QVector>

// The rows of a voucher run, read with a fixed number of statements whatever the number of
// employees (the employees, the holidays, and the schedule dates when the mode or the absences
// need them) and computed once, so that the listing, the receipts and the export of one run show
// the same figures.
namespace Vouchers {

enum class Order { Matricula, Nome };

struct Employee {
    QString numero, funcionario, empresa;
    QString trajeto[6], concessionaria[6];
    double vale[6] = {};
    EmployeeDays days;
};

struct EmployeeLine {
    Employee employee;
    Result result;
};

// One route of one employee under one carrier; routes of an employee with equal carrier and
// route are one line with their fares summed.
struct CarrierLine {
    QString empresa, concessionaria, matricula, funcionario, trajeto;
    double vale = 0;
    QDate admissao, dtdesligamento;
    Result result;
};

// Who is listed: employees admitted by the period's end, not dismissed before its start, with a
// fare above 0 on some route; of `company` unless it is empty. With `numero` given, only that
// employee of `company` (the single receipt).
struct Selection {
    QString company;
    QString numero;
    Order order = Order::Matricula;
};

struct EmployeeRun {
    QVector<EmployeeLine> lines;
    QList<QDate> holidays;         // of the period, for the carrier lines
    int statements = 0;            // statements sent to read the run
};

// Why the settings make no run: a period, or with the absences a base period, that is no span of
// real dates (empty when they make one). Nothing is computed from a date that is none.
QString settingsRefusal(const Settings &settings);

// False with the database's reason in `error` when a statement failed, or with settingsRefusal: the run then has no
// lines (no days are ever printed from a failed read).
// The per-employee query of both windows (`TForm47.Filtro`, `TForm73.Filtro`).
bool loadEmployeeLines(const Settings &settings, const Selection &selection, EmployeeRun *run, QString *error);

// The per-carrier lines of a run in memory: with `carrier` given, every route of the employees
// who use it on some route (so such an employee is listed under each of his carriers).
// The per-carrier lines (`TForm47.FiltroC`), each with its summed fare (`TForm47.qListaConcessCalcFields`).
QVector<CarrierLine> carrierLines(const Settings &settings, const EmployeeRun &run, const QString &carrier,
                                  Order order);

} // namespace Vouchers
