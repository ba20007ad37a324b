/*
 * Checks the figures of a single schedule day and the hour-bank balance, with no database or
 * window. The helpers build a Monday and settings whose normal time and bank flag apply to
 * Mondays; calculaDiaCompleto turns the day, the settings, a category and the manual entries into
 * a DayFigures that is compared field by field. A null figure is an expected result of its own,
 * distinct from zero. calculaDiaSaldo and SaldoBancoHoras are checked separately, the first
 * without settings, the second from sums in minutes. The tests share no state, so their order does
 * not matter.
 */
#include "attendance/schedule/day_calculation.h"
#include "attendance/schedule/hour_bank.h"

#include <QTest>

using namespace Attendance;

namespace {

// Must stay a Monday: standard() fills in weekday 2 only, and the expected weekday name in
// clockTexts() depends on it too.
const QDate Monday(2024, 1, 15);

// Normal 480 minutes on Mondays, tolerance 00:10, Monday's difference to the bank.
EmployeeSettings standard(const QString &bank = QStringLiteral("S"), const QVariant &tol = QStringLiteral("00:10"))
{
    EmployeeSettings e;
    e.tempo[2] = 480;
    e.calc[2] = bank;
    e.tolerancia = tol;
    e.cargo = QStringLiteral("Auxiliar");
    return e;
}

// The times go in the order entry, break start, break end, exit, then the extra period; an empty
// QVariant is a time not recorded. ScheduleDay is filled by position, so this order has to follow
// its fields.
ScheduleDay day(const QVariant &de, const QVariant &intDe, const QVariant &intAte, const QVariant &ate,
                const QVariant &extraDe = {}, const QVariant &extraAte = {})
{
    return ScheduleDay{QStringLiteral("00000001"), QStringLiteral("Filial 01 Serviços Ltda"), Monday, de, intDe, intAte, ate,
                       extraDe, extraAte};
}

// A day of `minutes` worked from 08:00 with no break.
ScheduleDay worked(int minutes)
{
    // 465 minutes give an end of 15:45. QTime wraps at midnight, so the length must stay below 960
    // minutes for the end to come after the start.
    return day(QStringLiteral("08:00"), {}, {}, QTime(8, 0).addSecs(minutes * 60).toString(QStringLiteral("HH:mm")));
}

} // namespace

class TstDayCalculation : public QObject {
    Q_OBJECT
private slots:
    void toleranceBand_data()
    {
        // Every row is measured against a normal 480 minutes with 10 of tolerance, so 470 to 490
        // gives neither a debit nor a credit.
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QVariant>("diferenca");
        QTest::addColumn<QVariant>("tipoDif");
        QTest::addColumn<QVariant>("hDiferenca");
        QTest::addColumn<QString>("stored");  // "" none
        QTest::addColumn<int>("tempoAfter");
        // 15 minutes short, less the 10 tolerated, is a debit of 5. The debit also comes off
        // Tempo: 465 - 5 = 460.
        QTest::newRow("465 debit 5") << 465 << QVariant(5) << QVariant("D") << QVariant("00:05") << "D 00:05" << 460;
        QTest::newRow("469 debit 1") << 469 << QVariant(1) << QVariant("D") << QVariant("00:01") << "D 00:01" << 468;
        // Exactly 10 short leaves no difference at all, while 475 in the next row still reports
        // -5, with no type and no clock text.
        QTest::newRow("470 exactly normal-tol") << 470 << QVariant() << QVariant() << QVariant() << "" << 470;
        QTest::newRow("475 inside, negative") << 475 << QVariant(-5) << QVariant() << QVariant() << "" << 475;
        // Inside the band the difference is the whole excess, 490 - 480 = 10. It has a clock text
        // but no type, and nothing is stored.
        QTest::newRow("490 inside, positive") << 490 << QVariant(10) << QVariant() << QVariant("00:10") << "" << 490;
        // 11 over, less 10, is a credit of 1. Once stored it leaves Tempo, which goes back to 490.
        QTest::newRow("491 credit 1") << 491 << QVariant(1) << QVariant("C") << QVariant("00:01") << "C 00:01" << 490;
    }
    void toleranceBand()
    {
        QFETCH(int, minutes);
        QFETCH(QVariant, diferenca);
        QFETCH(QVariant, tipoDif);
        QFETCH(QVariant, hDiferenca);
        QFETCH(QString, stored);
        QFETCH(int, tempoAfter);
        const DayFigures f = calculaDiaCompleto(worked(minutes), standard(), QStringLiteral("A"), {});
        QCOMPARE(f.TempoNormal, QVariant(480));
        QCOMPARE(f.Diferenca, diferenca);
        QCOMPARE(f.TipoDif, tipoDif);
        QCOMPARE(f.HDiferenca, hDiferenca);
        // Type and hours are joined into one text, empty when no difference was stored, so a
        // single column covers both outcomes.
        QCOMPARE(f.stored ? f.stored->tipo + QLatin1Char(' ') + f.stored->horas : QString(), stored);
        QCOMPARE(f.Tempo, QVariant(tempoAfter));
    }

    void bankFlag_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<int>("creditadas");
        QTest::addColumn<int>("tempo");
        QTest::addColumn<bool>("stored");
        // 510 worked (credit of 20 past the tolerance... 30 beyond normal less 10) and 60 extra.
        QTest::newRow("S") << "S" << 80 << 490 << true;
        QTest::newRow("N") << "N" << 60 << 510 << false;
        QTest::newRow("empty") << "" << 60 << 510 << false;
    }
    void bankFlag()
    {
        QFETCH(QString, flag);
        QFETCH(int, creditadas);
        QFETCH(int, tempo);
        QFETCH(bool, stored);
        ScheduleDay d = worked(510);
        d.extraDe = QStringLiteral("18:00");
        d.extraAte = QStringLiteral("19:00");
        const DayFigures f = calculaDiaCompleto(d, standard(flag), QStringLiteral("A"), {});
        // Type and difference are the same whatever the flag says, 510 - 480 - 10 = 20; the flag
        // decides only what becomes of those minutes.
        QCOMPARE(f.TipoDif, QVariant("C"));
        QCOMPARE(f.Diferenca, QVariant(20));
        QCOMPARE(f.Tempoextra, QVariant(60));
        // With S the difference joins the extra hour, 60 + 20 = 80, and leaves Tempo, 510 - 20 =
        // 490. With N or an empty flag only the 60 extra minutes are credited and Tempo keeps all
        // 510.
        QCOMPARE(f.Creditadas, QVariant(creditadas));
        QCOMPARE(f.Tempo, QVariant(tempo));
        QCOMPARE(f.stored.has_value(), stored);
        QCOMPARE(f.Tipo, QVariant("C"));
    }

    void absentDayIsANegativeTempo()
    {
        const DayFigures f = calculaDiaCompleto(day({}, {}, {}, {}), standard(), QStringLiteral("A"), {});
        // The tolerance applies to a day with no work too: 480 - 10 = 470 minutes, or 07:50.
        QCOMPARE(f.Diferenca, QVariant(470));
        QCOMPARE(f.stored->horas, QStringLiteral("07:50"));
        QCOMPARE(f.Tempo, QVariant(-470));
        // Negative minutes get no clock text in HTempo, whereas HTotal below shows the size
        // without its sign and leaves the direction to Tipo.
        QVERIFY(f.HTempo.isNull());
        QCOMPARE(f.Total, QVariant(-470));
        QCOMPARE(f.HTotal, QVariant("07:50"));
        QCOMPARE(f.Tipo, QVariant("D"));
        QCOMPARE(f.Debitadas, QVariant(470));
    }

    void clockTexts()
    {
        EmployeeSettings none; // no normal time, no bank
        // "24:00" is midnight and counts its minute.
        DayFigures f = calculaDiaCompleto(day(QStringLiteral("16:00"), {}, {}, QStringLiteral("24:00")), none,
                                          QStringLiteral("A"), {});
        QCOMPARE(f.Tempo, QVariant(480));
        // Extra period without its start: no extra minutes, credits from 0.
        f = calculaDiaCompleto(day({}, {}, {}, {}, {}, QStringLiteral("19:00")), none, QStringLiteral("A"), {});
        QCOMPARE(f.Tempoextra, QVariant(0));
        QCOMPARE(f.Creditadas, QVariant(0));
        // A total of zero is neither C nor D: its type is one space and its clock text is null.
        QCOMPARE(f.Tipo, QVariant(" "));
        QVERIFY(f.HTotal.isNull());
        // A blank category counts every worked minute as night.
        f = calculaDiaCompleto(day(QStringLiteral("08:00"), QStringLiteral("12:00"), QStringLiteral("13:00"),
                                   QStringLiteral("17:00")),
                               none, QString(), {});
        // The break is left out: 08:00 to 12:00 and 13:00 to 17:00 are 240 + 240 minutes.
        QCOMPARE(f.Adicional, QVariant(480));
        QCOMPARE(f.HAdicional, QVariant("08:00"));
        // Category "A" over the same day: none.
        f = calculaDiaCompleto(day(QStringLiteral("08:00"), QStringLiteral("12:00"), QStringLiteral("13:00"),
                                   QStringLiteral("17:00")),
                               none, QStringLiteral("A"), {});
        QCOMPARE(f.Adicional, QVariant(0));
        // 1440 minutes or more: kept in Tempo, no clock time.
        f = calculaDiaCompleto(day(QStringLiteral("08:00"), QStringLiteral("07:59"), QStringLiteral("08:00"),
                                   QStringLiteral("07:59")),
                               none, QStringLiteral("A"), {});
        // Both periods end earlier on the clock than they start, so they run into the next day:
        // 08:00 to 07:59 is 1439 minutes, and twice that is 2878.
        QCOMPARE(f.Tempo, QVariant(2878));
        QVERIFY(f.HTempo.isNull());
        // Texts that do not read fail their step only.
        for (const char *bad : {"ab:cd", "  :  ", "99:99"}) {
            // Only the entry is unreadable. The good extra period shows that losing the worked
            // time costs neither the extra hour nor the weekday name.
            f = calculaDiaCompleto(day(QString::fromLatin1(bad), {}, {}, QStringLiteral("17:00"), QStringLiteral("18:00"),
                                       QStringLiteral("19:00")),
                                   standard(), QStringLiteral("A"), {});
            QCOMPARE(f.Tempo.toInt(), -470); // 0 worked, then the absent day's debit
            QCOMPARE(f.Adicional, QVariant(0));
            QCOMPARE(f.Tempoextra, QVariant(60));
            QCOMPARE(f.diaextenso, QVariant("Segunda"));
        }
    }

    void manualEntries()
    {
        EmployeeSettings none;
        QList<BankRow> rows{{"C", "01:00", "primeira"}, {"D", "00:15", "segunda"}};
        DayFigures f = calculaDiaCompleto(day({}, {}, {}, {}), none, QStringLiteral("A"), rows);
        // Each entry read replaces the description, so the last one stays, while the minutes add
        // up by type: 60 credited less 15 debited is 45.
        QCOMPARE(f.Descricao, QVariant("segunda"));
        QCOMPARE(f.Creditadas, QVariant(60));
        QCOMPARE(f.Debitadas, QVariant(15));
        QCOMPARE(f.Total, QVariant(45));
        // An entry that does not read ends the reading; what came before stays.
        rows = {{"C", "01:00", "a"}, {"C", "xx:yy", "b"}, {"C", "02:00", "c"}};
        f = calculaDiaCompleto(day({}, {}, {}, {}), none, QStringLiteral("A"), rows);
        QCOMPARE(f.Creditadas, QVariant(60));
        // The description is taken before the hours are read, so the failing entry still leaves
        // its own, and the third entry adds neither text nor hours.
        QCOMPARE(f.Descricao, QVariant("b"));
        // "99:99" reads as 6039 minutes where hours are read as minutes.
        f = calculaDiaCompleto(day({}, {}, {}, {}), none, QStringLiteral("A"), {{"D", "99:99", ""}});
        // 99 * 60 + 99 = 6039. The same text is refused as a clock time in clockTexts(), and a sum
        // this long has no clock text of its own.
        QCOMPARE(f.Debitadas, QVariant(6039));
        QVERIFY(f.HDebitadas.isNull());
    }

    void balanceReading()
    {
        const ScheduleDay d = day(QStringLiteral("08:00"), {}, {}, QStringLiteral("17:00"), QStringLiteral("18:00"),
                                  QStringLiteral("18:30"));
        const DayFigures f = calculaDiaSaldo(d, {{"C", "00:10", ""}}, {{"D", "00:05", "x"}});
        // The extra half hour and the credit entry add up, 30 + 10 = 40. The hours between entry
        // and exit play no part, and Tempo stays null.
        QCOMPARE(f.Creditadas, QVariant(40));
        QCOMPARE(f.Debitadas, QVariant(5));
        QCOMPARE(f.Total, QVariant(35));
        QVERIFY(f.Tempo.isNull());
        QVERIFY(f.Descricao.isNull());
        QVERIFY(!f.stored);
    }

    void hourBank_data()
    {
        QTest::addColumn<int>("cb");
        QTest::addColumn<int>("db");
        QTest::addColumn<int>("pb");
        QTest::addColumn<int>("pc");
        QTest::addColumn<int>("pin");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("previousType");
        QTest::addColumn<QString>("closing");
        QTest::newRow("nothing") << 0 << 0 << 0 << 0 << 0 << "00:00" << " " << "00:00";
        // The closing balance carries on from the previous one: 120 + 180 = 300 minutes, or 05:00.
        QTest::newRow("only a payment before") << 0 << 0 << 120 << 180 << 0 << "02:00" << "C" << "05:00";
        // 300 - 60 - 240 = 0, and a zero balance has a blank type rather than C or D.
        QTest::newRow("balanced") << 300 << 60 << 240 << 0 << 0 << "00:00" << " " << "00:00";
        // 60 credited less 120 paid is -60. With no movement in the period the debt passes
        // unchanged to the closing balance.
        QTest::newRow("paid more than credited") << 60 << 0 << 120 << 0 << 0 << "-01:00" << "D" << "-01:00";
        // A payment inside the period touches the closing balance only: 0 + 180 - 60 = 120
        // minutes.
        QTest::newRow("payment in the period") << 0 << 0 << 0 << 180 << 60 << "00:00" << " " << "02:00";
    }
    void hourBank()
    {
        QFETCH(int, cb);
        QFETCH(int, db);
        QFETCH(int, pb);
        QFETCH(int, pc);
        QFETCH(int, pin);
        QFETCH(QString, previous);
        QFETCH(QString, previousType);
        QFETCH(QString, closing);
        BankSums s;
        s.creditsBefore = cb;
        s.debitsBefore = db;
        s.paidBefore = pb;
        s.periodCredits = pc;
        s.paidInPeriod = pin;
        const BankBalance b = SaldoBancoHoras(s);
        QCOMPARE(signedClock(b.previous), previous);
        QCOMPARE(balanceType(b.previous), previousType);
        QCOMPARE(signedClock(b.closing), closing);
        // Takes hours and minutes, and the minutes may exceed 59: 2 * 60 + 75 = 195. The check
        // does not depend on the data row.
        QCOMPARE(paidMinutes(2, 75), 195);
    }
};

// Runs without a GUI application, as nothing here needs a display. The moc include has to follow
// because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstDayCalculation)
#include "tst_day_calculation.moc"
