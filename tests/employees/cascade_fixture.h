#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class TestDatabase;

// Rows of every employee-key table for a few employees, and a snapshot that counts them per
// table and key, so a test can say exactly which rows a cascade touched.
namespace CascadeFixture {

// Number 00000001 in both companies, 00000002 in the first and 00000003 in the second: a number taken
// in another company and another number in the same one.
inline const QList<QPair<QString, QString>> Employees = {
    {"00000001", "Filial 01 Serviços Ltda"}, {"00000001", "Padaria Pão Dourado Ltda"}, {"00000002", "Filial 01 Serviços Ltda"},
    {"00000003", "Padaria Pão Dourado Ltda"}};

// One row per dependent table for each (number, company), plus one `vagas` row per company.
bool fill(const TestDatabase &db, const QList<QPair<QString, QString>> &employees, QString *error);

// table -> "numero|empresa" -> rows (every dependent table, `vagas` by company, and `registro`).
using Snapshot = QMap<QString, QMap<QString, int>>;
Snapshot snapshot(const TestDatabase &db);

// Expected snapshot after moving key `from` to `to` in the dependent tables (and registro).
Snapshot moved(Snapshot s, const QString &from, const QString &to, bool withRegistro = true);

} // namespace CascadeFixture
