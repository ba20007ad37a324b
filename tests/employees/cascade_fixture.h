#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class TestDatabase;

// Rows of every employee-key table for a few employees, and a snapshot that counts them per
// table and key, so a test can say exactly which rows a cascade touched.
namespace CascadeFixture {

// One row per dependent table for each (number, company), plus one `vagas` row per company.
bool fill(const TestDatabase &db, const QList<QPair<QString, QString>> &employees, QString *error);

// table -> "numero|empresa" -> rows (every dependent table, `vagas` by company, and `registro`).
using Snapshot = QMap<QString, QMap<QString, int>>;
Snapshot snapshot(const TestDatabase &db);

} // namespace CascadeFixture
