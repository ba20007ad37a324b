/*
 * Checks the support that other tests lean on: text encoding through the database connection,
 * separate databases for fixtures alive together, dialogs answered from a script, and a clock that
 * can be set. The slots share no state, except that the fixed clock is global and is reset at the
 * end of its test.
 */
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

class TestFoundation : public QObject {
    Q_OBJECT
private slots:
    void accentedTextRoundTripsThroughTheConnection();
    void eachTestGetsItsOwnDatabase();
    void dialogsAreAnsweredFromTheScript();
    void clockCanBeFixed();
};

void TestFoundation::accentedTextRoundTripsThroughTheConnection()
{
    TestDatabase fixture(TestDatabase::Content::Empty);
    REQUIRE_DB(fixture);
    // Created as nomes but used as Nomes and NOMES below, so the test also requires a server that
    // ignores case in table names.
    QVERIFY(fixture.exec("CREATE TABLE nomes (id INT AUTO_INCREMENT PRIMARY KEY, Nome VARCHAR(50)) "
                         "ENGINE=InnoDB DEFAULT CHARSET=latin1"));
    QSqlQuery q(fixture.db());
    QVERIFY(q.prepare("INSERT INTO Nomes (Nome) VALUES (:nome)"));
    q.bindValue(":nome", QStringLiteral("Conceição Araújo – João"));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QCOMPARE(fixture.scalar("SELECT Nome FROM NOMES").toString(), QStringLiteral("Conceição Araújo – João"));
    // Stored as latin1 (cp1252) bytes: one byte per character.
    QCOMPARE(fixture.scalar("SELECT LENGTH(Nome) FROM nomes").toInt(), 23);
}

// Both fixtures stay alive to the end, so the second cannot be given the first one's database.
void TestFoundation::eachTestGetsItsOwnDatabase()
{
    TestDatabase a(TestDatabase::Content::Schema);
    REQUIRE_DB(a);
    const QString first = a.name();
    TestDatabase b(TestDatabase::Content::Empty);
    REQUIRE_DB(b);
    QVERIFY(first != b.name());
}

void TestFoundation::dialogsAreAnsweredFromTheScript()
{
    ScriptedDialogs script;
    // Answers are used up in this order. The third question finds none left, gets the true passed
    // with it and is listed as unanswered.
    script.yes().no();
    QVERIFY(Dialogs::confirm("Deseja encerrar o aplicativo realmente ?"));
    QVERIFY(!Dialogs::confirm("De novo ?"));
    QVERIFY(Dialogs::confirm("Sem resposta ?", nullptr, true));
    Dialogs::information("Pronto");
    QCOMPARE(script.texts(), (QStringList{"Deseja encerrar o aplicativo realmente ?", "De novo ?",
                                          "Sem resposta ?", "Pronto"}));
    QCOMPARE(script.unanswered, QStringList{"Sem resposta ?"});
}

void TestFoundation::clockCanBeFixed()
{
    Clock::setFixed(QDateTime(QDate(2024, 2, 29), QTime(8, 30)));
    QCOMPARE(Clock::today(), QDate(2024, 2, 29));
    QCOMPARE(Clock::time(), QTime(8, 30));
    Clock::reset();
    // The two clock readings are taken one after the other, so a few seconds of difference are
    // allowed.
    QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 5);
}

QTEST_MAIN(TestFoundation)
#include "tst_foundation.moc"
