/*
 * Checks how schedule, manual-entry and payment rows are stored and how the hour bank in
 * entradacredito follows from them, against a real test database. Each test builds its own
 * DataFixture, seeds one employee with SQL and only then opens the data module, since its datasets
 * work on the rows found there. Edits go through insert, setValue and post, and the outcome is
 * read back with plain queries so that the stored row and not the dataset's copy is judged. The
 * last part bypasses the datasets and feeds rows from readSchedule to DayStore and SideCalculation
 * directly.
 */
#include "attendance/schedule/day_store.h"
#include "attendance/schedule/side_calculation.h"
#include "tests/data/data_fixture.h"

#include <QSqlQuery>

// The schedule and hour-bank tables through the data module: the absence rule, dateless rows,
// the schedule row of a manual entry, the payment's minute carry and the stored differences the
// per-day calculation keeps.
class TstScheduleTables : public QObject {
    Q_OBJECT
private slots:
    void absentRowLosesItsPeriodTimes();
    // Qt Test calls the slot ending in _data first and then runs its partner once for each row
    // added there.
    void datelessRowsAreRefusedAndStayInEdit_data();
    void datelessRowsAreRefusedAndStayInEdit();
    void manualEntryMakesOneScheduleRow();
    void paymentCarriesMinutesAboveSixty_data();
    void paymentCarriesMinutesAboveSixty();
    void fetchedDaysKeepOneStoredDifference();
    void editedRowShowsFiguresAndWritesOnPost();
    void sideCalculationMatchesTheCallersOwn();
};

namespace {

// Employee 00000001 of Filial 01 Serviços Ltda: Mondays 08:00-12:00, 13:00-17:00, tolerance 00:10, bank "S".
bool seed(DataFixture &f, const QString &calc2 = QStringLiteral("S"))
{
    // The Monday periods add up to 240 + 240 = 480 minutes, and every expected figure below starts
    // from that 480 and the tolerance of 10. With Calc2 at "S" the differences are stored in
    // entradacredito; a later test sets it to "N" and expects them gone.
    return f.sql(QStringLiteral("insert into registro (numero, Empresa, funcionario, cargo, HD2, ID2, IA2, HA2, "
                                "Tolerancia, Calc2) values ('00000001', 'Filial 01 Serviços Ltda', 'Ana', 'Auxiliar', '08:00', '12:00', "
                                "'13:00', '17:00', '00:10', '%1')")
                     .arg(calc2));
}

// Reads the first value of any query as a number, so it also serves for single columns such as
// Horas and Minutos. A null value comes back as 0.
int count(const DataFixture &f, const QString &sql)
{
    return f.db.scalar(sql).toInt();
}

} // namespace

// Posts a row that has both period times and the absence mark "S", and expects the post to null
// HoraDe and HoraAte while the extra times and the remark survive.
void TstScheduleTables::absentRowLosesItsPeriodTimes()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    TDM &dm = f.open();
    Dataset &e = *dm.TblEscala;
    QVERIFY(e.insert().ok());
    // A new row starts out as not absent, before anything is typed.
    QCOMPARE(e.value(QStringLiteral("Falta")).toString(), QStringLiteral("N"));
    // 15 January 2024 is a Monday, so the day has the seeded 480 minutes of normal time.
    e.setValue(QStringLiteral("DataDe"), QDate(2024, 1, 15));
    e.setValue(QStringLiteral("HoraDe"), QStringLiteral("08:00"));
    e.setValue(QStringLiteral("HoraAte"), QStringLiteral("17:00"));
    e.setValue(QStringLiteral("ExtraDe"), QStringLiteral("18:00"));
    e.setValue(QStringLiteral("ExtraAte"), QStringLiteral("19:00"));
    e.setValue(QStringLiteral("Observacao"), QStringLiteral("Falta"));
    e.setValue(QStringLiteral("Falta"), QStringLiteral("S"));
    QVERIFY(e.post().ok());
    // A separate query sees what was written to the table, whatever the dataset still holds in
    // memory.
    QSqlQuery q(f.db.db());
    QVERIFY(q.exec(QStringLiteral("select HoraDe, HoraAte, ExtraDe, ExtraAte, Observacao from escala")) && q.next());
    QVERIFY(q.value(0).isNull());
    QVERIFY(q.value(1).isNull());
    QCOMPARE(q.value(2).toString(), QStringLiteral("18:00"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("19:00"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("Falta"));
    // The absent Monday is a debit of the normal time less the tolerance, extra credited.
    QVERIFY(q.exec(QStringLiteral("select Tipo, Horas from entradacredito")) && q.next());
    // An absence counts nothing worked: 0 - 480 = -480, and the tolerance of 10 brings the debit
    // to 470 minutes, which is 07:50. The extra hour is not netted against it here.
    QCOMPARE(q.value(0).toString(), QStringLiteral("D"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("07:50"));
    // The calculated fields are read after a refresh, so they belong to the stored row with its
    // times removed. Tempo carries the debit as a negative number of minutes, and 18:00 to 19:00
    // gives the 60 of Creditadas.
    QVERIFY(e.refresh().ok());
    QCOMPARE(e.value(QStringLiteral("Tempo")).toInt(), -470);
    QCOMPARE(e.value(QStringLiteral("Creditadas")).toInt(), 60);
}

void TstScheduleTables::datelessRowsAreRefusedAndStayInEdit_data()
{
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("table");
    // Dataset name in the data module, then the table it writes to; both are needed because the
    // row count is taken by SQL.
    QTest::newRow("escala") << "TblEscala" << "escala";
    QTest::newRow("entradahora") << "TblEntradaHora" << "entradahora";
    QTest::newRow("pagamentobanco") << "TblPagamentoBanco" << "pagamentobanco";
}

void TstScheduleTables::datelessRowsAreRefusedAndStayInEdit()
{
    QFETCH(QString, dataset);
    QFETCH(QString, table);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    TDM &dm = f.open();
    Dataset &ds = *dm.dataset(dataset);
    QVERIFY(ds.insert().ok());
    // No field is set between insert and post, so the missing date is what the post has to refuse.
    const DbError e = ds.post();
    QVERIFY(!e.ok());
    QVERIFY2(e.message.contains(QStringLiteral("Informe a data")), qPrintable(e.message));
    // The refused row must stay open for editing, so that the user can add the date and post again
    // without losing what was typed, and the table must still be empty.
    QVERIFY(ds.isEditing());
    QCOMPARE(count(f, QStringLiteral("select count(*) from ") + table), 0);
}

// Two credits on one day must share a single schedule row, made by the first post and found again
// by the second.
void TstScheduleTables::manualEntryMakesOneScheduleRow()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    TDM &dm = f.open();
    Dataset &h = *dm.TblEntradaHora;
    for (const char *hours : {"01:00", "00:30"}) {
        QVERIFY(h.insert().ok());
        // 13 January 2024 is a Saturday, a day for which the seeded employee has no periods. The
        // employee is not set either: the schedule row checked below must carry the number and
        // company of the current employee.
        h.setValue(QStringLiteral("Data"), QDate(2024, 1, 13));
        h.setValue(QStringLiteral("Tipo"), QStringLiteral("C"));
        h.setValue(QStringLiteral("Horas"), QString::fromLatin1(hours));
        QVERIFY(h.post().ok());
    }
    // The row made for the entry holds only the employee and the date. HoraDe and Falta stay null,
    // unlike a row inserted through TblEscala, where Falta starts as "N".
    QCOMPARE(count(f, QStringLiteral("select count(*) from escala where Numero = '00000001' and Empresa = 'Filial 01 Serviços Ltda' "
                                     "and DataDe = '2024-01-13' and HoraDe is null and Falta is null")),
             1);
    // Counting without a condition as well rules out a second row under another date or employee.
    QCOMPARE(count(f, QStringLiteral("select count(*) from escala")), 1);
    // The schedule dataset shows the new day with the entries counted.
    Dataset &e = *dm.TblEscala;
    QVERIFY(e.refresh().ok());
    QVERIFY(e.first());
    // 01:00 and 00:30 add up to 60 + 30 = 90 minutes on the one row.
    QCOMPARE(e.value(QStringLiteral("Creditadas")).toInt(), 90);
}

void TstScheduleTables::paymentCarriesMinutesAboveSixty_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("storedMinutes");
    // The payment always starts with 2 hours. 75 minutes become one more hour and 15 minutes, so 3
    // and 15 are stored.
    QTest::newRow("75") << 75 << 3 << 15;
    // The carry begins above sixty, not at it: exactly 60 is stored as 60 and the hours stay at 2.
    QTest::newRow("60 stays") << 60 << 2 << 60;
    QTest::newRow("59") << 59 << 2 << 59;
}

void TstScheduleTables::paymentCarriesMinutesAboveSixty()
{
    QFETCH(int, minutes);
    QFETCH(int, hours);
    QFETCH(int, storedMinutes);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    TDM &dm = f.open();
    Dataset &p = *dm.TblPagamentoBanco;
    QVERIFY(p.insert().ok());
    p.setValue(QStringLiteral("Data"), QDate(2024, 1, 31));
    p.setValue(QStringLiteral("Horas"), 2);
    p.fieldByName(QStringLiteral("Minutos")).setValue(minutes);
    QVERIFY(p.post().ok());
    QCOMPARE(count(f, QStringLiteral("select Horas from pagamentobanco")), hours);
    QCOMPARE(count(f, QStringLiteral("select Minutos from pagamentobanco")), storedMinutes);
}

// Opening the data module must bring entradacredito in line with the schedule, and computing the
// same days again must replace rows instead of adding to them.
void TstScheduleTables::fetchedDaysKeepOneStoredDifference()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    // 15/01 worked 08:00-15:45 (debit 5), 22/01 worked 08:00-16:11 no break (credit 1).
    QVERIFY(f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, HoraDe, HoraAte, Falta) values "
                                 "('00000001', 'Filial 01 Serviços Ltda', '2024-01-15', '08:00', '15:45', 'N'), "
                                 "('00000001', 'Filial 01 Serviços Ltda', '2024-01-22', '08:00', '16:11', 'N')")));
    // A stale row of an earlier computation, and one for a day that now has none.
    QVERIFY(f.sql(QStringLiteral("insert into entradacredito (Matricula, Empresa, Data, Tipo, Horas) values "
                                 "('00000001', 'Filial 01 Serviços Ltda', '2024-01-15', 'C', '03:00')")));
    // The rows were inserted by SQL, so no post has computed them; the stored differences checked
    // below must come from opening and reading the schedule.
    TDM &dm = f.open();
    QVERIFY(dm.TblEscala->first());
    QCOMPARE(dm.TblEscala->value(QStringLiteral("TipoDif")).toString(), QStringLiteral("D"));
    QSqlQuery q(f.db.db());
    QVERIFY(q.exec(QStringLiteral("select Data, Tipo, Horas from entradacredito order by Data")));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toDate().toString(QStringLiteral("dd/MM")) + q.value(1).toString() + q.value(2).toString();
    // 08:00 to 15:45 is 465 minutes, 15 short of 480, and the tolerance leaves a debit of 5. 08:00
    // to 16:11 is 491, 11 over, which leaves a credit of 1. The stale credit of 03:00 has been
    // replaced, not kept beside the debit.
    QCOMPARE(rows, QStringList({"15/01D00:05", "22/01C00:01"}));
    // Computing again leaves the same rows; the bank flag off removes them.
    Attendance::DayStore store;
    QList<Attendance::ScheduleRow> days;
    QVERIFY(Attendance::readSchedule(QStringLiteral("tavolim"), QStringLiteral("00000001"), QStringLiteral("Filial 01 Serviços Ltda"), {},
                                     QDate(2024, 12, 31), &days)
                .ok());
    QList<Attendance::ScheduleDay> list;
    for (const auto &d : days)
        list << d.day;
    // Called for what it writes; the returned figures are not used.
    store.computeFull(list);
    QCOMPARE(count(f, QStringLiteral("select count(*) from entradacredito")), 2);
    QVERIFY(f.sql(QStringLiteral("update registro set Calc2 = 'N'")));
    Attendance::DayStore fresh;
    const auto figures = fresh.computeFull(list);
    QCOMPARE(count(f, QStringLiteral("select count(*) from entradacredito")), 0);
    // Turning the bank off removes the stored rows only. The figures themselves are still
    // calculated, so 15 January still shows a debit.
    QCOMPARE(figures[0].TipoDif.toString(), QStringLiteral("D"));
}

void TstScheduleTables::editedRowShowsFiguresAndWritesOnPost()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    TDM &dm = f.open();
    Dataset &e = *dm.TblEscala;
    QVERIFY(e.insert().ok());
    e.setValue(QStringLiteral("DataDe"), QDate(2024, 1, 15));
    e.setValue(QStringLiteral("HoraDe"), QStringLiteral("08:00"));
    e.setValue(QStringLiteral("HoraAte"), QStringLiteral("18:00"));
    // 08:00 to 18:00 is 600 minutes, 120 over the normal 480, and less the tolerance 110. The
    // figures follow each setValue, before the row is posted.
    QCOMPARE(e.value(QStringLiteral("Diferenca")).toInt(), 110);
    QCOMPARE(e.value(QStringLiteral("HTempo")).toString(), QStringLiteral("08:10"));
    // Showing the figures must not write them: an edit that is given up would otherwise leave a
    // difference behind.
    QCOMPARE(count(f, QStringLiteral("select count(*) from entradacredito")), 0);
    QVERIFY(e.post().ok());
    // Type and hours are joined into one value to check both at once; 110 minutes are 01:50.
    QCOMPARE(f.db.scalar(QStringLiteral("select concat(Tipo, Horas) from entradacredito")).toString(),
             QStringLiteral("C01:50"));
}


// Passes computed on a connection of their own, or on the caller's when none can be opened, give
// the figures the caller's own calculation gives, in the order handed over.
void TstScheduleTables::sideCalculationMatchesTheCallersOwn()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    QVERIFY(f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, HoraDe, HoraAte, Falta) values "
                                 "('00000001', 'Filial 01 Serviços Ltda', '2024-01-15', '08:00', '15:45', 'N'), "
                                 "('00000001', 'Filial 01 Serviços Ltda', '2024-01-22', '08:00', '16:11', 'N')")));
    QVERIFY(f.sql(QStringLiteral("insert into entradahora (Matricula, Empresa, Data, Tipo, Horas) values "
                                 "('00000001', 'Filial 01 Serviços Ltda', '2024-01-22', 'C', '01:30')")));
    QList<Attendance::ScheduleRow> rows;
    QVERIFY(Attendance::readSchedule(QStringLiteral("tavolim"), QStringLiteral("00000001"), QStringLiteral("Filial 01 Serviços Ltda"), {},
                                     QDate(2024, 12, 31), &rows)
                .ok());
    QList<Attendance::ScheduleDay> days;
    for (const auto &r : rows)
        days << r.day;
    // These figures are the yardstick for both connections in the loop.
    const QList<Attendance::DayFigures> own = Attendance::DayStore().computeFull(days, false);
    QCOMPARE(own.size(), 2);
    for (const QString &connection : {QStringLiteral("tavolim"), QStringLiteral("no-such-connection")}) {
        Attendance::DayStore store;
        // Declared after the store it works with, and therefore destroyed before it.
        Attendance::SideCalculation side(store, connection);
        // One day per pass, so that the order in which passes come back can be checked.
        for (const Attendance::ScheduleDay &d : days) {
            Attendance::DayStore::FullPass pass;
            pass.days = {d};
            side.submit(pass);
        }
        // Passes count as pending until they are taken, whether or not they are already computed.
        QCOMPARE(side.pending(), 2);
        for (int i = 0; i < 2; ++i) {
            Attendance::DayStore::FullPass pass;
            // Each take must give back the oldest pass: the first has the date and figures of
            // days[0], the second those of days[1].
            QVERIFY(side.take(&pass).ok());
            QCOMPARE(pass.days.first().data, days[i].data);
            QCOMPARE(pass.figures.first().Total, own[i].Total);
            QCOMPARE(pass.figures.first().stored, own[i].stored);
        }
        QCOMPARE(side.pending(), 0);
    }
    QCOMPARE(own[1].Total.toInt(), 91); // the credit of one minute and the entry of 1:30
}

// The Q_OBJECT class is defined in a source file and not in a header, so its generated moc code
// has to be included after it.
QTEST_MAIN(TstScheduleTables)
#include "tst_schedule_tables.moc"
