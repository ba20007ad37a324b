// Two clerks generate the same month's payroll sheet, each types their own entries, and both press
// "Gravar" at the same moment. Each clerk is a process of its own (this program started again
// with "--clerk"), with its own connection, as two workstations are. Whatever the order, the clerk
// who saves second is refused on the rows the first just wrote, as when the saves come one after
// the other, and the table holds one clerk's sheet whole.
#include "attendance/payroll/payroll_sheet.h"
#include "platform/dataset/connections/run_lock.h"
#include "tests/concurrency/clerk_processes.h"
#include "tests/support/other_clerk_seen.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

const QString Company = QStringLiteral("Filial 01 Serviços Ltda");

Payroll::Request march()
{
    Payroll::Request r;
    r.mes = QStringLiteral("03/2024");
    r.empresa = Company;
    r.de = QDate(2024, 3, 1);
    r.ate = QDate(2024, 3, 31);
    r.defaultHours = 220;
    r.unidade = QStringLiteral("Todas as Unidades");
    r.tipo = QStringLiteral("Todos os tipos");
    return r;
}

// One clerk: generates the month, types `extra` on every row, says "gerado", waits for a line on
// its input, saves, and says "ok <rows> <refused>" (then each refusal) or "erro <message>".
int clerkMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (!openClerkConnection(argv[2], out))
        return 1;
    Payroll::Sheet sheet;
    if (const Payroll::Outcome o = Payroll::generate(march(), sheet); !o.error.ok()) {
        out << "erro " << errorText(o.error) << Qt::endl;
        return 1;
    }
    const double extra = QString::fromUtf8(argv[3]).toDouble();
    for (int i = 0; i < sheet.size(); ++i) {
        sheet.rows[i][Payroll::Col::Extra] = extra;
        sheet.recompute(i);
    }
    out << "gerado" << Qt::endl;
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 1;
    QStringList refused;
    if (const DbError e = Payroll::save(sheet, &refused); !e.ok()) {
        out << "erro " << errorText(e) << Qt::endl;
        return 1;
    }
    out << "ok " << sheet.size() << ' ' << refused.size() << Qt::endl;
    for (const QString &r : refused)
        out << r << Qt::endl;
    return 0;
}

// Forty employees of the company, two of another one with the same numbers.
bool seed(TestDatabase &db)
{
    QStringList rows;
    for (int i = 1; i <= 40; ++i)
        rows << QStringLiteral("('%1', 'Filial 01 Serviços Ltda', 'JOSÉ CONCEIÇÃO %2', 'M', 2000, 220, '2020-01-01')")
                    .arg(i, 8, 10, QLatin1Char('0'))
                    .arg(i);
    rows << QStringLiteral("('00000001', 'Padaria Pão Dourado Ltda', 'ANA LÚCIA', 'M', 1500, 220, '2020-01-01')")
         << QStringLiteral("('00000002', 'Padaria Pão Dourado Ltda', 'MÁRCIA ÍRIS', 'M', 1500, 220, '2020-01-01')");
    return db.exec("INSERT INTO titular (Empresa, valorsf) VALUES ('Matriz', 25.5)")
        && db.exec("INSERT INTO empresas (NomeEmpresa, PercHoraExtra) VALUES ('Filial 01 Serviços Ltda', 50), "
                   "('Padaria Pão Dourado Ltda', 50)")
        && db.exec(QStringLiteral("INSERT INTO registro (numero, Empresa, funcionario, TipoHM, salario, CargaMes, admissao) "
                                  "VALUES %1")
                       .arg(rows.join(QLatin1String(", "))));
}

} // namespace

class TestSimultaneousPayrollSaves : public QObject {
    Q_OBJECT
private slots:
    void theSecondSaveIsRefusedOnTheRowsTheFirstWrote_data();
    void theSecondSaveIsRefusedOnTheRowsTheFirstWrote();
    void aSaveThatOutlastsTheWaitIsRefusedAndWritesNothing();
    void aSaveWaitsForTheEmployeesAnotherClerkHolds();
};

void TestSimultaneousPayrollSaves::theSecondSaveIsRefusedOnTheRowsTheFirstWrote_data()
{
    QTest::addColumn<QString>("before"); // rows of the month stored before both clerks generate
    QTest::newRow("month never saved") << QString();
    // Saved before, with the employees admitted since still without a row.
    QTest::newRow("month saved before, new employees without a row")
        << QStringLiteral("INSERT INTO folha (Matricula, Empresa, Mes, Nome, Extra) SELECT numero, Empresa, '03/2024', "
                          "funcionario, 5 FROM registro WHERE Empresa = 'Filial 01 Serviços Ltda' AND numero <= '00000030'");
}

void TestSimultaneousPayrollSaves::theSecondSaveIsRefusedOnTheRowsTheFirstWrote()
{
    QFETCH(QString, before);
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    if (!before.isEmpty())
        QVERIFY(db.exec(before));

    ClerkProcess a, b;
    a.start({db.name(), QStringLiteral("10")});
    b.start({db.name(), QStringLiteral("20")});
    QCOMPARE(a.nextLine(), QStringLiteral("gerado"));
    QCOMPARE(b.nextLine(), QStringLiteral("gerado"));
    // Neither clerk can write before both have started to save.
    TableGate gate(db, QStringLiteral("folha"));
    QVERIFY(gate.isHeld());
    a.process.write("grava\n");
    b.process.write("grava\n");
    QVERIFY(gate.waitUntilInside(2));
    QVERIFY(gate.release());
    const QStringList outA = a.outcome(), outB = b.outcome();

    // One clerk saved every row; the other was refused on every row, each with the reason.
    QVERIFY2(outA.first().startsWith(QLatin1String("ok 40 ")), qPrintable(outA.join('\n')));
    QVERIFY2(outB.first().startsWith(QLatin1String("ok 40 ")), qPrintable(outB.join('\n')));
    const bool aFirst = outA.first() == QLatin1String("ok 40 0");
    const QStringList &second = aFirst ? outB : outA;
    QCOMPARE((aFirst ? outA : outB).first(), QStringLiteral("ok 40 0"));
    QCOMPARE(second.first(), QStringLiteral("ok 40 40"));
    for (int i = 1; i < second.size(); ++i)
        QVERIFY2(second[i].contains(QStringLiteral("a linha deste mês foi gravada por outro usuário")), qPrintable(second[i]));
    QCOMPARE(second.size(), 41);

    // The table holds the first clerk's sheet, whole, and nothing of the other company.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM folha WHERE Empresa = 'Filial 01 Serviços Ltda' AND Mes = '03/2024'").toInt(), 40);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM folha WHERE Empresa = 'Filial 01 Serviços Ltda' AND Extra = %1")
                           .arg(aFirst ? 10 : 20))
                 .toInt(),
             40);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM folha WHERE Empresa = 'Padaria Pão Dourado Ltda'").toInt(), 0);
}

// Another clerk's save of the same month holds its turn past the wait: this save is refused in
// Portuguese, told how long it waited, and writes nothing; another company's month does not wait.
void TestSimultaneousPayrollSaves::aSaveThatOutlastsTheWaitIsRefusedAndWritesNothing()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    Payroll::Sheet sheet;
    QVERIFY(Payroll::generate(march(), sheet).error.ok());
    Payroll::Request bakery = march();
    bakery.empresa = QStringLiteral("Padaria Pão Dourado Ltda");
    Payroll::Sheet other;
    QVERIFY(Payroll::generate(bakery, other).error.ok());
    const QString clerk = QStringLiteral("outro-usuario");
    QString why;
    QVERIFY2(Connection::open(db.settings(), clerk, &why, 20), qPrintable(why));
    const int wait = ClerkWait::seconds();
    ClerkWait::setSeconds(1);
    {
        RunLock saving(RunLock::Action::Save, QStringLiteral("folha|03/2024"), QStringLiteral("folha"),
                       {QStringLiteral("Filial 01 Serviços Ltda")}, clerk);
        QVERIFY(saving.acquired());
        QStringList refused;
        const DbError e = Payroll::save(sheet, &refused);
        QCOMPARE(e.kind, DbError::Kind::Locked);
        QCOMPARE(errorText(e), QStringLiteral("Outro usuário está gravando a folha de 03/2024 de Filial 01 Serviços Ltda neste "
                                              "momento. Depois de aguardar 1 segundo a gravação não foi feita: tente novamente "
                                              "quando ele terminar."));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM folha").toInt(), 0);
        QVERIFY(Payroll::save(other, &refused).ok());
        QVERIFY(refused.isEmpty());
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM folha").toInt(), 2);
    }
    ClerkWait::setSeconds(wait);
    QStringList refused;
    QVERIFY(Payroll::save(sheet, &refused).ok());
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM folha WHERE Empresa = 'Filial 01 Serviços Ltda'").toInt(), 40);
    QSqlDatabase::database(clerk).close();
    QSqlDatabase::removeDatabase(clerk);
}

// Another clerk's transaction holds the company's employees (a change of one of them, say) while
// the sheet is saved: the clerk is told what the save waits for; giving up writes no row of the
// sheet; once the other clerk is done while the save waits, it writes the sheet whole.
void TestSimultaneousPayrollSaves::aSaveWaitsForTheEmployeesAnotherClerkHolds()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    Payroll::Sheet sheet;
    QVERIFY(Payroll::generate(march(), sheet).error.ok());
    const QString clerk = QStringLiteral("outro-usuario");
    QString why;
    QVERIFY2(Connection::open(db.settings(), clerk, &why, 20), qPrintable(why));
    const auto clerkGone = qScopeGuard([&clerk] {
        QSqlDatabase::database(clerk, false).close();
        QSqlDatabase::removeDatabase(clerk);
    });
    QSqlQuery other(QSqlDatabase::database(clerk));
    QVERIFY(other.exec(QStringLiteral("START TRANSACTION")));
    QVERIFY(other.exec(QStringLiteral("SELECT * FROM registro WHERE numero = '00000007' FOR UPDATE")));
    OtherClerkWait::install();
    const auto uninstalled = qScopeGuard([] { ClerkWait::setFactory({}); });
    QStringList refused;
    {
        OtherClerkSeen seen;
        seen.giveUp = true;
        const DbError e = Payroll::save(sheet, &refused);
        QCOMPARE(seen.windows, 1);
        QCOMPARE(seen.texts, QStringList{"Aguarde, outro usuário está usando registros da tabela \"registro\".\n"
                                         "Esperando até 10 segundos que ele termine..."});
        QCOMPARE(e.kind, DbError::Kind::Locked);
        QCOMPARE(errorText(e), QStringLiteral("A operação foi interrompida enquanto outro usuário usava registros da "
                                              "tabela \"registro\": nada foi gravado."));
    }
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM folha").toInt(), 0);

    QTimer::singleShot(1500, [&other] { other.exec(QStringLiteral("ROLLBACK")); });
    {
        OtherClerkSeen seen;
        const DbError e = Payroll::save(sheet, &refused);
        QVERIFY2(e.ok(), qPrintable(errorText(e)));
        QCOMPARE(seen.windows, 1);
    }
    QVERIFY(refused.isEmpty());
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM folha WHERE Empresa = 'Filial 01 Serviços Ltda'").toInt(), 40);
}

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--clerk") == 0)
        return clerkMain(argc, argv);
    QApplication app(argc, argv);
    TestSimultaneousPayrollSaves test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_simultaneous_payroll_saves.moc"
