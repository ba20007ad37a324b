#pragma once

#include <QString>

class Dataset;
class QWidget;

// A row in edit that another user deleted: its post is refused (RowGone) and what was typed can
// no longer be stored. Dataset::cancel() then drops the typing and stands on the row that
// followed it (or on the new last row), as after a delete here, rather than on the one that is
// gone.
namespace GoneRow {

// True while the row in edit of `dataset` is one that its last post found deleted.
bool pending(const Dataset &dataset);

// After such a refused post: shows `reason` and asks whether to drop what was typed. Dropped,
// the dataset stands on the row that followed; kept, the typing stays on screen to be read, and
// the next post asks again. True when it was dropped; false, asking nothing, when the row in
// edit is not one that is gone.
bool askToDiscard(Dataset &dataset, const QString &reason, QWidget *parent);

} // namespace GoneRow
