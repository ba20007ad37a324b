#pragma once

#include "events/vacations/vacation_pay.h"

#include <QString>
#include <QVariant>

#include <functional>

class CalcBatch;
class Dataset;

namespace EventTables {

// The bracket tables and the head-office values the vacation pay reads, on `connectionName`.
// False when they cannot be read.
bool tabelasFerias(const QString &connectionName, VacationPay::Tables &tables);

// The stored values of a `ferias` row, each read by its column name through `value`.
VacationPay::Row vacationRow(const std::function<QVariant(const QString &field)> &value);

// ferias: the vacation pay of every row of the batch (events/vacations/vacation_pay.h). The
// bracket tables and the head-office row are read with one statement of their own, once for
// everything the program fetches while it handles one event, and again after the program commits
// a change to one of them; so an edit shows at the next calculation and no shared cursor moves.
// When they cannot be read the calculated fields stay empty.
void TblferiasCalcFields(Dataset &dataset, CalcBatch &batch);

} // namespace EventTables
