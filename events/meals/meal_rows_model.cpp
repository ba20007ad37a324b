/*
 * Serves rows already read to a table view, keeping the raw values and turning them into text only
 * on request. setRows replaces everything at once; the view then asks for counts, captions and
 * cells, and raw gives a value unformatted.
 */
#include "events/meals/meal_rows_model.h"

#include "core/output/document_formats.h"

// The captions follow the order of the Column enum, twelve of each; a new column needs its caption
// at the same position.
MealRowsModel::MealRowsModel(QObject *parent)
    : QAbstractTableModel(parent),
      m_captions{QStringLiteral("Data"), QStringLiteral("Matrícula"), QStringLiteral("Nome"), QStringLiteral("Setor"),
                 QStringLiteral("DM"),   QStringLiteral("AL"),        QStringLiteral("DT"),   QStringLiteral("JA"),
                 QStringLiteral("CE"),   QStringLiteral("TC"),        QStringLiteral("Valor"), QStringLiteral("Empresa")}
{
}

// The reset makes attached views drop their indexes and selection, which would otherwise point
// into the old rows.
void MealRowsModel::setRows(QVector<QVariantList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QVariant MealRowsModel::raw(int row, int column) const
{
    // A row out of range or a column the row lacks gives an empty QVariant, so callers need no
    // bounds check.
    return row >= 0 && row < m_rows.size() ? m_rows[row].value(column) : QVariant();
}

int MealRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int MealRowsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant MealRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const QVariant v = raw(index.row(), index.column());
    switch (index.column()) {
    case Date:
        return Formats::date(v.toDate());
    case Amount:
        return Formats::money(v.toDouble());
    default:
        return v.toString();
    }
}

QVariant MealRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_captions.value(section);
    // Vertical headers come from the base class, which numbers the rows from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}
