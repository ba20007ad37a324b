/*
 * Checks how contract text is filled in and how money is written, without a database or window.
 * Two fixed column sets, one for an employee and one for a company, feed the merge, and the
 * expected strings pin down which placeholders are replaced, which stay as typed and how each kind
 * of value is written. Each function ending in _data supplies the rows, and Qt Test runs the
 * function of the same name once per row.
 */
#include "platform/format/formats.h"
#include "reports/contracts/contract_merge.h"

#include <QTest>

using ContractMerge::Columns;

namespace {

// One column per case: integer, text, date, salary, a null of string type, a name the company set
// also has, a value containing its own placeholder, and a fraction.
const Columns employee = {
    {"Numero", 45},
    {"Funcionario", QStringLiteral("João da Silva")},
    {"Admissao", QDate(2024, 3, 5)},
    {"salario", 1500.0},
    {"Cargo", QVariant(QMetaType(QMetaType::QString))},
    {"Cidade", QStringLiteral("Campinas")},
    {"Observa", QStringLiteral("veja #OBSERVA#")},
    {"Horas", 7.5},
};

// "Cidade" repeats an employee column with another value, so the merged text tells which set won:
// "CAMPINAS" or "OUTRA".
const Columns company = {
    {"NomeEmpresa", QStringLiteral("Comercial Ltda")},
    {"CidadeEmpresa", QStringLiteral("Sumaré")},
    {"Cidade", QStringLiteral("Outra")},
};

} // namespace

class TestContractMerge : public QObject {
    Q_OBJECT
private slots:
    void merge_data();
    void merge();
    void currency_data();
    void currency();
};

void TestContractMerge::merge_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<bool>("withCompany");
    QTest::addColumn<QString>("merged");
    QTest::newRow("upper-case placeholder; lower case stays")
        << "#FUNCIONARIO# e #funcionario#" << true << "JOÃO DA SILVA e #funcionario#";
    QTest::newRow("date and number") << "Nº #NUMERO#, admitido em #ADMISSAO#, #HORAS# h" << true
                                     << "Nº 45, admitido em 05/03/2024, 7.5 h";
    QTest::newRow("null closes up") << "Cargo: [#CARGO#]" << true << "Cargo: []";
    QTest::newRow("salary as currency") << "#SALARIO#" << true << "R$ 1,500.00";
    // The twelve digits are an amount with the last two as cents: 000000023456 is 234.56.
    QTest::newRow("amount in words") << "#EXTENSO$=000000023456#" << true
                                     << "DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS";
    QTest::newRow("fewer digits stay") << "#EXTENSO$=23456#" << true << "#EXTENSO$=23456#";
    QTest::newRow("13 digits stay") << "#EXTENSO$=0000000234560#" << true << "#EXTENSO$=0000000234560#";
    QTest::newRow("three lines") << "#EXTENSO$=000000000100#\r\na #EXTENSO$=000000000100#\r\n#EXTENSO$=000000000100#"
                                 << true << "UM REAL\r\na UM REAL\r\nUM REAL";
    // Each placeholder must end at its own closing "#"; a match running to the last one would
    // swallow the " e " between them.
    QTest::newRow("two amounts on one line") << "#EXTENSO$=000000000100# e #EXTENSO$=000000000200#" << true
                                             << "UM REAL e DOIS REAIS";
    QTest::newRow("company fields") << "#NOMEEMPRESA#, #CIDADEEMPRESA#" << true << "COMERCIAL LTDA, SUMARÉ";
    QTest::newRow("employee before company") << "#CIDADE#" << true << "CAMPINAS";
    // With no company set the name is unknown and stays as typed, unlike a known column holding
    // null, which leaves nothing.
    QTest::newRow("missing company") << "#NOMEEMPRESA# #FUNCIONARIO#" << false << "#NOMEEMPRESA# JOÃO DA SILVA";
    QTest::newRow("derived name stays") << "#IDADE# anos" << true << "#IDADE# anos";
    // Inserted text is not searched again, or this value would keep replacing itself.
    QTest::newRow("value holding its placeholder") << "#OBSERVA#" << true << "VEJA #OBSERVA#";
    QTest::newRow("placeholder split by a line break stays") << "#FUNCIO\nNARIO#" << true << "#FUNCIO\nNARIO#";
}

void TestContractMerge::merge()
{
    QFETCH(QString, block);
    QFETCH(bool, withCompany);
    QFETCH(QString, merged);
    const std::optional<Columns> c = withCompany ? std::optional<Columns>(company) : std::nullopt;
    QCOMPARE(ContractMerge::merge(block, employee, c, QLocale(QLocale::Portuguese, QLocale::Brazil)), merged);
}

void TestContractMerge::currency_data()
{
    QTest::addColumn<QLocale>("regional");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QLocale fr(QLocale::French, QLocale::France);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // The locale decides the symbol, its side and its spacing; the comma for thousands and the dot
    // for decimals stay the same even for Brazil and France.
    QTest::newRow("pt_BR") << br << 1500.0 << "R$ 1,500.00";
    QTest::newRow("pt_BR negative") << br << -2.5 << "-R$ 2.50";
    QTest::newRow("fr_FR after") << fr << 1234567.891 << "1,234,567.89 €";
    QTest::newRow("en_US no space") << us << 0.0 << "$0.00";
    QTest::newRow("C locale") << QLocale::c() << 10.0 << "10.00";
}

void TestContractMerge::currency()
{
    QFETCH(QLocale, regional);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(Format::currency(value, regional), text);
}

QTEST_MAIN(TestContractMerge)
#include "tst_contract_merge.moc"
