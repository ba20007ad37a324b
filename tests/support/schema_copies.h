#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Test databases with the program's schema, without installing the schema for every test.
//
// The schema is installed once per server and schema text into a template database. A test gets a
// copy of it from a pool shared by every test process of the run: a copy is held through a named
// lock of the server (so a crashed test frees its copy), and is made equal to the template again
// when it is claimed: the tables a test filled or whose row counter moved are emptied and their
// seeded rows copied back; a copy whose structure no longer matches (a table altered, added or
// dropped) is dropped and copied again. Creating 87 tables costs a second on any server; emptying
// the few a test wrote to costs milliseconds.
//
// Every call runs on `admin`, a connection to the server with no database chosen, which also holds
// the locks; the statements go through QSqlQuery so that they stay out of the dataset layer's
// statement counter that tests read.
namespace SchemaCopies {

// "t_tpl_<hash>": the hash covers the schema and its migrations, so a changed schema gets a new
// template instead of a stale one.
QString templateName();

// Builds the template unless a complete one exists (its stored version is the program's).
// Processes starting at once wait for the first one to build it.
bool ensureTemplate(QSqlDatabase admin, QString *error);

// Claims a copy for the caller: an existing copy no other test holds, made equal to the template,
// or a new one. Its name in `name`; held until release().
bool claim(QSqlDatabase admin, QString *name, QString *error);
void release(QSqlDatabase admin, const QString &name);

// Makes the database `name` equal to the template again (see above).
bool reset(QSqlDatabase admin, const QString &name, QString *error);

// One line per table, column, index and routine of database `name`, in a fixed order, and one per
// row of the tables that hold rows: what must be the same in a copy and in a fresh install.
QStringList describe(QSqlDatabase admin, const QString &name, QString *error);

} // namespace SchemaCopies
