#pragma once

#include <QDate>
#include <QString>

// Age in whole years on `today` (0 when today is not after the birth date).
// Original name: `TDM.ObterIdade`.
int ObterIdade(const QDate &birth, const QDate &today);

// The experience contract of one employee: what the row holds and what its last extension
// (`prorroga`) row says.
struct ContractInput {
    QDate admissao;
    QString ConsideraExp;      // "S", "N" or empty (empty counts as "S")
    int PrazoContrato = 0;     // days of the first contract
    int PrazoContrato2 = 0;    // days of its extension
    QDate DataDe;              // as stored now
    QDate DataAte;
    QDate extensionDe;         // the last extension row, or invalid dates when there is none
    QDate extensionAte;
};

struct ContractDates {
    QDate admissao;
    QDate DataDe;
    QDate DataAte;
};

// The start and end of the experience contract. Admission 01/02/2024 with 45 and 45 days gives
// 01/02/2024 to 16/03/2024 after the first length and 30/04/2024 with the extension.
ContractDates VerProrroga(const ContractInput &in);
