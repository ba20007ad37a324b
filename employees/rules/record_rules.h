#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

// "R$ 1,234.50 (mil duzentos e trinta e quatro reais e cinquenta centavos)**********": the salary
// line of printed documents, the amount with thousands separators and two decimals.
QString descreSalExtenso(const QString &moeda, double salario, const QString &salarioExtenso);

// The amount written with ',' for thousands and '.' for decimals, halves away from zero, at most
// ten significant digits (the program's number format).
QString formatoNumero(double value, int decimals = 2, int significantDigits = 10);

// True when a dismissal on `desligamento` falls inside the stability period (both ends set and
// not before 01/01/1900): the dismissal is then refused with "Empregado estável de ... até ...".
bool desligamentoNaEstabilidade(const QDate &estavelDe, const QDate &estavelAte, const QDate &desligamento);
QString mensagemEstabilidade(const QDate &estavelDe, const QDate &estavelAte);

// The weekdays (1 Sunday .. 7 Saturday) that the weekly rest day leaves free of work.
std::array<bool, 8> diasDeDescanso(const QString &descanso);

// Nationalities that make the foreigner fields meaningless ("Brasileiro", "Brasileira", ...).
bool nacionalidadeBrasileira(const QString &nacionalidade);

// The fixed lists of the record's first four tabs.
namespace Listas {
QStringList ufs();            // all 27 federative units
QStringList nacionalidades();
QStringList cidadesRJ();
} // namespace Listas
