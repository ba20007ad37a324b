/*
 * Checks the money arithmetic, which reads a double as the decimal it prints as, computes on Exact
 * values and turns the result back into a double or text. The table-driven tests pin down how the
 * roundings differ: cut goes toward zero, roundHalfEven sends ties to the even digit, and
 * arredonda, cents and fixed send ties away from zero. Two further tests cover the conversion back
 * to double, with fixed limits and with random input.
 */
#include "platform/money/money.h"

#include <QRandomGenerator>
#include <QTest>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

using Money::Exact;

// QTest pairs a slot named x_data with the slot x and runs x once per row. QFETCH finds a column
// by name and type, so both must match the addColumn call.
class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void cutOfStoredAmounts_data();
    void cutOfStoredAmounts();
    void cutOfFormulas_data();
    void cutOfFormulas();
    void failuresThrow();
    void roundHalfEven_data();
    void roundHalfEven();
    void cents_data();
    void cents();
    void arredonda_data();
    void arredonda();
    void fixedText_data();
    void fixedText();
    void nearestDoubleIsCorrectlyRounded();
    void fuzz();
};

void TestMoney::cutOfStoredAmounts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    // Each of these loses a unit in the last place when multiplied and truncated in binary.
    QTest::newRow("0.29 to 3") << 0.29 << 3 << 0.29;
    QTest::newRow("1.005 to 3") << 1.005 << 3 << 1.005;
    // The cut drops digits without looking at them: the 5 in 1.005 goes, and 2.675 becomes 2.67
    // and not 2.68.
    QTest::newRow("1.005 to 2") << 1.005 << 2 << 1.0;
    QTest::newRow("2.675 to 3") << 2.675 << 3 << 2.675;
    QTest::newRow("2.675 to 2") << 2.675 << 2 << 2.67;
    QTest::newRow("8.325 to 3") << 8.325 << 3 << 8.325;
    QTest::newRow("8.325 to 2") << 8.325 << 2 << 8.32;
    QTest::newRow("1.15 to 2") << 1.15 << 2 << 1.15;
    QTest::newRow("-0.5 to 0 goes toward zero") << -0.5 << 0 << 0.0;
    QTest::newRow("-0.5 to 3") << -0.5 << 3 << -0.5;
    QTest::newRow("-2.679 to 2") << -2.679 << 2 << -2.67;
    QTest::newRow("1e9+0.125 to 2") << 1e9 + 0.125 << 2 << 1000000000.12;
    QTest::newRow("1e9+0.125 to 3") << 1e9 + 0.125 << 3 << 1000000000.125;
    QTest::newRow("zero") << 0.0 << 3 << 0.0;
    // Negative decimals cut to the left of the point: -1 clears the units, so 1234.5 gives 1230.
    QTest::newRow("to tens") << 1234.5 << -1 << 1230.0;
}

void TestMoney::cutOfStoredAmounts()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    const double got = Money::cut(value, decimals);
    QCOMPARE(got, expected);
    // Negative zero compares equal to zero, so the comparison above cannot see it; signbit can.
    // The row "-0.5 to 0" is the one that would show it.
    QVERIFY(!std::signbit(got) || expected < 0); // never "-0"
    // The same cut through an Exact must agree with the shortcut that takes a double.
    QCOMPARE(Money::exact(value).cut(decimals), expected);
}

void TestMoney::cutOfFormulas_data()
{
    // a op1 b [op2 c], evaluated left to right, then cut.
    QTest::addColumn<double>("a");
    QTest::addColumn<QString>("op1");
    QTest::addColumn<double>("b");
    QTest::addColumn<QString>("op2");
    QTest::addColumn<double>("c");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    QTest::newRow("product 0.15 x 3") << 0.15 << "*" << 3.0 << "" << 0.0 << 2 << 0.45;
    // In binary 4.35 * 100 is 434.99999999999994, which would be cut to 434.
    QTest::newRow("product 4.35 x 100") << 4.35 << "*" << 100.0 << "" << 0.0 << 0 << 435.0;
    QTest::newRow("product 0.29 x 7") << 0.29 << "*" << 7.0 << "" << 0.0 << 2 << 2.03;
    QTest::newRow("quotient 0.87 / 3") << 0.87 << "/" << 3.0 << "" << 0.0 << 2 << 0.29;
    QTest::newRow("quotient 1000 / 3") << 1000.0 << "/" << 3.0 << "" << 0.0 << 3 << 333.333;
    QTest::newRow("negative quotient") << -1000.0 << "/" << 3.0 << "" << 0.0 << 3 << -333.333;
    // 1234.56 / 30 is 41.152, and 41.152 * 17 is 699.584, with nothing lost between the steps.
    QTest::newRow("day of salary x days") << 1234.56 << "/" << 30.0 << "*" << 17.0 << 3 << 699.584;
    // The quotient has to stay a fraction: cutting it to 0.333 first would give 0.999.
    QTest::newRow("one third times three is whole") << 1.0 << "/" << 3.0 << "*" << 3.0 << 3 << 1.0;
    QTest::newRow("rate x base / 100") << 7.5 << "*" << 1412.0 << "/" << 100.0 << 3 << 105.9;
    QTest::newRow("remuneration over days x sold days") << 3000.0 << "/" << 30.0 << "*" << 10.0 << 3 << 1000.0;
}

void TestMoney::cutOfFormulas()
{
    QFETCH(double, a);
    QFETCH(QString, op1);
    QFETCH(double, b);
    QFETCH(QString, op2);
    QFETCH(double, c);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    // Anything but "*" divides, so a new operator in the table needs a case here.
    auto apply = [](Exact x, const QString &op, double y) { return op == "*" ? x * y : x / y; };
    Exact x = apply(Money::exact(a), op1, b);
    // An empty op2 means a formula with one operation; c is then just a filler.
    if (!op2.isEmpty())
        x = apply(x, op2, c);
    // The cut comes once, after the last operation.
    QCOMPARE(x.cut(decimals), expected);
}

// Division by zero, NaN, infinity and a number of decimals beyond MaxDecimals throw Money::Error
// instead of giving a number. The functions that take a double directly behave differently: cents
// hands NaN back and fixed gives an empty text.
void TestMoney::failuresThrow()
{
    QVERIFY_THROWS_EXCEPTION(Money::Error, Money::exact(10) / 0);
    QVERIFY_THROWS_EXCEPTION(Money::Error, Money::exact(std::nan("")));
    QVERIFY_THROWS_EXCEPTION(Money::Error, Money::exact(std::numeric_limits<double>::infinity()));
    QVERIFY_THROWS_EXCEPTION(Money::Error, Money::exact(1).cut(Money::MaxDecimals + 1));
}

void TestMoney::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    // 2.665 and 2.675 are both ties at two decimals. The digit before the 5 decides: 6 is even and
    // stays, 7 is odd and becomes 8. Read in binary, 2.675 lies slightly below the tie and would
    // come out as 2.67.
    QTest::newRow("2.665") << 2.665 << 2 << 2.66;
    QTest::newRow("2.675") << 2.675 << 2 << 2.68;
    QTest::newRow("0.125") << 0.125 << 2 << 0.12;
    QTest::newRow("0.135") << 0.135 << 2 << 0.14;
    QTest::newRow("-2.665") << -2.665 << 2 << -2.66;
    QTest::newRow("1.005 reads as its decimal") << 1.005 << 2 << 1.0;
    QTest::newRow("1.0051 above half") << 1.0051 << 2 << 1.01;
    QTest::newRow("1e9+0.125") << 1e9 + 0.125 << 2 << 1000000000.12;
    QTest::newRow("2.5 to 0") << 2.5 << 0 << 2.0;
    QTest::newRow("3.5 to 0") << 3.5 << 0 << 4.0;
}

void TestMoney::cents_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("2.665 half up, not to even") << 2.665 << 2.67;
    QTest::newRow("2.675") << 2.675 << 2.68;
    QTest::newRow("0.285 reads as its decimal") << 0.285 << 0.29; // 0.28499999... in binary
    // The carry runs through every digit: 2999.9971 becomes 3000.00.
    QTest::newRow("2999.9971") << 2999.9971 << 3000.0;
    QTest::newRow("179.994 down") << 179.994 << 179.99;
    // Ties move away from zero, so a negative amount mirrors the positive one.
    QTest::newRow("-2.675 away from zero") << -2.675 << -2.68;
    QTest::newRow("already cents") << 1670.9 << 1670.9;
}

void TestMoney::cents()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(Money::cents(value), expected);
    // The overload for Exact returns an Exact, so this comparison does not pass through a double.
    QCOMPARE(Money::cents(Money::exact(value)), Money::exact(expected));
    // NaN comes back as NaN here, although Money::exact throws on it.
    QVERIFY(std::isnan(Money::cents(std::nan(""))));
}

void TestMoney::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    QCOMPARE(Money::roundHalfEven(value, decimals), expected);
}

void TestMoney::arredonda_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::newRow("2.345") << 2 << 2.345 << 2.35;
    QTest::newRow("-2.345") << 2 << -2.345 << -2.35;
    QTest::newRow("2.5 to whole") << 0 << 2.5 << 3.0;
    QTest::newRow("-2.5 to whole") << 0 << -2.5 << -3.0;
    QTest::newRow("2.4999 to whole") << 0 << 2.4999 << 2.0;
    // 1.005 is a tie once read as a decimal and goes up to 1.01; roundHalfEven gives 1.0 for the
    // same input.
    QTest::newRow("1.005: binary noise hidden") << 2 << 1.005 << 1.01;
    QTest::newRow("0.125 half up") << 2 << 0.125 << 0.13;
    QTest::newRow("1e9+0.125") << 2 << 1e9 + 0.125 << 1000000000.13;
    QTest::newRow("already round") << 3 << 0.29 << 0.29;
    // With n = -1 the tens are the last digit kept; 25 is a tie and goes to 30.
    QTest::newRow("tens") << -1 << 25.0 << 30.0;
    QTest::newRow("zero") << 2 << 0.0 << 0.0;
}

void TestMoney::arredonda()
{
    QFETCH(int, n);
    QFETCH(double, x);
    QFETCH(double, expected);
    // The number of decimals comes first in this call, the reverse of cut and roundHalfEven.
    QCOMPARE(Money::arredonda(n, x), expected);
}

// integerDigits is a minimum width filled with zeros. The sign stands in front and is not counted,
// and a number that needs more digits gets them, as 999999.995 does when it rounds to 1000000.00.
// With no decimals the point is left out too.
void TestMoney::fixedText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("integerDigits");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0.125 rounds up, not to even") << 0.125 << 6 << 2 << "000000.13";
    QTest::newRow("2.675") << 2.675 << 6 << 2 << "000002.68";
    QTest::newRow("1.005") << 1.005 << 6 << 2 << "000001.01";
    QTest::newRow("0.004") << 0.004 << 6 << 2 << "000000.00";
    // The sign is decided after rounding, so -0.004 prints without a minus.
    QTest::newRow("tiny negative is zero") << -0.004 << 6 << 2 << "000000.00";
    QTest::newRow("negative") << -5.125 << 6 << 2 << "-000005.13";
    QTest::newRow("carry into a seventh digit") << 999999.995 << 6 << 2 << "1000000.00";
    QTest::newRow("eleven digits") << 1e9 + 0.125 << 11 << 2 << "01000000000.13";
    QTest::newRow("three decimals of vacation pay") << 1333.996 << 11 << 2 << "00000001334.00";
    QTest::newRow("no decimals") << 2.5 << 3 << 0 << "003";
    QTest::newRow("NaN") << std::nan("") << 6 << 2 << "";
}

void TestMoney::fixedText()
{
    QFETCH(double, value);
    QFETCH(int, integerDigits);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(Money::fixed(value, integerDigits, decimals), expected);
}

void TestMoney::nearestDoubleIsCorrectlyRounded()
{
    // Converting the exact third must give the same double as the processor's division, which IEEE
    // 754 rounds correctly.
    QCOMPARE((Money::exact(1) / 3).toDouble(), 1.0 / 3);
    QCOMPARE((Money::exact(2) / 3).toDouble(), 2.0 / 3);
    QCOMPARE((Money::exact(-2) / 3).toDouble(), -2.0 / 3);
    QCOMPARE((Money::exact(0.1) + 0.2).toDouble(), 0.3); // not 0.30000000000000004
    // 2^53 + 1 lies halfway between two doubles: ties go to the even one.
    const Exact halfway = Exact(9007199254740992LL) + 1;
    QCOMPARE(halfway.toDouble(), 9007199254740992.0);
    const Exact halfwayUp = Exact(9007199254740992LL) + 3;
    QCOMPARE(halfwayUp.toDouble(), 9007199254740996.0);
    // An Exact can be larger than a double holds; the conversion then gives infinity and does not
    // throw.
    QCOMPARE((Money::exact(std::numeric_limits<double>::max()) * 2).toDouble(),
             std::numeric_limits<double>::infinity());
    // The smallest subnormal must survive too and not be flushed to zero.
    QCOMPARE(Money::exact(std::numeric_limits<double>::denorm_min()).toDouble(),
             std::numeric_limits<double>::denorm_min());
}

// Random doubles of every size and random bit patterns: nothing crashes, a double survives the
// trip through its decimal, the cut never grows an amount and stays within one unit of it.
void TestMoney::fuzz()
{
    // A fixed seed repeats the same numbers on every run, so a failure can be reproduced.
    QRandomGenerator random(20241220);
    for (int i = 0; i < 300000; ++i) {
        double x;
        // Three kinds of input take turns: amounts in cents up to a million with either sign,
        // values scaled by powers from 1e-12 to 1e15, and raw 64-bit patterns, which include NaN,
        // infinities and subnormals.
        switch (i % 3) {
        case 0: x = std::round(random.generateDouble() * 1e8) / 100 * (random.bounded(2) ? 1 : -1); break;
        case 1: x = (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-12, 16)); break;
        default: x = std::bit_cast<double>(random.generate64()); break;
        }
        // bounded() leaves out its upper limit, so decimals runs from -3 to 7 and n from -5 to 9.
        const int decimals = random.bounded(-3, 8);
        const int n = random.bounded(-5, 10);
        // fixed and arredonda run before the check for finite values because they must accept NaN
        // and infinity as well.
        QString text = Money::fixed(x, random.bounded(0, 12), random.bounded(0, 4));
        const double rounded = Money::arredonda(n, x);
        if (!std::isfinite(x)) {
            QVERIFY(text.isEmpty());
            // NaN differs from itself, so it needs isnan; infinities come back unchanged.
            QVERIFY(std::isnan(x) ? std::isnan(rounded) : rounded == x);
            continue;
        }
        const Exact e(x);
        // The plain != demands the identical double, where QCOMPARE allows a small relative
        // difference. 17 significant digits are enough to identify the value in the message.
        if (e.toDouble() != x)
            QFAIL(qPrintable(QStringLiteral("round trip of %1").arg(x, 0, 'g', 17)));
        const Exact c = e.rounded(decimals, Money::Rounding::TowardZero);
        // One unit of the last kept digit: 0.01 for 2 decimals, 100 for -2. Dividing as Exact
        // keeps 0.01 exact, which a double could not.
        const Exact unit = decimals >= 0 ? Exact(1) / std::pow(10.0, decimals) : Exact(std::pow(10.0, -decimals));
        const Exact magnitude = e.sign() < 0 ? -e : e;
        const Exact cutMagnitude = c.sign() < 0 ? -c : c;
        // Magnitudes are compared so that negative values follow the same rule. For 2.679 at 2
        // decimals the cut is 2.67 and the loss 0.009, less than 0.01. A cut to zero has sign 0
        // and passes the sign test.
        if (cutMagnitude > magnitude || magnitude - cutMagnitude >= unit || c.sign() * e.sign() < 0)
            QFAIL(qPrintable(QStringLiteral("cut of %1 at %2").arg(x, 0, 'g', 17).arg(decimals)));
        (void)e.rounded(decimals, Money::Rounding::HalfEven).toDouble();
    }
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
