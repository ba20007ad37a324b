#pragma once

#include <QGroupBox>
#include <QStringList>
#include <QVariantList>

class QLineEdit;
class QStandardItemModel;
class QTableView;

// A panel that looks rows up by a piece of their name as the clerk types: `sql` is the program's
// own statement with the parameter :descreve, which gets "%" + the text in upper case + "%" with
// the text's own "%" and "_" taken as plain characters. A double click picks a row.
class SearchPanel : public QGroupBox {
    Q_OBJECT
public:
    SearchPanel(const QString &title, const QString &sql, const QStringList &captions, QWidget *parent = nullptr);

    QLineEdit *text() const { return m_text; }
    QTableView *grid() const { return m_grid; }
    int rowCount() const;
    QVariantList row(int index) const;

    // Reads the rows for the text typed.
    void search();
    // The pattern bound for `typed`.
    static QString pattern(const QString &typed);

signals:
    void picked(const QVariantList &row);

private:
    QString m_sql;
    QLineEdit *m_text = nullptr;
    QTableView *m_grid = nullptr;
    QStandardItemModel *m_model = nullptr;
    QList<QVariantList> m_rows;
};
