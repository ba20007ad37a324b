#include "attendance/advances/advance_amounts.h"

#include "platform/money/money.h"

namespace Advances {

using Money::Exact;
using Money::Rounding;

namespace {

qint64 whole(const Exact &x)
{
    return qint64(std::llround(x.rounded(0, Rounding::HalfEven).toDouble()));
}

} // namespace

qint64 baseTenThousandths(const BaseInput &in)
{
    qint64 b = whole(Money::exact(in.salario) * 10000);
    if (in.tipoHM == QLatin1String("H"))
        b = whole(Exact(b) * in.hours);
    if (in.proportional && in.admissao.isValid() && in.payment.isValid() && in.admissao.year() == in.payment.year()
        && in.admissao.month() == in.payment.month()) {
        // Thousandths of the proportional base, cut; the month's own length plays no part.
        const Exact thousandths = (Exact(b) / 30 * (31 - in.admissao.day()) * 1000 / 10000).rounded(0, Rounding::TowardZero);
        b = whole(thousandths / 1000 * 10000);
    }
    return b;
}

std::optional<Amounts> amounts(qint64 b, double p, double v, bool somar, double previous)
{
    if (v > 0 && b == 0)
        return std::nullopt;
    Amounts a;
    a.salario = (Exact(b) / 10000).toDouble();
    // The advance is paid to the cent: the amount cut at three decimals is then taken to the cent
    // (halves up), so the receipts, the listing's totals and the payroll's advances agree.
    Exact valor = somar ? Money::cents(Money::exact(previous)) : Exact();
    if (p > 0) {
        a.percentual = p;
        const Exact advance = Money::exact(p) * Exact(b) / 100 / 10000;
        const Exact paid = Money::cents(Money::exact(advance.cut(3)));
        valor = somar ? valor + paid : paid;
    }
    if (v > 0) {
        a.percentual = (Money::exact(v) * 100 / Exact(b) * 10000).cut(3);
        valor = somar ? valor + Money::cents(Money::exact(v)) : Money::cents(Money::exact(v));
    }
    a.valor = valor.toDouble();
    return a;
}

} // namespace Advances
