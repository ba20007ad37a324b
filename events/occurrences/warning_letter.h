#pragma once

#include "core/output/report_output.h"
#include "platform/report/layout/layout.h"

#include <QString>

class QWidget;

// The warning letter of one warning: the head office's texts around the reason, the date of
// printing written out, and the places for both signatures.
namespace WarningLetter {

struct Letter {
    QString company;
    QString number;
    QString name;
    QString sector;
    QString reason;
};

// The letter's rows: the employee (number, company) and the head office's texts, with `reason`.
// False with the reason shown when they cannot be read.
bool read(const QString &number, const QString &company, const QString &reason, Letter *letter,
          QString *top, QString *bottom, QString *error);

// The letter's layout; its rows are Empresa, numero, funcionario, lotacao, Motivo, TextoAdverteT,
// TextoAdverteB and DataExtenso.
Report::Layout layout();

bool print(const QString &number, const QString &company, const QString &reason, OutputKind kind,
           QWidget *parent = nullptr);

} // namespace WarningLetter
