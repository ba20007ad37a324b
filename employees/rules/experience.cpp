/*
 * Works out an age in whole years and the dates of an experience contract from plain values.
 */
#include "employees/rules/experience.h"

int ObterIdade(const QDate &birth, const QDate &today)
{
    if (!birth.isValid() || !today.isValid() || today <= birth)
        return 0;
    int age = today.year() - birth.year();
    // Someone born on 29/02 gains the year on 01/03 in common years.
    const bool reached = today.month() > birth.month()
        || (today.month() == birth.month() && today.day() >= birth.day());
    if (!reached)
        --age;
    return age;
}

ContractDates VerProrroga(const ContractInput &in)
{
    ContractDates out{in.admissao, in.DataDe, in.DataAte};
    if (in.ConsideraExp == QLatin1String("N")) {
        out.DataDe = {};
        out.DataAte = {};
        return out;
    }
    if (!out.admissao.isValid() && out.DataDe.isValid())
        out.admissao = out.DataDe;
    if (out.admissao.isValid()) {
        out.DataDe = out.admissao;
        if (in.PrazoContrato > 0) {
            // The first day counts, hence the minus one: 10 days from 01/03 end on 10/03, and 5
            // more on 15/03.
            out.DataAte = out.DataDe.addDays(in.PrazoContrato - 1);
            if (in.PrazoContrato2 > 0)
                out.DataAte = out.DataAte.addDays(in.PrazoContrato2);
        }
    }
    // Applied last, so each valid extension date overrides the computed one.
    if (in.extensionDe.isValid())
        out.DataDe = in.extensionDe;
    if (in.extensionAte.isValid())
        out.DataAte = in.extensionAte;
    return out;
}
