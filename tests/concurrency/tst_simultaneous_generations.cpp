// Two clerks start the same generation at the same moment: what they get together is what the two
// runs give one after the other. Each clerk is a process of its own (this program started again
// with "--clerk"), with its own connection, as two workstations are. A third session holds the
// generated table read-locked until both clerks are inside the server, so both have read what
// exists before either can write: without serialisation both would write from the same reading.
#include "attendance/advances/advance_generation.h"
#include "core/context/working_context.h"
#include "core/database/connection.h"
#include "core/wait/other_clerk_wait.h"
#include "core/wait/wait_window.h"
#include "employees/financial/instalments.h"
#include "employees/generators/exam_due.h"
#include "employees/generators/vacation_periods.h"
#include "events/meals/meal_generators.h"
#include "events/union/contribution_generator.h"
#include "platform/dataset/connections/run_lock.h"
#include "tests/support/other_clerk_seen.h"
#include "tests/support/test_database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTextStream>

#include <cstring>

namespace {

const QString Company = QStringLiteral("Filial 01 Serviços Ltda");
const QDate Payment(2024, 3, 20);

Advances::Request advance()
{
    Advances::Request r;
    r.payment = Payment;
    r.hora = QTime(10, 0);
    r.empresa = Company;
    r.percentual = 40;
    r.cargo = QStringLiteral("Todos os cargos");
    r.skipWithAdvance = r.skipAdmittedFrom = r.skipOnLeave = r.skipOnVacation = false;
    r.proportional = false;
    return r;
}

// One clerk's run; its outcome on one line: "ok <rows written>" or "erro <message>".
QString runClerk(const QString &job)
{
    const auto advances = [](const Advances::Request &r) {
        const Advances::Result out = Advances::generate(r);
        return out.error.ok() ? QStringLiteral("ok %1").arg(out.written) : QStringLiteral("erro ") + errorText(out.error);
    };
    const auto outcome = [](const DbError &e, int inserted) {
        return e.ok() ? QStringLiteral("ok %1").arg(inserted) : QStringLiteral("erro ") + errorText(e);
    };
    if (job == QLatin1String("adiantamentos-sobreescrever"))
        return advances(advance());
    if (job == QLatin1String("adiantamentos-pular")) {
        Advances::Request r = advance();
        r.skipWithAdvance = true;
        r.advanceFrom = QDate(2024, 3, 1);
        r.advanceTo = QDate(2024, 3, 31);
        return advances(r);
    }
    if (job == QLatin1String("adiantamentos-somar")) {
        Advances::Request r = advance();
        r.percentual = 0;
        r.valor = 10;
        r.somar = true;
        return advances(r);
    }
    if (job == QLatin1String("contribuicoes")) {
        const auto r = ContributionGenerator::gera(
            {Company, QStringLiteral("Sindicato dos Comerciários"), QStringLiteral("03/24"), Payment, QStringLiteral("C"), 25, 0});
        return r.error.isEmpty() ? QStringLiteral("ok %1").arg(r.written) : QStringLiteral("erro ") + r.error;
    }
    if (job == QLatin1String("parcelas")) {
        const auto r = Instalments::registerPlan({QStringLiteral("00000001"), Company, 1234.56, QStringLiteral("20/03/2024"),
                                                  QStringLiteral("10:00"), 3, 100, 30, QStringLiteral("Empréstimo")});
        return r.message.isEmpty() ? QStringLiteral("ok %1").arg(r.written) : QStringLiteral("erro ") + r.message;
    }
    if (job == QLatin1String("refeicoes")) {
        const auto r = Meals::generateDate(QStringLiteral("20/03/2024"), Company, QStringLiteral("Todos"), EmployeeFilter{});
        return r.message.isEmpty() ? QStringLiteral("ok %1").arg(r.written) : QStringLiteral("erro ") + r.message;
    }
    if (job == QLatin1String("ferias")) {
        const auto r = VacationPeriods::generateAll(Payment);
        return outcome(r.error, r.inserted);
    }
    if (job == QLatin1String("aso")) {
        const auto r = ExamDue::generateAll();
        return outcome(r.error, r.inserted);
    }
    return QStringLiteral("erro geração desconhecida");
}

int clerkMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    ConnectionSettings s = TestDatabase::serverSettings();
    s.database = QString::fromUtf8(argv[3]);
    QString why;
    QTextStream out(stdout);
    if (!Connection::open(s, QLatin1String(Connection::MainName), &why, 20)) {
        out << "erro " << why << Qt::endl;
        return 1;
    }
    // The main window's list shows every employee.
    context().FiltroEmpresa = context().FiltroUnidade = QStringLiteral("Todas");
    out << runClerk(QString::fromUtf8(argv[2])) << Qt::endl;
    return 0;
}

struct Clerk {
    QProcess process;
    void start(const QString &job, const QString &database)
    {
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--clerk"), job, database});
    }
    QString outcome()
    {
        if (!process.waitForFinished(180000))
            return QStringLiteral("erro não terminou");
        const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        return out.isEmpty() ? QStringLiteral("erro ") + QString::fromUtf8(process.readAllStandardError()) : out;
    }
};

bool seed(TestDatabase &db)
{
    return db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Padaria Pão Dourado Ltda')")
        && db.exec("INSERT INTO funcao (Funcao, tempoaso) VALUES ('Auxiliar de escritório', 365), ('Padeiro', 180)")
        && db.exec("INSERT INTO registro (numero, Empresa, funcionario, salario, admissao, TipoHM, cargo, Sindicato, "
                   "ContribPadrao, Moeda) VALUES "
                   "('00000001', 'Filial 01 Serviços Ltda', 'ANA LÚCIA', 1234.56, '2020-02-03', 'M', "
                   "'Auxiliar de escritório', 'Sindicato dos Comerciários', 2, 'R$'),"
                   "('00000002', 'Filial 01 Serviços Ltda', 'JOÃO CONCEIÇÃO', 1234.56, '2021-05-10', 'M', "
                   "'Auxiliar de escritório', 'Sindicato dos Comerciários', 2, 'R$'),"
                   "('00000003', 'Filial 01 Serviços Ltda', 'MÁRCIA ÍRIS', 1234.56, '2019-11-25', 'M', "
                   "'Auxiliar de escritório', 'Sindicato dos Comerciários', 2, 'R$'),"
                   "('00000001', 'Padaria Pão Dourado Ltda', 'JOSÉ', 1500, '2022-08-01', 'M', 'Padeiro', "
                   "'Sindicato dos Padeiros', 2, 'R$'),"
                   "('00000002', 'Padaria Pão Dourado Ltda', 'CÉLIA', 1500, '2023-01-16', 'M', 'Padeiro', "
                   "'Sindicato dos Padeiros', 2, 'R$')");
}

// The rows of `sql`, one text per row.
QStringList rows(TestDatabase &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q(db.db());
    if (!q.exec(sql))
        return {q.lastError().text()};
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c)
            cells << q.value(c).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Watches for the window a waiting run shows: what it said, and, when asked, "Desistir" clicked
// as the clerk would once it is up.
// The table each job writes, and the statement that counts what it wrote.
QString countOf(const QString &job)
{
    if (job.startsWith(QLatin1String("adiantamentos")) || job == QLatin1String("parcelas"))
        return QStringLiteral("SELECT COUNT(*) FROM adiantamentos");
    if (job == QLatin1String("contribuicoes"))
        return QStringLiteral("SELECT COUNT(*) FROM contribsindicais");
    if (job == QLatin1String("refeicoes"))
        return QStringLiteral("SELECT COUNT(*) FROM refeicao");
    return QStringLiteral("SELECT COUNT(*) FROM %1").arg(job);
}

} // namespace

class TestSimultaneousGenerations : public QObject {
    Q_OBJECT
private slots:
    void twoClerksAtOnceGetWhatOneAfterTheOtherGives_data();
    void twoClerksAtOnceGetWhatOneAfterTheOtherGives();
    void aRunThatOutlastsTheWaitIsRefusedAndWritesNothing();
    void jobs_data();
    void theClerkSeesTheWaitAndMayGiveUp_data() { jobs_data(); }
    void theClerkSeesTheWaitAndMayGiveUp();
    void aRunForOneCompanyDoesNotWaitForAnothers_data() { jobs_data(); }
    void aRunForOneCompanyDoesNotWaitForAnothers();
};

void TestSimultaneousGenerations::twoClerksAtOnceGetWhatOneAfterTheOtherGives_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("before"); // rows there before both runs
    QTest::addColumn<QString>("result"); // what the table holds afterwards, compared as text
    QTest::addColumn<QStringList>("expected"); // empty: only compared with the runs in turn

    const QString advances = QStringLiteral("SELECT Matricula, Empresa, Data, Hora, Valor FROM adiantamentos ORDER BY Matricula, Valor");
    const QStringList one = {"00000001|Filial 01 Serviços Ltda|2024-03-20|10:00:00|493.82",
                             "00000002|Filial 01 Serviços Ltda|2024-03-20|10:00:00|493.82",
                             "00000003|Filial 01 Serviços Ltda|2024-03-20|10:00:00|493.82"};
    QStringList added = one;
    added.replaceInStrings("493.82", "513.82");
    QTest::newRow("advances, replacing") << "adiantamentos-sobreescrever" << "adiantamentos" << "" << advances << one;
    QTest::newRow("advances, skipping who has one in the month") << "adiantamentos-pular" << "adiantamentos" << ""
                                                                 << advances << one;
    QTest::newRow("advances, adding") << "adiantamentos-somar" << "adiantamentos"
                                      << "INSERT INTO adiantamentos (Matricula, Empresa, Data, Hora, Valor) "
                                         "SELECT numero, Empresa, '2024-03-20', '10:00', 493.82 FROM registro "
                                         "WHERE Empresa = 'Filial 01 Serviços Ltda'"
                                      << advances << added;
    QTest::newRow("loan instalments onto advances")
        << "parcelas" << "adiantamentos"
        << "INSERT INTO adiantamentos (Matricula, Empresa, Data, Hora, Valor) VALUES "
           "('00000001', 'Filial 01 Serviços Ltda', '2024-03-20', '10:00', 493.82)"
        << "SELECT Matricula, Empresa, Data, Hora, Valor, Descricao FROM adiantamentos ORDER BY Data"
        << QStringList{"00000001|Filial 01 Serviços Ltda|2024-03-20|10:00:00|693.82|"
                       "Empréstimo - Parcela 1/3 Empréstimo - Parcela 1/3",
                       "00000001|Filial 01 Serviços Ltda|2024-04-19|10:00:00|200|Empréstimo - Parcela 2/3 Empréstimo - Parcela 2/3",
                       "00000001|Filial 01 Serviços Ltda|2024-05-19|10:00:00|200|Empréstimo - Parcela 3/3 Empréstimo - Parcela 3/3"};
    QTest::newRow("union contributions") << "contribuicoes" << "contribsindicais" << ""
                                         << "SELECT Matricula, Empresa, Referencia, Sindicato, Tipo, Valor FROM contribsindicais "
                                            "ORDER BY Matricula, Empresa"
                                         << QStringList{"00000001|Filial 01 Serviços Ltda|03/24|Sindicato dos Comerciários|C|25",
                                                        "00000002|Filial 01 Serviços Ltda|03/24|Sindicato dos Comerciários|C|25",
                                                        "00000003|Filial 01 Serviços Ltda|03/24|Sindicato dos Comerciários|C|25"};
    QTest::newRow("meals of a day") << "refeicoes" << "refeicao" << ""
                                    << "SELECT Matricula, Empresa, data FROM refeicao ORDER BY Matricula"
                                    << QStringList{"00000001|Filial 01 Serviços Ltda|2024-03-20",
                                                   "00000002|Filial 01 Serviços Ltda|2024-03-20",
                                                   "00000003|Filial 01 Serviços Ltda|2024-03-20"};
    QTest::newRow("vacation periods") << "ferias" << "ferias" << ""
                                      << "SELECT Matricula, Empresa, Referencia, RelatoDe, RelatoAte FROM ferias "
                                         "ORDER BY Empresa, Matricula, Referencia"
                                      << QStringList{};
    QTest::newRow("exams due") << "aso" << "aso" << ""
                               << "SELECT Matricula, Empresa, vencto FROM aso ORDER BY Empresa, Matricula, vencto"
                               << QStringList{};
}

void TestSimultaneousGenerations::twoClerksAtOnceGetWhatOneAfterTheOtherGives()
{
    QFETCH(QString, job);
    QFETCH(QString, table);
    QFETCH(QString, before);
    QFETCH(QString, result);
    QFETCH(QStringList, expected);

    // One after the other, on a database of its own.
    QStringList inTurn, inTurnOutcomes;
    {
        TestDatabase db;
        REQUIRE_DB(db);
        QVERIFY(seed(db));
        if (!before.isEmpty())
            QVERIFY(db.exec(before));
        for (int i = 0; i < 2; ++i) {
            Clerk c;
            c.start(job, db.name());
            inTurnOutcomes << c.outcome();
        }
        inTurn = rows(db, result);
    }
    for (const QString &o : inTurnOutcomes)
        QVERIFY2(o.startsWith(QLatin1String("ok ")), qPrintable(o));
    QVERIFY(!inTurn.isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(inTurn, expected);

    // At once.
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    if (!before.isEmpty())
        QVERIFY(db.exec(before));
    const QString holder = QStringLiteral("porteiro");
    QString why;
    QVERIFY2(Connection::open(db.settings(), holder, &why, 20), qPrintable(why));
    QSqlQuery hold(QSqlDatabase::database(holder));
    QVERIFY(hold.exec(QStringLiteral("LOCK TABLES %1 READ").arg(table)));
    Clerk a, b;
    a.start(job, db.name());
    b.start(job, db.name());
    // Both clerks wait inside the server, for the table or for each other: each has read, or
    // waits to read, before anyone wrote.
    QElapsedTimer waited;
    waited.start();
    int busy = 0;
    while (waited.elapsed() < 180000) {
        busy = db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '%1' "
                                        "AND COMMAND = 'Query' AND STATE LIKE '%lock%' AND ID <> CONNECTION_ID()")
                             .arg(db.name()))
                   .toInt();
        if (busy >= 2)
            break;
        QTest::qWait(20);
    }
    QCOMPARE(busy, 2);
    QVERIFY(hold.exec(QStringLiteral("UNLOCK TABLES")));
    QStringList outcomes{a.outcome(), b.outcome()};
    QSqlDatabase::database(holder).close();
    QSqlDatabase::removeDatabase(holder);

    // Both told success, and the counts are those of the runs in turn, whichever went first.
    for (const QString &o : outcomes)
        QVERIFY2(o.startsWith(QLatin1String("ok ")), qPrintable(o));
    outcomes.sort();
    inTurnOutcomes.sort();
    QCOMPARE(outcomes, inTurnOutcomes);
    QCOMPARE(rows(db, result), inTurn);
}

// Another clerk's run holds the generation past the wait: this one is refused in Portuguese,
// told how long it waited, and writes nothing.
void TestSimultaneousGenerations::aRunThatOutlastsTheWaitIsRefusedAndWritesNothing()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    const QString other = QStringLiteral("outro-usuario");
    QString why;
    QVERIFY2(Connection::open(db.settings(), other, &why, 20), qPrintable(why));
    const int wait = ClerkWait::seconds();
    ClerkWait::setSeconds(1);
    {
        RunLock running(QStringLiteral("adiantamentos"), QStringLiteral("adiantamentos"), {Company}, other);
        QVERIFY(running.acquired());
        QElapsedTimer told;
        told.start();
        Advances::Result r;
        {
            OtherClerkWait::install();
            WaitWindow wait(QStringLiteral("Aguarde, gerando adiantamentos..."));
            OtherClerkSeen seen;
            r = Advances::generate(advance());
            ClerkWait::setFactory({});
            // While it waited, a window said for whom and how long; it is gone once the wait is over.
            QCOMPARE(seen.texts,
                     QStringList{"Aguarde, outro usuário gera adiantamentos.\nEsperando até 1 segundo que ele termine..."});
            QVERIFY(!seen.window());
        }
        QVERIFY(told.elapsed() >= 900);
        QCOMPARE(r.error.kind, DbError::Kind::Locked);
        QCOMPARE(errorText(r.error),
                 QStringLiteral("Outro usuário está gerando adiantamentos neste momento. Depois de aguardar 1 segundo "
                                "a geração não foi feita: tente novamente quando ele terminar."));
        QCOMPARE(r.written, 0);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM adiantamentos").toInt(), 0);
        // Another generation is not held by it.
        QVERIFY2(ContributionGenerator::gera({Company, QStringLiteral("Sindicato dos Comerciários"), QStringLiteral("03/24"),
                                              Payment, QStringLiteral("C"), 25, 0})
                     .error.isEmpty(),
                 "contributions waited for the advances");
    }
    ClerkWait::setSeconds(wait);
    // Once the other run is over, the same generation goes through.
    QCOMPARE(Advances::generate(advance()).written, 3);
    QSqlDatabase::database(other).close();
    QSqlDatabase::removeDatabase(other);
}

void TestSimultaneousGenerations::jobs_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("run"); // the kind of run the other clerk holds
    QTest::addColumn<QString>("what");
    QTest::newRow("advances") << "adiantamentos-sobreescrever" << "adiantamentos" << "adiantamentos";
    QTest::newRow("advances, adding") << "adiantamentos-somar" << "adiantamentos" << "adiantamentos";
    QTest::newRow("loan instalments") << "parcelas" << "adiantamentos" << "adiantamentos";
    QTest::newRow("union contributions") << "contribuicoes" << "contribsindicais" << "contribuições sindicais";
    QTest::newRow("meals of a day") << "refeicoes" << "refeicao" << "refeições";
    QTest::newRow("vacation periods") << "ferias" << "ferias" << "os períodos de férias";
    QTest::newRow("exams due") << "aso" << "aso" << "os vencimentos de ASO";
}

// Another clerk runs the same kind of generation for the company: the window says so while this
// run waits, "Desistir" ends the wait at once, and nothing is written. The main window's list
// shows every company, so the runs over the list wait too.
void TestSimultaneousGenerations::theClerkSeesTheWaitAndMayGiveUp()
{
    QFETCH(QString, job);
    QFETCH(QString, run);
    QFETCH(QString, what);
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    context().FiltroEmpresa = context().FiltroUnidade = QStringLiteral("Todas");
    const QString other = QStringLiteral("outro-usuario");
    QString why;
    QVERIFY2(Connection::open(db.settings(), other, &why, 20), qPrintable(why));
    OtherClerkWait::install();
    QString outcome;
    QElapsedTimer took;
    {
        // The other clerk's run names the company in capitals: the same rows, the same run.
        RunLock running(run, what, {Company.toUpper() + QStringLiteral("  ")}, other);
        QVERIFY(running.acquired());
        OtherClerkSeen seen;
        seen.giveUp = true;
        took.start();
        outcome = runClerk(job);
        QCOMPARE(seen.texts, QStringList{QStringLiteral("Aguarde, outro usuário gera %1.\nEsperando até 10 segundos que ele "
                                                        "termine...")
                                             .arg(what)});
        QVERIFY(!seen.window());
    }
    ClerkWait::setFactory({});
    // Gave up at once: not after the wait the text announces (how long "at once" takes is the
    // machine's).
    QVERIFY2(took.elapsed() < ClerkWait::seconds() * 1000, qPrintable(QString::number(took.elapsed())));
    QVERIFY2(outcome.startsWith(QLatin1String("erro ")), qPrintable(outcome));
    QVERIFY2(outcome.contains(QStringLiteral("nada foi gerado")), qPrintable(outcome));
    QCOMPARE(db.scalar(countOf(job)).toInt(), 0);
    QSqlDatabase::database(other).close();
    QSqlDatabase::removeDatabase(other);
}

// Another clerk runs the same kind of generation for another company: this one neither waits nor
// shows a wait, and writes its rows.
void TestSimultaneousGenerations::aRunForOneCompanyDoesNotWaitForAnothers()
{
    QFETCH(QString, job);
    QFETCH(QString, run);
    QFETCH(QString, what);
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    // The runs over the main window's list go through the one company it shows.
    context().FiltroEmpresa = Company;
    context().FiltroUnidade = QStringLiteral("Todas");
    const QString other = QStringLiteral("outro-usuario");
    QString why;
    QVERIFY2(Connection::open(db.settings(), other, &why, 20), qPrintable(why));
    OtherClerkWait::install();
    // A wait far longer than the run takes on any machine: a run that waited would outlast it.
    const int wait = ClerkWait::seconds();
    ClerkWait::setSeconds(120);
    QString outcome;
    QElapsedTimer took;
    {
        RunLock running(run, what, {QStringLiteral("Padaria Pão Dourado Ltda")}, other);
        QVERIFY(running.acquired());
        OtherClerkSeen seen;
        took.start();
        outcome = runClerk(job);
        QVERIFY2(seen.texts.isEmpty(), qPrintable(seen.texts.join(QLatin1Char('|'))));
    }
    ClerkWait::setFactory({});
    ClerkWait::setSeconds(wait);
    context().FiltroEmpresa = QStringLiteral("Todas");
    QVERIFY2(took.elapsed() < 120000, qPrintable(QString::number(took.elapsed())));
    QVERIFY2(outcome.startsWith(QLatin1String("ok ")), qPrintable(outcome));
    QVERIFY(db.scalar(countOf(job)).toInt() > 0);
    QSqlDatabase::database(other).close();
    QSqlDatabase::removeDatabase(other);
}

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--clerk") == 0)
        return clerkMain(argc, argv);
    QApplication app(argc, argv);
    TestSimultaneousGenerations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_simultaneous_generations.moc"
