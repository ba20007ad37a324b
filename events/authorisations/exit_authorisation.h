#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

// The texts of an exit authorisation: the printed one, from a template with placeholders, and the
// one that goes into the employee's occurrence log.
namespace ExitAuthorisation {

// The template the window holds.
QString modelo();

// `TForm91.TrocaTexto`: `placeholder` replaced by `value` everywhere in `lines`, the value as
// given and never searched again.
void TrocaTexto(const QString &placeholder, const QString &value, QStringList &lines);

struct Values {
    QString nome, assunto;
    QTime horaDe, horaAte;
    QDate data, dataDe;
};

// The template with its five placeholders filled, in the order #NOME#, #ASSUNTO#, #HORADE#,
// #HORAATE#, #DATADE#.
QString textoAutorizacao(const Values &v);
// "Saída autorizada em ... para tratar de ... em ... das ... até ...", times with seconds.
QString textoOcorrencia(const Values &v);

} // namespace ExitAuthorisation
