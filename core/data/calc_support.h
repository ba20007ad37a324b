#pragma once

#include "platform/dataset/statements/statement.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class CalcBatch;
class Dataset;

// What the batch calculations of the subsystems share: one statement per batch of rows, keyed
// by the distinct keys of the batch, and exact decimal differences.
namespace Calculos {

// a - b on the decimal values the rows hold (no binary noise such as 0.30000000000000004).
double diferenca(double a, double b);

// Runs `sql` with `params` on the connection of `dataset` and hands every row to `each`. False
// on a database error (the calculated values then keep their empty or zero values; nothing is
// shown).
bool executa(const Dataset &dataset, const QString &sql, const QVariantMap &params,
             const std::function<void(Statement &)> &each);

// The distinct keys of a batch (values compared exactly) and, for every row, the index of its
// key; rows whose key holds an empty value get -1 (no row of the database can match them).
struct Keys {
    QList<QVariantList> distinct;
    QList<int> ofRow;
};
Keys chaves(CalcBatch &batch, const QStringList &fields);

} // namespace Calculos
