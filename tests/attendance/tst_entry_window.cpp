/*
 * Drives the schedule entry window and the multi-day registration against a database, checking
 * both the dataset the window works on and the rows stored. Each test builds its own DataFixture,
 * seeds one employee, stores any days it needs and only then calls open(), so the dataset starts
 * out with those rows. Handlers are called directly, or reached through key presses and clicks
 * where focus matters. Messages pass through the fixture's script: an answer has to be queued
 * before the action that asks for it, and the script is cleared before messages are counted.
 */
#include "attendance/entry/entry_window.h"
#include "attendance/entry/multi_day.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/time_edit.h"
#include "tests/data/data_fixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QSqlQuery>

// The schedule entry window offscreen: a day typed twice, the row's own date, "00:00", the
// period filter, a dateless row at closing; and the multi-day registration.
class TstEntryWindow : public QObject {
    Q_OBJECT
private slots:
    void multiDay_data();
    void multiDay();
    void typedDateOfAStoredDayShowsThatDay();
    void ownDateKeepsTheTyping();
    void zeroTimeIsCleared();
    void filterNeedsBothDates();
    void multiDayRefusesAPeriodThatIsNone_data();
    void multiDayRefusesAPeriodThatIsNone();
    void closingAsksBeforeDroppingADatelessRow();
};

namespace {

// Adds the one employee these tests work with. The schedule rows they insert must carry the same
// number and company, and the entry and exit given here are the ones a new row from novoEscala()
// starts with.
bool seed(DataFixture &f)
{
    return f.sql(QStringLiteral("insert into registro (numero, Empresa, funcionario, horatrabalhode, intervalode, "
                                "intervaloate, horatrabalhoate) values ('00000001', 'Filial 01 Serviços Ltda', 'Ana', '08:00', '12:00', "
                                "'13:00', '17:00')"));
}

QStringList days(const DataFixture &f)
{
    // concat_ws skips nulls, which would move later columns to the left, so each null is turned
    // into a dash to keep its place.
    QSqlQuery q(f.db.db());
    q.exec(QStringLiteral("select DataDe, concat_ws('|', ifnull(HoraDe, '-'), ifnull(HoraIntervaloDe, '-'), "
                          "ifnull(HoraIntervaloAte, '-'), ifnull(HoraAte, '-'), ifnull(Falta, '-'), "
                          "ifnull(Observacao, '-')) from escala order by DataDe"));
    QStringList out;
    // Only the day of the month is kept, so the rows compared have to lie within one month.
    while (q.next())
        out << q.value(0).toDate().toString(QStringLiteral("dd")) + QLatin1Char(' ') + q.value(1).toString();
    return out;
}

} // namespace

void TstEntryWindow::multiDay_data()
{
    QTest::addColumn<QString>("existing"); // rows inserted first (SQL values)
    QTest::addColumn<QString>("evento");
    QTest::addColumn<QStringList>("expected");
    const QString t = QStringLiteral("08:00|12:00|13:00|17:00");
    // The 20th and 21st are a Saturday and a Sunday. Ticked weekdays still get a row, only without
    // times.
    QTest::newRow("weekend ticked") << QString() << QString()
                                    << QStringList{"15 " + t + "|N|-", "16 " + t + "|N|-", "17 " + t + "|N|-",
                                                   "18 " + t + "|N|-", "19 " + t + "|N|-", "20 -|-|-|-|N|-",
                                                   "21 -|-|-|-|N|-"};
    // The event leaves the working days without times, marked absent and with the event as their
    // note; the ticked days are neither marked nor given a note.
    QTest::newRow("Falta") << QString() << QStringLiteral("Falta")
                           << QStringList{"15 -|-|-|-|S|Falta", "16 -|-|-|-|S|Falta", "17 -|-|-|-|S|Falta",
                                          "18 -|-|-|-|S|Falta", "19 -|-|-|-|S|Falta", "20 -|-|-|-|N|-",
                                          "21 -|-|-|-|N|-"};
    // The 15th already has times and keeps them. The 16th has Falta as its note, with spaces
    // around it: it loses its times and becomes absent, and the note stays exactly as typed.
    QTest::newRow("existing days")
        << QStringLiteral("('2024-01-15', '07:00', null, null, '11:00', 'N', null), "
                          "('2024-01-16', '07:00', null, null, '11:00', 'N', ' Falta ')")
        << QString()
        << QStringList{"15 07:00|-|-|11:00|N|-", "16 -|-|-|-|S| Falta ", "17 " + t + "|N|-", "18 " + t + "|N|-",
                       "19 " + t + "|N|-", "20 -|-|-|-|N|-", "21 -|-|-|-|N|-"};
}

void TstEntryWindow::multiDay()
{
    QFETCH(QString, existing);
    QFETCH(QString, evento);
    QFETCH(QStringList, expected);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    if (!existing.isEmpty())
        QVERIFY(f.sql(QStringLiteral("insert into escala (DataDe, HoraDe, HoraIntervaloDe, HoraIntervaloAte, HoraAte, "
                                     "Falta, Observacao) values ")
                      + existing));
    // The rows inserted above leave out number and company, and this gives them the employee's.
    // With no existing rows it changes nothing.
    QVERIFY(f.sql(QStringLiteral("update escala set Numero = '00000001', Empresa = 'Filial 01 Serviços Ltda'")));
    f.open();
    MultiDay::Request r;
    r.numero = QStringLiteral("00000001");
    r.empresa = QStringLiteral("Filial 01 Serviços Ltda");
    r.from = QDate(2024, 1, 15);
    // Both ends count: the 15th to the 21st makes seven rows.
    r.to = QDate(2024, 1, 21);
    r.times = {QStringLiteral("08:00"), QStringLiteral("12:00"), QStringLiteral("13:00"), QStringLiteral("17:00")};
    r.evento = evento;
    // Weekdays are numbered from Sunday as 1 to Saturday as 7, so this ticks the weekend.
    r.skip[1] = r.skip[7] = true;
    const DbError e = MultiDay::registra(r);
    QVERIFY2(e.ok(), qPrintable(e.message));
    QCOMPARE(days(f), expected);
    // A range that ends before it starts registers nothing.
    r.from = QDate(2024, 2, 1);
    r.to = QDate(2024, 1, 31);
    QVERIFY(MultiDay::registra(r).ok());
    QCOMPARE(days(f).size(), 7);
}

void TstEntryWindow::typedDateOfAStoredDayShowsThatDay()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    QVERIFY(f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, HoraDe, Falta) values "
                                 "('00000001', 'Filial 01 Serviços Ltda', '2024-01-15', '07:30', 'N')")));
    TDM &dm = f.open();
    TForm50 w;
    w.show();
    // The new row starts with the employee's 08:00, so the 07:30 expected below can only come from
    // the stored day.
    w.novoEscala();
    QVERIFY(dm.TblEscala->state() == Dataset::State::Insert);
    w.DataDe->setText(QStringLiteral("15/01/2024"));
    // Called directly instead of moving the focus. The insert is given up and the dataset goes to
    // the stored day, already in edit.
    w.saiDaData();
    QCOMPARE(dm.TblEscala->value(QStringLiteral("HoraDe")).toString(), QStringLiteral("07:30"));
    QCOMPARE(dm.TblEscala->state(), Dataset::State::Edit);
    // Ends the edit, so that closing the window finds no pending row to deal with.
    dm.TblEscala->cancel();
    w.close();
    // The insert given up must not have become a second row for the same day.
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from escala")).toInt(), 1);
}

void TstEntryWindow::ownDateKeepsTheTyping()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    QVERIFY(f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, HoraDe, Falta) values "
                                 "('00000001', 'Filial 01 Serviços Ltda', '2024-01-15', '07:30', 'N')")));
    TDM &dm = f.open();
    TForm50 w;
    w.show();
    QVERIFY(dm.TblEscala->first());
    QVERIFY(dm.TblEscala->edit().ok());
    // Not yet saved, and different from the stored 07:30, so reading the row again would lose it
    // visibly.
    dm.TblEscala->setValue(QStringLiteral("HoraDe"), QStringLiteral("07:45"));
    w.DataDe->setText(QStringLiteral("15/01/2024"));
    w.saiDaData();
    QCOMPARE(dm.TblEscala->value(QStringLiteral("HoraDe")).toString(), QStringLiteral("07:45"));
    w.close();
    // No post is made in this test: closing the window is what writes the pending edit.
    QCOMPARE(f.db.scalar(QStringLiteral("select HoraDe from escala")).toString(), QStringLiteral("07:45"));
}

void TstEntryWindow::zeroTimeIsCleared()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    TDM &dm = f.open();
    TForm50 w;
    w.show();
    w.novoEscala();
    QCOMPARE(dm.TblEscala->value(QStringLiteral("HoraDe")).toString(), QStringLiteral("08:00"));
    // With a date the row can be stored on closing; without one the window would ask first, as
    // closingAsksBeforeDroppingADatelessRow() shows.
    dm.TblEscala->setValue(QStringLiteral("DataDe"), QDate(2024, 1, 16));
    dm.TblEscala->setValue(QStringLiteral("HoraDe"), QStringLiteral("00:00"));
    // Leaving the time field turns 00:00 into null, so midnight typed here means no time.
    w.saiDoHorario(w.HoraDe);
    QVERIFY(dm.TblEscala->value(QStringLiteral("HoraDe")).isNull());
    w.close();
    // The exit still has the 17:00 the new row started with, so clearing one time leaves the
    // others alone.
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from escala where HoraDe is null and HoraAte = '17:00'")).toInt(), 1);
}

void TstEntryWindow::filterNeedsBothDates()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    // One day in January and one in February, so a filter on January must bring the count from 2
    // to 1.
    QVERIFY(f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, Falta) values "
                                 "('00000001', 'Filial 01 Serviços Ltda', '2024-01-15', 'N'), ('00000001', 'Filial 01 Serviços Ltda', '2024-02-15', 'N')")));
    TDM &dm = f.open();
    TForm50 w;
    w.show();
    QCOMPARE(dm.TblEscala->recordCount(), 2);
    w.FiltroDe->setText(QStringLiteral("01/01/2024"));
    // With only the start date filled in, the filter is not applied and both days stay in view.
    w.Filtrarescala();
    QCOMPARE(dm.TblEscala->recordCount(), 2);
    w.FiltroAte->setText(QStringLiteral("31/01/2024"));
    w.Filtrarescala();
    QCOMPARE(dm.TblEscala->recordCount(), 1);
    // Typed to end before it starts, the period is refused once, as the clerk leaves the end date
    // (the focus coming back and leaving again says nothing more), and the days shown stay.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The old date is selected and deleted and the cursor put at the start, so the eight digits
    // fill the field from its first position; the separators are not typed.
    w.FiltroAte->setFocus();
    w.FiltroAte->selectAll();
    QTest::keyClick(w.FiltroAte, Qt::Key_Delete);
    w.FiltroAte->home(false);
    QTest::keyClicks(w.FiltroAte, "31122023");
    // From here on, only messages caused by leaving the field are counted.
    f.script.clear();
    QTest::keyClick(w.FiltroAte, Qt::Key_Tab);
    // Retried, as the message may arrive only once the event loop has run.
    QTRY_COMPARE(f.script.texts().size(), 1);
    QCOMPARE(f.script.last(), QStringLiteral("O período \"Filtrar o período\" termina (31/12/2023) antes de começar (01/01/2024). "
                                             "Corrija o período."));
    QCOMPARE(dm.TblEscala->recordCount(), 1);
    // Sent to whichever widget holds the focus by now, so the test does not depend on where the
    // refusal put it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Gives a second message time to appear before the count is taken again.
    QTest::qWait(50);
    QCOMPARE(f.script.texts().size(), 1);
    w.close();
    // Closing lifts the filter from the dataset, so both days are in view again.
    QCOMPARE(dm.TblEscala->recordCount(), 2);
}

// "Registrar" of the multiple entry over a period typed as none says so, once per click, keeps the
// panel open and registers no day.
void TstEntryWindow::multiDayRefusesAPeriodThatIsNone_data()
{
    QTest::addColumn<QString>("fromKeys");
    QTest::addColumn<QString>("toKeys");
    QTest::addColumn<QString>("message");
    // The dates are typed as bare digits. The expected text is only how the message begins, since
    // the test compares it with startsWith().
    QTest::newRow("invertido") << "01022024" << "31012024"
                               << "A data de \"Data final\" (31/01/2024) é anterior à data de \"Data inicial\" (01/02/2024)";
    // Beside the schedule's filter dates, the empty date is named.
    QTest::newRow("fim vazio") << "15012024" << "" << "\"Data final\": informe uma data válida.";
    // Three digits leave the start date incomplete, which is refused in the same words as an empty
    // date.
    QTest::newRow("início pela metade") << "15/0" << "21012024" << "\"Data inicial\": informe uma data válida.";
}

void TstEntryWindow::multiDayRefusesAPeriodThatIsNone()
{
    QFETCH(QString, fromKeys);
    QFETCH(QString, toKeys);
    QFETCH(QString, message);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    TForm50 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.RegistroMultiplo, Qt::LeftButton);
    QVERIFY(w.Multiplo->isVisible());
    // Each field gets the focus before its keys, so entering and leaving the dates raises the same
    // events as a clerk's typing.
    w.DataInicial->setFocus();
    QTest::keyClicks(w.DataInicial, fromKeys);
    w.DataFinal->setFocus();
    QTest::keyClicks(w.DataFinal, toKeys);
    // Drops anything said while the dates were typed, so that the loop counts the messages of each
    // click alone.
    f.script.clear();
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(w.Registrar, Qt::LeftButton);
        QTRY_VERIFY2(f.script.texts().size() == 1, qPrintable(f.script.texts().join(QStringLiteral(" | "))));
        QVERIFY2(f.script.texts().first().startsWith(message), qPrintable(f.script.texts().first()));
        // After each refusal the panel is still open, which is what lets the second click reach
        // the button again.
        QVERIFY(w.Multiplo->isVisible());
        QCOMPARE(days(f).size(), 0);
        f.script.clear();
        // Past the time in which a second press counts as part of the first click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
}

void TstEntryWindow::closingAsksBeforeDroppingADatelessRow()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    TDM &dm = f.open();
    TForm50 w;
    w.show();
    w.novoEscala();
    // Queued first because close() asks its question while it runs.
    f.script.no();
    w.close();
    // Answering no keeps the window open with the new row still in edit, so the clerk can go on
    // and give it a date.
    QVERIFY(w.isVisible());
    QVERIFY(dm.TblEscala->isEditing());
    QVERIFY(f.script.last().contains(QStringLiteral("sem data")));
    f.script.yes();
    w.close();
    QVERIFY(!w.isVisible());
    // Answering yes drops the row; it is not stored without its date.
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from escala")).toInt(), 0);
}

// These tests create widgets and therefore need a full QApplication.
QTEST_MAIN(TstEntryWindow)
#include "tst_entry_window.moc"
