#pragma once

#include "platform/report/layout/layout.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

// The labels stuck into an employee's work card, ten lines of at most 53 characters each, built
// in memory in the order they print: empty positions before the start position, the three labels
// of the FGTS option dossier, the contract note, the salary change, the vacation note.
namespace WorkCardLabels {

inline constexpr int LineWidth = 53;
using Label = std::array<QString, 10>;

struct Raise {
    QDate data;
    double valor = 0;
    QString cargo, cbo, motivo;
};

struct Vacation {
    QString referencia;
    QDate dataDe, dataAte;
};

// What the labels print of the employee, his company, and the chosen raise and vacation rows.
struct Employee {
    QString empresa, cnpj, endereco, bairro, cidade, estado, especie;
    QString numero, cargo, cbo;
    QDate admissao;
    double salario = 0;
    QString salarioExtenso;
    QDate dataOpcao, dataRetratacao;
    QString banco, agencia, praca;
    std::optional<Raise> raise;
    std::optional<Vacation> vacation;
};

struct Choice {
    bool dossier = false;      // "Dossiê - Opção FGTS"
    bool contract = false;     // "Anotação de contrato"
    QString contractText;
    bool salaryChange = false; // "Alterações salariais"
    bool vacation = false;     // "Férias"
    QString startPosition;     // "Iniciar na etiqueta nº"
};

// Lines of the contract note a label holds.
inline constexpr int ContractLines = 7;

// `text` as a label prints it: lines of at most LineWidth characters that fit the label's width,
// broken between words (inside a word only when it fills a whole line).
QStringList printedLines(const QString &text);

// The start position as typed: 1 to 15, anything else 1.
int startPosition(const QString &text);

// TForm43.Montar: the labels of `choice` for `e`.
QVector<Label> Montar(const Choice &choice, const Employee &e);

// The lines of the direct printing: each label's ten lines, a rule of 40 "-", an empty line.
QStringList directLines(const QVector<Label> &labels);

// Report "Etiqueta": three labels across an A4 sheet, filled column by column, over the fields
// Linha1 .. Linha10.
Report::Layout layout();

} // namespace WorkCardLabels
