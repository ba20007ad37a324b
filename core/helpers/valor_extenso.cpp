/*
 * Spells an amount in Portuguese by writing it as fixed decimal text and cutting that text into
 * groups of three digits. spell makes the groups, groupWords words each one, and spell adds the
 * joining "E" and, where the units are zero, the currency name. The setters store their value and
 * recompute, while spellNet wraps spell for amounts below zero.
 */
#include "core/helpers/valor_extenso.h"

#include "platform/money/money.h"

#include <QStringList>

#include <cmath>

namespace {

const QStringList UnitWords{"", "UM ", "DOIS ", "TRES ", "QUATRO ", "CINCO ", "SEIS ", "SETE ", "OITO ", "NOVE "};
const QStringList TenToNineteenWords{"DEZ ", "ONZE ", "DOZE ", "TREZE ", "QUATORZE ", "QUINZE ", "DEZESSEIS ",
                                "DEZESETE ", "DEZOITO ", "DEZENOVE "};
const QStringList TenWords{"", "", "VINTE ", "TRINTA ", "QUARENTA ", "CINQUENTA ", "SESSENTA ", "SETENTA ",
                       "OITENTA ", "NOVENTA "};
const QStringList HundredWords{"", "CENTO ", "DUZENTOS ", "TREZENTOS ", "QUATROCENTOS ", "QUINHENTOS ",
                           "SEISCENTOS ", "SETECENTOS ", "OITOCENTOS ", "NOVECENTOS "};

enum class Kind { Millions, Thousands, Units, Cents };

struct Amount {
    QString millions, thousands, units, cents; // three digits each
    bool wholeAboveZero = false;                // the integer part of the written amount
    bool hasFraction = false;
    // Looks at the whole amount, not the last group: 1.50 takes the singular, 1001.00 the plural.
    bool belowTwo = false;
};

int valueOf(const QString &group) { return group.toInt(); }

QString groupWords(const QString &group, Kind kind, const Amount &amount, const QString &singular,
                   const QString &plural)
{
    const int g = valueOf(group);
    // No words also means no scale word or currency name; spell supplies the name for round
    // amounts.
    if (g == 0)
        return QString();
    const int h = g / 100, t = g / 10 % 10, u = g % 10, tu = g % 100;
    QString r;
    // The currency name is added as given, with no space put after it, so this joint brings its
    // own.
    if (kind == Kind::Cents && amount.wholeAboveZero && amount.hasFraction)
        r += QStringLiteral(" E ");
    // "CEM" is for exactly 100; 101 gives "CENTO E UM ".
    if (h != 0)
        r += h == 1 && t == 0 && u == 0 ? QStringLiteral("CEM ") : HundredWords.at(h);
    // Ten to nineteen are one word, so their last digit is not spelled again below: 115 gives
    // "CENTO E QUINZE ".
    if (tu >= 10 && tu <= 19)
        r += (h != 0 ? QStringLiteral("E ") : QString()) + TenToNineteenWords.at(tu - 10);
    if (t >= 2)
        r += (h != 0 ? QStringLiteral("E ") : QString()) + TenWords.at(t);
    if (u != 0 && !(tu >= 10 && tu <= 19))
        r += (h != 0 || t != 0 ? QStringLiteral("E ") : QString()) + UnitWords.at(u);
    switch (kind) {
    case Kind::Millions: r += g == 1 ? QStringLiteral("MILHAO ") : QStringLiteral("MILHOES "); break;
    case Kind::Thousands: r += QStringLiteral("MIL "); break;
    case Kind::Units: r += amount.belowTwo ? singular : plural; break;
    case Kind::Cents: r += g == 1 ? QStringLiteral("CENTAVO") : QStringLiteral("CENTAVOS"); break;
    }
    return r;
}

} // namespace

void TValorExtenso::setValor(double valor)
{
    m_valor = valor;
    recompute();
}

void TValorExtenso::setMoedaSingular(const QString &name)
{
    m_singular = name;
    recompute();
}

void TValorExtenso::setMoedaPlural(const QString &name)
{
    m_plural = name;
    recompute();
}

QString TValorExtenso::spellNet(double valor, const QString &moedaSingular, const QString &moedaPlural)
{
    // Written as a negation so that NaN also goes to spell, which gives it no words.
    if (!(valor < 0))
        return spell(valor, moedaSingular, moedaPlural);
    const QString words = spell(-valor, moedaSingular, moedaPlural);
    if (words.isEmpty())
        return words; // less than half a cent below zero prints as zero
    return QStringLiteral("MENOS ") + words + QStringLiteral(" (LÍQUIDO NEGATIVO: OS DESCONTOS EXCEDEM OS VENCIMENTOS)");
}

QString TValorExtenso::spell(double valor, const QString &moedaSingular, const QString &moedaPlural)
{
    if (!std::isfinite(valor) || valor <= 0)
        return QString();
    // Ten integer digits, the point and the cents; the first digit (thousands of millions) is
    // not spelled.
    const QString s = Money::fixed(valor, 11, 2).right(13);
    Amount a;
    a.millions = s.mid(1, 3);
    a.thousands = s.mid(4, 3);
    a.units = s.mid(7, 3);
    a.cents = QLatin1Char('0') + s.mid(11, 2);
    const QString whole = s.left(10);
    a.wholeAboveZero = whole != QLatin1String("0000000000");
    a.hasFraction = s.mid(11, 2) != QLatin1String("00");
    a.belowTwo = whole.toLongLong() < 2; // below 2.00 exactly when the whole part is 0 or 1

    const int m = valueOf(a.millions), k = valueOf(a.thousands), u = valueOf(a.units);
    QString r = groupWords(a.millions, Kind::Millions, a, moedaSingular, moedaPlural);
    // Joins the millions to what follows: 1000500 reads "UM MILHAO E QUINHENTOS" and the currency,
    // while 2000000 takes no "E". The test also holds without millions, as for 0.50 or 100000, and
    // leaves an "E " in front that is removed at the end.
    if (((m != 0 && k <= 100) || (k % 100 == 0 && u == 0)) && !(m != 0 && k == 0 && u == 0))
        r += QStringLiteral("E ");
    r += groupWords(a.thousands, Kind::Thousands, a, moedaSingular, moedaPlural);
    if (k != 0 && u != 0)
        r += QStringLiteral("E ");
    r += groupWords(a.units, Kind::Units, a, moedaSingular, moedaPlural);
    // The units group was empty and added no currency name, so it comes here: 2000000 gives "DOIS
    // MILHOES DE REAIS", 2000 gives "DOIS MIL REAIS".
    if (k == 0 && u == 0 && m != 0)
        r += QStringLiteral("DE ") + moedaPlural;
    else if (u == 0 && !(m == 0 && k == 0))
        r += moedaPlural;
    r += groupWords(a.cents, Kind::Cents, a, moedaSingular, moedaPlural);
    if (r.startsWith(QLatin1String("E ")))
        r.remove(0, 2);
    return r;
}
