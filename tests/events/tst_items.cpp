#include "events/items/collective_delivery.h"

#include "tests/support/test_database.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

const EmployeeFilter everyone;

bool seed(TestDatabase &db)
{
    return db.exec("INSERT INTO registro (numero, Empresa, funcionario) VALUES "
                   "('00000001', 'Alfa', 'ANA'), ('00000002', 'Alfa', 'BRUNO'), ('00000001', 'Beta', 'EVA')")
        && db.exec("INSERT INTO itens (Codigo, Descricao, Tamanho) VALUES (7, 'LUVA', 'M')");
}

Items::Delivery delivery()
{
    Items::Delivery d;
    d.date = QStringLiteral("10/03/2026");
    d.time = QStringLiteral("08:15");
    d.item = QStringLiteral("7");
    d.quantity = QStringLiteral("2");
    d.value = QStringLiteral("3.00");
    d.state = QStringLiteral("N");
    d.loan = QStringLiteral("N");
    d.remarks = QStringLiteral("par");
    d.employees = {{QStringLiteral("00000001"), QStringLiteral("Alfa")}, {QStringLiteral("00000001"), QStringLiteral("Beta")}};
    return d;
}

int deliveries(TestDatabase &db)
{
    return db.scalar("select count(*) from emprestado").toInt();
}

} // namespace

class TestItems : public QObject {
    Q_OBJECT
private slots:
    void deliversToTheCheckedEmployees();
    void hiddenEmployeesAreCounted();
    void nobodyCheckedSaysNothing();
    void badInputWritesNothing_data();
    void badInputWritesNothing();
    void randomInputsNeverCrash();
};

void TestItems::deliversToTheCheckedEmployees()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    const Items::DeliveryOutcome o = Items::deliver(delivery(), everyone);
    QCOMPARE(o.message, QStringLiteral("Itens entregues aos empregados selecionados"));
    QCOMPARE(o.delivered, 2);
    QCOMPARE(db.scalar("select concat(MATRICULA, EMPRESA, DATA, ' ', HORA, ' ', QUANTIDADE, ESTADO, VALOR, OBSERVACAO, "
                       "Comodato, Codigo) from emprestado where EMPRESA = 'Beta'")
                 .toString(),
             QStringLiteral("00000001Beta2026-03-10 08:15:00 2N3parN7"));
}

void TestItems::hiddenEmployeesAreCounted()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    const Items::DeliveryOutcome o = Items::deliver(delivery(), buildEmployeeFilter(1, QStringLiteral("Alfa"), QStringLiteral("Todas")));
    QCOMPARE(o.delivered, 1);
    QCOMPARE(o.hidden, 1);
    QVERIFY(o.message.startsWith(QStringLiteral("Itens entregues aos empregados selecionados\n1 empregado(s)")));
    QCOMPARE(db.scalar("select EMPRESA from emprestado").toString(), QStringLiteral("Alfa"));
    // Everyone checked hidden: nothing delivered, and it says so.
    const Items::DeliveryOutcome none =
        Items::deliver(delivery(), buildEmployeeFilter(1, QStringLiteral("Gama"), QStringLiteral("Todas")));
    QCOMPARE(none.delivered, 0);
    QCOMPARE(none.hidden, 2);
    QVERIFY(none.message.startsWith(QStringLiteral("Nenhum item foi entregue")));
    QCOMPARE(deliveries(db), 1);
}

void TestItems::nobodyCheckedSaysNothing()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    Items::Delivery d = delivery();
    d.employees.clear();
    const Items::DeliveryOutcome o = Items::deliver(d, everyone);
    QVERIFY(!o.refusedInput);
    QCOMPARE(o.message, QString());
    QCOMPARE(deliveries(db), 0);
}

void TestItems::badInputWritesNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("hour out of range") << "time" << "25:61" << "Hora inválida";
    QTest::newRow("hour of letters") << "time" << "ab:cd" << "Hora inválida";
    QTest::newRow("blank hour") << "time" << "  :  " << "Hora inválida";
    QTest::newRow("no quantity") << "quantity" << "" << "Quantidade deve ser informada";
    QTest::newRow("zero quantity") << "quantity" << "0" << "Quantidade deve ser informada";
    QTest::newRow("no item") << "item" << "" << "Item deve ser informado";
    QTest::newRow("item with letters") << "item" << "12a" << "Código de item não é válido";
    QTest::newRow("huge item") << "item" << "99999999999999" << "Código de item não é válido";
    QTest::newRow("bad date") << "date" << "31/02/2026" << "Data inválida";
}

void TestItems::badInputWritesNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    Items::Delivery d = delivery();
    if (field == "time")
        d.time = text;
    else if (field == "quantity")
        d.quantity = text;
    else if (field == "item")
        d.item = text;
    else
        d.date = text;
    const Items::DeliveryOutcome o = Items::deliver(d, everyone);
    QVERIFY(o.refusedInput);
    QCOMPARE(o.message, message);
    QCOMPARE(deliveries(db), 0);
}

void TestItems::randomInputsNeverCrash()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    QRandomGenerator rng(97);
    const QStringList pieces{"", " ", "7", "-1", "2.5", "1,5", "ab", "12a", "99999999999", "%", "_", "'", "08:15",
                             "25:61", "10/03/2026", "  /  /    ", "N", "S", "00000001", "Alfa"};
    const auto pick = [&] { return pieces.at(int(rng.bounded(pieces.size()))); };
    for (int i = 0; i < 200; ++i) {
        Items::Delivery d{pick(), pick(), pick(), pick(), pick(), pick().left(1), pick().left(1), pick(), {{pick(), pick()}}};
        const int before = deliveries(db);
        const Items::DeliveryOutcome o = Items::deliver(d, everyone);
        if (o.refusedInput)
            QCOMPARE(deliveries(db), before);
        else
            QCOMPARE(deliveries(db), before + o.delivered);
    }
}

QTEST_MAIN(TestItems)
#include "tst_items.moc"
