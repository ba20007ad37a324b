#include "events/vacations/vacation_pay.h"

#include "core/helpers/dates.h"
#include "events/vacations/fast_decimal.h"
#include "platform/money/money.h"

#include <functional>

namespace VacationPay {

// The brackets converted once to the number type the steps run on. Named, not in the file's
// anonymous namespace below, because the calculator's own state holds them: a member whose type
// belongs to one file alone would make that state mean something else in each file including it.
namespace vacation_pay_detail {

template <typename N>
struct Prepared {
    QList<std::pair<N, N>> inss;       // Ate, Aliquota
    QList<std::array<N, 3>> irrf;      // Ate, Aliquota, Deducao
    N deducaoDependente;
};

} // namespace vacation_pay_detail

namespace {

using Money::Exact;

// The two number types the steps run on, behind the same few names: 128-bit decimals for speed,
// the money module's rationals when a row's values do not fit those.
Exact number(double d, const Exact *)
{
    return d == 0 ? Exact() : Exact(d);
}

FastDecimal number(double d, const FastDecimal *)
{
    return FastDecimal::fromDouble(d);
}

Exact cut3Quotient(const Exact &x, const Exact &y)
{
    return (x / y).rounded(3, Money::Rounding::TowardZero);
}

template <typename N>
N num(double d)
{
    return number(d, static_cast<const N *>(nullptr));
}

template <typename N>
std::optional<double> out(const std::optional<N> &x)
{
    if (!x)
        return std::nullopt;
    return x->toDouble();
}

// Runs one step; a step that throws Money::Error leaves what its failure value says.
template <typename Fn>
void step(Fn &&fn)
{
    try {
        fn();
    } catch (const Money::Error &) {
    }
}

template <typename N>
struct Walk {
    N rate;
    N base;
};

template <typename N>
vacation_pay_detail::Prepared<N> prepare(const Tables &tables)
{
    vacation_pay_detail::Prepared<N> p;
    for (const InssBracket &b : tables.inss)
        p.inss.append({num<N>(b.ate), num<N>(b.aliquota)});
    for (const IrrfBracket &b : tables.irrf)
        p.irrf.append({num<N>(b.ate), num<N>(b.aliquota), num<N>(b.deducao)});
    p.deducaoDependente = num<N>(tables.deducaoIRdepende);
    return p;
}

// The whole base is charged at the rate of the first bracket that holds it; a base above every
// bracket takes the last rate and is cut to that bracket's upper limit.
template <typename N>
Walk<N> inssWalk(const N &base, const QList<std::pair<N, N>> &brackets)
{
    Walk<N> w{N(8), base};
    N ceiling;
    for (const auto &[ate, aliquota] : brackets) {
        w.rate = aliquota;
        ceiling = ate;
        if (ceiling >= base)
            break;
    }
    if (w.base > ceiling)
        w.base = ceiling;
    return w;
}

template <typename N>
Result compute(const Row &row, const Tables &tables, const vacation_pay_detail::Prepared<N> &p, QDate today)
{
    Result r;
    std::optional<N> cosntitu, abono, terco, baseFerias, aliqInss, baseOutros, aliqOutros, descDep, inssFerias,
        inssOutros, baseIrpf, aliqIrrf, descontoIr, totalDesc, totalProv, liquido;
    const N remunera = num<N>(row.vlRemunera);
    const N outros[] = {num<N>(row.adiantamentos), num<N>(row.vlMediaExtra), num<N>(row.adNoturno),
                        num<N>(row.periculosidade), num<N>(row.insalubridade), num<N>(row.premios),
                        num<N>(row.abonoHabitual), num<N>(row.ajudaCusto),   num<N>(row.dsr),
                        num<N>(row.adiantamento13)};

    // 1
    r.numDias = (row.dataDe.isValid() && row.dataAte.isValid()) ? DiasEntre(row.dataDe, row.dataAte) : 0;
    // 2
    cosntitu = N();
    step([&] { cosntitu = cut3Quotient(remunera, N(3)); });
    // 3: remuneration / days × days sold, the same rational as remuneration × days sold / days;
    // no days taken is a division by zero, so nothing sold.
    abono = N();
    step([&] { abono = cut3Quotient(remunera * N(row.diasAbono), N(*r.numDias)); });
    // 4
    terco = N();
    step([&] { terco = cut3Quotient(*abono, N(3)); });
    // 5, 6
    baseFerias = N();
    step([&] { baseFerias = remunera + *cosntitu; });
    aliqInss = N(8);
    step([&] {
        const Walk<N> w = inssWalk(*baseFerias, p.inss);
        aliqInss = w.rate;
        baseFerias = w.base;
    });
    // 7, 8
    baseOutros = N();
    step([&] {
        N sum;
        for (const N &e : outros)
            sum += e;
        baseOutros = sum;
    });
    aliqOutros = N(8);
    step([&] {
        const Walk<N> w = inssWalk(*baseOutros, p.inss);
        aliqOutros = w.rate;
        baseOutros = w.base;
    });
    // 9: the dependants' deduction is not cut.
    descDep = N();
    if (tables.headOfficeFound)
        step([&] { descDep = N(row.numDep) * p.deducaoDependente; });
    // 10, 11
    step([&] { inssFerias = cut3Quotient(*aliqInss * *baseFerias, N(100)); });
    step([&] { inssOutros = cut3Quotient(*aliqOutros * *baseOutros, N(100)); });
    // 12: three stored stages; a failing stage keeps the one before.
    baseIrpf = N();
    step([&] {
        N sum = remunera + *cosntitu;
        for (const N &e : outros)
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
    step([&] { baseIrpf = (*baseIrpf > *descDep) ? *baseIrpf - *descDep : N(); });
    // 14: no ceiling, and no walk at all for a base of exactly 0.
    N deducao;
    aliqIrrf = N();
    if (baseIrpf->sign() != 0) {
        for (const auto &[ate, aliquota, ded] : p.irrf) {
            aliqIrrf = aliquota;
            deducao = ded;
            if (ate >= *baseIrpf)
                break;
        }
    }
    // 15: rate × base / 100 − deduction, the same rational as (rate × base − 100 × deduction) / 100.
    step([&] { descontoIr = cut3Quotient(*aliqIrrf * *baseIrpf - N(100) * deducao, N(100)); });
    // 16, 17, 18: without an acquisition period there is neither a situation nor a concession.
    const ConcessionPeriod periodo = periodoConcessivo(row.relatoAte, tables);
    if (!row.dataDe.isValid() && row.relatoAte.isValid() && row.relatoAte < today.addDays(1))
        r.situa = QStringLiteral("Venc");
    r.dataConDE = periodo.de;
    r.dataConATE = periodo.ate;
    // Every amount paid or deducted becomes a line of the receipt here, taken to the cent once;
    // the steps above keep their own decimals, the totals below add the lines as printed.
    const auto paid = [](const std::optional<N> &x) -> std::optional<N> {
        if (!x)
            return x;
        return cents(*x);
    };
    cosntitu = paid(cosntitu);
    abono = paid(abono);
    terco = paid(terco);
    inssFerias = paid(inssFerias);
    inssOutros = paid(inssOutros);
    descontoIr = paid(descontoIr);
    const N remuneraPaga = cents(remunera);
    N outrosPagos[std::size(outros)];
    for (size_t i = 0; i < std::size(outros); ++i)
        outrosPagos[i] = cents(outros[i]);
    // 19
    totalDesc = N();
    step([&] {
        if (!descontoIr || !inssFerias || !inssOutros)
            throw Money::Error("desconto vazio");
        totalDesc = cents(num<N>(row.descontos)) + *descontoIr + *inssFerias + cents(num<N>(row.descAdiantados))
            + *inssOutros;
    });
    // 20
    totalProv = N();
    step([&] {
        const N *o = outrosPagos;
        totalProv = remuneraPaga + *cosntitu + o[0] + o[1] + o[2] + o[3] + o[4] + o[5] + o[6] + o[7] + o[8] + *abono
            + *terco + o[9];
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

} // namespace

struct Calculator::Prepared {
    vacation_pay_detail::Prepared<Exact> exact;
    std::optional<vacation_pay_detail::Prepared<FastDecimal>> fast; // empty: the brackets need the rationals
};

Calculator::Calculator(const Tables &tables) : m_tables(tables), m_prepared(std::make_unique<Prepared>())
{
    m_prepared->exact = prepare<Exact>(tables);
    try {
        m_prepared->fast = prepare<FastDecimal>(tables);
    } catch (const FastDecimal::Overflow &) {
    }
}

Calculator::~Calculator() = default;

Result Calculator::calcula(const Row &row, QDate today) const
{
    if (m_prepared->fast) {
        try {
            return compute(row, m_tables, *m_prepared->fast, today);
        } catch (const FastDecimal::Overflow &) {
        }
    }
    return compute(row, m_tables, m_prepared->exact, today);
}

Result calculaExato(const Row &row, const Tables &tables, QDate today)
{
    return compute(row, tables, prepare<Exact>(tables), today);
}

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

} // namespace VacationPay
