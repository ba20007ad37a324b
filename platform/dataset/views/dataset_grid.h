#pragma once

#include <QList>
#include <QString>

#include <functional>

class Dataset;
class DatasetModel;
class QAbstractItemView;
class QObject;

// One column of a grid over a dataset.
struct GridColumn {
    QString field{};
    QString title{}; // empty: the field's name
};

namespace DatasetGrid {

// Shows `dataset` in `view` through a new model owned by `owner`, with the given columns, and
// keeps the view's current row and the dataset's cursor together. Moving the view to another row
// first calls `leavingRow`, which posts the row being typed: a refusal is answered there, once,
// and the view then goes back to that row (it runs before the model's own follow-up).
DatasetModel *attach(QAbstractItemView *view, Dataset *dataset, const QList<GridColumn> &columns,
                     bool editable, QObject *owner, std::function<void()> leavingRow);

} // namespace DatasetGrid
