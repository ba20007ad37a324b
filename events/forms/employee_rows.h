#pragma once

#include <QString>

#include <functional>

class Dataset;
class QWidget;

// A new row of the working context's employee: appended with the employee's number and company.
// A refusal is shown and false returned (no row was added).
bool appendEmployeeRow(Dataset &d, QWidget *parent);

// Deletes the current row once the clerk confirms `question` (asked only when there is a row).
// A refused delete is shown. False when nothing was asked or the clerk declined.
bool removeAfterAsking(Dataset &d, const std::function<QString()> &question, QWidget *parent);

// The usual question, naming the row by `key`: Deseja apagar realmente "key" ?
QString removeQuestion(const QString &key);
