#include "attendance/payroll/payroll_row.h"

#include "core/helpers/dates.h"
#include "core/helpers/numbers.h"
#include "platform/money/money.h"

#include <QHash>

#include <cmath>

namespace Payroll {

namespace {

const char *const Names[ColumnCount] = {
    "Matricula", "Empresa", "Salario", "Adiantado", "PlanoSaude", "Refeicao", "Hextra60", "Hextra100", "Faltas",
    "Atraso", "Extra", "Mes", "ValeTransp", "HoraNoturna", "CargaHoraria", "DataDe", "DataAte", "Admissao", "Cargo",
    "Unidade", "Nome", "DtDesligamento", "CIC", "salariofamilia", "percinss", "banco", "agencia", "contacorrente",
    "tipoempregado", "deposbanco", "inss",
    "poutro00", "poutro01", "poutro02", "poutro03", "poutro04", "poutro05", "poutro06", "poutro07", "poutro08",
    "poutro09", "poutro10", "poutro11", "poutro12",
    "doutro00", "doutro01", "doutro02", "doutro03", "doutro04", "doutro05", "doutro06", "doutro07", "doutro08",
    "doutro09", "doutro10", "doutro11", "doutro12",
    "TipoHM", "cnpjempresa",
};

using Money::Exact;

Exact ex(double v) { return Money::exact(v); }

// An amount as the receipt pays or deducts it: to the cent, once. The totals add these, so the
// printed lines add up to the printed totals and every document of the month shows one net pay.
Exact paid(double v) { return Money::cents(Money::exact(v)); }
Exact paid(const Exact &v) { return Money::cents(v); }

bool monthlyRate(const QString &tipo)
{
    // An hourly row holds the month's hours times the wage in Salario, so it is paid per day of
    // the month like a monthly one; taken as a day's rate it would pay the whole month each day.
    return tipo == QLatin1String("M") || tipo == QLatin1String("H");
}

} // namespace

QString columnName(Col c)
{
    return QString::fromLatin1(Names[int(c)]);
}

Col columnByName(const QString &name)
{
    static const QHash<QString, Col> byName = [] {
        QHash<QString, Col> h;
        for (int i = 0; i < ColumnCount; ++i)
            h.insert(QString::fromLatin1(Names[i]).toLower(), Col(i));
        return h;
    }();
    return byName.value(name.toLower(), Col::Count);
}

Kind columnKind(Col c)
{
    switch (c) {
    case Col::Salario: case Col::Adiantado: case Col::PlanoSaude: case Col::Refeicao: case Col::Extra:
    case Col::ValeTransp: case Col::salariofamilia: case Col::percinss: case Col::deposbanco: case Col::inss:
        return Kind::Money;
    case Col::Faltas: case Col::CargaHoraria:
        return Kind::Integer;
    case Col::DataDe: case Col::DataAte: case Col::Admissao: case Col::DtDesligamento:
        return Kind::Date;
    case Col::Hextra60: case Col::Hextra100: case Col::Atraso: case Col::HoraNoturna:
        return Kind::Clock;
    default:
        if (c >= Col::poutro00 && c <= Col::doutro12)
            return Kind::Money;
        return Kind::Text;
    }
}

double Row::number(Col c) const
{
    const QVariant &v = values[size_t(c)];
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

QDate Row::date(Col c) const
{
    const QVariant &v = values[size_t(c)];
    return v.isNull() ? QDate() : v.toDate();
}

bool Row::isEmpty(Col c) const
{
    const QVariant &v = values[size_t(c)];
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

std::optional<int> clockMinutes(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text.at(0) == QLatin1Char(' '))
        return 0;
    if (text.size() < 4)
        return std::nullopt;
    bool okHours = false, okMinutes = false;
    const int hours = text.left(text.size() - 3).toInt(&okHours);
    const int minutes = text.right(2).toInt(&okMinutes);
    if (!okHours || !okMinutes)
        return std::nullopt;
    return hours * 60 + minutes;
}

QString clockText(int minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60, 3, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The calculated columns of a sheet row (`TForm68.tblFolhaAuxCalcFields`).
Totals computeTotals(const Row &row, const Inputs &in)
{
    Totals t;
    const QString tipo = row.text(Col::TipoHM);

    // 1. Days of the month.
    int n = 30;
    if (!in.considera30) {
        bool ok = false;
        const int last = UltimoDiaMes(row.text(Col::Mes)).toInt(&ok);
        if (ok)
            n = last;
    }
    t.diasnomes = n;

    // 2. The month's discounts by rubric.
    t.descontosmes = in.descontosmes;

    // 3. Days of the period inside the employment.
    const QDate de = row.date(Col::DataDe), ate = row.date(Col::DataAte);
    const QDate admissao = row.date(Col::Admissao), saida = row.date(Col::DtDesligamento);
    int p = n;
    if (de.isValid() && ate.isValid()) {
        const bool afterAdmission = !admissao.isValid() || de >= admissao;
        if (!saida.isValid() || ate <= saida) {
            p = afterAdmission ? DiasEntre(de, ate) : DiasEntre(de, ate) - DiasEntre(de, admissao) + 1;
        } else {
            p = afterAdmission ? DiasEntre(de, ate) - DiasEntre(saida, ate) + 1
                               : DiasEntre(de, ate) - DiasEntre(de, admissao) - DiasEntre(saida, ate) + 2;
        }
    }

    // 4, 5. Leaves not excused and vacations, only those lying wholly inside the period.
    int away = 0;
    if (de.isValid() && ate.isValid()) {
        for (const Span &s : in.leaves) {
            // An empty flag fails the database's "<> 'S'" comparison too: such a leave is not counted.
            if (s.from.isValid() && s.to.isValid() && s.from >= de && s.to <= ate && !s.abonada.isEmpty()
                && s.abonada != QLatin1String("S"))
                away += DiasEntre(s.from, s.to);
        }
        for (const Span &s : in.vacations) {
            if (s.from.isValid() && s.to.isValid() && s.from >= de && s.to <= ate)
                away += DiasEntre(s.from, s.to);
        }
    }

    // 6. Days worked.
    p -= away;
    const int faltas = int(row.number(Col::Faltas));
    t.DiasTrabalho = p - faltas;

    const double salario = row.number(Col::Salario);
    // 7. Day rate.
    double rate = 0;
    try {
        if (monthlyRate(tipo))
            rate = (ex(salario) / n).cut(4);
        else if (tipo == QLatin1String("D") || tipo == QLatin1String("C"))
            rate = salario;
    } catch (const Money::Error &) {
        rate = 0;
    }

    // 8. Pay for the days of the period; a monthly salary is never exceeded.
    try {
        Exact proportional = Exact(p) * ex(rate);
        if (monthlyRate(tipo) && ex(salario) < proportional)
            proportional = ex(salario);
        t.SalarioProporcional = paid(proportional).toDouble();
    } catch (const Money::Error &) {
    }

    // 9. Value of a minute.
    double mv = 0;
    try {
        const int carga = int(row.number(Col::CargaHoraria));
        if (carga != 0)
            mv = Arredonda(5, (ex(salario) / (Exact(carga) * 60)).toDouble());
    } catch (const Money::Error &) {
        mv = 0;
    }

    // 10. Absences at the day rate, delays at the minute value.
    Exact fa;
    try {
        fa = Exact(faltas) * ex(rate);
    } catch (const Money::Error &) {
    }
    if (const auto atraso = clockMinutes(row.text(Col::Atraso)))
        fa += Exact(*atraso) * ex(mv);
    t.DescontoFA = paid(fa).toDouble();

    // 11.-13. Overtime and night hours.
    const double perc = in.percHoraExtra > 0 ? in.percHoraExtra : 50;
    if (const auto m = clockMinutes(row.text(Col::Hextra60))) {
        const Exact base = Exact(*m) * ex(mv);
        t.VHextra60 = paid(base + base * ex(perc) / 100).toDouble();
    }
    if (const auto m = clockMinutes(row.text(Col::Hextra100)))
        t.VHextra100 = paid(Exact(*m) * ex(mv) * 2).toDouble();
    if (const auto m = clockMinutes(row.text(Col::HoraNoturna))) {
        const Exact base = Exact(*m) * ex(mv);
        t.AdicionalN = paid(base + base * 20 / 100).toDouble();
    }

    // 14.-17. Totals, of the amounts as paid: the columns the clerk or the generation fill may
    // hold more decimals (the voucher discount is cut at three, the advances kept at four).
    const Exact sp = ex(t.SalarioProporcional.value_or(0));
    const Exact earnings = sp + ex(t.VHextra60) + ex(t.VHextra100) + ex(t.AdicionalN) + paid(row.number(Col::Extra));
    Exact descontos = paid(row.number(Col::Adiantado)) + paid(row.number(Col::PlanoSaude)) + paid(row.number(Col::Refeicao))
        + paid(row.number(Col::ValeTransp)) + ex(t.DescontoFA) + paid(row.number(Col::inss));
    Exact acrescimo = earnings + paid(row.number(Col::salariofamilia));
    Exact valorbase = earnings;
    for (int i = 0; i < RubricCount; ++i) {
        descontos += paid(row.number(discount(i)));
        const Exact pay = paid(row.number(payment(i)));
        acrescimo += pay;
        if (in.paymentCountsForBase[size_t(i)])
            valorbase += pay;
    }
    descontos += paid(t.descontosmes);
    t.Descontos = descontos.toDouble();
    t.Acrescimo = acrescimo.toDouble();
    t.valorbase = valorbase.toDouble();
    t.Liquido = (ex(t.Acrescimo) - ex(t.Descontos)).toDouble();
    t.receberfora = (ex(t.Liquido) - paid(row.number(Col::deposbanco))).toDouble();
    return t;
}

double voucherDiscount(double dailyFares, double salarioProporcional)
{
    if (!(dailyFares > 0))
        return 0;
    try {
        return (ex(salarioProporcional) * 6 / 100).cut(3);
    } catch (const Money::Error &) {
        return 0;
    }
}

double inssBase(const Row &row, const Totals &t)
{
    return (ex(t.SalarioProporcional.value_or(0)) + ex(t.VHextra60) + ex(t.VHextra100) + ex(t.AdicionalN)
            + paid(row.number(Col::Extra)))
        .toDouble();
}

bool inssFromPercent(Row &row, const Totals &t)
{
    if (row.number(Col::inss) != 0)
        return false;
    const double base = inssBase(row, t);
    // The amount becomes a line of the receipt here, so it is taken to the cent here.
    const double amount = base == 0 ? 0 : paid(ex(row.number(Col::percinss)) / 100 * ex(base)).toDouble();
    const bool changed = row[Col::inss].isNull() || row.number(Col::inss) != amount;
    row[Col::inss] = amount;
    return changed;
}

bool percentFromInss(Row &row, const Totals &t)
{
    if (row.number(Col::percinss) != 0)
        return false;
    const double base = inssBase(row, t);
    if (base == 0)
        return false;
    row[Col::percinss] = (ex(row.number(Col::inss)) * 100 / ex(base)).toDouble();
    return true;
}

} // namespace Payroll
