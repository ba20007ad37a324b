#pragma once

#include <QDate>
#include <QString>

// What the finder's "Sit" column reads for one employee: "D" dismissed; "E"/"C"/"A" with the days
// left of the trial period, contract or notice ("E0" on the last day; at most three significant
// digits, so 1234 days read "1230"); a blank otherwise.
struct StatusInput {
    QDate DtDesligamento;
    QString ConsideraExp;
    QDate DataDe;
    QDate DataAte;
    QDate AvisoDe;
    QDate AvisoAte;
};

QString situacaoEmpregado(const StatusInput &in, const QDate &today);
