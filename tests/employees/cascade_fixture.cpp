/*
 * Fills a test database with rows for a few employees and counts them back per key, so a cascade
 * can be checked by comparing two maps. Filling writes registro first, then walks the dependent
 * tables and completes each row with the required columns read from the schema. The snapshot
 * counts those tables plus registro, and moved computes from one snapshot the counts a key change
 * should give, without touching the database. Fill first: it also registers the table rules from
 * which the dependent tables come.
 */
#include "tests/employees/cascade_fixture.h"

#include "employees/cascade/cascade_tables.h"
#include "tests/support/all_table_rules.h"
#include "tests/support/test_database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace CascadeFixture {

namespace {

// Required columns (NOT NULL, no default, not auto-increment) of a table with a value that fits.
QList<QPair<QString, QVariant>> requiredColumns(const TestDatabase &db, const QString &table)
{
    QList<QPair<QString, QVariant>> out;
    QSqlQuery q(db.db());
    q.prepare("SELECT COLUMN_NAME, DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
              "AND TABLE_NAME = :t AND IS_NULLABLE = 'NO' AND COLUMN_DEFAULT IS NULL "
              "AND EXTRA NOT LIKE '%auto_increment%'");
    q.bindValue(":t", table);
    q.exec();
    while (q.next()) {
        const QString type = q.value(1).toString();
        // Text is the fallback for types not matched below. The contains("int") test also takes in
        // tinyint, smallint and bigint, so those get 1.
        QVariant v = QStringLiteral("x");
        if (type == "time")
            v = QStringLiteral("08:00:00");
        else if (type == "date" || type == "datetime")
            v = QStringLiteral("2024-01-01");
        else if (type.contains("int") || type == "double")
            v = 1;
        out.append({q.value(0).toString(), v});
    }
    return out;
}

bool insert(const TestDatabase &db, const QString &table, const QVariantMap &values, QString *error)
{
    QStringList cols, params;
    int i = 0;
    // QVariantMap iterates in key order, the same in both loops, which is what pairs :pN with its
    // column: {numero, Empresa} gives Empresa as :p0 and numero as :p1.
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        cols << it.key();
        params << QStringLiteral(":p%1").arg(i);
    }
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(','), params.join(',')));
    i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i)
        q.bindValue(QStringLiteral(":p%1").arg(i), it.value());
    if (!q.exec()) {
        *error = table + ": " + q.lastError().text();
        return false;
    }
    return true;
}

} // namespace

// Stops at the first failed insert, with the table name in *error, and does not undo rows already
// written.
bool fill(const TestDatabase &db, const QList<QPair<QString, QString>> &employees, QString *error)
{
    // The cascades carry the tables that the subsystems declare.
    registerAllTableRules();
    QStringList companies;
    for (const auto &e : employees) {
        if (!companies.contains(e.second))
            companies << e.second;
        if (!insert(db, "registro", {{"numero", e.first}, {"Empresa", e.second}, {"funcionario", "EMP " + e.first + " " + e.second}},
                    error))
            return false;
    }
    for (const CascadeTable &t : Cascade::dependentTables()) {
        const auto required = requiredColumns(db, t.table);
        // A table without a number column gets one row per distinct company: the four Employees
        // make two rows here and four in the other tables.
        if (!t.numberColumn) {
            for (const QString &c : companies) {
                QVariantMap v{{t.companyColumn, c}};
                for (const auto &r : required)
                    v.insert(r.first, r.second);
                if (!insert(db, t.table, v, error))
                    return false;
            }
            continue;
        }
        for (const auto &e : employees) {
            QVariantMap v{{t.numberColumn, e.first}, {t.companyColumn, e.second}};
            for (const auto &r : required)
                v.insert(r.first, r.second);
            if (!insert(db, t.table, v, error))
                return false;
        }
    }
    return true;
}

Snapshot snapshot(const TestDatabase &db)
{
    Snapshot s;
    QList<CascadeTable> all = Cascade::dependentTables();
    all.append(Cascade::employeeTable());
    for (const CascadeTable &t : all) {
        QSqlQuery q(db.db());
        // IFNULL keeps a NULL part from turning the whole key NULL; an employee without a company
        // is counted under "00000099|".
        const QString key = t.numberColumn ? QStringLiteral("CONCAT(IFNULL(%1,''), '|', IFNULL(%2,''))").arg(t.numberColumn, t.companyColumn)
                                           : QStringLiteral("CONCAT('|', IFNULL(%1,''))").arg(t.companyColumn);
        // An empty table returns no groups, so it gets no entry in the snapshot at all.
        q.exec(QStringLiteral("SELECT %1, COUNT(*) FROM %2 GROUP BY 1").arg(key, t.table));
        while (q.next())
            s[t.table][q.value(0).toString()] = q.value(1).toInt();
    }
    return s;
}

Snapshot moved(Snapshot s, const QString &from, const QString &to, bool withRegistro)
{
    for (auto it = s.begin(); it != s.end(); ++it) {
        if (it.key() == QLatin1String("vagas") || (!withRegistro && it.key() == QLatin1String("registro")))
            continue;
        // take() gives 0 for an absent key, and no `to` entry is made then; a zero entry would
        // break the map comparison.
        const int n = it->take(from);
        if (n)
            (*it)[to] += n;
    }
    return s;
}

} // namespace CascadeFixture
