#pragma once

class CalcBatch;
class Dataset;

namespace EventTables {

// ferias: the vacation pay of every row of the batch (events/vacations/vacation_pay.h). The
// bracket tables and the head-office row are read with one statement of their own, once for
// everything the program fetches while it handles one event, and again after the program commits
// a change to one of them; so an edit shows at the next calculation and no shared cursor moves.
// When they cannot be read the calculated fields stay empty.
void TblferiasCalcFields(Dataset &dataset, CalcBatch &batch);

} // namespace EventTables
