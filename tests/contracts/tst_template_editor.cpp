/*
 * Drives the contract template editor together with the shared data module, over a database
 * holding two templates and three clauses of the second. The tests move the module's tables to a
 * row, act through the window's fields and button handlers, then check both the table's current
 * row and what the database really stores. They cover the choice of clause numbers, numbers
 * already taken, clauses following their template when it is renumbered or deleted, and the search
 * by number. The data module is created after the test database and destroyed before it.
 */
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "platform/dataset/dataset.h"
#include "reports/contracts/template_editor_window.h"
#include "tests/support/all_table_rules.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

class TestTemplateEditor : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void clauseNumbers_data();
    void clauseNumbers();
    void namesAndNewClauses();
    void takenNumberShowsTheExistingTemplate();
    void renumberingAndDeletingCarryTheClauses();
    void localiza_data();
    void localiza();

private:
    // Gives null for a name the window doesn't have, and the callers use the result unchecked.
    QLineEdit *edit(TForm27 &w, const char *name) { return w.findChild<QLineEdit *>(name); }
    // Types into a field as a clerk does: focus in, the text, focus out.
    void type(TForm27 &w, const char *name, const QString &text)
    {
        // The focus events are sent directly, so the field gets them at once even if the test
        // window is not the active one. Leaving the field matters: the tests check what happens to
        // a number after it. selectAll() makes the typing replace the old text.
        QLineEdit *e = edit(w, name);
        e->setFocus();
        QApplication::sendEvent(e, new QFocusEvent(QEvent::FocusIn));
        e->selectAll();
        QTest::keyClicks(e, text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(e, &out);
    }
    TestDatabase *m_db = nullptr;
};

void TestTemplateEditor::init()
{
    resetContext();
    registerAllTableRules();
    m_db = new TestDatabase;
    if (!m_db->ok())
        return;
    QVERIFY(m_db->exec("INSERT INTO caputcontrato (Contrato, Descricao, Caput) VALUES (1, 'ACORDO', 'a'), (2, 'EXPERIÊNCIA', 'b')"));
    QVERIFY(m_db->exec("INSERT INTO clauscontrato (Contrato, Ordem, Titulo, Descricao, Clausula) VALUES "
                       "(2, 1, 'UM', 'EXPERIÊNCIA', 'x'), (2, 2, 'DOIS', 'EXPERIÊNCIA', 'y'), (2, 5, 'CINCO', 'EXPERIÊNCIA', 'z')"));
    // The tables can be opened only once the rows and rules are in place; an empty result from
    // abreTabelas() means there was nothing to report.
    createDM();
    QVERIFY(DM().abreTabelas().isEmpty());
}

void TestTemplateEditor::cleanup()
{
    destroyDM();
    delete m_db;
}

void TestTemplateEditor::clauseNumbers_data()
{
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<int>("next");
    // The rows fit one rule: start at the count plus one and move up while that number is taken.
    // For 1, 2, 5 that is 4, which is free; for 1, 2, 4 it is 4, taken, so 5; for 2, 3 it is 3,
    // taken, so 4. Gaps lower down are not filled.
    QTest::newRow("first") << QList<int>{} << 1;
    QTest::newRow("1 2 5 gives 4") << QList<int>{1, 2, 5} << 4;
    QTest::newRow("1 2 4 gives 5") << QList<int>{1, 2, 4} << 5;
    QTest::newRow("after a deletion") << QList<int>{2, 3} << 4;
}

void TestTemplateEditor::clauseNumbers()
{
    QFETCH(QList<int>, existing);
    QFETCH(int, next);
    QCOMPARE(TForm27::nextClauseNumber(existing), next);
}

void TestTemplateEditor::namesAndNewClauses()
{
    REQUIRE_DB(*m_db);
    ScriptedDialogs script;
    TForm27 w;
    w.show();
    auto *employees = w.findChild<QListWidget *>("ListBox1");
    QVERIFY(!employees->findItems("FUNCIONARIO", Qt::MatchExactly).isEmpty());
    QCOMPARE(w.findChild<QListWidget *>("ListBox2")->count(), 9);
    // The new clause goes to the template the table stands on, so the row is located first.
    QVERIFY(DM().TblCaput->locate("Contrato", 2));
    w.sButton3Click();
    // Clauses 1, 2 and 5 exist, so the new one is 4, and it takes its description from the
    // template.
    QCOMPARE(DM().TblClausula->value("Ordem").toInt(), 4);
    QCOMPARE(DM().TblClausula->value("Descricao").toString(), QString("EXPERIÊNCIA"));
    auto *title = edit(w, "DBEdit4");
    title->setFocus();
    QTest::keyClicks(title, "do prazo");
    QCOMPARE(title->text(), QString("DO PRAZO"));
    w.sButton2Click();
    // Asked of the database and not of the table, to prove that the row was written.
    QCOMPARE(m_db->scalar("SELECT Titulo FROM clauscontrato WHERE Contrato = 2 AND Ordem = 4").toString(), QString("DO PRAZO"));
    QVERIFY2(script.texts().isEmpty(), qPrintable(script.texts().join("|")));
}

void TestTemplateEditor::takenNumberShowsTheExistingTemplate()
{
    REQUIRE_DB(*m_db);
    ScriptedDialogs script;
    TForm27 w;
    w.show();
    w.Button1Click();
    type(w, "DBEdit1", "2");
    // The new row is dropped without a message and the template numbered 2 is shown.
    QVERIFY2(script.texts().isEmpty(), qPrintable(script.texts().join("|")));
    QCOMPARE(DM().TblCaput->value("Descricao").toString(), QString("EXPERIÊNCIA"));
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM caputcontrato").toInt(), 2);
    // A taken clause number goes to the clause holding it.
    QVERIFY(DM().TblClausula->locate("Ordem", 5));
    type(w, "DBEdit3", "1");
    QCOMPARE(DM().TblClausula->value("Titulo").toString(), QString("UM"));
    // Still there: typing 1 over the 5 moved to the other clause and did not renumber this one.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM clauscontrato WHERE Ordem = 5").toInt(), 1);
}

void TestTemplateEditor::renumberingAndDeletingCarryTheClauses()
{
    REQUIRE_DB(*m_db);
    ScriptedDialogs script;
    TForm27 w;
    w.show();
    QVERIFY(DM().TblCaput->locate("Contrato", 2));
    type(w, "DBEdit1", "9");
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM clauscontrato WHERE Contrato = 9").toInt(), 3);
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM clauscontrato WHERE Contrato = 2").toInt(), 0);
    // The open table must follow as well as the database, or the window would show the renumbered
    // template without clauses.
    QCOMPARE(DM().TblClausula->recordCount(), 3);
    // The answer is queued before the click, because the question is asked and answered inside it.
    script.no();
    w.Button2Click();
    QCOMPARE(script.last(), QString("Deseja apagar realmente \"EXPERIÊNCIA\" ?"));
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM caputcontrato").toInt(), 2);
    script.yes();
    w.Button2Click();
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM caputcontrato").toInt(), 1);
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM clauscontrato").toInt(), 0);
    // A new template with the old number starts without clauses.
    w.Button1Click();
    // Number 9 is used again on purpose: clauses left behind by the deletion would turn up under
    // the new template.
    type(w, "DBEdit1", "9");
    w.sButton2Click();
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM caputcontrato WHERE Contrato = 9").toInt(), 1);
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM clauscontrato").toInt(), 0);
}

void TestTemplateEditor::localiza_data()
{
    // A null string stands for a cancelled box and an empty one for confirming without typing;
    // both end in the same message.
    QTest::addColumn<QString>("typed"); // null: cancelled
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("found") << "2" << "" << "EXPERIÊNCIA";
    QTest::newRow("not found") << "7" << "Contrato não localizado" << "ACORDO";
    QTest::newRow("not a number") << "x" << "Número não é válido" << "ACORDO";
    QTest::newRow("empty") << "" << "Número não é válido" << "ACORDO";
    QTest::newRow("cancelled") << QString() << "Número não é válido" << "ACORDO";
}

void TestTemplateEditor::localiza()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    REQUIRE_DB(*m_db);
    ScriptedDialogs script;
    TForm27 w;
    w.show();
    // Starts on template 1, so the rows that fail expect "ACORDO": an unsuccessful search leaves
    // the current template where it was.
    QVERIFY(DM().TblCaput->locate("Contrato", 1));
    script.typeInput(typed);
    w.sButton1Click();
    // The input box itself counts as the first dialog shown, so there is a message to compare only
    // when there are more than one.
    QCOMPARE(script.shown.size() > 1 ? script.last() : QString(), message);
    QCOMPARE(DM().TblCaput->value("Descricao").toString(), shown);
}

QTEST_MAIN(TestTemplateEditor)
#include "tst_template_editor.moc"
