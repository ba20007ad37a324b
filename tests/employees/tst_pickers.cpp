/*
 * Drives four search windows against a test database and checks what each lists, hands back and
 * tells the clerk. A test seeds its own tables, opens a window on the stack, types or clicks, and
 * reads the list back through column(). TForm53 and TForm61 hand their choice over through the
 * shared context(), which is reset before every run, while TForm35 calls a replaceable callback
 * and TForm36 exports its rows to a workbook. ScriptedDialogs collects the messages, so a test can
 * also demand that none was shown.
 */
#include "core/context/working_context.h"
#include "employees/pickers/course_search.h"
#include "employees/pickers/employee_finder.h"
#include "employees/pickers/employee_picker.h"
#include "employees/pickers/employee_search.h"
#include "employees/pickers/query_list.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The && chain stops at the first statement that fails, so one false is enough to abandon the
// test. The rows are chosen to tell near matches apart: number 00000120 exists in both companies,
// three names contain "silva" in different cases, and only 00000007 carries a dismissal date. The
// titular row supplies the name that heads the exported workbook.
bool seed(const TestDatabase &db)
{
    return db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Alfa'), ('Beta')")
        && db.exec("INSERT INTO registro (numero, Empresa, funcionario, identidade, cic, Codigofunci, Chapa, RI, CodigoRef, "
                   "DtDesligamento, lotacao) VALUES "
                   "('00000120', 'Alfa', 'ANA SILVA', '11.222', '111.444.777-35', 'A1', 'CH9', '123-456', 'REF-X', NULL, 'Obra 1'),"
                   "('00012345', 'Alfa', 'Silvano Reis', '33.444', '222.333.444-05', 'B2', 'CH12', '654-321', 'REF-Y', NULL, 'Obra 2'),"
                   "('00000007', 'Alfa', 'JOSE PEREIRA', '55.666', '333.444.555-10', 'C3', 'CH7', '999-111', 'ABC', '2024-01-10', 'Obra 1'),"
                   "('00000120', 'Beta', 'BRUNO SILVA', '77.888', '444.555.666-20', 'D4', 'CH8', '888-222', 'REF-Z', NULL, NULL)")
        && db.exec("INSERT INTO cursosrealizados (Numero, Empresa, Curso, RealizadoPor, DataConclusao, CargaHoraria) VALUES "
                   "('00000120', 'Alfa', 'NR-35 Trabalho em altura', 'SENAI', '2024-03-15', 8),"
                   "('00012345', 'Alfa', 'NR-10 Eletricidade', 'SENAI', NULL, 40),"
                   "('00000120', 'Beta', 'NR-35 Trabalho em altura', 'Escola X', '2023-11-02', 8)")
        && db.exec("INSERT INTO titular (Empresa) VALUES ('Grupo Matriz')");
}

// Reads one field from top to bottom, so the result also carries the order of the list. Callers
// sort it where that order is not under test.
QStringList column(QueryList *l, const QString &field)
{
    QStringList out;
    for (int r = 0; r < l->rows(); ++r)
        out << l->value(r, field).toString();
    return out;
}

} // namespace

// Qt Test runs the private slots as tests, apart from init() and the _data slots, which fill the
// table for the test of the same name. init() runs before every data row too, so no row sees the
// context left by the one before.
class TestPickers : public QObject {
    Q_OBJECT
private slots:
    void init() { resetContext(); }
    void pickerReturnsChosenOrNothing();
    void searchModes_data();
    void searchModes();
    void finderHandsBackEmployeeAndFilter();
    void courseSearchExportReadsBack();
    void searchTextsAreLiteral_data();
    void searchTextsAreLiteral();
    void searchesKeepLettersWithoutACapitalTheyHold_data();
    void searchesKeepLettersWithoutACapitalTheyHold();
};

// The three blocks depend on their order: the employee chosen in the first must survive the close
// box in the second and be cleared by the third.
void TestPickers::pickerReturnsChosenOrNothing()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    context().EmpresaAtual = "Alfa";
    {
        TForm53 w;
        QCOMPARE(w.lista()->rows(), 3); // dismissed employees too
        QTest::keyClicks(w.Busca, "silva");
        QCOMPARE(column(w.lista(), "funcionario"), (QStringList{"ANA SILVA", "Silvano Reis"}));
        // Rows count from zero, so this is the second match, the one whose name only starts with
        // the typed text.
        w.Grade->selectRow(1);
        w.Fecha();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(context().MatriculaAtual, QStringLiteral("00012345"));
        QCOMPARE(context().NomeEmpregadoAtual, QStringLiteral("Silvano Reis"));
        QCOMPARE(context().EmpresaAtual, QStringLiteral("Alfa"));
    }
    {
        // Closed by the close box: nothing changes.
        TForm53 w;
        // QDialog turns a close into a rejection only while the dialog is visible, so it is shown
        // first.
        w.show();
        w.Grade->selectRow(0);
        w.close();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(context().MatriculaAtual, QStringLiteral("00012345"));
    }
    {
        // Without a company the picker has nothing to list, and confirming with no row selected
        // empties the employee left in the context by the blocks above.
        context().EmpresaAtual.clear();
        TForm53 w;
        QCOMPARE(w.lista()->rows(), 0);
        w.Fecha();
        QVERIFY(context().MatriculaAtual.isEmpty());
        QVERIFY(context().NomeEmpregadoAtual.isEmpty());
        QVERIFY(context().EmpresaAtual.isEmpty());
    }
}

// The first column is the button id within TipoBusca. The expected numbers are in sorted order,
// because the test sorts what it finds, and 00000120 stands twice wherever both companies match.
// For "ch1" only CH12 fits; CH7, CH8 and CH9 do not.
void TestPickers::searchModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("Registro by containment") << 0 << "12" << QStringList{"00000120", "00000120", "00012345"};
    QTest::newRow("Nome any case") << 1 << "silva" << QStringList{"00000120", "00000120", "00012345"};
    QTest::newRow("Identidade") << 2 << "55" << QStringList{"00000007"};
    QTest::newRow("CIC") << 3 << "444.777" << QStringList{"00000120"};
    QTest::newRow("Cód. FM") << 4 << "b2" << QStringList{"00012345"};
    QTest::newRow("Chapa") << 5 << "ch1" << QStringList{"00012345"};
    QTest::newRow("RI") << 6 << "-222" << QStringList{"00000120"};
    QTest::newRow("Código referência") << 7 << "ref" << QStringList{"00000120", "00000120", "00012345"};
}

void TestPickers::searchModes()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    QString located;
    // The callback is held outside the window, so it can be replaced before one exists. It joins
    // number and company, since the number alone would not tell the two employees 00000120 apart.
    TForm35::localiza() = [&located](const QString &n, const QString &e) { located = n + "/" + e; };
    TForm35 w;
    QCOMPARE(w.lista()->rows(), 4);
    w.TipoBusca->button(mode)->click(); // changing the choice alone does not search
    QCOMPARE(w.lista()->rows(), 4);
    // Setting the text is what starts the search, now with the mode clicked above.
    w.Buscar->setText(text);
    QStringList got = column(w.lista(), "numero");
    got.sort();
    QCOMPARE(got, found);
    // The list is in the window's own order, unlike the sorted copy, so the expected employee is
    // read from row 0 of the list itself.
    w.Grade->selectRow(0);
    w.Fecha();
    QCOMPARE(located, w.lista()->value(0, "numero").toString() + "/" + w.lista()->value(0, "empresa").toString());
    // The callback writes to a local string by reference, so it is taken off before that string
    // goes out of scope.
    TForm35::localiza() = nullptr;
}

void TestPickers::finderHandsBackEmployeeAndFilter()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    // The filter mode in the context is the button id plus one: mode 2 opens with button 1, and
    // button 3 chosen below comes back as mode 4.
    context().ModoFiltro = 2;
    context().FiltroEmpresa = "Todas";
    TForm61 w;
    QCOMPARE(w.lista()->rows(), 3); // active by default
    w.FiltroEmpregados->button(3)->click();
    QCOMPARE(column(w.lista(), "numero"), QStringList{"00000007"});
    QCOMPARE(w.lista()->item(0, 3)->text(), QStringLiteral("D"));
    // Button 0 takes active and dismissed alike, so the first company gives three rows, one of
    // them dismissed. Changing the combo from code is followed by an explicit Lista() to fill the
    // list again.
    w.FiltroEmpregados->button(0)->click();
    w.Empresa->setCurrentIndex(w.Empresa->findText("Alfa"));
    w.Lista();
    QCOMPARE(w.lista()->rows(), 3);
    w.FiltroEmpregados->button(3)->click();
    w.Grade->selectRow(0);
    // Confirming writes both halves of the choice: the filter of mode, company and unit, and the
    // selected employee with his company.
    w.FiltraEFecha();
    QCOMPARE(context().ModoFiltro, 4);
    QCOMPARE(context().FiltroEmpresa, QStringLiteral("Alfa"));
    QCOMPARE(context().FiltroUnidade, QStringLiteral("Todas"));
    QCOMPARE(context().MatriculaAtual, QStringLiteral("00000007"));
    QCOMPARE(context().EmpresaAtual, QStringLiteral("Alfa"));

    // "Fecha" changes nothing.
    context().ModoFiltro = 2;
    TForm61 other;
    other.FiltroEmpregados->button(0)->click();
    other.reject();
    QCOMPARE(context().ModoFiltro, 2);
}

// Runs the export three times: to a given path that is read back, with a temporary folder that
// cannot be used, and with no program to open the result.
void TestPickers::courseSearchExportReadsBack()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    TForm36 w;
    QCOMPARE(w.lista()->rows(), 3);
    QTest::keyClicks(w.Filtro, "NR-35");
    // The course rows hold only number and company, so the names come from the employee table.
    // Number 00000120 took the same course in both companies, and matching on the number alone
    // would mix the two names.
    QCOMPARE(column(w.lista(), "Funcionario"), (QStringList{"ANA SILVA", "BRUNO SILVA"}));
    QTemporaryDir dir;
    const QString path = dir.filePath("cursos.xlsx");
    QString why;
    QVERIFY2(w.exportaPara(path, &why), qPrintable(why));

    QProcess py;
    // An independent reader opens the workbook, so a mistake in the writer cannot hide behind its
    // own reader. It prints the first six cells of six chosen rows joined by "|", with an empty
    // cell as empty text.
    py.start("/usr/bin/python3", {"-c", "import openpyxl,sys\n"
                                         "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                         "for r in (1, 2, 5, 6, 7, 8):\n"
                                         "    print('|'.join('' if c.value is None else str(c.value) for c in ws[r][:6]))\n",
                                  path});
    QVERIFY(py.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).trimmed().split('\n');
    // Exactly six lines must come back before they are indexed below. If Python fails, its error
    // output becomes the failure message.
    QVERIFY2(lines.size() == 6, qPrintable(QString::fromUtf8(py.readAllStandardError()) + lines.join("\n")));
    QCOMPARE(lines[0].section('|', 0, 0), QStringLiteral("Grupo Matriz"));
    QCOMPARE(lines[1].section('|', 0, 0), QStringLiteral("Recursos Humanos"));
    QCOMPARE(lines[2].section('|', 0, 0), QStringLiteral("Curso: NR-35"));
    QCOMPARE(lines[3], QStringLiteral("Matrícula|Empregado|Curso|Desenvolvido por|Data Conclusão|Carga Horária"));
    // The date is expected as text: a real date cell would be read as a datetime and print as
    // 2024-03-15 00:00:00.
    QCOMPARE(lines[4], QStringLiteral("00000120|ANA SILVA|NR-35 Trabalho em altura|SENAI|15/03/2024|8"));
    QCOMPARE(lines[5], QStringLiteral("00000120|BRUNO SILVA|NR-35 Trabalho em altura|Escola X|02/11/2023|8"));

    // No workbook can be made: the clerk is told, and nothing is left behind.
    ScriptedDialogs script;
    // Qt takes its temporary folder from TMPDIR on Unix. The old value is kept and put back before
    // the comparison, because a failing QCOMPARE leaves the function at once.
    const QByteArray tmp = qgetenv("TMPDIR");
    // A file where the temporary folder should be: not even root can write under it.
    QFile notADir(dir.filePath("nao-e-pasta"));
    QVERIFY(notADir.open(QIODevice::WriteOnly));
    notADir.close();
    qputenv("TMPDIR", notADir.fileName().toLocal8Bit());
    w.Exporta();
    if (tmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
    QCOMPARE(script.texts(), (QStringList{"Não foi possível exportar para a planilha com MS Excel.",
                                          "Problema na criação da planilha"}));

    // The workbook is written but no program can open it: the clerk learns where it lies.
    script.clear();
    QTemporaryDir noPrograms;
    const QByteArray pathVar = qgetenv("PATH");
    const QByteArray noOpen = qgetenv("TAVOLIM_NO_OPEN");
    // qgetenv gives the same empty result for an unset variable and an empty one, so its presence
    // is noted separately.
    const bool hadNoOpen = qEnvironmentVariableIsSet("TAVOLIM_NO_OPEN");
    qunsetenv("TAVOLIM_NO_OPEN");
    // PATH points to an empty folder for this one call, so no program can be found through it.
    qputenv("PATH", noPrograms.path().toLocal8Bit());
    w.Exporta();
    qputenv("PATH", pathVar);
    if (hadNoOpen)
        qputenv("TAVOLIM_NO_OPEN", noOpen);
    QCOMPARE(script.shown.size(), 1);
    QCOMPARE(script.shown[0].kind, Dialogs::Kind::Information);
    const QString told = script.shown[0].text;
    QVERIFY2(told.startsWith("A planilha foi gravada em \""), qPrintable(told));
    // The second field between quotes is the path itself. That workbook lies outside the test's
    // own folder, so it is removed by hand.
    const QString written = told.section('"', 1, 1);
    QVERIFY2(written.endsWith(".xlsx") && QFile::exists(written), qPrintable(told));
    QFile::remove(written);
}

// What the clerk types is looked for as typed: "%" and "_" are characters like any other, and a
// character the database cannot hold is refused by name instead of finding nothing.
void TestPickers::searchTextsAreLiteral_data()
{
    // As a wildcard "%" would match all four employees and "_" any name with a character in it;
    // each is expected to find only the row that holds it.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("message");
    QTest::newRow("picker %") << "picker" << "%" << QStringList{"100% ANA"} << "";
    QTest::newRow("picker _") << "picker" << "_" << QStringList{"JOSE_X"} << "";
    QTest::newRow("picker backslash") << "picker" << "\\" << QStringList{"BARRA\\"} << "";
    QTest::newRow("picker bad character") << "picker" << QString::fromUtf8("ő") << QStringList{"100% ANA", "BARRA\\", "JOSE_X", "PAULO"}
                                          << QString::fromUtf8("O campo \"Busca\" contém o caractere \"ő\"");
    QTest::newRow("search %") << "search" << "%" << QStringList{"100% ANA"} << "";
    QTest::newRow("search _") << "search" << "_" << QStringList{"JOSE_X"} << "";
    // The refused character is left out and the rest is still searched: "A" finds the three names
    // with an A and leaves JOSE_X out. With "ő" alone nothing remains, so the picker shows
    // everyone.
    QTest::newRow("search bad character") << "search" << QString::fromUtf8("A中") << QStringList{"100% ANA", "BARRA\\", "PAULO"}
                                          << QString::fromUtf8("O campo \"Buscar\" contém o caractere \"中\"");
    QTest::newRow("courses %") << "courses" << "%" << QStringList{"50% teoria"} << "";
    QTest::newRow("courses _") << "courses" << "_" << QStringList{} << "";
    QTest::newRow("courses omega") << "courses" << QString::fromUtf8("Ωmega") << QStringList{}
                                   << QString::fromUtf8("O campo \"Filtrar pelo nome do curso\" contém o caractere \"Ω\"");
}

void TestPickers::searchTextsAreLiteral()
{
    QFETCH(QString, window);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    QFETCH(QString, message);
    TestDatabase db;
    REQUIRE_DB(db);
    // Four backslashes here are two in the SQL text and one in the stored name.
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000001', 'Filial 01 Serviços Ltda', '100% ANA'), "
                    "('00000002', 'Filial 01 Serviços Ltda', 'JOSE_X'), ('00000003', 'Filial 01 Serviços Ltda', 'PAULO'), ('00000004', 'Filial 01 Serviços Ltda', 'BARRA\\\\')"));
    QVERIFY(db.exec("INSERT INTO cursosrealizados (Numero, Empresa, Curso) VALUES ('00000001', 'Filial 01 Serviços Ltda', '50% teoria'), "
                    "('00000003', 'Filial 01 Serviços Ltda', 'NR-10')"));
    context().EmpresaAtual = "Filial 01 Serviços Ltda";
    ScriptedDialogs script;
    QStringList got;
    if (window == "picker") {
        TForm53 w;
        w.Busca->setText(typed);
        got = column(w.lista(), "funcionario");
    } else if (window == "search") {
        TForm35 w;
        w.TipoBusca->button(1)->click();
        w.Buscar->setText(typed);
        got = column(w.lista(), "funcionario");
    } else {
        TForm36 w;
        w.Filtro->setText(typed);
        got = column(w.lista(), "Curso");
    }
    got.sort();
    QCOMPARE(got, found);
    // An empty message means no dialog at all may appear; otherwise the last one must begin with
    // it.
    if (message.isEmpty())
        QVERIFY2(script.shown.isEmpty(), qPrintable(script.texts().join('|')));
    else
        QVERIFY2(script.last().startsWith(message), qPrintable(script.last()));
}

void TestPickers::searchesKeepLettersWithoutACapitalTheyHold_data()
{
    // Plain upper-casing would turn "weiß" into "WEISS", which the stored name does not contain,
    // so each row types a letter whose capital needs care.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    // "ß" has no capital of one letter, "µ" only a Greek one the columns cannot hold.
    QTest::newRow("picker ß") << "picker" << QString::fromUtf8("weiß") << QStringList{QString::fromUtf8("Heinz Weiß Müller")};
    QTest::newRow("picker µ") << "picker" << QString::fromUtf8("µ") << QStringList{QString::fromUtf8("Loja µ Teste")};
    QTest::newRow("search ß") << "search" << QString::fromUtf8("weiß") << QStringList{QString::fromUtf8("Heinz Weiß Müller")};
    QTest::newRow("search µ") << "search" << QString::fromUtf8("µ") << QStringList{QString::fromUtf8("Loja µ Teste")};
    QTest::newRow("search ü") << "search" << QString::fromUtf8("müller") << QStringList{QString::fromUtf8("Heinz Weiß Müller")};
    // The letters the server neither upper-cases nor compares equal to their other case.
    QTest::newRow("picker ž") << "picker" << QString::fromUtf8("žižek") << QStringList{QString::fromUtf8("Slavoj Žižek")};
    QTest::newRow("picker Ž") << "picker" << QString::fromUtf8("ŽIŽEK") << QStringList{QString::fromUtf8("Slavoj Žižek")};
    QTest::newRow("search š") << "search" << QString::fromUtf8("šárka") << QStringList{QString::fromUtf8("ŠÁRKA NOVÁ")};
    QTest::newRow("search œ") << "search" << QString::fromUtf8("œillet") << QStringList{QString::fromUtf8("LÉA ŒILLET")};
    QTest::newRow("search Ÿ") << "search" << QString::fromUtf8("ŸVES") << QStringList{QString::fromUtf8("ÿves Dupont")};
}

// What the clerk types is upper-cased only where the capital is a letter the columns hold: the
// name is found, and no message (least of all the server's, in English) is shown.
void TestPickers::searchesKeepLettersWithoutACapitalTheyHold()
{
    QFETCH(QString, window);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec(QString::fromUtf8("INSERT INTO registro (numero, Empresa, funcionario) VALUES "
                                      "('00000001', 'Filial 01 Serviços Ltda', 'Heinz Weiß Müller'), "
                                      "('00000002', 'Filial 01 Serviços Ltda', 'Loja µ Teste'), "
                                      "('00000003', 'Filial 01 Serviços Ltda', 'PAULO SILVA'), "
                                      "('00000004', 'Filial 01 Serviços Ltda', 'Slavoj Žižek'), "
                                      "('00000005', 'Filial 01 Serviços Ltda', 'ŠÁRKA NOVÁ'), "
                                      "('00000006', 'Filial 01 Serviços Ltda', 'LÉA ŒILLET'), "
                                      "('00000007', 'Filial 01 Serviços Ltda', 'ÿves Dupont')")));
    context().EmpresaAtual = "Filial 01 Serviços Ltda";
    ScriptedDialogs script;
    QStringList got;
    // The text grows by one letter per key, so a message raised by a half-typed name is caught as
    // well.
    const auto type = [&typed](QLineEdit *edit) {
        edit->setFocus();
        // Each letter as a key whose text it is: the test keyboard has no key for most of them.
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    };
    if (window == "picker") {
        TForm53 w;
        w.show();
        type(w.Busca);
        got = column(w.lista(), "funcionario");
    } else {
        TForm35 w;
        w.show();
        w.TipoBusca->button(1)->click();
        type(w.Buscar);
        got = column(w.lista(), "funcionario");
    }
    // Each typed text matches a single employee, so no sorting is needed.
    QCOMPARE(got, found);
    QVERIFY2(script.shown.isEmpty(), qPrintable(script.texts().join('|')));
}

// The class with Q_OBJECT is declared in this source file, so the moc output is included after it.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
