#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/money/money.h"

#include <QDate>
#include <QList>
#include <QString>

// The statement of an employee's account entries over a period: the balance before it, each
// entry with the balance after it, and the balance at its end. Entries whose account is not in
// the chart of accounts are left out (they count neither as credit nor as debit). Balances are
// exact sums of the stored amounts; they are written with two decimals.
namespace EntryStatement {

struct Line {
    QDate data;
    QString hora;
    QString conta;
    QString tipo;
    QString descricao;
    QString matricula;
    QString empresa;
    double valor = 0;
    Money::Exact saldo; // after this entry
};

struct Statement {
    Money::Exact previous;
    QList<Line> lines;
    Money::Exact current; // after the last entry
};

// Reads the statement of (numero, empresa) from `from` to `to`, both days included. A statement
// that fails leaves `out` unusable and returns why: nothing is to be printed from it.
DbError read(const QString &numero, const QString &empresa, const QDate &from, const QDate &to, Statement *out);

// A balance as the statement prints it: thousands separators and two decimals.
QString balanceText(const Money::Exact &balance);

} // namespace EntryStatement
