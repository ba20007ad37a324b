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
    void aFunctionAnotherClerkCreatedShowsItsOwnCourses();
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

// The program was started, and its functions read, before another clerk created a function and
// linked a course to it: the window shows that function's courses, and a remark typed for it lands
// on its row, never on the row of the function the program had current.
void TestCoursesOfAFunction::aFunctionAnotherClerkCreatedShowsItsOwnCourses()
{
    DmFixture f;
    REQUIRE_DM(f);
    TestDatabase &db = f.db;
    ScriptedDialogs &script = f.script;
    QVERIFY(db.exec("INSERT INTO cursos (Cursos) VALUES ('NR-35 Trabalho em Altura'), ('Zeladoria'), ('Uso de EPI')"));
    QVERIFY(db.exec("INSERT INTO funcao (Funcao) VALUES ('Soldador'), ('Zelador Noturno')"));
    QVERIFY(db.exec("INSERT INTO cursosporcargo (Funcao, Curso) VALUES ('Soldador', 'Zeladoria'), ('Zelador Noturno', 'Zeladoria')"));
    f.reopen();
    // The program has read its functions and stands on one of them, as after the clerk's work.
    QVERIFY(DM().TblFuncao->locate(QStringLiteral("Funcao"), QStringLiteral("Soldador")));
    QCOMPARE(DM().TblCursosporFuncao->value(QStringLiteral("Curso")).toString(), QStringLiteral("Zeladoria"));

    const QString stored = "SELECT GROUP_CONCAT(CONCAT(Funcao, '/', Curso, '=', COALESCE(Obs, '')) ORDER BY Funcao, Curso "
                           "SEPARATOR '|') FROM cursosporcargo";
    const auto choose = [](TForm10 &w, const QString &function) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.functionCombo()->setFocus();
        QTest::keyClick(w.functionCombo(), Qt::Key_Home);
        for (int i = 0; i < w.functionCombo()->count() && w.functionCombo()->currentText() != function; ++i)
            QTest::keyClick(w.functionCombo(), Qt::Key_Down);
        QCOMPARE(w.functionCombo()->currentText(), function);
    };
    ClerkProcess other;
    QCOMPARE(other.run({db.name(), "--grava", "INSERT INTO funcao (Funcao) VALUES ('Pintor Industrial')",
                        "INSERT INTO cursosporcargo (Funcao, Curso) VALUES ('Pintor Industrial', 'NR-35 Trabalho em Altura')"}),
             QStringList{"ok"});
    {
        TForm10 w;
        choose(w, "Pintor Industrial");
        QCOMPARE(items(w.destino()), QStringList{"NR-35 Trabalho em Altura"});
        QVERIFY(w.observacoes()->isEnabled());
        QTest::mouseClick(w.observacoes(), Qt::LeftButton);
        QTest::keyClicks(w.observacoes(), "Uso de EPI");
        w.close();
        QVERIFY(script.texts().isEmpty());
    }
    QCOMPARE(db.scalar(stored).toString(),
             QString("Pintor Industrial/NR-35 Trabalho em Altura=Uso de EPI|Soldador/Zeladoria=|Zelador Noturno/Zeladoria="));

    // A second function of the other clerk, after this window was opened and closed once: the
    // window opened again lists its course, and a course it has is told as there, and shown.
    QCOMPARE(other.run({db.name(), "--grava", "INSERT INTO funcao (Funcao) VALUES ('Montador')",
                        "INSERT INTO cursosporcargo (Funcao, Curso) VALUES ('Montador', 'Uso de EPI')"}),
             QStringList{"ok"});
    {
        TForm10 w;
        choose(w, "Montador");
        QCOMPARE(items(w.destino()), QStringList{"Uso de EPI"});
        clickItem(w.origem(), "Uso de EPI");
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("sBitBtn2")), Qt::LeftButton);
        QCOMPARE(script.texts(), QStringList{"Curso já existe no cadastro!"});
        QCOMPARE(items(w.destino()), QStringList{"Uso de EPI"});
        // A function without courses has no row for a remark.
        choose(w, "Zelador Noturno");
        QCOMPARE(items(w.destino()), QStringList{"Zeladoria"});
        other.run({db.name(), "--grava", "DELETE FROM cursosporcargo WHERE Funcao = 'Montador'"});
        choose(w, "Montador");
        QVERIFY(!w.observacoes()->isEnabled());
        w.close();
    }
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM cursosporcargo WHERE Funcao = 'Montador'").toInt(), 0);
}

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--clerk") == 0 && std::strcmp(argv[3], "--grava") == 0)
        return storingClerkMain(argc, argv, 4);
    if (argc >= 4 && std::strcmp(argv[1], "--clerk") == 0)
        return clerkMain(argc, argv);
    QApplication app(argc, argv);
    TestCoursesOfAFunction test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_courses_of_a_function.moc"
