/*
 * Presents a dataset's rows to Qt views and keeps a view's current row in step with the dataset's
 * cursor. A reset resolves the shown fields to positions in the dataset and copies the row count;
 * later calls are checked against those copies, while the values themselves are read from the
 * dataset each time. New rows arrive through datasetReset(), which may wait, whereas a moved
 * cursor or a changed field is passed on at once as dataChanged. Edits go the other way: setData()
 * moves the cursor to the row and then writes the field.
 */
#include "platform/dataset/views/dataset_model.h"

#include "platform/dataset/dataset.h"
#include "platform/dataset/parts/dataset_private.h"
#include "platform/dataset/views/after_reread.h"
#include "platform/format/formats.h"
#include "platform/format/typed_number.h"
#include "platform/money/money.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLocale>

#include <cmath>

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent), m_dataset(dataset)
{
    m_resetSoon = new AfterReread(this, [this] { reset(); });
    connect(dataset, &Dataset::rowsReset, this, &DatasetModel::datasetReset);
    connect(dataset, &Dataset::displayRowChanged, this, [this](int row) {
        // m_rows dates from the last reset, so the dataset can name a row the views do not have
        // yet; with no columns the last index would be column -1.
        if (row < 0 || row >= m_rows || m_indexes.isEmpty())
            return;
        emit dataChanged(index(row, 0), index(row, int(m_indexes.size()) - 1));
    });
    connect(dataset, &Dataset::fieldChanged, this, [this](int field) {
        const int row = m_dataset ? m_dataset->displayRow() : -1;
        if (row < 0 || row >= m_rows)
            return;
        // The loop does not stop at the first match, because the same field may be shown in more
        // than one column.
        for (int c = 0; c < m_indexes.size(); ++c)
            if (m_indexes[c] == field)
                emit dataChanged(index(row, c), index(row, c));
    });
    reset();
}

void DatasetModel::columnsFromDataset()
{
    // A closed dataset leaves the model without columns, but names set through setColumns() stay
    // in m_fields and are resolved again by the next reset after it opens.
    m_indexes.clear();
    if (!m_dataset || !m_dataset->isOpen()) {
        if (!m_explicitColumns)
            m_fields.clear();
        return;
    }
    if (!m_explicitColumns) {
        m_fields.clear();
        for (int i = 0; i < m_dataset->fieldCount(); ++i) {
            const FieldInfo &f = m_dataset->fieldInfo(i);
            if (f.type == QMetaType::QByteArray)
                continue;
            m_fields << f.name;
        }
    }
    // Runs parallel to m_fields, one entry per name, so a column number is valid in both lists.
    for (const QString &f : m_fields)
        m_indexes << m_dataset->fieldIndex(f);
}

void DatasetModel::reset()
{
    beginResetModel();
    columnsFromDataset();
    m_rows = m_dataset && m_dataset->isOpen() ? m_dataset->displayCount() : 0;
    endResetModel();
}

void DatasetModel::datasetReset()
{
    // Rows to be re-read later (a master moving in a loop): reset once the loop is over.
    m_resetSoon->request(m_dataset);
}

void DatasetModel::setColumns(const QStringList &fields, const QStringList &titles)
{
    beginResetModel();
    m_fields = fields;
    m_titles = titles;
    // An empty list hands the choice back to the dataset: each later reset then collects its
    // fields anew, leaving out the byte array ones.
    m_explicitColumns = !fields.isEmpty();
    columnsFromDataset();
    m_rows = m_dataset && m_dataset->isOpen() ? m_dataset->displayCount() : 0;
    endResetModel();
}

QStringList DatasetModel::columns() const { return m_fields; }

int DatasetModel::fieldIndexOfColumn(int column) const { return m_indexes.value(column, -1); }

void DatasetModel::setReadOnly(bool readOnly) { m_readOnly = readOnly; }

int DatasetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int DatasetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_indexes.size()); }

QString DatasetModel::displayText(const QVariant &value, const FieldInfo &field)
{
    return displayText(value, field.type, int(field.format), field.pattern);
}

QString DatasetModel::displayText(const QVariant &value, int metaType, int format, const QString &pattern)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (FieldFormat(format)) {
    case FieldFormat::Money:
        // The program's form, as the edits show it: rounded on the decimal value (1333.995 shows
        // 1,334.00, not 1,333.99), ',' between thousands and '.' before the decimals.
        return programNumber(value.toDouble(), 2);
    case FieldFormat::Date:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldFormat::Time:
        return value.toTime().toString(QStringLiteral("HH:mm"));
    case FieldFormat::DateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case FieldFormat::Default:
        break;
    }
    // Only the default format gets this far, so a pattern never changes money, dates or times. A
    // value that does not convert to a finite number skips the pattern and is shown by the plain
    // rules below.
    const bool number = metaType == QMetaType::Double || metaType == QMetaType::Int || metaType == QMetaType::LongLong;
    if (number && !pattern.isEmpty()) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (ok && std::isfinite(v))
            return Format::number(v, pattern);
    }
    // Writes the fewest digits that read back as the same double, and no exponent: 0.1 stays 0.1
    // and 1e20 is written out in full.
    if (metaType == QMetaType::Double)
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    return value.toString();
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    // A view may still hold an index from before the rows shrank, hence the check against m_rows.
    if (!m_dataset || !index.isValid() || index.row() >= m_rows)
        return QVariant();
    const int field = m_indexes.value(index.column(), -1);
    if (field < 0)
        return QVariant();
    const FieldInfo &info = m_dataset->fieldInfo(field);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(m_dataset->displayValue(index.row(), field), info);
    case Qt::EditRole: {
        const QVariant v = m_dataset->displayValue(index.row(), field);
        // A number with a display format is edited as a plain number: its grouping and signs
        // ("1,234.500", "7.50%") are for reading, and the whole value stays (no cut to the
        // format's decimals when the cell is left unchanged).
        if (info.format == FieldFormat::Default && !info.pattern.isEmpty() && info.type == QMetaType::Double)
            return DatasetInternal::textOf(v);
        // NULL opens an empty editor. Money is edited in its display form, so 1234.5 opens as
        // 1,234.50; a double without a pattern opens with all its digits.
        if (info.format == FieldFormat::Money || info.type == QMetaType::Double)
            return v.isValid() ? displayText(v, info.type, int(info.format)) : QString();
        return v;
    }
    case Qt::TextAlignmentRole:
        if (info.type == QMetaType::Int || info.type == QMetaType::LongLong || info.type == QMetaType::Double)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_dataset || !index.isValid() || role != Qt::EditRole || m_readOnly)
        return false;
    const int field = m_indexes.value(index.column(), -1);
    if (field < 0 || m_dataset->fieldInfo(field).readOnly)
        return false;
    // The field is written on the dataset's current row, so the cursor has to be there first. When
    // the move is refused the edit ends here; going on would put the value into the row the cursor
    // stayed on.
    if (m_dataset->displayRow() != index.row() && !m_dataset->setDisplayRow(index.row()))
        return false;
    return m_dataset->field(field).setValue(value);
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < m_titles.size() && !m_titles[section].isEmpty())
        return m_titles[section];
    return m_fields.value(section);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int field = m_indexes.value(index.column(), -1);
    if (!m_readOnly && m_dataset && field >= 0 && !m_dataset->fieldInfo(field).readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

void DatasetModel::attachView(QAbstractItemView *view)
{
    // The view must already show this model: setModel() gives a view a new selection model, and
    // the connection below is made to the one it has now.
    if (!view || view->model() != this || !view->selectionModel())
        return;
    // Shared by both lambdas, which outlive this call. It is true while one side moves the other,
    // so the answering signal does not start a second move.
    auto syncing = std::make_shared<bool>(false);
    QPointer<QAbstractItemView> v(view);
    auto toView = [this, v, syncing] {
        // While rows wait to be re-read the view stays put; the reset that follows runs this again
        // through modelReset.
        if (!v || !m_dataset || *syncing || m_dataset->rereadPending())
            return;
        const int row = m_dataset->displayRow();
        const QModelIndex current = v->currentIndex();
        // A view already on the row is left alone, which keeps its current column; a view without
        // a current cell starts at column 0.
        if (row < 0 || row >= m_rows || (current.isValid() && current.row() == row))
            return;
        *syncing = true;
        v->setCurrentIndex(index(row, current.isValid() ? current.column() : 0));
        *syncing = false;
    };
    connect(m_dataset, &Dataset::currentChanged, view, toView);
    // Queued so that it runs after the view and its selection model have handled the reset, which
    // clears the current index; set earlier, the row could be lost again.
    connect(this, &QAbstractItemModel::modelReset, view, toView, Qt::QueuedConnection);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
            [this, syncing, toView](const QModelIndex &current, const QModelIndex &) {
                if (*syncing || !m_dataset || !current.isValid())
                    return;
                if (m_dataset->displayRow() == current.row())
                    return;
                *syncing = true;
                // The flag is cleared before toView() is called, since toView() returns at once
                // while it is set and the view would stay on the refused row.
                const bool moved = m_dataset->setDisplayRow(current.row());
                *syncing = false;
                if (!moved)
                    toView(); // a refused post keeps the cursor, and the view follows it back
            });
    toView();
}
