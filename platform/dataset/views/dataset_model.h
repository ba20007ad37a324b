#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

class AfterReread;
class Dataset;
struct FieldInfo;
class QAbstractItemView;

// A table model over a dataset, for QTableView grids. Rows are the dataset's display rows
// (fetched page by page as the grid shows them); columns are the chosen fields. Editing a cell
// moves the dataset to that row, puts it into edit and writes the field (empty text = NULL).
// The model never posts by itself: the row is posted when the cursor leaves it, as with
// every dataset, or by the caller.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const { return m_dataset; }
    // Fields shown, in order (empty: every field of the dataset). Titles default to the names.
    void setColumns(const QStringList &fields, const QStringList &titles = {});
    QStringList columns() const;
    int fieldIndexOfColumn(int column) const;
    void setReadOnly(bool readOnly);

    // Keeps the view's current row and the dataset's cursor together both ways.
    void attachView(QAbstractItemView *view);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The text a grid shows for a value of a field of the given format; a number with a display
    // format (`pattern`, see Dataset::setDisplayFormat) is written by it, money stays currency.
    static QString displayText(const QVariant &value, int metaType, int format, const QString &pattern = {});
    static QString displayText(const QVariant &value, const FieldInfo &field);

private:
    void reset();
    void datasetReset();
    void columnsFromDataset();

    QPointer<Dataset> m_dataset;
    QStringList m_fields;
    QStringList m_titles;
    QList<int> m_indexes;
    bool m_readOnly = false;
    bool m_explicitColumns = false;
    int m_rows = 0;
    AfterReread *m_resetSoon = nullptr; // reset() now, or once rows to be re-read are
};
