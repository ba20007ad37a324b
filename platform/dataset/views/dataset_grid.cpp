#include "platform/dataset/views/dataset_grid.h"

#include "platform/dataset/dataset.h"
#include "platform/dataset/views/dataset_model.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QPointer>

DatasetModel *DatasetGrid::attach(QAbstractItemView *view, Dataset *dataset, const QList<GridColumn> &columns,
                                  bool editable, QObject *owner, std::function<void()> leavingRow)
{
    auto *model = new DatasetModel(dataset, owner);
    QStringList fields, titles;
    for (const GridColumn &c : columns) {
        fields << c.field;
        titles << (c.title.isEmpty() ? c.field : c.title);
    }
    model->setColumns(fields, titles);
    model->setReadOnly(!editable);
    view->setModel(model);
    // Connected before the model's own follow-up, so that a refusal is answered before the model
    // tries to move the dataset and sends the view back.
    QPointer<Dataset> d(dataset);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, owner,
                     [d, leavingRow = std::move(leavingRow)](const QModelIndex &current, const QModelIndex &) {
                         if (d && current.isValid() && current.row() != d->displayRow())
                             leavingRow();
                     });
    model->attachView(view);
    return model;
}
