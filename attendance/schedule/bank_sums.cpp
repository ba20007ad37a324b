/*
 * Adds up an employee's hour bank: what was paid out, credited and debited before a period and
 * within it. Payments are summed by the database, while credits and debits come from day figures
 * computed by `DayStore` out of the schedule rows. `reportSums` computes only the earlier days and
 * takes the period's credits and debits from its caller; the `PeriodFigures` functions walk all
 * the days once and split them by date. Figures are matched to days by position, so both lists
 * must keep the same order.
 */
#include "attendance/schedule/bank_sums.h"

#include "core/helpers/clock_times.h"
#include "platform/dataset/statements/statement.h"

namespace Attendance {

// A valid `end` sums the payments from `start` to `end`, both included; an invalid one sums those
// strictly before `start`, so no payment counts twice. `*error` is written only on failure, which
// lets a caller pass the same variable to several calls.
int paidMinutes(const QString &connection, const QString &numero, const QString &empresa, QDate start, QDate end,
                DbError *error)
{
    Statement q(end.isValid() ? QStringLiteral("select Sum(Horas) as Horas, Sum(Minutos) as Minutos From PagamentoBanco "
                                               "where (Matricula = :vMatr) and (Empresa = :vEmpresa) and (Data >= :vDat) "
                                               "and (Data <= :vDet)")
                              : QStringLiteral("select Sum(Horas) as Horas, Sum(Minutos) as Minutos From PagamentoBanco "
                                               "where (Matricula = :vMatr) and (Empresa = :vEmpresa) and (Data < :vDat)"),
                connection);
    q.bind(QStringLiteral("vMatr"), numero).bind(QStringLiteral("vEmpresa"), empresa).bind(QStringLiteral("vDat"), start);
    // The statement without an end date has no such parameter, so it is bound only when present.
    if (end.isValid())
        q.bind(QStringLiteral("vDet"), end);
    if (DbError e = q.exec(); !e.ok()) {
        if (error)
            *error = e;
        return 0;
    }
    if (!q.next())
        return 0;
    // Hours and minutes are summed apart and joined into minutes by the other overload. Without
    // payments both sums are null and read as 0.
    return Attendance::paidMinutes(q.value(0).toInt(), q.value(1).toInt());
}

// After a failure the result is incomplete and lacks the period's figures, so the caller has to
// look at `*error` before using it.
BankSums reportSums(const QString &connection, const QString &numero, const QString &empresa, QDate start, QDate end,
                    int periodCredits, int periodDebits, DbError *error)
{
    BankSums s;
    DbError failed;
    s.paidBefore = paidMinutes(connection, numero, empresa, start, QDate(), &failed);
    s.paidInPeriod = paidMinutes(connection, numero, empresa, start, end, &failed);
    QList<ScheduleRow> before;
    // The reading stops on the day before `start`: for a period beginning on the 16th, the 15th is
    // the last day that counts as earlier.
    if (DbError e = readSchedule(connection, numero, empresa, QDate(), start.addDays(-1), &before); !e.ok())
        failed = e;
    // One check covers the three readings, as a later success does not clear an earlier failure.
    if (!failed.ok()) {
        if (error)
            *error = failed;
        return s;
    }
    QList<ScheduleDay> days;
    for (const ScheduleRow &r : before)
        days << r.day;
    DayStore store(connection);
    DbError balanceError;
    const QList<DayFigures> balance = store.computeBalance(days, &balanceError);
    if (!balanceError.ok()) {
        if (error)
            *error = balanceError;
        return s;
    }
    for (const DayFigures &f : balance) {
        s.creditsBefore += f.Creditadas.toInt();
        s.debitsBefore += f.Debitadas.toInt();
    }
    s.periodCredits = periodCredits;
    s.periodDebits = periodDebits;
    return s;
}

namespace {

// The hour-bank and time sums of days already computed; `dateOf(i)` is the date of `figures[i]`,
// `eachPeriodDay(i)` sees every day of the period.
template <typename DateOf, typename PeriodDay>
PeriodFigures sumComputed(qsizetype count, DateOf dateOf, const DayFigures *figures, QDate start, QDate end,
                          int paidBefore, int paidIn, PeriodDay eachPeriodDay)
{
    PeriodFigures p;
    p.sums.paidBefore = paidBefore;
    p.sums.paidInPeriod = paidIn;
    for (qsizetype i = 0; i < count; ++i) {
        // `figures` must hold at least `count` entries in the order of the days; nothing here
        // checks it.
        const DayFigures &f = figures[i];
        const QDate d = dateOf(i);
        // For a period from the 10th to the 20th, the 9th goes to the sums before it, the 10th and
        // the 20th to the period, and the 21st nowhere. Earlier days add only credits and debits,
        // not time.
        if (d < start) {
            p.sums.creditsBefore += f.Creditadas.toInt();
            p.sums.debitsBefore += f.Debitadas.toInt();
            continue;
        }
        if (d > end)
            continue;
        p.sums.periodCredits += f.Creditadas.toInt();
        p.sums.periodDebits += f.Debitadas.toInt();
        p.tempo += f.Tempo.toInt();
        p.adicional += f.Adicional.toInt();
        eachPeriodDay(i, &p);
    }
    // The balance is taken last, when the payments and both groups of credits and debits are
    // complete.
    p.balance = SaldoBancoHoras(p.sums);
    return p;
}

} // namespace

PeriodFigures sumFigures(const QList<ScheduleRow> &rows, const DayFigures *figures, QDate start, QDate end,
                         int paidBefore, int paidIn)
{
    return sumComputed(
        rows.size(), [&](qsizetype i) { return rows[i].day.data; }, figures, start, end, paidBefore, paidIn,
        [&](qsizetype i, PeriodFigures *p) {
            // Delays and absences are counted here only for days inside the period, and an empty
            // delay is skipped before conversion.
            if (!rows[i].horasdebito.isEmpty())
                p->atrasos += HoraEmMinutos(rows[i].horasdebito);
            if (rows[i].falta == QLatin1String("S"))
                ++p->faltas;
        });
}

// For callers that hold only the days: absences and delays are passed in ready counted, so they
// must cover the same period.
PeriodFigures sumDays(const QList<ScheduleDay> &days, const DayFigures *figures, QDate start, QDate end,
                      int paidBefore, int paidIn, int faltas, int atrasos)
{
    PeriodFigures p = sumComputed(
        days.size(), [&](qsizetype i) { return days[i].data; }, figures, start, end, paidBefore, paidIn,
        [](qsizetype, PeriodFigures *) {});
    p.faltas = faltas;
    p.atrasos = atrasos;
    return p;
}

PeriodFigures summaryFigures(const QString &connection, DayStore &store, const QList<ScheduleRow> &rows, QDate start,
                             QDate end, int paidBefore, int paidIn, const DayStore::DayRows *manual,
                             const DayStore::DayRows *stored)
{
    Q_UNUSED(connection);
    QList<ScheduleDay> days;
    for (const ScheduleRow &r : rows)
        days << r.day;
    // Stored and manual rows are used only when both are given; with one missing, the store is
    // called with the days alone. The days were copied in the order of `rows`, so `figures[i]`
    // belongs to `rows[i]`.
    const QList<DayFigures> figures =
        manual && stored ? store.computeFull(days, *manual, *stored, true) : store.computeFull(days, true);
    return sumFigures(rows, figures.constData(), start, end, paidBefore, paidIn);
}

PeriodFigures summaryFigures(const QString &connection, DayStore &store, const QString &numero, const QString &empresa,
                             QDate start, QDate end)
{
    QList<ScheduleRow> rows;
    (void)readSchedule(connection, numero, empresa, QDate(), end, &rows);
    // The rows reach back before `start`, because the earlier days supply the opening credits and
    // debits. The first payment sum, called without an end date, covers the time before the
    // period.
    return summaryFigures(connection, store, rows, start, end, paidMinutes(connection, numero, empresa, start),
                          paidMinutes(connection, numero, empresa, start, end));
}

} // namespace Attendance
