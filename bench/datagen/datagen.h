#pragma once

#include "core/database/connection.h"

#include <QDate>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

// Synthetic data for benchmarks: companies, units, functions, the head office and employees with
// realistic detail rows (vacation periods, exams, children, union contributions, occurrences and
// about a hundred schedule rows a year with punched times), written with multi-row INSERTs.
namespace Datagen {

struct Options {
    int employees = 1000;
    qint64 escalaRows = -1;  // schedule rows in all; -1: 100 per employee
    int companies = 4;
    int units = 12;
    int functions = 25;
    quint32 seed = 20240101;
    QDate lastDay = QDate(2025, 12, 31);  // the newest schedule day
    QString punchFile;       // when set, a time-clock punch file of the last `punchDays` days
    int punchDays = 0;
};

struct Report {
    QMap<QString, qint64> rows;   // rows written per table
    double seconds = 0;
};

// Server settings from TAVOLIM_DB_HOST, _PORT, _USER and _PASSWORD (the private server by default).
ConnectionSettings serverFromEnvironment();

// Creates database `name` with the program's schema and opens it as connection `connection`.
// An existing database is dropped first when `replace`, else it must hold no employee.
bool createDatabase(const ConnectionSettings &server, const QString &name, const QString &connection, bool replace,
                    QString *error);

// Fills the (empty) database of `db`.
bool generate(QSqlDatabase db, const Options &options, Report *report, QString *error);

// The schedule rows of employee `index` (0-based) of `employees`, when `total` rows are spread.
qint64 escalaRowsOf(int index, int employees, qint64 total);

} // namespace Datagen
