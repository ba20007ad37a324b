#pragma once

#include <QStandardItemModel>
#include <QString>
#include <QVariantMap>

#include <functional>

// A read-only list filled from one statement with bound values. A failing statement leaves the
// list empty (the search windows show nothing rather than an error).
class QueryList : public QStandardItemModel {
    Q_OBJECT
public:
    struct Column {
        QString field;   // column of the result
        QString heading;
    };
    explicit QueryList(const QList<Column> &columns, QObject *parent = nullptr);

    // Runs `sql` with `values` (names without the colon) and shows its rows.
    bool fill(const QString &sql, const QVariantMap &values = {});
    // A value of row `row` by field name (also fields not shown, when the statement returned them).
    QVariant value(int row, const QString &field) const;
    int rows() const { return rowCount(); }

    // Computes extra shown columns from each row's values (the finder's status code).
    std::function<QVariant(const QVariantMap &row, const QString &field)> computed;

private:
    QList<Column> m_columns;
    QList<QVariantMap> m_values;
};
