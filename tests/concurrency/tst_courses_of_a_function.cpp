// Two clerks in "Cursos por função" on the same function: whatever the first adds, the second's
// add arrow finds on the server, not in the rows the window read when it opened, and the function
// never lists a course twice. The other clerk is a process of its own (this program started again
// with "--clerk") with its own connection, as another workstation is.
#include "core/data/data_module.h"
#include "employees/courses/courses_by_function_window.h"
#include "tests/concurrency/clerk_processes.h"
#include "tests/registers/dm_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QThread>

#include <cstring>

namespace {

const QString Function = QStringLiteral("Auxiliar de Produção");
const QString Course = QStringLiteral("NR 12 Segurança em Máquinas");

// The other clerk adds `course` to the function; with "--devagar" it holds the row uncommitted
// for a second after saying "gravando", as a post still on its way does.
int clerkMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (!openClerkConnection(argv[2], out))
        return 1;
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(Connection::MainName));
    QSqlQuery q(db);
    const bool slow = argc > 4 && std::strcmp(argv[4], "--devagar") == 0;
    if (slow)
        db.transaction();
    q.prepare(QStringLiteral("INSERT INTO cursosporcargo (Funcao, Curso) VALUES (?, ?)"));
    q.addBindValue(Function);
    q.addBindValue(QString::fromUtf8(argv[3]));
    if (!q.exec()) {
        out << "erro " << q.lastError().text() << Qt::endl;
        return 1;
    }
    if (slow) {
        out << "gravando" << Qt::endl;
        QThread::msleep(1000);
        db.commit();
    }
    out << "ok" << Qt::endl;
    return 0;
}

QStringList items(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void clickItem(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    QVERIFY(found.first()->isSelected());
}

} // namespace

class TestCoursesOfAFunction : public QObject {
    Q_OBJECT
private slots:
    void aCourseAnotherClerkAddedIsNotAddedAgain();
};

void TestCoursesOfAFunction::aCourseAnotherClerkAddedIsNotAddedAgain()
{
    // The data module goes before the database does, however the test ends.
    DmFixture f;
    REQUIRE_DM(f);
    TestDatabase &db = f.db;
    ScriptedDialogs &script = f.script;
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda')"));
    QVERIFY(db.exec("INSERT INTO cursos (Cursos) VALUES ('NR 12 Segurança em Máquinas'), ('Primeiros Socorros'), "
                    "('Operação de Empilhadeira')"));
    QVERIFY(db.exec("INSERT INTO funcao (Funcao) VALUES ('Auxiliar de Produção'), ('Eletricista de Manutenção')"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, cargo) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', 'JOSÉ CONCEIÇÃO', 'Auxiliar de Produção'), "
                    "('00000002', 'Filial 01 Serviços Ltda', 'MÁRCIA ÍRIS', 'Auxiliar de Produção')"));
    f.reopen();
    {
        TForm10 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The function is chosen from the keyboard, as the clerk does.
        w.functionCombo()->setFocus();
        QTest::keyClick(w.functionCombo(), Qt::Key_Down);
        QCOMPARE(w.functionCombo()->currentText(), Function);
        QVERIFY(items(w.destino()).isEmpty());
        auto *add = w.findChild<QPushButton *>(QStringLiteral("sBitBtn2"));
        QVERIFY(add);

        // The other clerk adds the course after this window read the function's rows.
        ClerkProcess other;
        other.start({db.name(), Course});
        QCOMPARE(other.outcome(), QStringList{QStringLiteral("ok")});
        clickItem(w.origem(), Course);
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(script.texts(), QStringList(3, QStringLiteral("Curso já existe no cadastro!")));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM cursosporcargo").toInt(), 1);
        QCOMPARE(items(w.destino()), QStringList{Course});

        // The other clerk's row is still on its way when this one asks: the key refuses the
        // second row, with the same message, and the list shows the course once.
        script.clear();
        ClerkProcess slow;
        slow.start({db.name(), QStringLiteral("Primeiros Socorros"), QStringLiteral("--devagar")});
        QCOMPARE(slow.nextLine(), QStringLiteral("gravando"));
        clickItem(w.origem(), QStringLiteral("Primeiros Socorros"));
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(slow.outcome(), QStringList{QStringLiteral("ok")});
        QCOMPARE(script.texts(), QStringList{QStringLiteral("Curso já existe no cadastro!")});
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM cursosporcargo WHERE Curso = 'Primeiros Socorros'").toInt(), 1);
        QCOMPARE(items(w.destino()), (QStringList{Course, QStringLiteral("Primeiros Socorros")}));
        QVERIFY(!DM().TblCursosporFuncao->isEditing());

        // A course nobody added goes in once.
        script.clear();
        clickItem(w.origem(), QStringLiteral("Operação de Empilhadeira"));
        QTest::mouseClick(add, Qt::LeftButton);
        QVERIFY(script.texts().isEmpty());
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM cursosporcargo").toInt(), 3);
        w.close();
    }
}

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--clerk") == 0)
        return clerkMain(argc, argv);
    QApplication app(argc, argv);
    TestCoursesOfAFunction test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_courses_of_a_function.moc"
