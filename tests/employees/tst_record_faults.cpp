// The employee record against a server that goes away, freezes or comes back: a server of the
// test's own, stopped, frozen and restarted by its pid. Each case notes how long the clerk waited
// before being told.
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/database/connection.h"
#include "core/database/connection_recovery.h"
#include "employees/companies/companies_window.h"
#include "employees/record/employee_record.h"
#include "employees/record/employee_record_area.h"
#include "employees/record/tabs/tab_admissionais.h"
#include "employees/record/tabs/tab_pessoais.h"
#include "platform/base/clock.h"
#include "platform/dataset/connections/clerk_wait.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/report/engine/data_source.h"
#include "tests/employees/record_fixture.h"
#include "tests/support/all_table_rules.h"
#include "tests/support/private_server.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QDirIterator>
#include <QPushButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <csignal>
#include <memory>
#include <thread>

namespace {

struct FaultFixture {
    PrivateServer server;
    ConnectionSettings settings;
    ScriptedDialogs script;
    std::unique_ptr<EmployeeRecordArea> area;
    QString error;

    FaultFixture()
    {
        if (!server.ok())
            return;
        startRecordSession();
        if (!server.createDatabase(QStringLiteral("t_faults"), &settings, &error))
            return;
        if (!Connection::open(settings, QLatin1String(Connection::MainName), &error, 20))
            return;
        QSqlQuery q(Connection::main());
        if (!q.exec(QStringLiteral("INSERT INTO empresas (NomeEmpresa) VALUES ('Alfa')"))
            || !q.exec(QStringLiteral("INSERT INTO registro (numero, Empresa, funcionario) VALUES "
                                      "('00000005', 'Alfa', 'ANA'), ('00000007', 'Alfa', 'CARLA')")))
            error = q.lastError().text();
        ConnectionRecovery::install();
    }
    ~FaultFixture()
    {
        ConnectionRecovery::uninstall();
        area.reset();
        destroyDM();
        Statement::forgetPrepared(QLatin1String(Connection::MainName));
        Connection::main().close();
        Clock::reset();
    }

    EmployeeRecordArea &open()
    {
        area = showRecordArea();
        area->primeiroEmpregado();
        return *area;
    }

    QLineEdit *name() const { return area->pessoais->findChild<QLineEdit *>(QStringLiteral("funcionario")); }

    // What the server holds, read on a connection of its own.
    QString stored(const QString &numero)
    {
        const QString conn = QStringLiteral("fault-check");
        QString value;
        {
            QString why;
            if (!Connection::open(settings, conn, &why, 20))
                return QStringLiteral("<sem servidor: %1>").arg(why);
            QSqlQuery q(QSqlDatabase::database(conn));
            q.prepare(QStringLiteral("SELECT funcionario FROM registro WHERE numero = ? AND Empresa = 'Alfa'"));
            q.addBindValue(numero);
            value = q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<nenhum>");
        }
        QSqlDatabase::removeDatabase(conn);
        return value;
    }
};

#define REQUIRE_FAULTS(f)                                                                          \
    do {                                                                                           \
        REQUIRE_SERVER((f).server);                                                                \
        QVERIFY2((f).error.isEmpty(), qPrintable((f).error));                                      \
    } while (0)

// Types `text` at the end of `edit`, each key a user's key.
void typeAtEnd(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, text);
}

} // namespace

class TestRecordFaults : public QObject {
    Q_OBJECT
private slots:
    void typingWithTheServerGoneIsToldAndKeptUntilItReturns();
    void postWithTheServerGoneIsToldAndKeptUntilItReturns();
    void frozenServerIsToldWithinSeconds();
    void companyMoveCutOffKeepsTheTyping();
    void rowLockedByAnotherClerkIsToldWithinSeconds();
    void noReconnectionInsideATransaction();
    void aReportReadsAgainOnceTheServerIsBack();
    void serverFilesAreTheOwnersOnly();
    void companyRenameWithTheServerGoneIsToldOnce();
};

void TestRecordFaults::typingWithTheServerGoneIsToldAndKeptUntilItReturns()
{
    FaultFixture f;
    REQUIRE_FAULTS(f);
    EmployeeRecordArea &a = f.open();
    a.record().dataset().cancel();
    QCOMPARE(a.record().funcionario(), QStringLiteral("ANA"));

    QVERIFY(f.server.kill());
    QElapsedTimer told;
    told.start();
    typeAtEnd(f.name(), QStringLiteral("X"));
    qInfo("server killed: the first key was answered after %lld ms", told.elapsed());
    // Said once the key is handled, on the event loop's next turn: to the clerk, at once.
    QTRY_VERIFY2(!f.script.shown.isEmpty(), "the failed edit was not told");
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY2(f.script.last().contains(QStringLiteral("conexão")), qPrintable(f.script.last()));
    // The typing stays on screen, on the same employee.
    QCOMPARE(f.name()->text(), QStringLiteral("ANAX"));
    QCOMPARE(a.record().numero(), QStringLiteral("00000005"));

    // F2 with the server still gone: refused and said so, never reported as done.
    f.script.clear();
    QVERIFY(!a.record().post());
    QCOMPARE(f.script.shown.size(), 1);
    QCOMPARE(f.name()->text(), QStringLiteral("ANAX"));

    // A key while the server is still away: one short attempt, told, the key not taken.
    f.script.clear();
    told.restart();
    typeAtEnd(f.name(), QStringLiteral("Y"));
    qInfo("server still away: a reconnection attempt was answered after %lld ms", told.elapsed());
    QVERIFY2(f.script.texts().join('|').contains(QStringLiteral("não pôde ser restabelecida")),
             qPrintable(f.script.texts().join('|')));
    // Why, in Portuguese: the client library's English text comes only below it.
    QVERIFY2(f.script.texts().join('|').contains(QStringLiteral("O servidor do banco de dados não responde")),
             qPrintable(f.script.texts().join('|')));

    // The server is back: the next key reconnects, and the typing lands on the same employee.
    QVERIFY2(f.server.start(), qPrintable(f.server.error()));
    f.script.clear();
    typeAtEnd(f.name(), QStringLiteral("Z"));
    QVERIFY2(f.script.shown.isEmpty(), qPrintable(f.script.texts().join('|')));
    QVERIFY(a.record().dataset().isEditing());
    QVERIFY2(a.record().post(), qPrintable(f.script.texts().join('|')));
    QCOMPARE(a.record().numero(), QStringLiteral("00000005"));
    QCOMPARE(f.stored(QStringLiteral("00000005")), QStringLiteral("ANAXZ"));
    QCOMPARE(f.stored(QStringLiteral("00000007")), QStringLiteral("CARLA"));
}

void TestRecordFaults::postWithTheServerGoneIsToldAndKeptUntilItReturns()
{
    FaultFixture f;
    REQUIRE_FAULTS(f);
    EmployeeRecordArea &a = f.open();
    QVERIFY(a.record().edit());
    typeAtEnd(f.name(), QStringLiteral(" MARIA"));
    QVERIFY(f.script.shown.isEmpty());

    QVERIFY(f.server.kill());
    QElapsedTimer told;
    told.start();
    QVERIFY(!a.record().post());
    qInfo("server killed: F2 was answered after %lld ms", told.elapsed());
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY2(f.script.last().contains(QStringLiteral("conexão")), qPrintable(f.script.last()));
    QVERIFY(a.record().dataset().isEditing());
    QCOMPARE(f.name()->text(), QStringLiteral("ANA MARIA"));
    // Nor does moving to another employee lose it.
    QVERIFY(!a.record().move(1));
    QCOMPARE(a.record().numero(), QStringLiteral("00000005"));
    QCOMPARE(f.name()->text(), QStringLiteral("ANA MARIA"));

    QVERIFY2(f.server.start(), qPrintable(f.server.error()));
    f.script.clear();
    // The clerk's next key reconnects before it is taken.
    typeAtEnd(f.name(), QStringLiteral("!"));
    QVERIFY2(f.script.shown.isEmpty(), qPrintable(f.script.texts().join('|')));
    QVERIFY2(a.record().post(), qPrintable(f.script.texts().join('|')));
    QCOMPARE(f.stored(QStringLiteral("00000005")), QStringLiteral("ANA MARIA!"));
}

void TestRecordFaults::frozenServerIsToldWithinSeconds()
{
    FaultFixture f;
    REQUIRE_FAULTS(f);
    EmployeeRecordArea &a = f.open();
    a.record().dataset().cancel();

    QVERIFY(f.server.freeze());
    QElapsedTimer told;
    told.start();
    typeAtEnd(f.name(), QStringLiteral("X"));
    const qint64 waited = told.elapsed();
    qInfo("server frozen: the first key was answered after %lld ms", waited);
    QTRY_VERIFY2(!f.script.shown.isEmpty(), "the failed edit was not told");
    QCOMPARE(f.script.shown.size(), 1);
    // Still frozen: the next key makes one bounded attempt, says it failed and is not taken.
    f.script.clear();
    told.restart();
    QTest::keyClick(f.name(), Qt::Key_Q);
    const qint64 attempt = told.elapsed();
    qInfo("server frozen: a reconnection attempt was answered after %lld ms", attempt);
    QVERIFY2(f.script.texts().join('|').contains(QStringLiteral("não pôde ser restabelecida")),
             qPrintable(f.script.texts().join('|')));
    QVERIFY2(attempt < 3 * ConnectionRecovery::AttemptSeconds * 1000, qPrintable(QString::number(attempt)));
    QVERIFY(f.server.thaw());
    // Bounded by the read time-out, not the ten minutes of before.
    QVERIFY2(waited < 3 * Connection::IoTimeoutSeconds * 1000 + 5000, qPrintable(QString::number(waited)));
    QCOMPARE(f.name()->text(), QStringLiteral("ANAX"));

    // Thawed: the next key reconnects and the typing lands on the same employee.
    f.script.clear();
    typeAtEnd(f.name(), QStringLiteral("Y"));
    QVERIFY2(f.script.shown.isEmpty(), qPrintable(f.script.texts().join('|')));
    QVERIFY2(a.record().post(), qPrintable(f.script.texts().join('|')));
    QCOMPARE(f.stored(QStringLiteral("00000005")), QStringLiteral("ANAXY"));
}

// The server dies while the employee's rows move to another company: nothing moves, and the
// clerk's typing stays on screen, under the old company, ready for when the server is back.
void TestRecordFaults::companyMoveCutOffKeepsTheTyping()
{
    FaultFixture f;
    REQUIRE_FAULTS(f);
    {
        QSqlQuery q(Connection::main());
        QVERIFY(q.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Beta')"));
        QVERIFY(q.exec("INSERT INTO ferias (Matricula, Empresa, Observacao) VALUES ('00000005', 'Alfa', 'antes')"));
        // Holds the move long enough for the server to be killed in the middle of it.
        QVERIFY(q.exec("CREATE TRIGGER devagar BEFORE UPDATE ON ferias FOR EACH ROW SET @espera = SLEEP(3)"));
    }
    EmployeeRecordArea &a = f.open();
    QVERIFY(a.record().edit());
    typeAtEnd(f.name(), QStringLiteral(" NOVA"));
    a.admissionais->fillCompanies();
    f.script.clear();
    const qint64 pid = f.server.pid();
    std::thread killer([pid] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        ::kill(pid_t(pid), SIGKILL);
    });
    QElapsedTimer told;
    told.start();
    a.admissionais->companyChosen("Beta");
    killer.join();
    qInfo("server killed during a company move: told after %lld ms", told.elapsed());
    QVERIFY(f.server.kill()); // reaped
    QVERIFY2(f.script.texts().join('|').contains(QStringLiteral("conexão")), qPrintable(f.script.texts().join('|')));
    QVERIFY(a.record().dataset().isEditing());
    QCOMPARE(a.record().empresa(), QStringLiteral("Alfa"));
    QCOMPARE(a.record().funcionario(), QStringLiteral("ANA NOVA"));
    QCOMPARE(f.name()->text(), QStringLiteral("ANA NOVA"));

    QVERIFY2(f.server.start(), qPrintable(f.server.error()));
    f.script.clear();
    typeAtEnd(f.name(), QStringLiteral("!"));
    QVERIFY2(a.record().post(), qPrintable(f.script.texts().join('|')));
    QCOMPARE(f.stored(QStringLiteral("00000005")), QStringLiteral("ANA NOVA!"));
    // Nothing of the move was left half-done.
    QSqlQuery q(Connection::main());
    QVERIFY(q.exec("SELECT Empresa FROM ferias"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Alfa"));
    QVERIFY(q.exec("SELECT COUNT(*) FROM registro WHERE Empresa = 'Beta'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

// Another clerk's session holds the employee's row: F2 waits a few seconds, not the server's
// fifty, and the refusal keeps the typing.
void TestRecordFaults::rowLockedByAnotherClerkIsToldWithinSeconds()
{
    FaultFixture f;
    REQUIRE_FAULTS(f);
    EmployeeRecordArea &a = f.open();
    QVERIFY(a.record().edit());
    typeAtEnd(f.name(), QStringLiteral(" LUIZA"));
    const QString other = QStringLiteral("outro-usuario");
    {
        QString why;
        QVERIFY2(Connection::open(f.settings, other, &why, 20), qPrintable(why));
        QSqlQuery q(QSqlDatabase::database(other));
        QVERIFY(q.exec("START TRANSACTION"));
        QVERIFY(q.exec("SELECT * FROM registro WHERE numero = '00000005' FOR UPDATE"));
    }
    QElapsedTimer told;
    told.start();
    QVERIFY(!a.record().post());
    const qint64 waited = told.elapsed();
    qInfo("row locked by another session: F2 was answered after %lld ms", waited);
    // Well before the server's own fifty seconds, however busy the machine.
    QVERIFY2(waited < 40000, qPrintable(QString::number(waited)));
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY(a.record().dataset().isEditing());
    QCOMPARE(f.name()->text(), QStringLiteral("ANA LUIZA"));
    QSqlDatabase::database(other).rollback();
    QSqlDatabase::database(other).close();
    QSqlDatabase::removeDatabase(other);
    f.script.clear();
    QVERIFY2(a.record().post(), qPrintable(f.script.texts().join('|')));
    QCOMPARE(f.stored(QStringLiteral("00000005")), QStringLiteral("ANA LUIZA"));
}

// A transaction's statements cannot move to a new session: while it is open the connection is
// left as it is (the transaction fails and says so); once it is over, the next attempt reopens.
void TestRecordFaults::noReconnectionInsideATransaction()
{
    FaultFixture f;
    REQUIRE_FAULTS(f);
    {
        Transaction t;
        QVERIFY(t.isActive());
        QVERIFY(f.server.kill());
        QVERIFY(!Statement::run(QStringLiteral("UPDATE registro SET funcionario = 'X'")).ok());
        QVERIFY(ConnectionRecovery::isLost());
        QVERIFY2(f.server.start(), qPrintable(f.server.error()));
        QVERIFY(!ConnectionRecovery::recover());
        QVERIFY(f.script.shown.isEmpty());
        QVERIFY(!t.commit().ok());
    }
    QVERIFY(ConnectionRecovery::recover());
    QVERIFY(!ConnectionRecovery::isLost());
    QVariant name;
    QVERIFY(Statement::scalar(QStringLiteral("SELECT funcionario FROM registro WHERE numero = :n"),
                              {{QStringLiteral("n"), QStringLiteral("00000005")}}, &name)
                .ok());
    QCOMPARE(name.toString(), QStringLiteral("ANA"));
}

// A report's rows read outside the statement runner: after a restart of the server, the next
// action reconnects and the same source reads again, without reopening its window.
void TestRecordFaults::aReportReadsAgainOnceTheServerIsBack()
{
    FaultFixture f;
    REQUIRE_FAULTS(f);
    Report::SqlSource source(Connection::main(), QStringLiteral("SELECT funcionario FROM registro WHERE numero = :n"),
                             QVariantMap{{QStringLiteral("n"), QStringLiteral("00000005")}});
    QString why, read;
    QPushButton geraPdf(QStringLiteral("Gera PDF"));
    connect(&geraPdf, &QPushButton::clicked, &geraPdf, [&] {
        why.clear();
        read.clear();
        if (source.open(&why) && source.next())
            read = source.value(0).toString();
    });
    geraPdf.show();
    QVERIFY(QTest::qWaitForWindowExposed(&geraPdf));
    QTest::mouseClick(&geraPdf, Qt::LeftButton);
    QCOMPARE(read, QStringLiteral("ANA"));

    QVERIFY(f.server.kill());
    QVERIFY2(f.server.start(), qPrintable(f.server.error()));
    QTest::mouseClick(&geraPdf, Qt::LeftButton);
    QVERIFY2(why.contains(QStringLiteral("conexão")), qPrintable(why));
    QTest::mouseClick(&geraPdf, Qt::LeftButton);
    QVERIFY2(why.isEmpty(), qPrintable(why + " | " + f.script.texts().join('|')));
    QCOMPARE(read, QStringLiteral("ANA"));
}

// Nothing of the private server's folder is readable by other users, from its install on.
void TestRecordFaults::serverFilesAreTheOwnersOnly()
{
    PrivateServer server;
    REQUIRE_SERVER(server);
    QStringList open;
    QDirIterator it(server.folder(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // The socket is reached only through the folder, which is the owner's alone.
        if (!info.isFile() && !info.isDir())
            continue;
        if (info.isFile())
            ++files;
        if (info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                  | QFile::WriteOther | QFile::ExeOther))
            open << info.filePath();
    }
    QVERIFY(files > 10);
    QVERIFY2(open.isEmpty(), qPrintable(open.join('\n')));
}

// One lost connection, one box: the rename that met it says so, and nothing that runs on in the
// same action (the re-read of the window, the clerk's click that moved the focus) says it again.
void TestRecordFaults::companyRenameWithTheServerGoneIsToldOnce()
{
    FaultFixture f;
    REQUIRE_FAULTS(f);
    {
        QSqlQuery q(Connection::main());
        QVERIFY(q.exec("UPDATE empresas SET NomeEmpresa = 'Filial 01 Serviços Ltda'"));
        QVERIFY(q.exec("UPDATE registro SET Empresa = 'Filial 01 Serviços Ltda'"));
    }
    createDM().abreTabelas();
    TForm24 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *name = w.findChild<QLineEdit *>(QStringLiteral("NomeEmpresa"));
    auto *city = w.findChild<QLineEdit *>(QStringLiteral("CidadeEmpresa"));
    QVERIFY(name && city);
    QTRY_VERIFY(name->hasFocus());
    typeAtEnd(name, QStringLiteral(" ME"));
    QVERIFY(f.server.kill());
    f.script.clear();
    QTest::mouseClick(city, Qt::LeftButton);
    QVERIFY2(f.script.shown.size() == 1, qPrintable(f.script.texts().join(QStringLiteral(" | "))));
    QVERIFY2(f.script.last().contains(QStringLiteral("conexão")), qPrintable(f.script.last()));
    QCOMPARE(name->text(), QStringLiteral("Filial 01 Serviços Ltda ME"));
    w.close();
}

QTEST_MAIN(TestRecordFaults)
#include "tst_record_faults.moc"
