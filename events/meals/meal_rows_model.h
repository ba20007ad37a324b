#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantList>
#include <QVector>

// The meal rows the browser shows, kept as read: a cell is formatted only when the grid paints
// it, so that ten thousand rows cost their reading and little more.
class MealRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The columns, in the order of the browser's statement.
    enum Column { Date, Number, Name, Sector, Dm, Al, Dt, Ja, Ce, Tc, Amount, Company, ColumnCount };

    explicit MealRowsModel(QObject *parent = nullptr);

    void setRows(QVector<QVariantList> rows);
    // The value of `column` of `row` as read (a date as a date).
    QVariant raw(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<QVariantList> m_rows;
    QStringList m_captions;
};
