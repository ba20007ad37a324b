// Writes that look for an employee's row of some kind and start it when there is none, run by two
// clerks at the same moment: the row is started once, and the second clerk's write goes into it.
// Each clerk is a process of its own (this program started again with "--clerk"). A third session
// holds the written table read-only until both clerks wait inside the server, so both have asked
// before either could write: without turns both would start the row.
#include "core/data/data_module.h"
#include "core/database/connection.h"
#include "events/occurrence_log/occurrence_log.h"
#include "tests/support/all_table_rules.h"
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
int clerkMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    ConnectionSettings s = TestDatabase::serverSettings();
    s.database = QString::fromUtf8(argv[2]);
    QString why;
    QTextStream out(stdout);
    if (!Connection::open(s, QLatin1String(Connection::MainName), &why, 20)) {
        out << "erro " << why << Qt::endl;
        return 1;
    }
    registerAllTableRules();
    createDM();
    const QString text = QString::fromUtf8(argv[3]);
    const DbError e = OccurrenceLog::append(QStringLiteral("00000001"), QStringLiteral("Filial 01 Serviços Ltda"),
                                            QDate(2024, 3, 20), text);
    out << (e.ok() ? QStringLiteral("ok") : QStringLiteral("erro ") + errorText(e)) << Qt::endl;
    destroyDM();
    return 0;
}

struct Clerk {
    QProcess process;
    void start(const QString &database, const QString &text)
    {
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--clerk"), database, text});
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
    void theDaysOccurrenceRowIsStartedOnce();
};

void TestSimultaneousFirstRows::theDaysOccurrenceRowIsStartedOnce()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Padaria Pão Dourado Ltda')"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', 'JOSÉ CONCEIÇÃO'), "
                    "('00000002', 'Filial 01 Serviços Ltda', 'MÁRCIA ÍRIS'), "
                    "('00000001', 'Padaria Pão Dourado Ltda', 'ANA LÚCIA')"));
    const QString holder = QStringLiteral("porteiro");
    QString why;
    QVERIFY2(Connection::open(db.settings(), holder, &why, 20), qPrintable(why));
    QSqlQuery hold(QSqlDatabase::database(holder));
    QVERIFY(hold.exec(QStringLiteral("LOCK TABLES ocorrencias READ")));
    Clerk a, b;
    a.start(db.name(), QStringLiteral("Transferência de setor"));
    b.start(db.name(), QStringLiteral("Promoção a encarregado"));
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

    // One row for the day, with both texts, in either order.
    QSqlQuery rows(db.db());
    QVERIFY(rows.exec("SELECT Ocorrencia FROM ocorrencias WHERE Numero = '00000001' AND Empresa = 'Filial 01 Serviços Ltda'"));
    QStringList texts;
    while (rows.next())
        texts << rows.value(0).toString();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first() == QStringLiteral("Transferência de setor - Promoção a encarregado")
                 || texts.first() == QStringLiteral("Promoção a encarregado - Transferência de setor"),
             qPrintable(texts.first()));
}

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--clerk") == 0)
        return clerkMain(argc, argv);
    QApplication app(argc, argv);
    TestSimultaneousFirstRows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_simultaneous_first_rows.moc"
