#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

// Rows a report prints. A source is read from its first row to its last, once per print (a
// sub-report's source once per master row). Field names are matched without regard to case.
namespace Report {

class DataSource {
public:
    virtual ~DataSource() = default;

    // Starts (again) before the first row. Returns false with the reason in `error` when the data
    // cannot be read; the report then prints nothing. `master` is the current row of the master
    // report for sub-report sources (nullptr otherwise).
    virtual bool open(QString *error, const DataSource *master = nullptr) = 0;
    // Moves to the next row; false past the last.
    virtual bool next() = 0;
    virtual QStringList fields() const = 0;
    // Value of column `index` of the current row.
    virtual QVariant value(int index) const = 0;

    virtual int indexOf(const QString &field) const;
    QVariant value(const QString &field) const;
};

// The result of one SQL statement on a connection, every value a bound parameter.
class SqlSource : public DataSource {
public:
    // `binds` are bound by name (":vEmpresa") or, when the statement uses '?', in order.
    // For a sub-report source, `masterParams` names parameters that take the value of the master
    // row's column of the same name (":numero" gets the master's `numero`).
    SqlSource(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds = {},
              const QStringList &masterParams = {});
    SqlSource(const QSqlDatabase &db, const QString &sql, const QVariantList &positionalBinds);
    ~SqlSource() override;

    bool open(QString *error, const DataSource *master = nullptr) override;
    bool next() override;
    QStringList fields() const override;
    QVariant value(int index) const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Rows kept in memory (work tables built by a window, label tables, refilled sub-reports).
class TableSource : public DataSource {
public:
    explicit TableSource(const QStringList &fields = {});

    void setFields(const QStringList &fields);
    void addRow(const QVariantList &values);
    void addRow(QVariantList &&values);
    void clear();
    int rowCount() const { return int(m_rows.size()); }
    const QVector<QVariantList> &rows() const { return m_rows; }
    // Copies every remaining row of `source` (opened first) into a new table. `room`: columns the
    // caller will add to every row afterwards, kept free now so that adding them moves no row.
    static std::shared_ptr<TableSource> copyOf(DataSource &source, QString *error, int room = 0);

    // Sub-report links: only rows whose `detailFields` equal the master's `masterFields` are read.
    void setLink(const QStringList &masterFields, const QStringList &detailFields);

    bool open(QString *error, const DataSource *master = nullptr) override;
    bool next() override;
    QStringList fields() const override { return m_fields; }
    QVariant value(int index) const override;

private:
    bool matches(const QVariantList &row) const;

    QStringList m_fields;
    QVector<QVariantList> m_rows;
    int m_at = -1;
    QStringList m_masterFields, m_detailFields;
    QVariantList m_masterValues;
};

// A text file, one row per line, values separated by `separator` (a comma unless told), the
// columns named by `fields`. Lines with fewer values leave the rest null; empty lines are skipped.
class TextFileSource : public DataSource {
public:
    TextFileSource(const QString &path, const QStringList &fields, QChar separator = QLatin1Char(','));

    bool open(QString *error, const DataSource *master = nullptr) override;
    bool next() override;
    QStringList fields() const override { return m_fields; }
    QVariant value(int index) const override;

private:
    QString m_path;
    QStringList m_fields;
    QChar m_separator;
    QStringList m_lines;
    int m_at = -1;
    QStringList m_values;
};

} // namespace Report
