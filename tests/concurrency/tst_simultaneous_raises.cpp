// A collective raise recorded by two clerks at once for one function: each raise reaches each
// employee of the function once, whatever the order. Each clerk is a process of its own (this
// program started again with "--clerk"); a third session holds the employees' raises read-only
// until both clerks wait inside the server, so both have read before either could write.
#include "core/data/data_module.h"
#include "events/raises/collective_raise.h"
#include "tests/concurrency/clerk_processes.h"
#include "tests/support/all_table_rules.h"

#include <QApplication>

#include <cstring>

namespace {

// The clerk types a raise for "Analista" on `date` and records it: "ok" or what he is told.
int clerkMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (!openClerkConnection(argv[2], out))
        return 1;
    registerAllTableRules();
    TDM &dm = createDM();
    dm.abreTabelas();
    QString told;
    if (!dm.TblFuncao->locate(QStringLiteral("Funcao"), QStringLiteral("Analista")) || !dm.TblDissidios->append().ok()) {
        told = QStringLiteral("erro sem a função");
    } else {
        Dataset &d = *dm.TblDissidios;
        d.setValue(QStringLiteral("Data"), QDate::fromString(QString::fromUtf8(argv[3]), Qt::ISODate));
        d.setValue(QStringLiteral("Salario"), 1650);
        d.setValue(QStringLiteral("Percentual"), 10);
        d.setValue(QStringLiteral("Sindicato"), QStringLiteral("Sindicato dos Comerciários"));
        d.setValue(QStringLiteral("Motivo"), QStringLiteral("Acordo coletivo"));
        d.setValue(QStringLiteral("Tipo"), QStringLiteral("Dissídio"));
        told = CollectiveRaise::gravaGera(*dm.TblFuncao, d, QStringLiteral("R$"));
    }
    destroyDM();
    out << (told.isEmpty() ? QStringLiteral("ok") : told.replace(QLatin1Char('\n'), QLatin1Char(' '))) << Qt::endl;
    return 0;
}

} // namespace

class TestSimultaneousRaises : public QObject {
    Q_OBJECT
private slots:
    void eachRaiseReachesEachEmployeeOnce();
};

void TestSimultaneousRaises::eachRaiseReachesEachEmployeeOnce()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO funcao (Funcao, salario, SalarioInicial, CBO) VALUES ('Analista', 1500, 1500, '2124-05'), "
                    "('Auxiliar', 1000, 1000, '4110-10')"));
    QVERIFY(db.exec("INSERT INTO moeda (Sigla, Moeda, Moedas) VALUES ('R$', 'Real', 'Reais')"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, cargo, salario, Moeda) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', 'ANA LÚCIA', 'Analista', 1500, 'R$'), "
                    "('00000002', 'Filial 01 Serviços Ltda', 'JOÃO', 'Analista', 1500, 'R$'), "
                    "('00000001', 'Padaria Pão Dourado Ltda', 'MÁRCIA ÍRIS', 'Analista', 1500, 'R$'), "
                    "('00000003', 'Filial 01 Serviços Ltda', 'CAIO', 'Auxiliar', 1000, 'R$')"));
    TableGate gate(db, QStringLiteral("aumentossalariais"));
    QVERIFY(gate.isHeld());
    ClerkProcess a, b;
    a.start({db.name(), QStringLiteral("2024-03-01")});
    b.start({db.name(), QStringLiteral("2025-03-01")});
    QVERIFY(gate.waitUntilInside(2));
    QVERIFY(gate.release());
    // The second takes its turn after the first, as one after the other.
    QCOMPARE(a.outcome(), QStringList{QStringLiteral("ok")});
    QCOMPARE(b.outcome(), QStringList{QStringLiteral("ok")});

    // Both raises reach every employee of the function, once each.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM historicodissidios").toInt(), 2);
    QCOMPARE(db.scalar("SELECT GROUP_CONCAT(n ORDER BY n) FROM (SELECT CONCAT(Matricula, ' ', Empresa, ' ', Data, ' ', "
                       "COUNT(*)) n FROM aumentossalariais GROUP BY Vinculo, Matricula, Empresa, Data) d")
                 .toString(),
             QStringLiteral("00000001 Filial 01 Serviços Ltda 2024-03-01 1,00000001 Filial 01 Serviços Ltda 2025-03-01 1,"
                            "00000001 Padaria Pão Dourado Ltda 2024-03-01 1,00000001 Padaria Pão Dourado Ltda 2025-03-01 1,"
                            "00000002 Filial 01 Serviços Ltda 2024-03-01 1,00000002 Filial 01 Serviços Ltda 2025-03-01 1"));
}

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--clerk") == 0)
        return clerkMain(argc, argv);
    QApplication app(argc, argv);
    TestSimultaneousRaises test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_simultaneous_raises.moc"
