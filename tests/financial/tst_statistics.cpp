/*
 * Checks the personnel statistics against four seeded employees whose figures can be worked out by
 * hand. seed() fills a test database, filter() builds the selection, and compute() returns a page
 * that values() and list() flatten into strings, so one comparison covers a whole page. readSums()
 * and averagesOf() are checked below that level, on raw numbers. The reference date is passed in
 * as an argument, which keeps ages and lengths of service the same whatever day the tests run.
 */
#include "employees/financial/statistics.h"
#include "platform/format/formats.h"
#include "tests/support/test_database.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTest>

using namespace Statistics;

namespace {

// Falls on anniversaries: ANA turns 35 and BIA 45 on this day, and ANA completes five years of
// service. Moving it changes the expected day counts below.
const QDate Today(2025, 3, 10);

// Four employees in two companies: two active (one on notice), two dismissed; hourly pay with
// and without monthly hours; blanks where a sum must leave an employee out.
bool seed(const TestDatabase &db)
{
    // ANA has two open leave rows but counts as one person on leave. BIA's leave has a return date
    // and does not count. The second insert is skipped when the first fails.
    return db.exec("INSERT INTO registro (numero, Empresa, funcionario, sexo, dtnascimento, admissao, salario, TipoHM, "
                   "CargaMes, cargo, estadocivil, escolaridade, lotacao, AvisoDe, AvisoAte, DtDesligamento) VALUES "
                   "('00000001', 'Alfa', 'ANA', 'M', '1990-03-10', '2020-03-10', 1000, 'M', 220, 'Aux', 'Solteiro', "
                   "'Medio', 'Adm', NULL, NULL, NULL),"
                   "('00000002', 'Alfa', 'BIA', 'F', '1980-03-10', '2015-01-01', 10, 'H', NULL, 'Op', 'Casado', "
                   "'Medio', 'Fab', '2025-03-01', '2025-03-31', NULL),"
                   "('00000003', 'Beta', 'CAIO', NULL, NULL, '2024-03-10', 10, 'H', 180, 'Op', 'Casado', "
                   "'Superior', 'Adm', NULL, NULL, '2025-01-01'),"
                   "('00000004', 'Beta', 'DUDA', 'M', '2000-01-01', NULL, NULL, 'M', NULL, NULL, NULL, "
                   "NULL, NULL, NULL, NULL, '2025-02-01')")
        && db.exec("INSERT INTO licencas (Matricula, Empresa, DataRetorno) VALUES ('00000001', 'Alfa', NULL), "
                   "('00000001', 'Alfa', NULL), ('00000003', 'Beta', NULL), ('00000002', 'Alfa', '2025-01-01')");
}

// Mode 1 selects all employees, 2 the active, 3 those on notice and 4 the dismissed. Company and
// unit restrict nothing when left at their defaults: filter(1) reaches all four employees.
Filter filter(int mode, const QString &empresa = "Todas as empresas", const QString &unidade = "Todas")
{
    Filter f;
    f.mode = mode;
    f.empresa = empresa;
    f.unidade = unidade;
    return f;
}

// Keeps the second half of each pair only, so a changed label does not break these tests.
QStringList values(const Page &page)
{
    QStringList out;
    for (const auto &line : page.lines)
        out << line.second;
    return out;
}

// Gives one string per group, such as "Adm=2". Employees with a blank field form a group with an
// empty name, "=1".
QStringList list(const Page &page)
{
    QStringList out;
    for (const auto &row : page.list)
        out << row.first + "=" + QString::number(row.second);
    return out;
}

// An amount as shown, without its currency sign.
QString amount(const QString &shown)
{
    // The currency symbol depends on the machine's locale, so only digits, points, commas and
    // minus signs are kept.
    QString s = shown;
    s.remove(QRegularExpression("[^0-9.,-]"));
    return s;
}

} // namespace

// Qt Test runs the private slots in the order declared and feeds numDiasExtenso() from the slot of
// the same name ending in _data. Each database test seeds a TestDatabase of its own.
class TestStatistics : public QObject {
    Q_OBJECT
private slots:
    void numDiasExtenso_data();
    void numDiasExtenso();
    void sumsAndHourlyPay();
    void headersByFilterMode();
    void standardDeviationByCount();
    void twoConnectionsEachTheirOwn();
};

// A year counts 360 days and a month 30, and leftover days are dropped: 400 is one year and 40
// days, hence "1a 1m ". Each part ends in a blank.
void TestStatistics::numDiasExtenso_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("text");
    QTest::newRow("29") << 29 << "";
    QTest::newRow("30") << 30 << "1m ";
    QTest::newRow("400") << 400 << "1a 1m ";
    QTest::newRow("720") << 720 << "2a ";
    QTest::newRow("0") << 0 << "";
}

void TestStatistics::numDiasExtenso()
{
    QFETCH(int, days);
    QFETCH(QString, text);
    QCOMPARE(NumDiasExtenso(days), text);
}

// A blank field leaves an employee out of that one sum and its count: DUDA has no salary but the
// age counts, CAIO has no birth date but the salary counts.
void TestStatistics::sumsAndHourlyPay()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    Sums s;
    QVERIFY(readSums(filter(1), Today, &s).ok());
    QCOMPARE(s.somaSalario, 1000.0 + 2200 + 1800); // 10 x 220 with no monthly hours; 10 x 180
    QCOMPARE(s.qtdSal, 3LL);
    // ANA's 35 years are 12784 days, and counting the first day as well makes 12785.
    QCOMPARE(s.somaId, 12785LL + 16437 + 9201); // both ends counted; no birth date, not counted
    QCOMPARE(s.qtdId, 3LL);
    // CAIO's 366 days run from 2024-03-10 to Today, not to the dismissal.
    QCOMPARE(s.somaTemp, 1827LL + 3722 + 366);
    QCOMPARE(s.qtdTemp, 3LL);
    const Averages a = averagesOf(s);
    QCOMPARE(*a.mediaSalario, 5000.0 / 3);
    // A count of zero leaves the average unset instead of dividing by zero.
    QVERIFY(!averagesOf(Sums{}).mediaId);
}

void TestStatistics::headersByFilterMode()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    // All employees.
    QCOMPARE(values(compute(Totais, filter(1), Today)), (QStringList{"0", "2", "2", "4"}));
    QCOMPARE(values(compute(Sexo, filter(1), Today)), (QStringList{"2", "1", "1"}));
    // The mean is 38423 days over three people, 12807 days or 35 years. DUDA, aged 25, is not the
    // youngest because that figure looks at active employees only.
    QCOMPARE(values(compute(Idade, filter(1), Today)), (QStringList{"35 anos", "45 anos", "35 anos"}));
    // 5915 days over three people is 1971: five years of 360 days, then 171 days, which hold five
    // whole months.
    QCOMPARE(values(compute(Tempo, filter(1), Today)), (QStringList{"5a 5m ", "10a 4m ", "5a "}));
    const Page salario = compute(Salario, filter(1), Today);
    QCOMPARE(salario.title, QStringLiteral("SALÁRIO"));
    QStringList shown;
    for (const QString &v : values(salario))
        shown << amount(v);
    // Sum, mean, highest, lowest, standard deviation. The last three use the salary as stored,
    // without monthly hours. The deviation fits 1000, 10, 10 and DUDA's blank as 0: the squares
    // around 255 add up to 740100, and the root of a third of that is 496.69.
    QCOMPARE(shown, (QStringList{"5,000.00", "1,666.67", "1,000.00", "10.00", "496.69"}));
    // The regional currency symbol with the program's separators: "R$ 5,000.00" on a Brazilian desktop.
    QCOMPARE(values(salario).first(), Format::currency(5000));
    if (QLocale::system().name() == "pt_BR")
        QCOMPARE(values(salario).first(), QString("R$ 5,000.00"));
    QCOMPARE(list(compute(Setor, filter(1), Today)), (QStringList{"=1", "Adm=2", "Fab=1"}));
    QCOMPARE(list(compute(Empresa, filter(1), Today)), (QStringList{"Alfa=2", "Beta=2"}));
    // Active.
    QCOMPARE(values(compute(Idade, filter(2), Today)).first(), QStringLiteral("40 anos"));
    // BIA is on notice but still counts as active, hence Op=1.
    QCOMPARE(list(compute(Cargo, filter(2), Today)), (QStringList{"Aux=1", "Op=1"}));
    // On notice.
    QCOMPARE(list(compute(EstadoCivil, filter(3), Today)), (QStringList{"Casado=1"}));
    // Dismissed: the averages of the dismissed, the oldest and youngest still of the active.
    QCOMPARE(values(compute(Idade, filter(4), Today)), (QStringList{"25 anos", "45 anos", "35 anos"}));
    QCOMPARE(values(compute(Tempo, filter(4), Today)), (QStringList{"1a ", "10a 4m ", "5a "}));
    QCOMPARE(values(compute(Sexo, filter(4), Today)), (QStringList{"1", "0", "1"}));
    QCOMPARE(list(compute(Escolaridade, filter(4), Today)), (QStringList{"=1", "Superior=1"}));
    // Company and unit: totals follow them but not the mode.
    QCOMPARE(values(compute(Totais, filter(4, "Alfa"), Today)), (QStringList{"1", "1", "0", "2"}));
    QCOMPARE(list(compute(Cargo, filter(1, "Beta", "Adm"), Today)), (QStringList{"Op=1"}));
    // A company name is bound, never part of the statement.
    QCOMPARE(values(compute(Sexo, filter(1, "x') or ('1'='1"), Today)), (QStringList{"0", "0", "0"}));
}

// The divisor is the count less one, so zero or one employee needs an answer of its own, 0.00.
void TestStatistics::standardDeviationByCount()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    const auto desvio = [](const Filter &f) { return amount(values(compute(Salario, f, Today)).last()); };
    QCOMPARE(desvio(filter(1, "Gama")), QStringLiteral("0.00"));        // nobody
    QCOMPARE(desvio(filter(1, "Todas", "Fab")), QStringLiteral("0.00")); // one
    QCOMPARE(desvio(filter(2)), QStringLiteral("700.04"));               // two: 990 / sqrt(2)
}

void TestStatistics::twoConnectionsEachTheirOwn()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    // A marker row: the last comparison shows that neither readSums() nor compute() wrote to it.
    QVERIFY(db.exec("INSERT INTO titular (Empresa, SomaId, SomaSalario, QtdSal) VALUES ('Matriz', 77, 88, 99)"));
    // The clone takes over the connection settings but not the open state, so it has to be opened
    // itself.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(db.db(), "segundo");
    QVERIFY(other.open());
    Filter alfa = filter(1, "Alfa");
    Filter beta = filter(1, "Beta");
    beta.connection = "segundo";
    // Interleaved, as two clerks clicking at once.
    Sums a, b;
    // Both sums are read before either page is built, so a result shared between calls would show
    // Beta's 1800 under Alfa.
    QVERIFY(readSums(alfa, Today, &a).ok());
    QVERIFY(readSums(beta, Today, &b).ok());
    const Page pa = compute(Salario, alfa, Today);
    const Page pb = compute(Salario, beta, Today);
    QCOMPARE(a.somaSalario, 3200.0);
    QCOMPARE(b.somaSalario, 1800.0);
    QCOMPARE(amount(pa.lines[0].second), QStringLiteral("3,200.00"));
    QCOMPARE(amount(pb.lines[0].second), QStringLiteral("1,800.00"));
    QCOMPARE(db.scalar("SELECT CONCAT(SomaId, '/', SomaSalario, '/', QtdSal) FROM titular").toString(),
             QStringLiteral("77/88/99"));
    other.close();
    // Qt reports a connection as still in use if it is removed while a QSqlDatabase refers to it,
    // so the handle is emptied first.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("segundo");
}

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
