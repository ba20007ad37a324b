#include "platform/dataset/views/dataset_grid.h"

#include "platform/dataset/dataset.h"
#include "platform/dataset/views/dataset_model.h"

#include "platform/widgets/text/text_room.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

namespace {

// A cell typed in the grid holds no more than its column, as every other field of the program:
// what does not fit is refused where it is typed, naming the column by its title, not when the
// row is posted.
class RoomDelegate : public QStyledItemDelegate {
public:
    RoomDelegate(DatasetModel *model, Dataset *dataset, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model), m_dataset(dataset) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        const int field = m_model ? m_model->fieldIndexOfColumn(index.column()) : -1;
        if (m_dataset && field >= 0 && qobject_cast<QLineEdit *>(editor)) {
            const FieldInfo &info = m_dataset->fieldInfo(field);
            if (info.type == QMetaType::QString && info.size > 0)
                TextRoom::limit(editor, info.size, m_model->headerData(index.column(), Qt::Horizontal).toString());
        }
        return editor;
    }

private:
    QPointer<DatasetModel> m_model;
    QPointer<Dataset> m_dataset;
};

} // namespace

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
    if (editable)
        view->setItemDelegate(new RoomDelegate(model, dataset, view));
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
