/*
 * Turns one set of values into the two texts of an exit authorisation. The printed text starts as
 * the template and goes through one replacement per placeholder; the occurrence text is joined
 * piece by piece. In both, an invalid date or time becomes empty text, so the sentence keeps its
 * wording with a gap there.
 */
#include "events/authorisations/exit_authorisation.h"

#include "core/helpers/text_merge.h"

namespace ExitAuthorisation {

namespace {

QString date(QDate d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

QString modelo()
{
    return QStringLiteral("Sr(a). #NOME# está autorizado a ausentar-se da empresa para #ASSUNTO# a partir das #HORADE# "
                          "até às #HORAATE# do dia #DATADE#.");
}

void TrocaTexto(const QString &placeholder, const QString &value, QStringList &lines)
{
    FindReplace(placeholder, value, lines, ReplacementCase::AsGiven);
}

QString textoAutorizacao(const Values &v)
{
    QStringList lines = modelo().split(QLatin1Char('\n'));
    const auto hhmm = [](QTime t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); };
    // The calls work on the same lines one after the other, each on the result of the one before.
    TrocaTexto(QStringLiteral("#NOME#"), v.nome, lines);
    TrocaTexto(QStringLiteral("#ASSUNTO#"), v.assunto, lines);
    TrocaTexto(QStringLiteral("#HORADE#"), hhmm(v.horaDe), lines);
    TrocaTexto(QStringLiteral("#HORAATE#"), hhmm(v.horaAte), lines);
    TrocaTexto(QStringLiteral("#DATADE#"), date(v.dataDe), lines);
    return lines.join(QLatin1Char('\n'));
}

// The first date is `data`, the second `dataDe`: "Saída autorizada em 02/03/2024 para tratar de
// Consulta em 05/03/2024 das 08:00:00 até 10:30:00".
QString textoOcorrencia(const Values &v)
{
    const auto longTime = [](QTime t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString(); };
    return QStringLiteral("Saída autorizada") + QStringLiteral(" em ") + date(v.data) + QStringLiteral(" para tratar de ") +
           v.assunto + QStringLiteral(" em ") + date(v.dataDe) + QStringLiteral(" das ") + longTime(v.horaDe) +
           QStringLiteral(" até ") + longTime(v.horaAte);
}

} // namespace ExitAuthorisation
