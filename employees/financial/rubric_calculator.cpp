/*
 * Works out a rubric's value from its percentage, days, hours or months over its base. Each step
 * in calculate() starts again from the base and replaces the result before it, and a positive
 * percentage also raises the results of the later steps. An empty percentage or base counts as 0,
 * and an arithmetic error gives nullopt.
 */
#include "employees/financial/rubric_calculator.h"

#include "platform/money/money.h"

#include <QRegularExpression>

namespace RubricCalculator {

namespace {

bool isFilled(const QVariant &v)
{
    return v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty();
}

double number(const QVariant &v)
{
    return isFilled(v) ? v.toDouble() : 0.0;
}

} // namespace

// The hours may have no digits: ":30" gives 30, and "8:30" gives 8 * 60 + 30 = 510.
std::optional<int> minutesOf(const QString &horas)
{
    // The masked text ("  8:30", "008:30") and the same typed without the mask's blanks ("8:30").
    static const QRegularExpression shape(QStringLiteral("^\\s*(\\d{0,3})\\s*:(\\d{2})\\s*$"));
    const auto m = shape.match(horas);
    if (!m.hasMatch())
        return std::nullopt;
    const int minutes = m.captured(2).toInt();
    if (minutes > 59)
        return std::nullopt;
    return m.captured(1).toInt() * 60 + minutes;
}

std::optional<double> calculate(const Rubric &r, const QVariant &cargaMes)
{
    if (number(r.valor) != 0)
        return std::nullopt;
    std::optional<Money::Exact> valor;
    try {
        const Money::Exact p = number(r.percentual);
        const Money::Exact b = number(r.salbase);
        const auto increased = [&](Money::Exact v) { return p > 0 ? v + v * p / 100 : v; };
        if (p > 0)
            valor = p / 100 * b;
        // Base 3000, 10 days and 10 percent: 3000 / 30 * 10 = 1000, raised to 1100.
        if (isFilled(r.dias))
            valor = increased(b / 30 * r.dias.toInt());
        if (const auto minutes = minutesOf(r.horas); minutes && *minutes > 0) {
            // Decimals of the monthly hours are dropped. A base of 3300 over 220 hours is 0.25 a
            // minute, so "8:30" without a percentage gives 127.50.
            const int carga = static_cast<int>(number(cargaMes));
            if (carga != 0)
                valor = increased(b / (Money::Exact(carga) * 60) * *minutes);
        }
        if (isFilled(r.meses) && r.meses.toInt() > 0)
            valor = increased(b / 12 * r.meses.toInt());
    } catch (const Money::Error &) {
        return std::nullopt;
    }
    if (!valor)
        return std::nullopt;
    // The value is an amount of the termination form: it is kept to the cent, as printed and added.
    return Money::cents(*valor).toDouble();
}

int limitMonths(int meses)
{
    if (meses > 12)
        return 12;
    if (meses <= 0)
        return 1;
    return meses;
}

} // namespace RubricCalculator
