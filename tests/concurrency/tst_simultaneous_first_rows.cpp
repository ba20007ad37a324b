// Writes that look for an employee's row of some kind and start it when there is none, run by two
// clerks at the same moment: the row is started once, and the second clerk's write goes into it.
// Each clerk is a process of its own (this program started again with "--clerk"). A third session
// holds the written table read-only until both clerks wait inside the server, so both have asked
// before either could write: without turns both would start the row.
#include "core/data/data_module.h"
#include "core/database/connection.h"
#include "employees/record/employee_record.h"
#include "employees/record/record_actions.h"
#include "events/occurrence_log/occurrence_log.h"
#include "tests/employees/record_fixture.h"
#include "tests/support/all_table_rules.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

#include <cstring>

namespace {

// One clerk's write; "ok" or "erro <message>".
DbError runClerk(const QString &job, const QString &text)
{
    if (job == QLatin1String("ocorrencia")) {
        registerAllTableRules();
        createDM();
        const DbError e = OccurrenceLog::append(QStringLiteral("00000001"), QStringLiteral("Filial 01 Serviços Ltda"),
                                                QDate(2024, 3, 20), text);
        destroyDM();
        return e;
    }
    // Leaving the dismissal date of an employee with a stability period starts the termination row.
    startRecordSession();
    ScriptedDialogs script;
    {
        std::unique_ptr<EmployeeRecordArea> area = showRecordArea();
        area->primeiroEmpregado();
        if (!area->record().edit())
            return DbError::make(DbError::Kind::NotEditable, QStringLiteral("registro não editável"));
        area->record().dataset().setValue(QStringLiteral("DtDesligamento"), QDate(2025, 9, 2));
        RecordActions::desligamentoSaiu(area->record());
    }
    destroyDM();
    return script.texts().isEmpty() ? DbError() : DbError::make(DbError::Kind::NotEditable, script.texts().join(' '));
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
    const DbError e = runClerk(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[4]));
    out << (e.ok() ? QStringLiteral("ok") : QStringLiteral("erro ") + errorText(e)) << Qt::endl;
    return 0;
}

struct Clerk {
    QProcess process;
    void start(const QString &job, const QString &database, const QString &text)
    {
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--clerk"), job, database, text});
    }
    QString outcome()
    {
        if (!process.waitForFinished(30000))
            return QStringLiteral("erro não terminou");
        const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        return out.isEmpty() ? QStringLiteral("erro ") + QString::fromUtf8(process.readAllStandardError()) : out;
    }
};

// Sessions of the database, other than the asking one, inside a statement.
int busy(TestDatabase &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '%1' "
                                    "AND COMMAND = 'Query' AND ID <> CONNECTION_ID()")
                         .arg(db.name()))
        .toInt();
}

} // namespace

class TestSimultaneousFirstRows : public QObject {
    Q_OBJECT
private slots:
    void theRowIsStartedOnce_data();
    void theRowIsStartedOnce();
};

void TestSimultaneousFirstRows::theRowIsStartedOnce_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("rows");         // the employee's rows afterwards, one text each
    QTest::addColumn<QStringList>("expected"); // in either clerk's order
    QTest::newRow("occurrence of the day")
        << "ocorrencia" << "ocorrencias"
        << "SELECT Ocorrencia FROM ocorrencias WHERE Numero = '00000001' AND Empresa = 'Filial 01 Serviços Ltda'"
        << QStringList{"Transferência de setor - Promoção a encarregado", "Promoção a encarregado - Transferência de setor"};
    QTest::newRow("termination row") << "rescisao" << "rescisao"
                                     << "SELECT Matricula FROM rescisao WHERE Empresa = 'Filial 01 Serviços Ltda'"
                                     << QStringList{"00000001"};
}

void TestSimultaneousFirstRows::theRowIsStartedOnce()
{
    QFETCH(QString, job);
    QFETCH(QString, table);
    QFETCH(QString, rows);
    QFETCH(QStringList, expected);
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Padaria Pão Dourado Ltda')"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, admissao, EstavelDE, EstavelATE) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', 'JOSÉ CONCEIÇÃO', '2020-01-01', '2025-03-01', '2025-09-01'), "
                    "('00000002', 'Filial 01 Serviços Ltda', 'MÁRCIA ÍRIS', '2021-01-01', NULL, NULL), "
                    "('00000001', 'Padaria Pão Dourado Ltda', 'ANA LÚCIA', '2022-01-01', NULL, NULL)"));
    const QString holder = QStringLiteral("porteiro");
    QString why;
    QVERIFY2(Connection::open(db.settings(), holder, &why, 20), qPrintable(why));
    QSqlQuery hold(QSqlDatabase::database(holder));
    QVERIFY(hold.exec(QStringLiteral("LOCK TABLES %1 READ").arg(table)));
    Clerk a, b;
    a.start(job, db.name(), QStringLiteral("Transferência de setor"));
    b.start(job, db.name(), QStringLiteral("Promoção a encarregado"));
    // Both clerks stay inside the server: each waits to write, or for the other.
    QElapsedTimer waited;
    waited.start();
    int still = 0;
    while (waited.elapsed() < 15000 && still < 10) {
        still = busy(db) >= 2 ? still + 1 : 0;
        QTest::qWait(30);
    }
    QCOMPARE(still, 10);
    QVERIFY(hold.exec(QStringLiteral("UNLOCK TABLES")));
    const QString outA = a.outcome(), outB = b.outcome();
    QSqlDatabase::database(holder).close();
    QSqlDatabase::removeDatabase(holder);
    QCOMPARE(outA, QStringLiteral("ok"));
    QCOMPARE(outB, QStringLiteral("ok"));

    QSqlQuery q(db.db());
    QVERIFY(q.exec(rows));
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    QCOMPARE(found.size(), 1);
    QVERIFY2(expected.contains(found.first()), qPrintable(found.first()));
}

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--clerk") == 0)
        return clerkMain(argc, argv);
    QApplication app(argc, argv);
    TestSimultaneousFirstRows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_simultaneous_first_rows.moc"
