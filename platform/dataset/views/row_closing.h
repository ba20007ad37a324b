#pragma once

#include <QString>

class Dataset;
class DatasetBinder;
class QWidget;

// A window's row in edit posted before the window goes on (a report, a new row): the binder's
// controls are written into the row first; a refusal is shown and the row stays in edit. True when
// there was nothing to post or the post went through.
bool postEditedRow(DatasetBinder &binder, Dataset &d, QWidget *parent);

// Closing a window posts its row in edit. When the post is refused the clerk reads `notSaved`
// ("As férias não foram gravadas") with the reason and chooses: discard the row and close (true),
// or stay to fix it (false, the row stays in edit).
bool postOrDiscardOnClose(DatasetBinder &binder, Dataset &d, const QString &notSaved, QWidget *parent);
