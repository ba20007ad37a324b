#pragma once

#include "platform/report/layout/layout.h"

#include <QDate>
#include <QString>

namespace Report {
struct Document;
}

// The responsibility term of one employee: the items delivered to him (from `since` on, all when
// it is not a date) and the head office's sentence, or the usual one when none is set.
namespace ResponsibilityTerm {

QString defaultSentence();

// The term's layout: one row per delivery, with the employee's columns and the sentence (`Termo`).
Report::Layout layout();

// Lays the term out into `doc`. False with `error` set when the rows cannot be read; `*empty`
// tells that the employee received nothing (no term is printed then).
bool build(const QString &number, const QString &company, const QDate &since, Report::Document &doc, bool *empty,
           QString *error);

} // namespace ResponsibilityTerm
