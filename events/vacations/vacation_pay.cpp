#include "events/vacations/vacation_pay.h"

#include "core/helpers/dates.h"
#include "platform/money/money.h"

#include <functional>

namespace VacationPay {

namespace {

using Money::Exact;

Exact t3(const Exact &x)
{
    return x.rounded(3, Money::Rounding::TowardZero);
}

std::optional<double> out(const std::optional<Exact> &x)
{
    if (!x)
        return std::nullopt;
    return x->toDouble();
}

// Runs one step; a step that throws leaves what its failure value says.
template <typename Fn>
void step(Fn &&fn, const std::function<void()> &onFailure = {})
{
    try {
        fn();
    } catch (const Money::Error &) {
        if (onFailure)
            onFailure();
    }
}

// Most stored amounts are 0 or empty: those need no decimal reading.
Exact ex(double d)
{
    return d == 0 ? Exact() : Exact(d);
}

struct Walk {
    Exact rate;
    Exact base;
};

struct ExactInss {
    Exact ate, aliquota;
};

struct ExactIrrf {
    Exact ate, aliquota, deducao;
};

// The whole base is charged at the rate of the first bracket that holds it; a base above every
// bracket takes the last rate and is cut to that bracket's upper limit.
Walk inssWalk(const Exact &base, const QList<ExactInss> &brackets)
{
    Walk w{Exact(8), base};
    Exact ceiling;
    for (const ExactInss &b : brackets) {
        w.rate = b.aliquota;
        ceiling = b.ate;
        if (ceiling >= base)
            break;
    }
    if (w.base > ceiling)
        w.base = ceiling;
    return w;
}

} // namespace

struct Calculator::Prepared {
    QList<ExactInss> inss;
    QList<ExactIrrf> irrf;
    Exact deducaoDependente;
};

Calculator::Calculator(const Tables &tables) : m_tables(tables), m_prepared(std::make_unique<Prepared>())
{
    for (const InssBracket &b : tables.inss)
        m_prepared->inss.append({ex(b.ate), ex(b.aliquota)});
    for (const IrrfBracket &b : tables.irrf)
        m_prepared->irrf.append({ex(b.ate), ex(b.aliquota), ex(b.deducao)});
    m_prepared->deducaoDependente = ex(tables.deducaoIRdepende);
}

Calculator::~Calculator() = default;

Result calcula(const Row &row, const Tables &tables, QDate today)
{
    return Calculator(tables).calcula(row, today);
}

ConcessionPeriod periodoConcessivo(QDate relatoAte, const Tables &tables)
{
    ConcessionPeriod p;
    if (!relatoAte.isValid())
        return p;
    p.de = relatoAte.addDays(1);
    p.ate = p.de.addDays(365);
    // Without a head-office row the notice period is 90 days; an empty one is none.
    const int aviso = tables.headOfficeFound ? tables.tempoAvisoFerias.value_or(0) : 90;
    p.limite = p.ate.addDays(-aviso);
    return p;
}

Result Calculator::calcula(const Row &row, QDate today) const
{
    const Tables &tables = m_tables;
    const Prepared &p = *m_prepared;
    Result r;
    std::optional<Exact> cosntitu, abono, terco, baseFerias, aliqInss, baseOutros, aliqOutros, descDep, inssFerias,
        inssOutros, baseIrpf, aliqIrrf, descontoIr, totalDesc, totalProv, liquido;
    const Exact remunera = ex(row.vlRemunera);

    // 1
    r.numDias = (row.dataDe.isValid() && row.dataAte.isValid()) ? DiasEntre(row.dataDe, row.dataAte) : 0;
    // 2
    cosntitu = Exact();
    step([&] { cosntitu = t3(remunera / 3); });
    // 3: no days taken is a division by zero, so nothing sold.
    abono = Exact();
    step([&] { abono = t3(remunera / *r.numDias * row.diasAbono); });
    // 4
    terco = Exact();
    step([&] { terco = t3(*abono / 3); });
    // 5, 6
    baseFerias = Exact();
    step([&] { baseFerias = remunera + *cosntitu; });
    aliqInss = Exact(8);
    step([&] {
        const Walk w = inssWalk(*baseFerias, p.inss);
        aliqInss = w.rate;
        baseFerias = w.base;
    });
    // 7, 8
    const Exact outros[] = {ex(row.adiantamentos), ex(row.vlMediaExtra), ex(row.adNoturno), ex(row.periculosidade),
                            ex(row.insalubridade),  ex(row.premios),      ex(row.abonoHabitual), ex(row.ajudaCusto),
                            ex(row.dsr),            ex(row.adiantamento13)};
    baseOutros = Exact();
    step([&] {
        Exact sum;
        for (const Exact &e : outros)
            sum += e;
        baseOutros = sum;
    });
    aliqOutros = Exact(8);
    step([&] {
        const Walk w = inssWalk(*baseOutros, p.inss);
        aliqOutros = w.rate;
        baseOutros = w.base;
    });
    // 9: the dependants' deduction is not cut.
    descDep = Exact();
    if (tables.headOfficeFound)
        step([&] { descDep = Exact(row.numDep) * p.deducaoDependente; });
    // 10, 11
    step([&] { inssFerias = t3(*aliqInss * *baseFerias / 100); });
    step([&] { inssOutros = t3(*aliqOutros * *baseOutros / 100); });
    // 12: three stored stages; a failing stage keeps the one before.
    baseIrpf = Exact();
    step([&] {
        Exact sum = remunera + *cosntitu;
        for (const Exact &e : outros)
            sum += e;
        baseIrpf = sum;
        if (!inssFerias)
            throw Money::Error("INSS sobre férias vazio");
        baseIrpf = *baseIrpf - *inssFerias;
        if (!inssOutros)
            throw Money::Error("INSS outros vazio");
        baseIrpf = *baseIrpf - *inssOutros;
    });
    // 13
    step([&] { baseIrpf = (*baseIrpf > *descDep) ? *baseIrpf - *descDep : Exact(); });
    // 14: no ceiling, and no walk at all for a base of exactly 0.
    Exact deducao;
    aliqIrrf = Exact();
    if (baseIrpf->sign() != 0) {
        for (const ExactIrrf &b : p.irrf) {
            aliqIrrf = b.aliquota;
            deducao = b.deducao;
            if (b.ate >= *baseIrpf)
                break;
        }
    }
    // 15
    step([&] { descontoIr = t3(*aliqIrrf * *baseIrpf / 100 - deducao); });
    // 16, 17, 18: without an acquisition period there is neither a situation nor a concession.
    const ConcessionPeriod periodo = periodoConcessivo(row.relatoAte, tables);
    if (!row.dataDe.isValid() && row.relatoAte.isValid() && row.relatoAte < today.addDays(1))
        r.situa = QStringLiteral("Venc");
    r.dataConDE = periodo.de;
    r.dataConATE = periodo.ate;
    // 19
    totalDesc = Exact();
    step([&] {
        if (!descontoIr || !inssFerias || !inssOutros)
            throw Money::Error("desconto vazio");
        totalDesc = ex(row.descontos) + *descontoIr + *inssFerias + ex(row.descAdiantados) + *inssOutros;
    });
    // 20
    totalProv = Exact();
    step([&] {
        totalProv = remunera + *cosntitu + outros[0] + outros[1] + outros[2] + outros[3] + outros[4] + outros[5] +
                    outros[6] + outros[7] + outros[8] + *abono + *terco + outros[9];
    });
    // 21
    liquido = *totalProv - *totalDesc;
    // 22
    r.dataLimite = periodo.limite;

    r.cosntitu = out(cosntitu);
    r.abonoPecuniario = out(abono);
    r.tercoAbPec = out(terco);
    r.baseINSSFerias = out(baseFerias);
    r.aliqINSS = out(aliqInss);
    r.baseINSSOutros = out(baseOutros);
    r.aliqINSSOutros = out(aliqOutros);
    r.descontoDep = out(descDep);
    r.inssFerias = out(inssFerias);
    r.inssOutros = out(inssOutros);
    r.baseIRPF = out(baseIrpf);
    r.aliqIRRF = out(aliqIrrf);
    r.descontoIR = out(descontoIr);
    r.totalDescontos = out(totalDesc);
    r.totalProventos = out(totalProv);
    r.vlLiquido = out(liquido);
    return r;
}

} // namespace VacationPay
