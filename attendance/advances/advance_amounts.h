#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The arithmetic of a salary advance: the salary base in ten-thousandths of the currency, brought
// there with halves to even, and the amount or percentage cut to three decimals; the amount paid
// is then taken to the cent, halves up.
namespace Advances {

struct BaseInput {
    double salario = 0;
    QString tipoHM;           // "H": the base is the hourly wage times the month's hours
    int hours = 0;            // the registered monthly hours, or the window's N
    QDate admissao;
    QDate payment;
    bool proportional = false; // a month of admission pays (31 - day) / 30 of the base
};

// The base in ten-thousandths (B).
qint64 baseTenThousandths(const BaseInput &in);

struct Amounts {
    double salario = 0;    // B / 10000
    double percentual = 0;
    double valor = 0;
};

// The advance for percentage `p` and value `v` on base `b`, added to `previous` when `somar`.
// nullopt in value mode on a base of 0, where no percentage exists (the employee is skipped).
std::optional<Amounts> amounts(qint64 b, double p, double v, bool somar, double previous);

} // namespace Advances
