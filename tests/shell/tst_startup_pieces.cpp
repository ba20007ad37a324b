/*
 * Exercises what the program does at start: opening the database within a time bound, writing the
 * log of tables that failed to open, creating and checking users, the login window and the dated
 * schema updates. Every test runs in its own temporary program folder with a fresh working context
 * and a fixed clock, which init sets and cleanup takes back. Tests that need tables hold a
 * TestDatabase. Those that would show dialogs hold a ScriptedDialogs, which takes queued answers
 * and records the texts shown. Answers must be queued before the click or call that asks for them,
 * because the questions come up before it returns.
 */
#include "core/context/working_context.h"
#include "core/database/bounded_connect.h"
#include "core/login/login_service.h"
#include "core/login/login_window.h"
#include "core/login/passwords.h"
#include "core/schema_update/dated_update.h"
#include "core/schema_update/schema_update_window.h"
#include "core/settings/ini_file.h"
#include "core/settings/program_folder.h"
#include "platform/base/clock.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QElapsedTimer>
#include <QSqlDatabase>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <QFile>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data fills
// the table of rows for the slot of the same name without that ending, and init and cleanup run
// around every row, not just around every test function.
class TestStartupPieces : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void logErroNumbering_data();
    void logErroNumbering();
    void logErroIsWrittenAnew();
    void connectionFailures();
    void silentServerTimesOut();
    void connectionOutcomeIsTold_data();
    void connectionOutcomeIsTold();
    void slowServerThatOpensCounts();
    void administratorIsCreatedWithAHash();
    void failedLoginsAreAuditedInOrder();
    void loginIsExactAndTrimmed_data();
    void loginIsExactAndTrimmed();
    void legacyPlainPasswordIsRehashed();
    void longPasswordAtTheLoginIsToldTheRule();
    void enterWalksTheLoginWindow();
    void builtInPasswordIsReplacedBeforeTheLogin();
    void rightsComeFromTheRow();
    void datedUpdateRunsOnTheChosenDatabase();
    void datedUpdateStopsOnABadDate();

private:
    // Made in init and deleted in cleanup, so each row gets an empty folder. Deleting the object
    // also removes the folder from the disk.
    QTemporaryDir *m_dir = nullptr;
};

void TestStartupPieces::init()
{
    m_dir = new QTemporaryDir;
    ProgramFolder::setOverride(m_dir->path());
    resetContext();
    // The audit rows written by a login are compared with this date, so the clock has to be fixed
    // before any code under test runs.
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 30, 5)));
}

void TestStartupPieces::cleanup()
{
    // Runs after a failed test as well. The clock and the folder override are shared by the whole
    // process, so both are put back here, and the override goes before the folder it names is
    // deleted.
    Clock::reset();
    ProgramFolder::setOverride(QString());
    delete m_dir;
}

// The numbers are padded to the digits of count - 1, not of count. Ten entries give 9, one digit,
// so the first is "1" and the last simply grows to "10". Twelve give 11, two digits, so the first
// is "01". A hundred and one give 100, three digits, hence "001". With a single entry the first
// and the last line are the same one.
void TestStartupPieces::logErroNumbering_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("one") << 1 << "1  Tabela :T1 não pode ser aberta" << "1  Tabela :T1 não pode ser aberta";
    QTest::newRow("ten: width of 9") << 10 << "1  Tabela :T1 não pode ser aberta" << "10  Tabela :T10 não pode ser aberta";
    QTest::newRow("twelve: width of 11") << 12 << "01  Tabela :T1 não pode ser aberta" << "12  Tabela :T12 não pode ser aberta";
    QTest::newRow("hundred and one") << 101 << "001  Tabela :T1 não pode ser aberta" << "101  Tabela :T101 não pode ser aberta";
}

void TestStartupPieces::logErroNumbering()
{
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QStringList entries;
    // Counting from 1 makes the table name agree with the number that logErroLines puts in front
    // of it, so entry 12 reads T12 and a shift by one would show in the last line.
    for (int i = 1; i <= count; ++i)
        entries << BoundedConnect::tableEntry(QStringLiteral("T%1").arg(i));
    const QStringList lines = BoundedConnect::logErroLines(entries, QDateTime(QDate(2024, 3, 15), QTime(9, 30, 5)));
    // Two lines come before the entries, the dated header and the rule of 85 dashes, so twelve
    // entries make fourteen lines and the first entry is at index 2.
    QCOMPARE(lines.size(), count + 2);
    QCOMPARE(lines[0], QString("LOG DE ERRO DE ABERTURA 15/03/2024 09:30:05"));
    QCOMPARE(lines[1], QString(85, '-'));
    QCOMPARE(lines[2], first);
    QCOMPARE(lines.last(), last);
}

void TestStartupPieces::logErroIsWrittenAnew()
{
    const QString path = m_dir->filePath("LogErro.txt");
    QVERIFY(BoundedConnect::gravaLogErro(path, {"a", "b", "c"}, Clock::now()));
    // The second call has fewer entries than the first. Had it appended, or written over the start
    // without cutting the file, the line count below would not be 4.
    QVERIFY(BoundedConnect::gravaLogErro(path, {"x"}, Clock::now()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QCOMPARE(lines.size(), 4); // header, rule, one entry, and the final line end
    // The exact match also fixes the line end as a bare "\n": a "\r" before it would stay at the
    // end of this element after the split.
    QCOMPARE(lines[2], QByteArray("1  x"));
    QVERIFY(BoundedConnect::gravaLogErro(path, {}, Clock::now()));
    // With no entries not even the header is written. QFileInfo gives size 0 for a file that does
    // not exist too, so both an emptied and a removed log satisfy this.
    QCOMPARE(QFileInfo(path).size(), 0);
}

// Each case starts again from the working settings and spoils one value, so the failure can only
// come from that value. The bound of 20 seconds is wide enough for the server's own refusal to
// arrive first, which is why Failed is expected here and not TimedOut.
void TestStartupPieces::connectionFailures()
{
    ConnectionSettings s = TestDatabase::serverSettings();
    s.password = "certamente-errada";
    QString why;
    QCOMPARE(BoundedConnect::open(s, "t-wrong", &why, 20000), BoundedConnect::Result::Failed);
    QVERIFY2(why.contains("denied", Qt::CaseInsensitive), qPrintable(why));
    s = TestDatabase::serverSettings();
    // The letter o inside the port makes it no number. The reason must quote the text as it was
    // entered, so that the user can find the typing error.
    s.port = "33o6";
    QCOMPARE(BoundedConnect::open(s, "t-port", &why, 20000), BoundedConnect::Result::Failed);
    QVERIFY(why.contains("33o6"));
    s = TestDatabase::serverSettings();
    s.database = "nao_existe_esta_base";
    QCOMPARE(BoundedConnect::open(s, "t-db", &why, 20000), BoundedConnect::Result::Failed);
    QVERIFY(!why.isEmpty());
}

void TestStartupPieces::silentServerTimesOut()
{
    // A server that accepts the connection and never greets.
    QTcpServer silent;
    // Listening is enough: the system completes the TCP handshake for a listening socket even
    // though no event loop runs here and nobody takes the connection. The client therefore
    // connects at once and then waits for a greeting, which is a different case from a refused
    // port. No port is given, so the system picks a free one.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    ConnectionSettings s = TestDatabase::serverSettings();
    s.server = "127.0.0.1";
    s.port = QString::number(silent.serverPort());
    QElapsedTimer t;
    t.start();
    QString why;
    QCOMPARE(BoundedConnect::open(s, "t-silent", &why, 1500), BoundedConnect::Result::TimedOut);
    // The bound given was 1500 ms. The wide margin allows for a slow machine and still fails if
    // the attempt waits for some longer timeout of the client library.
    QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
}

void TestStartupPieces::connectionOutcomeIsTold_data()
{
    QTest::addColumn<BoundedConnect::Result>("result");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("opened") << BoundedConnect::Result::Opened << true << QStringList{};
    QTest::newRow("timed out") << BoundedConnect::Result::TimedOut << false
                               << QStringList{"Esgotado o tempo para conexão a base de dados!"};
    // The same client text is passed to tellResult in every row, but only a failure shows it. A
    // timeout has its own sentence and a successful opening shows nothing.
    QTest::newRow("failed: the client's words") << BoundedConnect::Result::Failed << false
                                                << QStringList{"Access denied"};
}

void TestStartupPieces::connectionOutcomeIsTold()
{
    QFETCH(BoundedConnect::Result, result);
    QFETCH(bool, opened);
    QFETCH(QStringList, told);
    ScriptedDialogs script;
    // The return value tells the caller whether to go on: true for Opened, false for the other
    // two.
    QCOMPARE(BoundedConnect::tellResult(result, "Access denied", nullptr), opened);
    QCOMPARE(script.texts(), told);
}

namespace {

// Relays connections to the database server, each one only after a pause, on a thread of its
// own (the connection attempt blocks the test's thread).
class SlowRelay {
public:
    // Binds and listens before the thread starts, so port() is already right when the constructor
    // returns. If one of those calls fails it returns early with m_port still 0 and no thread
    // running, which the test checks through port().
    SlowRelay(const QString &host, quint16 port, int pauseMs)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(a);
        // The address was zeroed, so bind asks for port 0 and the system chooses a free one.
        // getsockname then writes the chosen port back into the same structure, which is why it
        // has to come last in this chain.
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), len) != 0 || ::listen(m_listen, 4) != 0
            || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        sockaddr_in up{};
        up.sin_family = AF_INET;
        up.sin_port = htons(port);
        ::inet_pton(AF_INET, host.toLatin1().constData(), &up.sin_addr);
        // The upstream address and the pause are captured by value because the thread outlives the
        // constructor's locals. Starting the thread is the last step, when all it reads has been
        // set.
        m_thread = std::thread([this, up, pauseMs] {
            while (!m_stop) {
                pollfd p{m_listen, POLLIN, 0};
                // Waits at most 50 ms at a time so that m_stop is looked at often. A plain
                // blocking accept could keep the destructor waiting forever when no client comes.
                if (::poll(&p, 1, 50) <= 0)
                    continue;
                const int client = ::accept(m_listen, nullptr, nullptr);
                if (client < 0)
                    continue;
                // The client is already connected at this point but hears nothing, as the server
                // has not been contacted yet. Connections are served one after the other, so two
                // of them at 600 ms each add up to at least 1200 ms.
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                const int server = ::socket(AF_INET, SOCK_STREAM, 0);
                if (::connect(server, reinterpret_cast<const sockaddr *>(&up), sizeof(up)) != 0) {
                    ::close(server);
                    ::close(client);
                    // Closing the client's side lets it see an ended connection instead of
                    // waiting, and the relay goes on to the next client.
                    continue;
                }
                // Returns only when one side ends or the relay is stopped. Until then a further
                // client waits in the listen queue.
                relay(client, server);
                ::close(server);
                ::close(client);
            }
        });
    }
    // The order matters: the flag ends the loops, the join waits until the thread no longer uses
    // the listening socket, and only then is that socket closed. The joinable test covers the
    // early return of the constructor, since joining a thread that was never started throws.
    ~SlowRelay()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listen >= 0)
            ::close(m_listen);
    }
    quint16 port() const { return m_port; }

private:
    // Copies bytes both ways between two connected sockets on a single thread, without looking at
    // their content. The caller keeps ownership of both descriptors and closes them afterwards.
    void relay(int a, int b)
    {
        char buffer[16384];
        while (!m_stop) {
            pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            if (::poll(p, 2, 50) <= 0)
                continue;
            for (int i = 0; i < 2; ++i) {
                // A hang-up or an error is let through as well, so that the read below returns 0
                // or -1 and ends the relay. Skipping it would make the loop spin, as poll would
                // report it again at once.
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::read(p[i].fd, buffer, sizeof(buffer));
                // What is read from a goes to b and the reverse. A write that takes fewer bytes
                // than were read ends the connection, because going on would leave a gap in the
                // stream.
                if (n <= 0 || ::write(i == 0 ? b : a, buffer, size_t(n)) != n)
                    return;
            }
        }
    }

    int m_listen = -1;
    quint16 m_port = 0;
    // Written by the thread that destroys the relay and read by the relay's own thread, hence
    // atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

void TestStartupPieces::slowServerThatOpensCounts()
{
    // The server greets late (the probe and the connection each wait 600 ms), so the attempt
    // returns after the 1000 ms bound with the connection open: it is used.
    ConnectionSettings s = TestDatabase::serverSettings();
    // Declared before the connection is opened and destroyed at the end of the function, so the
    // relay carries the traffic for the whole life of the connection.
    SlowRelay relay(s.server, quint16(s.port.toUInt()), 600);
    QVERIFY(relay.port() != 0);
    s.server = "127.0.0.1";
    s.port = QString::number(relay.port());
    QElapsedTimer t;
    t.start();
    QString why;
    QCOMPARE(BoundedConnect::open(s, "t-slow", &why, 1000), BoundedConnect::Result::Opened);
    // Shows that the bound really passed. An opening in less than 1000 ms would give the same
    // result without testing the late case.
    QVERIFY2(t.elapsed() > 1000, qPrintable(QString::number(t.elapsed())));
    // The false keeps database() from opening the connection itself, so the query works only if
    // the attempt left it open.
    QSqlQuery q(QSqlDatabase::database("t-slow", false));
    QVERIFY(q.exec("SELECT 1") && q.next());
    QSqlDatabase::database("t-slow", false).close();
}

void TestStartupPieces::administratorIsCreatedWithAHash()
{
    TestDatabase fixture;
    REQUIRE_DB(fixture);
    // Returns true only when it had to create the user, which is why the second call further down
    // has to return false and leave the count at 1.
    QVERIFY(LoginService::criaAdministradorSeVazio(fixture.db(), context()));
    QCOMPARE(context().Usuario, QString("Administrador"));
    const QString stored = fixture.scalar("SELECT Senha FROM usuarios").toString();
    QVERIFY(stored != "pulnox");
    QVERIFY(Passwords::isHash(stored));
    // The right is stored as NULL, not as "N". The "N" seen after autentica below comes from
    // reading the row.
    QVERIFY(fixture.scalar("SELECT verpessoais FROM usuarios").isNull());
    // A table with a user is left alone.
    QVERIFY(!LoginService::criaAdministradorSeVazio(fixture.db(), context()));
    QCOMPARE(fixture.scalar("SELECT COUNT(*) FROM usuarios").toInt(), 1);
    // Every right of the new administrator is "N" until granted.
    QVERIFY(LoginService::autentica(fixture.db(), "Administrador", "pulnox", context()));
    QCOMPARE(context().VerPessoais, QString("N"));
    QCOMPARE(context().TipoUsuario, QString("Administrador"));
}

void TestStartupPieces::failedLoginsAreAuditedInOrder()
{
    TestDatabase fixture;
    REQUIRE_DB(fixture);
    LoginService::criaAdministradorSeVazio(fixture.db(), context());
    ScriptedDialogs script;
    TForm32 login(context());
    for (int i = 0; i < 4; ++i) {
        // Both boxes are filled before every click, so a round does not depend on what the window
        // leaves in them after a refusal.
        login.userEdit()->setText("Administrador");
        login.passwordEdit()->setText(QStringLiteral("errada%1").arg(i));
        login.sButton1Click();
    }
    // Rejected is also the result a dialog starts with, so the closing message and the last two
    // audit rows are what show that the window gave up.
    QCOMPARE(login.result(), int(QDialog::Rejected));
    const QString refusal = "Você não está autorizado a utilizar\neste aplicativo. Consultar o administrador.";
    // The fourth failure brings two texts, the usual refusal and then the notice that the attempts
    // are used up, which makes five in all.
    QCOMPARE(script.texts(), (QStringList{refusal, refusal, refusal, refusal,
                                          "Número de tentativas esgotadas.\nO aplicativo será encerrado"}));
    QSqlQuery q(fixture.db());
    QVERIFY(q.exec("SELECT Usuario, Acao, Data, Hora FROM acessos ORDER BY Registro"));
    QStringList actions;
    while (q.next()) {
        actions << q.value(1).toString();
        QCOMPARE(q.value(0).toString(), QString("Administrador"));
        QCOMPARE(q.value(2).toDate(), QDate(2024, 3, 15));
    }
    // Four failures, the exhausted attempts and the end of the program make six audit rows.
    // Sorting by Registro gives the order in which they were written, as the fixed clock gives
    // them the same date.
    QCOMPARE(actions, (QStringList{"Falha de login no sistema", "Falha de login no sistema", "Falha de login no sistema",
                                   "Falha de login no sistema", "Esgotadas as tentativas de login no sistema",
                                   "Encerramento do aplicativo"}));
}

// Blanks around the name and the password are dropped, but upper and lower case count in both. The
// name row matters because a database may compare text without regard to case, so a match found by
// the query alone could let it through.
void TestStartupPieces::loginIsExactAndTrimmed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("exact") << "Administrador" << "pulnox" << true;
    QTest::newRow("blanks around") << "  Administrador " << " pulnox  " << true;
    QTest::newRow("password case") << "Administrador" << "Pulnox" << false;
    QTest::newRow("name case") << "administrador" << "pulnox" << false;
    QTest::newRow("trailing blank of the password is trimmed") << "Administrador" << "pulnox " << true;
    QTest::newRow("empty") << "" << "" << false;
}

void TestStartupPieces::loginIsExactAndTrimmed()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    TestDatabase fixture;
    REQUIRE_DB(fixture);
    LoginService::criaAdministradorSeVazio(fixture.db(), context());
    ScriptedDialogs script;
    // Queued for every row, although only an accepted one gets as far as being asked. Refused rows
    // leave both answers unused.
    script.typeInput("nova1").typeInput("nova1"); // the built-in password is replaced
    TForm32 login(context());
    login.userEdit()->setText(name);
    login.passwordEdit()->setText(password);
    login.sButton1Click();
    QCOMPARE(login.result() == QDialog::Accepted, accepted);
    // The newest audit row is enough: an accepted login ends with its success row and a refused
    // one with its failure row.
    QCOMPARE(fixture.scalar("SELECT Acao FROM acessos ORDER BY Registro DESC LIMIT 1").toString(),
             accepted ? QString("Login no sistema") : QString("Falha de login no sistema"));
    if (accepted)
        QCOMPARE(context().Usuario, QString("Administrador"));
}

void TestStartupPieces::legacyPlainPasswordIsRehashed()
{
    TestDatabase fixture;
    REQUIRE_DB(fixture);
    QVERIFY(fixture.exec("INSERT INTO usuarios (Usuario, Senha, Tipo) VALUES ('maria', 'Abc123', 'Operador')"));
    // Wrong only in case. It has to be refused and must leave the stored text as it was, since
    // only a successful login may replace it with a hash.
    QVERIFY(!LoginService::autentica(fixture.db(), "maria", "abc123", context()));
    QCOMPARE(fixture.scalar("SELECT Senha FROM usuarios").toString(), QString("Abc123"));
    QVERIFY(LoginService::autentica(fixture.db(), "maria", "Abc123", context()));
    const QString stored = fixture.scalar("SELECT Senha FROM usuarios").toString();
    QVERIFY(Passwords::isHash(stored));
    // The same password again, now checked against the hash that the previous login stored.
    // Without this call, a hash that no longer fits the password would go unnoticed.
    QVERIFY(LoginService::autentica(fixture.db(), "maria", "Abc123", context()));
    // An empty stored password never matches.
    QVERIFY(fixture.exec("INSERT INTO usuarios (Usuario, Senha, Tipo) VALUES ('vazio', '', 'Operador')"));
    QVERIFY(!LoginService::autentica(fixture.db(), "vazio", "", context()));
}

// The login takes a password of any length (one set longer by an earlier copy still opens), and
// a longer one that fails is told the rule that the windows setting passwords keep.
void TestStartupPieces::longPasswordAtTheLoginIsToldTheRule()
{
    TestDatabase fixture;
    REQUIRE_DB(fixture);
    QSqlQuery q(fixture.db());
    q.prepare("INSERT INTO usuarios (Usuario, Senha, Tipo) VALUES ('beatriz', :b, 'Operador'), ('carlos', :c, 'Operador')");
    q.bindValue(":b", Passwords::hash("beatriz2"));
    q.bindValue(":c", Passwords::hash("senhalonga12"));
    QVERIFY(q.exec());
    ScriptedDialogs script;
    TForm32 login(context());
    login.userEdit()->setText("beatriz");
    // Eleven characters whose first eight are exactly the stored password. The refusal shows that
    // the typed text is compared whole and not cut to eight first, and its length brings in the
    // extra sentence about the limit.
    login.passwordEdit()->setText("beatriz2026");
    login.sButton1Click();
    QCOMPARE(script.texts(), QStringList{"Você não está autorizado a utilizar\neste aplicativo. Consultar o administrador.\n"
                                         "A senha tem no máximo 8 caracteres."});
    login.userEdit()->setText("carlos");
    login.passwordEdit()->setText("senhalonga12");
    login.sButton1Click();
    QCOMPARE(login.result(), int(QDialog::Accepted));
    // Still only the message of the first attempt: the twelve-character password opens without a
    // remark on its length.
    QCOMPARE(script.shown.size(), 1);
}

void TestStartupPieces::enterWalksTheLoginWindow()
{
    TestDatabase fixture;
    REQUIRE_DB(fixture);
    LoginService::criaAdministradorSeVazio(fixture.db(), context());
    ScriptedDialogs script;
    script.typeInput("nova1").typeInput("nova1");
    TForm32 login(context());
    login.show();
    // The keyboard focus that QApplication reports belongs to the active window, so the window is
    // made active here before focusWidget is relied on.
    QApplication::setActiveWindow(&login);
    login.userEdit()->setFocus();
    QTest::keyClicks(login.userEdit(), "Administrador");
    QTest::keyClick(login.userEdit(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), login.passwordEdit());
    QTest::keyClicks(login.passwordEdit(), "pulnox");
    QTest::keyClick(login.passwordEdit(), Qt::Key_Return);
    // The second Enter must land on a button. The cast gives null for any other widget, and also
    // when nothing has the focus, so the key press below always has a target.
    QVERIFY(qobject_cast<QPushButton *>(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(login.result(), int(QDialog::Accepted));
}

void TestStartupPieces::builtInPasswordIsReplacedBeforeTheLogin()
{
    TestDatabase fixture;
    REQUIRE_DB(fixture);
    QVERIFY(LoginService::criaAdministradorSeVazio(fixture.db(), context()));
    const QString prompt = "A senha de \"Administrador\" ainda é a senha inicial do programa.\nInforme uma nova senha (no máximo 8 caracteres):";
    const QString again = "Repita a nova senha:";
    // Counts successful logins only. It shows that the audit row is not written until the new
    // password has been accepted.
    const auto logins = [&fixture] {
        return fixture.scalar("SELECT COUNT(*) FROM acessos WHERE Acao = 'Login no sistema'").toInt();
    };

    // Given up at the second question: no login, the password stays, the window stays open.
    {
        // The inner scope ends this script before the next one is made, so the two never exist
        // together and the texts of the first are not mixed into the second.
        ScriptedDialogs script;
        script.typeInput("nova12").typeInput(QString());
        TForm32 login(context());
        login.userEdit()->setText("Administrador");
        login.passwordEdit()->setText("pulnox");
        login.sButton1Click();
        QCOMPARE(login.result(), int(QDialog::Rejected));
        QCOMPARE(script.texts(), (QStringList{prompt, again}));
        QVERIFY(login.userEdit()->text().isEmpty());
        QCOMPARE(logins(), 0);
        // Giving up halfway stores nothing, so the first password still opens the account.
        QVERIFY(LoginService::autentica(fixture.db(), "Administrador", "pulnox", context()));
    }

    // Empty, longer than a password is kept, the built-in one again and two that differ are
    // refused, each with its reason.
    ScriptedDialogs script;
    // Each line queues one round of two answers. Both questions are asked before any rule is
    // checked, so even a blank first answer needs a second one. A refused round shows its reason
    // and starts again from the first question.
    script.typeInput("  ").typeInput("  ");
    script.typeInput("beatriz2026").typeInput("beatriz2026");
    script.typeInput("pulnox").typeInput("pulnox");
    script.typeInput("nova12").typeInput("nova13");
    script.typeInput("nova12").typeInput("nova12");
    TForm32 login(context());
    login.userEdit()->setText("Administrador");
    login.passwordEdit()->setText("pulnox");
    login.sButton1Click();
    QCOMPARE(login.result(), int(QDialog::Accepted));
    // Five rounds of two questions and four reasons, fourteen texts in all. The last round is
    // accepted and adds no text.
    QCOMPARE(script.texts(), (QStringList{prompt, again, "A nova senha não pode ficar em branco.", prompt, again,
                                          "A senha tem no máximo 8 caracteres.", prompt, again,
                                          "A nova senha deve ser diferente da senha inicial.", prompt, again,
                                          "As duas senhas digitadas não são iguais.", prompt, again}));
    // One and not two, because the attempt that was given up above left no success row.
    QCOMPARE(logins(), 1);
    const QString stored = fixture.scalar("SELECT Senha FROM usuarios").toString();
    QVERIFY(Passwords::isHash(stored));
    QVERIFY(Passwords::verify(stored, "nova12"));
    QVERIFY(!LoginService::autentica(fixture.db(), "Administrador", "pulnox", context()));

    // Another password asks nothing.
    script.clear();
    TForm32 next(context());
    next.userEdit()->setText("Administrador");
    next.passwordEdit()->setText("nova12");
    next.sButton1Click();
    QCOMPARE(next.result(), int(QDialog::Accepted));
    QCOMPARE(script.texts(), QStringList());
}

void TestStartupPieces::rightsComeFromTheRow()
{
    TestDatabase fixture;
    REQUIRE_DB(fixture);
    QSqlQuery q(fixture.db());
    q.prepare("INSERT INTO usuarios (Usuario, Senha, Tipo, verpessoais, verdocumentos, verregistro, vercursos, "
              "verfinanceiro) VALUES ('ana', :s, NULL, 'S', 's', '', 'S', 'S')");
    q.bindValue(":s", Passwords::hash("x"));
    QVERIFY(q.exec());
    QVERIFY(LoginService::autentica(fixture.db(), "ana", "x", context()));
    const WorkingContext &c = context();
    QCOMPARE(c.VerPessoais, QString("S"));
    // The row holds a lower-case "s" here, an empty text for verregistro, and nothing for the
    // right checked as VerAdmissionais, which the INSERT leaves out. All three read as "N".
    QCOMPARE(c.VerDocumentos, QString("N")); // only an exact "S" grants
    QCOMPARE(c.VerRegistro, QString("N"));
    QCOMPARE(c.VerCursos, QString("S"));
    QCOMPARE(c.VerAdmissionais, QString("N"));
    QCOMPARE(c.VerFinanceiro, QString("S"));
    QCOMPARE(c.TipoUsuario, QString()); // never chosen: treated as an operator
    QVERIFY(!c.isAdministrator());
}

void TestStartupPieces::datedUpdateRunsOnTheChosenDatabase()
{
    TestDatabase fixture;
    REQUIRE_DB(fixture);
    // The hidden row key stands in the way of the item's key: the statement fails harmlessly, so
    // a table of our own shows where the items go.
    const QStringList items{"01/01/2019CREATE TABLE marca_a (id INT)", "01/01/2020CREATE TABLE marca_b (id INT)", "*",
                            "01/01/2030CREATE TABLE nunca (id INT)"};
    // An item is a ten-character date followed directly by its statement, and "*" ends the list.
    // With 01/01/1900 as the stored date both items before the star are due, which gives executed
    // 2 and lastDate 01/01/2020. The 2030 item after the star is never reached.
    DatedUpdate::Outcome out = DatedUpdate::run(fixture.db(), "01/01/1900", items);
    QVERIFY(out.completed);
    QCOMPARE(out.lastDate, QString("01/01/2020"));
    QCOMPARE(out.executed, 2);
    // A count is valid even for an empty table, while a failing query gives an invalid value. That
    // makes isValid a test of whether the table exists.
    QVERIFY(fixture.scalar("SELECT COUNT(*) FROM marca_b").isValid());
    QVERIFY(!fixture.scalar("SELECT COUNT(*) FROM nunca").isValid());
    // On or after the stored date: the last item runs again (and fails harmlessly).
    out = DatedUpdate::run(fixture.db(), "01/01/2020", items);
    // The 2019 item is older than the stored date and is skipped. The 2020 one runs again and
    // counts although its table already exists, so executed counts statements tried, not
    // statements that succeeded.
    QCOMPARE(out.executed, 1);
    out = DatedUpdate::run(fixture.db(), "05/06/2024", items);
    QCOMPARE(out.executed, 0);
    // Nothing ran this time, yet lastDate is still filled in: it comes from the last item of the
    // list and not from the last one executed.
    QCOMPARE(out.lastDate, QString("01/01/2020"));

    // The window: empty "Data" becomes 01/01/1900, the statements go to the database chosen at
    // start (here not the one "Rure.ini" names), and 01/01/2020 is stored.
    const QString ini = ProgramFolder::iniPath();
    IniFile::write(ini, "BASE DE DADOS", "DataBase", "outra_base_qualquer");
    WorkingContext &ctx = context();
    const ConnectionSettings s = fixture.settings();
    ctx.BaseDados = s.database;
    ctx.Servidor = s.server;
    ctx.Porta = s.port;
    ctx.UsuarioBanco = s.user;
    ctx.Senha = s.password;
    ScriptedDialogs script;
    TForm171 window(ctx);
    // Ends the window if it never finishes by itself. It uses the result opposite to the expected
    // one, so a hang becomes a failed comparison instead of a test that never ends.
    QTimer::singleShot(5000, &window, [&window] { window.done(QDialog::Rejected); });
    // Escape or the title bar while it works neither stops it nor ends the program.
    QTimer::singleShot(20, &window, [&window] {
        QTest::keyClick(&window, Qt::Key_Escape);
        window.close();
    });
    QCOMPARE(window.exec(), int(QDialog::Accepted));
    QCOMPARE(IniFile::read(ini, "Atualizado", "Data"), QString("01/01/2020"));
    QVERIFY(script.texts().isEmpty());

    // A wrong password ends the program with the client library's text.
    ctx.Senha = "errada";
    TForm171 refused(ctx);
    // The same guard as before, turned round: here Rejected is expected, so the timer answers
    // Accepted.
    QTimer::singleShot(5000, &refused, [&refused] { refused.done(QDialog::Accepted); });
    QCOMPARE(refused.exec(), int(QDialog::Rejected));
    QVERIFY(script.last().contains("denied", Qt::CaseInsensitive));
}

void TestStartupPieces::datedUpdateStopsOnABadDate()
{
    TestDatabase fixture;
    REQUIRE_DB(fixture);
    // The stored date has the right form but is no day of the calendar, so the run does not count
    // as completed.
    DatedUpdate::Outcome out = DatedUpdate::run(fixture.db(), "31/02/2020", DatedUpdate::items());
    QVERIFY(!out.completed);
    out = DatedUpdate::run(fixture.db(), "01/01/1900", {"01/01/2019CREATE TABLE ok1 (id INT)", "xx/01/2020SELECT 1", "*"});
    QVERIFY(!out.completed);
    // The first item has already run when the bad date of the second is met. A stop keeps what was
    // done before it, and completed tells the caller that the list was not finished.
    QCOMPARE(out.executed, 1);
}

// The class carries Q_OBJECT in a .cpp file, so the code that moc generates for it has to be
// included at the end.
QTEST_MAIN(TestStartupPieces)
#include "tst_startup_pieces.moc"
