/*
 * Turns an amount into Portuguese words by writing it as fixed text and cutting that into
 * thousands, units and cents, each worded as a three-digit group. `extenso` then joins the groups
 * with the currency names, which come from a list the caller holds or from a repository read. The
 * joining tests the digits as well as the words, because the connectives and the singular depend
 * on which groups are zero.
 */
#include "core/helpers/amount_in_words.h"

#include "platform/dataset/statements/statement.h"
#include "platform/money/money.h"

#include <QSqlError>
#include <QStringList>

#include <cmath>

QList<CurrencyNames> SqlCurrencyRepository::moedas()
{
    // Cleared first, so that after a good read an empty list means an empty table and not an
    // earlier failure.
    m_lastError.clear();
    QList<CurrencyNames> rows;
    Statement query(QStringLiteral("SELECT Sigla, Moeda, Moedas FROM moeda ORDER BY Sigla"), m_db.connectionName());
    if (DbError e = query.exec(); !e.ok()) {
        m_lastError = errorText(e);
        return rows;
    }
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return rows;
}

namespace {

const QStringList Units{"", "Um", "Dois", "Tres", "Quatro", "Cinco", "Seis", "Sete", "Oito", "Nove"};
const QStringList Teens{"", "Onze", "Doze", "Treze", "Quatorze", "Quinze", "Dezesseis", "Dezessete",
                        "Dezoito", "Dezenove"};
const QStringList Tens{"", "Dez", "Vinte", "Trinta", "Quarenta", "Cinquenta", "Sessenta", "Setenta",
                       "Oitenta", "Noventa"};
const QStringList Hundreds{"", "Cento", "Duzentos", "Trezentos", "Quatrocentos", "Quinhentos",
                           "Seiscentos", "Setecentos", "Oitocentos", "Novecentos"};

CurrencyNames namesFor(const QString &sigla, const QList<CurrencyNames> &moedas)
{
    for (const CurrencyNames &row : moedas) {
        if (row.sigla == sigla)
            return row;
    }
    return moedas.isEmpty() ? CurrencyNames{} : moedas.first();
}

} // namespace

QString UneComE(bool condicao, const QString &seVerdadeiro, const QString &seFalso)
{
    return condicao ? seVerdadeiro : seFalso;
}

QString ExtensoCentena(const QString &grupo)
{
    // Gives -1 for a non-digit; the size test below runs before any call, which keeps `at` within
    // the text.
    auto digit = [&](int i) {
        const char16_t c = grupo.at(i).unicode();
        return c >= u'0' && c <= u'9' ? int(c - u'0') : -1;
    };
    if (grupo.size() != 3 || digit(0) < 0 || digit(1) < 0 || digit(2) < 0)
        return QString();
    const int h = digit(0);
    const int t = digit(1);
    const int u = digit(2);
    QString hundreds, tens, units;
    // 11 to 19 are a single word picked by the last digit: "115" takes "Quinze". A plain 10 goes
    // through `Tens`.
    if (t == 1 && u != 0) {
        units = Teens.at(u);
    } else {
        if (t != 0)
            tens = Tens.at(t);
        if (u != 0)
            units = Units.at(u);
    }
    // Exactly 100 is "cem"; with anything after it the word is "Cento".
    if (h == 1 && tens.isEmpty() && units.isEmpty())
        hundreds = QStringLiteral("cem");
    else if (h != 0)
        hundreds = Hundreds.at(h);
    return hundreds + UneComE(!hundreds.isEmpty() && !(tens.isEmpty() && units.isEmpty()), " e ", "")
        + tens + UneComE(!tens.isEmpty() && !units.isEmpty(), " e ", "") + units;
}

QString extenso(double valor, const QString &sigla, const QList<CurrencyNames> &moedas)
{
    if (!std::isfinite(valor) || valor > 999999.99 || valor < 0 || valor == 0)
        return QString();
    const QString s = Money::fixed(valor, 6, 2); // "dddddd.cc"
    if (s.size() != 9)
        return QString();
    const CurrencyNames names = namesFor(sigla, moedas);
    const QString thousands = ExtensoCentena(s.mid(0, 3));
    const QString units = ExtensoCentena(s.mid(3, 3));
    // The leading zero makes the two cent digits a full group: "56" becomes "056".
    const QString cents = ExtensoCentena(QLatin1Char('0') + s.mid(7, 2));

    QString r = thousands;
    // With no units to follow, the currency name goes in here, since the plural branch below skips
    // "000".
    if (!thousands.isEmpty())
        r += s.mid(3, 3) == QLatin1String("000") ? QStringLiteral(" Mil ") + names.plural : QStringLiteral(" Mil, ");
    const bool unitsOneToNine = s.mid(3, 2) == QLatin1String("00") && s.at(5) != QLatin1Char('0');
    // Units get " e " when there are no cents, or when they are 1 to 9 after thousands. For 5.00
    // this puts it at the very start, and the last step cuts it off.
    if (!units.isEmpty() && (cents.isEmpty() || (!thousands.isEmpty() && unitsOneToNine)))
        r += QStringLiteral(" e ");
    if (!thousands.isEmpty() || !units.isEmpty())
        r += units;
    // The singular is for exactly one unit without thousands; 1001 takes the plural.
    if (thousands.isEmpty() && s.mid(3, 3) == QLatin1String("001"))
        r += QLatin1Char(' ') + names.singular;
    else if (s.mid(3, 3) != QLatin1String("000"))
        r += QLatin1Char(' ') + names.plural;
    if (cents.isEmpty()) {
        r += QLatin1Char('.');
    } else {
        // Cents alone stand without a currency name: 0.50 is "Cinquenta Centavos."
        if (thousands.isEmpty() && units.isEmpty())
            r = cents;
        else
            r += QStringLiteral(", e ") + cents;
        r += s.mid(7, 2) == QLatin1String("01") ? QStringLiteral(" Centavo.") : QStringLiteral(" Centavos.");
    }
    if (r.startsWith(QLatin1String(" e ")))
        r.remove(0, 3);
    return r;
}

// Reads the repository on every call, even for an amount that gives an empty text; for many
// amounts, pass a list read once.
QString extenso(double valor, const QString &sigla, CurrencyRepository &moedas)
{
    return extenso(valor, sigla, moedas.moedas());
}
