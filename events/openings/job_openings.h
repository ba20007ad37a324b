#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QDate>
#include <QString>

#include <optional>

// Job-opening requests (`vagas`): for a company and a date, the job functions wanted, how many,
// the salary offered and the reason. One request form is every row of one company and date.
namespace JobOpenings {

struct Request {
    QDate data;
    QString empresa;
    QString cargo;
    double quantidade = 0; // as typed; stored as a whole number
    double salario = 0;
    QString motivo, de, para;
};

// Why a request cannot be added, in the order the clerk is told; empty when it can.
QString confere(const Request &r);
// The number of positions stored for what was typed: 2.6 is 3.
int quantidadeInteira(double typed);
// The function's salary, offered when none above 0 was typed; nothing otherwise or when the
// function does not exist.
std::optional<double> salarioSugerido(double typed, const QString &cargo);

// A new request row ("Adiciona", after confere()).
[[nodiscard]] DbError adiciona(const Request &r);
// Rewrites every field of the request `numero` ("Altera"); a number that no longer exists
// changes nothing.
[[nodiscard]] DbError altera(int numero, const Request &r);
[[nodiscard]] DbError remove(int numero);

} // namespace JobOpenings
