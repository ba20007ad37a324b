#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The program's database structure: the DDL of its tables (resources/schema/schema.sql, schema
// version 1), the numbered migrations on top of it (resources/schema/migrations/NNNN_name.sql,
// NNNN = the version the file brings the database to, from 0002 on), and the conversion of a
// database of the earlier program, which has the tables but neither keys nor a version.
namespace Schema {

// The version that schema.sql creates.
inline constexpr int BaseVersion = 1;

// One table of schema.sql as the program declares it.
struct Table {
    QString name;                     // lower case, as the server stores it
    QString createStatement;          // the CREATE TABLE statement of schema.sql
    QStringList columns;              // every stored column, in order, the row key included
    QString primaryKey;               // the auto-increment row number, or the hidden `id` (`IdTitular`)
    bool hiddenKey = false;           // true when the primary key is a column that no window shows
    QList<QStringList> uniqueKeys;    // the column lists the database refuses twice
};

// The program's tables (86), in the order of schema.sql; the version table is not among them.
const QList<Table> &tables();
// The names of tables(), lower case.
QStringList tableNames();
// The declaration of `name` (any case), or nullptr when the program has no such table.
const Table *table(const QString &name);

// A numbered change of the schema.
struct Migration {
    int number = 0;   // the version the database has after it
    QString name;     // file name, e.g. "0002_add_something.sql"
    QString script;
};

// The migrations compiled into the program, in order.
QList<Migration> migrations();
// The version a database has once ensure() is done with it.
int currentVersion();
int currentVersion(const QList<Migration> &migrations);

// The version stored in the database, 0 when it has no version table (empty or earlier program),
// -1 with `error` set when it cannot be read.
int storedVersion(QSqlDatabase db, QString *error = nullptr);

// What bringing a database up to the program's schema has to tell.
struct Report {
    QString error;       // why it failed, for the clerk: what failed and what was changed
    QString serverText;  // the server's own text and its statement, for the log only
    QStringList notices; // what a migration kept aside and where, one text per migration that did
};

// Brings the database that `db` is connected to up to the program's schema, whatever it holds:
// nothing: the whole schema; a database of this program: its pending migrations, in order; a
// database of the earlier program: the conversion first (row keys and unique keys added, rows kept;
// refused with the repeated values listed, and nothing changed, when rows break a unique key), then
// the migrations. Refuses a database newer than the program and one that holds tables of another
// program. Returns false with the clerk's message in `report->error`. A migration's notices are
// told once: they come back only from the run that completed it.
bool ensure(QSqlDatabase db, Report *report);
bool ensure(QSqlDatabase db, const QList<Migration> &migrations, Report *report);
// As above, for tools and tests: `error` holds the message followed by the server's text.
bool ensure(QSqlDatabase db, QString *error);
bool ensure(QSqlDatabase db, const QList<Migration> &migrations, QString *error);

// Creates every table in the (empty) database and applies the migrations.
bool install(QSqlDatabase db, QString *error);
bool install(QSqlDatabase db, const QList<Migration> &migrations, QString *error);

// Applies, in order, the migrations numbered above the stored version. A statement that fails
// ends the file there: a transaction it left open is rolled back, and the version stays, so the
// next start runs the file again from its first statement.
bool upgrade(QSqlDatabase db, QString *error);
bool upgrade(QSqlDatabase db, const QList<Migration> &migrations, QString *error);
bool upgrade(QSqlDatabase db, const QList<Migration> &migrations, Report *report);

// Converts a database of the earlier program to schema version 1 (see ensure()).
bool convertEarlierDatabase(QSqlDatabase db, QString *error);

// Splits a DDL script into statements (';' at the end of a line ends one; '--' lines are comments).
QStringList statements(const QString &script);

} // namespace Schema
