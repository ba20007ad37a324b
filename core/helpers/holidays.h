#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The holidays of table `feriados`: a day and month "dd/mm" that holds every year.

// Where the holiday rows come from; tests and callers that already hold the rows give them
// directly.
class HolidayRepository {
public:
    virtual ~HolidayRepository() = default;
    // `DiaMes` of every row.
    virtual QStringList diasMes() = 0;
};

// Reads `feriados` with a query of its own on `db` (no shared dataset moves).
class SqlHolidayRepository : public HolidayRepository {
public:
    explicit SqlHolidayRepository(QSqlDatabase db) : m_db(std::move(db)) {}
    QStringList diasMes() override;
    // The database's text when the last read failed (the read then gives no rows).
    QString lastError() const { return m_lastError; }

private:
    QSqlDatabase m_db;
    QString m_lastError;
};

// The holidays from start to end (both included) that do not fall on a Sunday, in date order,
// one entry per row and year. Every year the range touches is looked at, so 20/12/2024 to
// 10/01/2025 holds 25/12/2024 and 01/01/2025. A day and month that is no date in a year (29/02 in
// a common year, or a malformed text) is skipped for that year. A holiday on a Saturday counts.
QList<QDate> DatasFeriados(QDate start, QDate end, const QStringList &diasMes);

// How many days DatasFeriados gives.
// Original name: `TForm1.QtdFeriados` (the count; VerFeriados below keeps it in the context).
int ContaFeriados(QDate start, QDate end, const QStringList &diasMes);

// The holiday count as the windows know it: reads the rows, leaves the count in
// context().QtdFeriados and returns it.
// Original name: `TForm1.VerFeriados`.
int VerFeriados(QDate start, QDate end, HolidayRepository &feriados);
