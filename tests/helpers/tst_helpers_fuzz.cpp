/*
 * Throws seeded random dates, times, numbers and texts at the helpers and checks only what must
 * hold for the input given: ranges, empty results and a few round trips. Two generators supply
 * texts and dates, with empty and null values among them, and the slots feed them to the helpers
 * in long loops. Calls cast to void have no result to compare; they only have to return.
 */
#include "core/helpers/amount_in_words.h"
#include "core/helpers/clock_times.h"
#include "core/helpers/dates.h"
#include "core/helpers/holidays.h"
#include "core/helpers/numbers.h"
#include "core/helpers/text_merge.h"
#include "core/helpers/valor_extenso.h"

#include <QRandomGenerator>
#include <QTest>

#include <bit>
#include <cmath>

// Seeded random input for every helper: nothing may crash (the sanitizer build turns undefined
// behaviour into a failure), and a few results that must hold for any input are checked.
class TestHelpersFuzz : public QObject {
    Q_OBJECT
private slots:
    void datesAndHolidays();
    void clockTexts();
    void clockTimes();
    void amounts();
    void placeholders();

private:
    // The fixed seed makes a run repeatable. The slots share this one generator, so an extra draw
    // shifts all the input after it.
    QRandomGenerator random{20241231};
    QString randomText(int maxLength);
    QDate randomDate();
};

QString TestHelpersFuzz::randomText(int maxLength)
{
    static const QString alphabet = QStringLiteral("0123456789:/ -+#abcXYZçã\t.");
    // bounded() leaves its limit out: the + 1 lets maxLength itself come up, and 0 gives an empty
    // text.
    const int length = random.bounded(maxLength + 1);
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text += alphabet.at(random.bounded(int(alphabet.size())));
    return text;
}

QDate TestHelpersFuzz::randomDate()
{
    if (random.bounded(50) == 0)
        return QDate();
    // The largest offset, 72999 days, lands in November 2099.
    return QDate(1900, 1, 1).addDays(random.bounded(0, 73000));
}

void TestHelpersFuzz::datesAndHolidays()
{
    const QStringList holidays{"01/01", "21/04", "29/02", "31/04", "ab/cd", "25/12", "", "7/9"};
    for (int i = 0; i < 300000; ++i) {
        QDate a = randomDate();
        // A quarter of the pairs lie close together, from 5 days before to 399 after; two free
        // dates would seldom reach the short walk below.
        QDate b = random.bounded(4) == 0 ? a.addDays(random.bounded(-5, 400)) : randomDate();
        const int days = DiasEntre(a, b);
        const int weekdays = Dias_Uteis(a, b);
        QVERIFY(days >= 0 && weekdays >= 0 && weekdays <= days);
        // Both ends count: Friday to Monday walks four days and finds 2 weekdays.
        if (a.isValid() && b.isValid() && a <= b && a.daysTo(b) < 14) {
            int walked = 0; // the plain walk, day by day
            for (QDate x = a; x <= b; x = x.addDays(1))
                walked += x.dayOfWeek() < 6;
            QCOMPARE(weekdays, walked);
        }
        if (i % 10 == 0) {
            const int count = ContaFeriados(a, b, holidays);
            QVERIFY(count >= 0 && count <= days);
        }
        (void)DiaSemana(a);
        (void)NomeMes(random.bounded(-2, 15));
        (void)UltimoDiaMes(randomText(9));
    }
}

void TestHelpersFuzz::clockTexts()
{
    for (int i = 0; i < 300000; ++i) {
        const QString text = random.bounded(100) == 0 ? randomText(5000) : randomText(8);
        bool ok = false;
        const int minutes = HoraEmMinutos(text, &ok);
        // A text that is refused must give 0, not a half-read value.
        QVERIFY(ok || minutes == 0);
        // A third of the values span the whole int range, negatives included.
        const int m = random.bounded(3) == 0 ? int(random.generate()) : random.bounded(-200, 10000);
        const QString hhmm = MinutosEmHora(m);
        // The round trip is asked for below 100 hours: 5999 minutes is 99:59.
        if (m >= 0 && m < 6000) {
            QCOMPARE(HoraEmMinutos(hhmm, &ok), m);
            QVERIFY(ok);
        }
    }
}

void TestHelpersFuzz::clockTimes()
{
    static const QStringList categories{"A", "B", "C", "", "X"};
    auto randomTime = [this] {
        switch (random.bounded(4)) {
        case 0: return QTime();
        case 1: return QTime(0, 0);
        default: return QTime::fromMSecsSinceStartOfDay(random.bounded(86400) * 1000);
        }
    };
    for (int i = 0; i < 300000; ++i) {
        const QTime t1 = randomTime(), t2 = randomTime(), t3 = randomTime(), t4 = randomTime();
        const int worked = MinutosTrabalhados(t1, t2, t3, t4);
        // The times come in no order, yet each of the two spans may add at most one day of 1440
        // minutes.
        QVERIFY(worked >= 0 && worked <= 2 * 1440);
        const int night = MinutosPorFaixa(categories.at(random.bounded(5)), t1, t2, t3, t4);
        QVERIFY(night >= 0 && night <= 2 * 1440);
    }
}

void TestHelpersFuzz::amounts()
{
    const QList<CurrencyNames> currencies{{"R$", "Real", "Reais"}};
    TValorExtenso words;
    words.setMoedaSingular("REAL");
    words.setMoedaPlural("REAIS");
    for (int i = 0; i < 300000; ++i) {
        double x;
        switch (i % 4) {
        // Whole cents up to 999999.99; the next case adds a third decimal and can pass that limit.
        case 0: x = random.bounded(100000000) / 100.0; break;
        case 1: x = random.bounded(1000000000) / 1000.0; break;
        case 2: x = (random.generateDouble() - 0.1) * std::pow(10.0, random.bounded(-3, 14)); break;
        // Any bit pattern, so NaN and the infinities too. NaN fails both comparisons below and
        // must give an empty text.
        default: x = std::bit_cast<double>(random.generate64()); break;
        }
        const QString mixed = extenso(x, "R$", currencies);
        if (x > 0 && x <= 999999.99)
            QVERIFY(mixed.endsWith(QLatin1Char('.')));
        else
            QVERIFY(mixed.isEmpty());
        words.setValor(x);
        QVERIFY(!words.Extenso().startsWith(QLatin1Char(' ')));
        (void)Arredonda(random.bounded(-4, 8), x);
    }
    for (int i = 0; i < 20000; ++i)
        (void)ExtensoCentena(randomText(4));
}

void TestHelpersFuzz::placeholders()
{
    for (int i = 0; i < 200000; ++i) {
        QStringList lines;
        for (int n = random.bounded(4); n > 0; --n)
            lines << randomText(30);
        // The placeholder may be empty or occur in its own replacement; the call must still end.
        FindReplace(randomText(3), randomText(6), lines);
    }
}

QTEST_GUILESS_MAIN(TestHelpersFuzz)
#include "tst_helpers_fuzz.moc"
