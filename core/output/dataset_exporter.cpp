/*
 * Copies rows from a live SQL query, an open dataset or rows already in memory into a new
 * spreadsheet. Each overload first picks the source column indexes to keep, then creates the
 * sheet, writes headers in row 1 and data from row 2, and ends with saveAndOpen. Sheet columns are
 * numbered by position in the picked list, so a skipped source column leaves no gap.
 */
#include "core/output/dataset_exporter.h"

#include "platform/dataset/connections/lent_connection.h"
#include "platform/dataset/dataset.h"
#include "platform/report/engine/data_source.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

namespace {

// MySQL column type codes of TEXT and BLOB columns (memos and pictures).
bool isMemoOrBlob(const QSqlField &field)
{
    const int native = field.typeID();
    if (native >= 249 && native <= 252)
        return true;
    // Binary columns with a native code outside the range above are still caught here by their Qt
    // type.
    return field.metaType().id() == QMetaType::QByteArray;
}

} // namespace

bool exportDataset(QSqlQuery &query, const QString &sheetName, QString *path)
{
    LentConnection::checkFree(query.driver(), "An export"); // a forward-only query reads from the server
    if (!query.isActive() || !query.isSelect())
        return false;
    const QSqlRecord record = query.record();
    QVector<int> columns;
    for (int i = 0; i < record.count(); ++i)
        if (!isMemoOrBlob(record.field(i)))
            columns << i;
    Spreadsheet sheet(sheetName, QStringLiteral("MS Sans Serif"), 8);
    if (!sheet.ok())
        return false;
    for (int c = 0; c < columns.size(); ++c)
        sheet.setText(1, c + 1, record.fieldName(columns[c]));
    int row = 2;
    if (query.isForwardOnly()) {
        // A forward-only query cannot go back: read it from where it stands.
    } else {
        // Puts the query before its first row, so the first next() lands on record 0 even if the
        // caller has already read some rows.
        query.seek(QSql::BeforeFirstRow);
    }
    // The MySQL driver hands TIME columns over as text (they may pass 24 hours).
    constexpr int mysqlTime = 11;
    // Runs parallel to columns: isTime[c] describes the field at columns[c], not field c of the
    // record.
    QVector<bool> isTime;
    for (int c : columns)
        isTime << (record.field(c).typeID() == mysqlTime);
    while (query.next()) {
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant v = query.value(columns[c]);
            // Text that is no time of day, such as 26:30:00, parses to an invalid QTime, and so
            // does a null; both are then written as the original value.
            const QTime t = isTime[c] && !v.isNull() ? QTime::fromString(v.toString(), QStringLiteral("HH:mm:ss")) : QTime();
            if (t.isValid())
                sheet.setTime(row, c + 1, t);
            else
                sheet.setValue(row, c + 1, v);
        }
        ++row;
    }
    return sheet.saveAndOpen(sheetName, path);
}

bool exportDataset(Dataset &dataset, const QString &sheetName, QString *path)
{
    if (!dataset.isOpen())
        return false;
    QVector<int> columns;
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        const FieldInfo &info = dataset.fieldInfo(i);
        // TEXT columns report 65535 characters or more (or no size at all).
        const bool memo = info.type == QMetaType::QString && (info.size == 0 || info.size >= 65535);
        // A string field of size 255 is kept, while one of size 0 or 65535 is skipped.
        if (!memo && info.type != QMetaType::QByteArray)
            columns << i;
    }
    Spreadsheet sheet(sheetName, QStringLiteral("MS Sans Serif"), 8);
    if (!sheet.ok())
        return false;
    for (int c = 0; c < columns.size(); ++c)
        sheet.setText(1, c + 1, dataset.fieldInfo(columns[c]).name);
    const int rows = dataset.displayCount();
    // Display rows count from 0 and row 1 holds the headers, so display row 0 goes to sheet row 2.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns.size(); ++c)
            sheet.setValue(r + 2, c + 1, dataset.displayValue(r, columns[c]));
    return sheet.saveAndOpen(sheetName, path);
}

bool exportDataset(const Report::TableSource &rows, const QStringList &fields, const QString &sheetName, QString *path)
{
    QVector<int> columns;
    QStringList names;
    // Both lists grow together, so names[c] stays the header of columns[c]; a field requested
    // twice gives two columns.
    for (const QString &f : fields)
        if (const int i = rows.indexOf(f); i >= 0) {
            columns << i;
            names << f;
        }
    Spreadsheet sheet(sheetName, QStringLiteral("MS Sans Serif"), 8);
    if (!sheet.ok())
        return false;
    for (int c = 0; c < columns.size(); ++c)
        sheet.setText(1, c + 1, names[c]);
    int row = 2;
    for (const QVariantList &values : rows.rows()) {
        // value() gives an invalid QVariant when a row is shorter than the index, where operator[]
        // would read out of range.
        for (int c = 0; c < columns.size(); ++c)
            sheet.setValue(row, c + 1, values.value(columns[c]));
        ++row;
    }
    return sheet.saveAndOpen(sheetName, path);
}
