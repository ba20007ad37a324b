#pragma once

#include <QStandardItemModel>
#include <QString>
#include <QVariantMap>

#include <functional>

class QTableView;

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
    // Shows the list in `view`: one line per row, each column as wide as its widest text, so
    // names and companies are read whole.
    void mostraEm(QTableView *view);

    // Computes extra shown columns from each row's values (the finder's status code).
    std::function<QVariant(const QVariantMap &row, const QString &field)> computed;

signals:
    void preenchida();

private:
    QList<Column> m_columns;
    QList<QVariantMap> m_values;
};
