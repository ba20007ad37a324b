/*
 * Checks rounding to a number of decimals, placeholder replacement in lines of text and the size
 * of a file. The first two run from data tables, one row per rule, while the file sizes are taken
 * from real files in a temporary directory.
 */
#include "core/helpers/files.h"
#include "core/helpers/numbers.h"
#include "core/helpers/text_merge.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestNumbersAndText : public QObject {
    Q_OBJECT
private slots:
    void arredonda_data();
    void arredonda();
    void findReplace_data();
    void findReplace();
    void tbFileSize();
};

void TestNumbersAndText::arredonda_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::newRow("2.345 to 2") << 2 << 2.345 << 2.35;
    // Halves go away from zero, so a negative mirrors its positive: -2.35, not -2.34.
    QTest::newRow("-2.345 to 2") << 2 << -2.345 << -2.35;
    QTest::newRow("2.5 to 0") << 0 << 2.5 << 3.0;
    QTest::newRow("-2.5 to 0") << 0 << -2.5 << -3.0;
    QTest::newRow("2.4999 to 0") << 0 << 2.4999 << 2.0;
    // The double nearest 1.005 lies slightly below it, so scaling by 100 and rounding without an
    // allowance would give 1.00.
    QTest::newRow("1.005 to 2") << 2 << 1.005 << 1.01;
    // The carry runs through the decimals into the units.
    QTest::newRow("1333.996 to 2") << 2 << 1333.996 << 1334.0;
}

void TestNumbersAndText::arredonda()
{
    QFETCH(int, n);
    QFETCH(double, x);
    QFETCH(double, expected);
    QCOMPARE(Arredonda(n, x), expected);
}

void TestNumbersAndText::findReplace_data()
{
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("every line, upper case")
        << "#NOME#" << "Maria da Silva" << QStringList{"Eu, #NOME#, declaro", "sem campo", "#NOME#"}
        << QStringList{"Eu, MARIA DA SILVA, declaro", "sem campo", "MARIA DA SILVA"};
    QTest::newRow("twice on a line")
        << "#N#" << "x" << QStringList{"#N# e #N#"} << QStringList{"X e X"};
    QTest::newRow("placeholder absent leaves lines unchanged")
        << "#CPF#" << "123" << QStringList{"Nada aqui", ""} << QStringList{"Nada aqui", ""};
    // The "º" has no upper case and stays, so "nº" becomes "Nº".
    QTest::newRow("accented letters upper-cased too")
        << "#END#" << "Rua da Conceição, nº 5 - São José"
        << QStringList{"Endereço: #END#"} << QStringList{"Endereço: RUA DA CONCEIÇÃO, Nº 5 - SÃO JOSÉ"};
    QTest::newRow("every accent of the language")
        << "#T#" << "serviços falcão àéêíóôõúü" << QStringList{"#T#"} << QStringList{"SERVIÇOS FALCÃO ÀÉÊÍÓÔÕÚÜ"};
    QTest::newRow("case-sensitive search")
        << "#Nome#" << "ana" << QStringList{"#NOME# #Nome#"} << QStringList{"#NOME# ANA"};
    // The search must go on after the text just put in; starting again from the front would find
    // the placeholder for ever.
    QTest::newRow("replacement holding the placeholder ends")
        << "#X#" << "#X# de novo" << QStringList{"a #X# b #X#"} << QStringList{"a #X# DE NOVO b #X# DE NOVO"};
    // Upper-cased, the replacement equals the placeholder, so the line ends as it began although
    // both places were replaced.
    QTest::newRow("lower-case replacement holding the upper-cased placeholder")
        << "#X#" << "#x#" << QStringList{"#X##X#"} << QStringList{"#X##X#"};
    QTest::newRow("empty replacement removes")
        << "#OBS#" << "" << QStringList{"[#OBS#]"} << QStringList{"[]"};
    // An empty text matches at every position, so it has to be ruled out before searching.
    QTest::newRow("empty placeholder changes nothing")
        << "" << "abc" << QStringList{"linha"} << QStringList{"linha"};
}

void TestNumbersAndText::findReplace()
{
    QFETCH(QString, placeholder);
    QFETCH(QString, replacement);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    // The lines are changed in place.
    FindReplace(placeholder, replacement, lines);
    QCOMPARE(lines, expected);
}

void TestNumbersAndText::tbFileSize()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString empty = dir.filePath("vazio.jpg");
    const QString full = dir.filePath("foto.jpg");
    QFile f(empty);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QFile g(full);
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(QByteArray(1234, 'x'));
    // Closing writes out what is still buffered; before that the size on disk could fall short of
    // 1234.
    g.close();
    // The :: reaches the helper, which this slot's own name would hide. An empty file gives 0,
    // while a missing file, a directory and an empty path give -1.
    QCOMPARE(::tbFileSize(empty), 0);
    QCOMPARE(::tbFileSize(full), 1234);
    QCOMPARE(::tbFileSize(dir.filePath("nao-existe.jpg")), -1);
    QCOMPARE(::tbFileSize(dir.path()), -1);
    QCOMPARE(::tbFileSize(QString()), -1);
}

QTEST_GUILESS_MAIN(TestNumbersAndText)
#include "tst_numbers_and_text.moc"
