/*
 * Holds rules for an employee's record: salary text, job stability period, weekly rest days and
 * nationality, plus fixed lists of choices. The functions keep no state between calls and take all
 * they need as arguments. descreSalExtenso builds on formatoNumero, and mensagemEstabilidade words
 * the period that desligamentoNaEstabilidade tests.
 */
#include "employees/rules/record_rules.h"

#include "platform/money/money.h"

#include <cmath>

QString formatoNumero(double value, int decimals, int significantDigits)
{
    // Infinity and NaN have no digits to group, so they give an empty text.
    if (!std::isfinite(value))
        return {};
    // Keep at most `significantDigits` significant digits first, as the number format does.
    const double kept = QString::number(value, 'g', significantDigits).toDouble();
    QString s = Money::fixed(kept, 1, decimals);
    // The sign is set aside while grouping; left in place, "-123" would become "-,123".
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s.remove(0, 1);
    const int dot = s.indexOf(QLatin1Char('.'));
    QString whole = dot >= 0 ? s.left(dot) : s;
    const QString rest = dot >= 0 ? s.mid(dot) : QString();
    // Works from the right so earlier insertions don't shift later positions: "1234567" becomes
    // "1234,567", then "1,234,567". Stopping above 0 keeps a comma from leading "123".
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + rest;
}

QString descreSalExtenso(const QString &moeda, double salario, const QString &salarioExtenso)
{
    // Lower case applies to the amount in words alone; the currency text stays as given.
    return moeda + QLatin1Char(' ') + formatoNumero(salario) + QStringLiteral(" (") + salarioExtenso.toLower()
        + QStringLiteral(")**********");
}

bool desligamentoNaEstabilidade(const QDate &estavelDe, const QDate &estavelAte, const QDate &desligamento)
{
    const QDate floor(1900, 1, 1);
    // A date before 1900 counts as no date, so a period needs two real ends before it can hold a
    // dismissal.
    if (!estavelDe.isValid() || !estavelAte.isValid() || estavelDe < floor || estavelAte < floor)
        return false;
    if (!desligamento.isValid())
        return false;
    // Both ends belong to the period: a dismissal on its first or last day is inside it.
    return estavelDe <= desligamento && desligamento <= estavelAte;
}

QString mensagemEstabilidade(const QDate &estavelDe, const QDate &estavelAte)
{
    // Needs valid dates, since an invalid QDate prints as empty text; a true result from
    // desligamentoNaEstabilidade ensures that.
    return QStringLiteral("Empregado estável de ") + estavelDe.toString(QStringLiteral("dd/MM/yyyy"))
        + QStringLiteral(" até ") + estavelAte.toString(QStringLiteral("dd/MM/yyyy"));
}

std::array<bool, 8> diasDeDescanso(const QString &descanso)
{
    // Indexed by weekday from 1 for Sunday to 7 for Saturday; index 0 stays false. Unrecognised
    // text leaves every day false.
    std::array<bool, 8> rest{};
    // Position 4 is where "Dom" falls in a text such as "Sáb/Dom", which also meets the Saturday
    // test below and so marks both days.
    if (descanso == QLatin1String("Domingo") || descanso.mid(4, 3) == QLatin1String("Dom"))
        rest[1] = true;
    static const char *weekdays[] = {"2ª feira", "3ª feira", "4ª feira", "5ª feira", "6ª feira"};
    for (int i = 0; i < 5; ++i)
        if (descanso == QString::fromUtf8(weekdays[i]))
            rest[i + 2] = true;
    // The accent is needed: "Sábado" matches, "Sabado" does not.
    if (descanso.left(3) == QStringLiteral("Sáb"))
        rest[7] = true;
    return rest;
}

bool nacionalidadeBrasileira(const QString &nacionalidade)
{
    // Comparing six letters in capitals accepts "Brasileiro" and "brasileira" alike, while
    // "Naturalizado" is refused.
    return nacionalidade.left(6).toUpper() == QLatin1String("BRASIL");
}

namespace Listas {

QStringList ufs()
{
    return {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
            "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
}

QStringList nacionalidades()
{
    // "Brasileiro" is the one entry nacionalidadeBrasileira accepts, so a change to its first six
    // letters would break that test.
    return {"Alemão", "Argentino", "Belga", "Boliviano", "Brasileiro", "Britânico", "Canadense", "Chileno",
            "Chinês", "Coreano", "Espanhol", "Francês", "Italiano", "Japonês", "Naturalizado",
            "Norte-Americano", "Outros", "Outros asiáticos", "Outros latino-americanos", "Paraguaio",
            "Português", "Suíço", "Uruguaio"};
}

QStringList cidadesRJ()
{
    // Names are in capitals without accents or cedillas, so a text must be in that form to equal
    // an entry, as "NITEROI".
    return {"ANGRA DOS REIS", "APERIBE", "ARARUAMA", "AREAL", "ARMACAO DOS BUZIOS", "ARRAIAL DO CABO",
            "BARRA DO PIRAI", "BARRA MANSA", "BELFORD ROXO", "BOM JARDIM", "BOM JESUS DO ITABAPOANA",
            "CABO FRIO", "CACHOEIRAS DE MACACU", "CAMBUCI", "CAMPOS DOS GOYTACAZES", "CANTAGALO",
            "CARAPEBUS", "CARDOSO MOREIRA", "CARMO", "CASIMIRO DE ABREU", "COMENDADOR LEVY GASPARIAN",
            "CONCEICAO DE MACABU", "CORDEIRO", "DUAS BARRAS", "DUQUE DE CAXIAS",
            "ENGENHEIRO PAULO DE FRONTIN", "GUAPIMIRIM", "IGUABA GRANDE", "ITABORAI", "ITAGUAI",
            "ITALVA", "ITAOCARA", "ITAPERUNA", "ITATIAIA", "JAPERI", "LAJE DO MURIAE", "MACAE",
            "MACUCO", "MAGE", "MANGARATIBA", "MARICA", "MENDES", "MESQUITA", "MIGUEL PEREIRA",
            "MIRACEMA", "NATIVIDADE", "NILOPOLIS", "NITEROI", "NOVA FRIBURGO", "NOVA IGUACU",
            "PARACAMBI", "PARAIBA DO SUL", "PARATI", "PATY DO ALFERES", "PETROPOLIS", "PINHEIRAL",
            "PIRAI", "PORCIUNCULA", "PORTO REAL", "QUATIS", "QUEIMADOS", "QUISSAMA", "RESENDE",
            "RIO BONITO", "RIO CLARO", "RIO DAS FLORES", "RIO DAS OSTRAS", "RIO DE JANEIRO",
            "SANTA MARIA MADALENA", "SANTO ANTONIO DE PADUA", "SAO FIDELIS", "SAO FRANCISCO DE ITABAPOANA",
            "SAO GONCALO", "SAO JOAO DA BARRA", "SAO JOAO DE MERITI", "SAO JOSE DE UBA",
            "SAO JOSE DO VALE DO RIO PRETO", "SAO PEDRO DA ALDEIA", "SAO SEBASTIAO DO ALTO", "SAPUCAIA",
            "SAQUAREMA", "SEROPEDICA", "SILVA JARDIM", "SUMIDOURO", "TANGUA", "TERESOPOLIS",
            "TRAJANO DE MORAIS", "TRES RIOS", "VALENCA", "VARRE-SAI", "VASSOURAS", "VOLTA REDONDA"};
}

} // namespace Listas
