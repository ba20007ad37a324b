#pragma once

#include <QDate>
#include <QString>

// Generates one contribution for every eligible employee of a company and union: employees with
// a salary, a union, a default contribution and no dismissal, whose union is the chosen one
// exactly (letter case included) and who have no contribution of that reference yet, whatever
// its type. So a second run for the same reference adds nothing.
namespace ContributionGenerator {

struct Request {
    QString empresa;
    QString sindicato;
    QString referencia;
    QDate dataGuia;
    QString tipo;            // the code; only its first character counts
    double valorFixo = 0;    // other types: a fixed amount ...
    double percentual = 0;   // ... plus this percentage of the salary
};

struct Result {
    int written = 0;
    int refused = 0;
    QString error;   // the run stopped (nothing was written); empty otherwise
    QString refusals; // why rows were refused, grouped by reason
    // What the clerk is told at the end.
    QString message() const;
};

Result gera(const Request &request);

} // namespace ContributionGenerator
