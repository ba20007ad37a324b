#pragma once

class CalcBatch;
class Dataset;

namespace EventTables {

// ferias: the vacation pay of every row of the batch (events/vacations/vacation_pay.h). The
// bracket tables and the head-office row are read once for the batch, with one statement of
// their own, so an edit of either table shows at the next fetch and no shared cursor moves. When
// they cannot be read the calculated fields stay empty.
void TblferiasCalcFields(Dataset &dataset, CalcBatch &batch);

} // namespace EventTables
