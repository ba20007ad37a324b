/*
 * Checks two separate ways of spelling an amount in Portuguese. The function extenso() builds
 * mixed-case text from groups that ExtensoCentena() spells, and takes the currency names from a
 * list or from a repository that reads the moeda table. The class TValorExtenso writes capitals
 * without a full stop and rebuilds its text whenever the amount or a currency name is set. The
 * expected strings are exact, down to doubled blanks, so any change in joining or rounding shows
 * up here.
 */
#include "core/helpers/amount_in_words.h"
#include "core/helpers/valor_extenso.h"
#include "tests/support/test_database.h"

#include <QSqlQuery>
#include <QTest>

#include <cmath>

namespace {

// The order matters: the first row is the fallback for an unknown code, and
// extensoReadsTheCurrencyTable() picks rows by index.
const QList<CurrencyNames> Currencies{{"EUR", "Euro", "Euros"}, {"R$", "Real", "Reais"}, {"US$", "Dolar", "Dolares"}};

} // namespace

class TestAmountInWords : public QObject {
    Q_OBJECT
private slots:
    void extensoCentena_data();
    void extensoCentena();
    void extenso_data();
    void extenso();
    void extensoCurrencyNames_data();
    void extensoCurrencyNames();
    void extensoReadsTheCurrencyTable();
    void valorExtenso_data();
    void valorExtenso();
    void valorExtensoRecomputesOnEveryChange();
};

// A group must be exactly three digits; anything else gives an empty text, and so does "000". 100
// has a word of its own, while 101 to 199 start with "Cento e".
void TestAmountInWords::extensoCentena_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("expected");
    QTest::newRow("101") << "101" << "Cento e Um";
    QTest::newRow("115") << "115" << "Cento e Quinze";
    QTest::newRow("120") << "120" << "Cento e Vinte";
    QTest::newRow("999") << "999" << "Novecentos e Noventa e Nove";
    QTest::newRow("000") << "000" << "";
    QTest::newRow("100 is cem") << "100" << "cem";
    QTest::newRow("110") << "110" << "Cento e Dez";
    QTest::newRow("010") << "010" << "Dez";
    QTest::newRow("017") << "017" << "Dezessete";
    QTest::newRow("020") << "020" << "Vinte";
    QTest::newRow("003 without accent") << "003" << "Tres";
    QTest::newRow("two digits") << "12" << "";
    QTest::newRow("letters") << "a1b" << "";
}

void TestAmountInWords::extensoCentena()
{
    QFETCH(QString, group);
    QFETCH(QString, expected);
    QCOMPARE(ExtensoCentena(group), expected);
    // UneComE() only picks the second or third argument by its condition. It does not depend on
    // the row, so it is simply repeated with each one.
    QCOMPARE(UneComE(true, "sim", "nao"), QString("sim"));
    QCOMPARE(UneComE(false, "sim", "nao"), QString("nao"));
}

void TestAmountInWords::extenso_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << 0.0 << "";
    // Only an amount of exactly 0 gives an empty text. This one passes that check, rounds to
    // nothing and leaves just the full stop.
    QTest::newRow("0.004 rounds to no cents") << 0.004 << ".";
    QTest::newRow("0.01") << 0.01 << "Um Centavo.";
    QTest::newRow("0.50") << 0.50 << "Cinquenta Centavos.";
    QTest::newRow("1.00") << 1.00 << "Um Real.";
    QTest::newRow("1.01") << 1.01 << "Um Real, e Um Centavo.";
    QTest::newRow("21.00") << 21.00 << "Vinte e Um Reais.";
    QTest::newRow("100.00") << 100.00 << "cem Reais.";
    QTest::newRow("150.00") << 150.00 << "Cento e Cinquenta Reais.";
    QTest::newRow("1000.00") << 1000.00 << "Um Mil Reais.";
    // The two blanks before "e" are part of the result when the last group is 001 or 100. With 234
    // in that place there is a single blank and no "e".
    QTest::newRow("1001.00") << 1001.00 << "Um Mil,  e Um Reais.";
    QTest::newRow("1100.00") << 1100.00 << "Um Mil,  e cem Reais.";
    QTest::newRow("1234.56") << 1234.56 << "Um Mil, Duzentos e Trinta e Quatro Reais, e Cinquenta e Seis Centavos.";
    QTest::newRow("2000.50") << 2000.50 << "Dois Mil Reais, e Cinquenta Centavos.";
    QTest::newRow("2001.00") << 2001.00 << "Dois Mil,  e Um Reais.";
    QTest::newRow("2001.50") << 2001.50 << "Dois Mil,  e Um Reais, e Cinquenta Centavos.";
    QTest::newRow("100000.00") << 100000.00 << "cem Mil Reais.";
    QTest::newRow("123456.78")
        << 123456.78 << "Cento e Vinte e Tres Mil, Quatrocentos e Cinquenta e Seis Reais, e Setenta e Oito Centavos.";
    QTest::newRow("999999.99")
        << 999999.99
        << "Novecentos e Noventa e Nove Mil, Novecentos e Noventa e Nove Reais, e Noventa e Nove Centavos.";
    // The highest amount spelled is 999999.99.
    QTest::newRow("1000000.00") << 1000000.00 << "";
    QTest::newRow("-5.00") << -5.00 << "";
    // Singular or plural follows the whole part alone: it is 1 here, whatever the cents.
    QTest::newRow("1.99 still singular") << 1.99 << "Um Real, e Noventa e Nove Centavos.";
    QTest::newRow("17.00") << 17.00 << "Dezessete Reais.";
    QTest::newRow("0.005 half away from zero") << 0.005 << "Um Centavo.";
    // As a double, 2.675 is slightly less than its decimal form, so plain rounding would give 67
    // cents. The expected 68 requires rounding the decimal value.
    QTest::newRow("2.675 half away from zero") << 2.675 << "Dois Reais, e Sessenta e Oito Centavos.";
    // Would round down to 999999.99, yet it is refused: the limit is tested on the amount as
    // given, before rounding.
    QTest::newRow("just above the limit") << 999999.994 << "";
    QTest::newRow("not a number") << std::nan("") << "";
    QTest::newRow("infinity") << HUGE_VAL << "";
}

void TestAmountInWords::extenso()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);
    // The leading :: is needed because the slot of the same name hides the global function inside
    // this class.
    QCOMPARE(::extenso(amount, "R$", Currencies), expected);
}

// Covers the choice of names: the code must match exactly, including case, and without a match the
// first row is used. With no rows at all the name is empty, but the blank before it stays, giving
// "Um .".
void TestAmountInWords::extensoCurrencyNames_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("sigla");
    QTest::addColumn<QList<CurrencyNames>>("rows");
    QTest::addColumn<QString>("expected");
    QTest::newRow("matching row") << 2.0 << "US$" << Currencies << "Dois Dolares.";
    QTest::newRow("no match takes the first row") << 2.0 << "XX" << Currencies << "Dois Euros.";
    QTest::newRow("the match is exact") << 1.0 << "r$" << Currencies << "Um Euro.";
    QTest::newRow("empty code") << 1.0 << "" << Currencies << "Um Euro.";
    QTest::newRow("empty table keeps the blank") << 1.0 << "R$" << QList<CurrencyNames>() << "Um .";
    QTest::newRow("empty table, thousands") << 1000.0 << "R$" << QList<CurrencyNames>() << "Um Mil .";
}

void TestAmountInWords::extensoCurrencyNames()
{
    QFETCH(double, amount);
    QFETCH(QString, sigla);
    QFETCH(QList<CurrencyNames>, rows);
    QFETCH(QString, expected);
    QCOMPARE(::extenso(amount, sigla, rows), expected);
}

// Runs the same lookup through the database in three states: table empty, table filled and table
// missing. The first and the last give the same text, so only lastError() tells them apart.
void TestAmountInWords::extensoReadsTheCurrencyTable()
{
    TestDatabase fixture;
    REQUIRE_DB(fixture);
    SqlCurrencyRepository moedas(fixture.db());
    QCOMPARE(::extenso(1.0, "R$", moedas), QString("Um ."));
    QVERIFY(moedas.lastError().isEmpty());

    QSqlQuery insert(fixture.db());
    QVERIFY(insert.prepare("INSERT INTO moeda (Sigla, Moeda, Moedas) VALUES (:sigla, :moeda, :moedas)"));
    // Inserted as US$, R$, EUR and expected back with EUR first and US$ last, so the repository
    // must not return the rows in the order they were inserted.
    for (const CurrencyNames &row : {Currencies[2], Currencies[1], Currencies[0]}) {
        insert.bindValue(":sigla", row.sigla);
        insert.bindValue(":moeda", row.singular);
        insert.bindValue(":moedas", row.plural);
        QVERIFY(insert.exec());
    }
    const QList<CurrencyNames> rows = moedas.moedas();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.first().sigla, QString("EUR"));
    QCOMPARE(rows.last().plural, QString("Dolares"));
    QCOMPARE(::extenso(1234.56, "R$", moedas),
             QString("Um Mil, Duzentos e Trinta e Quatro Reais, e Cinquenta e Seis Centavos."));
    // An unknown code takes the first row returned, so the order in which the repository delivers
    // the rows decides this text.
    QCOMPARE(::extenso(3.0, "ZZZ", moedas), QString("Tres Euros."));

    QVERIFY(fixture.exec("DROP TABLE moeda"));
    // A failed query does not stop the spelling; it is treated like an empty table.
    QCOMPARE(::extenso(1.0, "R$", moedas), QString("Um ."));
    QVERIFY(!moedas.lastError().isEmpty());
}

// Here the groups are joined by other rules than in extenso(): 1001 gives "UM MIL E UM", without
// comma or doubled blank, and amounts reach into the millions.
void TestAmountInWords::valorExtenso_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << 0.0 << "";
    QTest::newRow("0.01") << 0.01 << "UM CENTAVO";
    QTest::newRow("0.50") << 0.50 << "CINQUENTA CENTAVOS";
    QTest::newRow("1") << 1.0 << "UM REAL";
    QTest::newRow("1.50") << 1.50 << "UM REAL E CINQUENTA CENTAVOS";
    QTest::newRow("1.99") << 1.99 << "UM REAL E NOVENTA E NOVE CENTAVOS";
    QTest::newRow("17") << 17.0 << "DEZESETE REAIS";
    QTest::newRow("100") << 100.0 << "CEM REAIS";
    QTest::newRow("1000") << 1000.0 << "UM MIL REAIS";
    QTest::newRow("1001") << 1001.0 << "UM MIL E UM REAIS";
    QTest::newRow("1100") << 1100.0 << "UM MIL E CEM REAIS";
    QTest::newRow("1250.50") << 1250.50 << "UM MIL E DUZENTOS E CINQUENTA REAIS E CINQUENTA CENTAVOS";
    QTest::newRow("2000.50") << 2000.50 << "DOIS MIL REAIS E CINQUENTA CENTAVOS";
    QTest::newRow("300000") << 300000.0 << "TREZENTOS MIL REAIS";
    // "DE" comes before the currency only when nothing follows the millions; 1000005 goes without
    // it.
    QTest::newRow("1000000") << 1000000.0 << "UM MILHAO DE REAIS";
    QTest::newRow("2000000.50") << 2000000.50 << "DOIS MILHOES DE REAIS E CINQUENTA CENTAVOS";
    QTest::newRow("1000005") << 1000005.0 << "UM MILHAO E CINCO REAIS";
    QTest::newRow("1200000") << 1200000.0 << "UM MILHAO E DUZENTOS MIL REAIS";
    // Compare with 1200000 above: "E" joins the millions to a round 200 thousand, but not to 250
    // thousand.
    QTest::newRow("1250000") << 1250000.0 << "UM MILHAO DUZENTOS E CINQUENTA MIL REAIS";
    QTest::newRow("999999999.99")
        << 999999999.99
        << "NOVECENTOS E NOVENTA E NOVE MILHOES NOVECENTOS E NOVENTA E NOVE MIL E NOVECENTOS E NOVENTA E NOVE "
           "REAIS E NOVENTA E NOVE CENTAVOS";
    QTest::newRow("2 is plural") << 2.0 << "DOIS REAIS";
    QTest::newRow("11 to 19") << 1019.0 << "UM MIL E DEZENOVE REAIS";
    QTest::newRow("tens of thousands") << 45010.0 << "QUARENTA E CINCO MIL E DEZ REAIS";
    // Three decimals: integer part and cents both come from the amount written to the cent.
    QTest::newRow("1333.996") << 1333.996 << "UM MIL E TREZENTOS E TRINTA E QUATRO REAIS";
    QTest::newRow("1.995 reaches two") << 1.995 << "DOIS REAIS";
    // 0.125 is exact in binary, a true tie. Rounding to the even digit would give 12 cents, so 13
    // settles the direction.
    QTest::newRow("0.125 half away from zero") << 0.125 << "TREZE CENTAVOS";
    QTest::newRow("negative") << -5.0 << "";
    QTest::newRow("not a number") << std::nan("") << "";
    QTest::newRow("ten digits: the first is not spelled") << 1000000005.0 << "CINCO REAIS";
}

void TestAmountInWords::valorExtenso()
{
    QFETCH(double, valor);
    QFETCH(QString, expected);
    TValorExtenso words;
    words.setMoedaSingular("REAL");
    words.setMoedaPlural("REAIS");
    QCOMPARE(words.Extenso(), QString()); // a freshly loaded window: amount 0
    // The currency names are set before the amount, so the text built by this call already has
    // them.
    words.setValor(valor);
    QCOMPARE(words.Extenso(), expected);
}

// Follows one object through a series of changes, each step building on the state left by the one
// before.
void TestAmountInWords::valorExtensoRecomputesOnEveryChange()
{
    TValorExtenso words;
    words.setValor(2.5);
    // No currency name is set yet, so the blanks on either side of it meet.
    QCOMPARE(words.Extenso(), QString("DOIS  E CINQUENTA CENTAVOS"));
    words.setMoedaPlural("reais");
    QCOMPARE(words.Extenso(), QString("DOIS reais E CINQUENTA CENTAVOS"));
    words.setMoedaSingular("real");
    words.setValor(1.0);
    QCOMPARE(words.Extenso(), QString("UM real"));
    // Replaces the text only; the amount stays at 1.
    words.setExtenso("texto livre");
    QCOMPARE(words.Extenso(), QString("texto livre"));
    QCOMPARE(words.Valor(), 1.0);
    words.setMoedaPlural("REAIS");
    // The plural is not used for an amount of 1, but setting it still rebuilds the text and so
    // discards the one written by hand.
    QCOMPARE(words.Extenso(), QString("UM real"));
}

QTEST_GUILESS_MAIN(TestAmountInWords)
#include "tst_amount_in_words.moc"
