// Head office, company logos and courses per function, driven through their windows.
#include "tests/registers/dm_fixture.h"
#include "tests/support/list_clicks.h"

#include "employees/companies/companies_window.h"
#include "employees/companies/head_office_window.h"
#include "employees/courses/courses_by_function_window.h"
#include "platform/base/clock.h"
#include "platform/dataset/dataset.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QLocale>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

// Runs the company, head office and course windows as a clerk would, then compares what the tables
// hold and which dialogs appeared. A test that needs the database builds its own DmFixture, writes
// rows by plain SQL and calls reopen() so that the datasets see them before a window is shown.
// Answers and file choices are queued in the fixture's script before the action that asks for
// them, because the dialog takes its answer during that action. The clock is fixed around each
// test, so date comparisons do not depend on the day of the run. Only the search for a course by
// its first letters is checked without a window or a database.
class TestCompanies : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test, and before each data row of a test that has them. The
    // purge test relies on this date to tell its own log rows from rows written on the day of the
    // run.
    void init() { Clock::setFixed(QDateTime(QDate(2024, 1, 20), QTime(9, 0))); }
    // Also called after a test that failed half-way, so a fixed clock does not leak into the next
    // one.
    void cleanup() { Clock::reset(); }

    void headOfficeAddsItselfAsBranchOnce();
    void municipalityCodeTakesFourCharactersAndNoCutPaste();
    // Qt Test pairs a slot with the one of the same name plus "_data": the data slot fills the
    // table first, then the test runs once per row.
    void accessLogPurge_data();
    void accessLogPurge();
    void logoRoundTripIsByteExact();
    void fileThatIsNoPictureStoresNothing();
    void coursesPerFunction();
    void coursesInReaderOrder();
    void coursesThatDifferInAccentOrCaseAreTwo();
    void courseSearch_data();
    void courseSearch();
    void alteraGeralAsksFirst();
    void passingTheFlagWritesNothing_data();
    void passingTheFlagWritesNothing();
    void deletingWhatAnotherClerkDeletedIsTold();
    void openedAgainShowsAnotherClerksCompanies();
    void branchStoredMeanwhileByAnotherClerk();
};

// Compared letter for letter, line break included, by both tests that add the head office as a
// branch.
static const QString BranchMessage =
    QStringLiteral("Empresa filial como este nome não cadastrada\nSerá incluída no cadastro como filial");

// One click moves every employee of every company: the clerk is asked first, told the company
// and how many employees change company; "Não" leaves every row as it was.
void TestCompanies::alteraGeralAsksFirst()
{
    DmFixture f;
    REQUIRE_DM(f);
    // The only company in the table, so it is the one the window shows and the one everybody is
    // moved to.
    QVERIFY(f.db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda')"));
    // Three of these four rows must change: the two of the Padaria and the one in capitals. The
    // first row already has the exact spelling, which is why the question below says 3 and not 4.
    QVERIFY(f.db.exec("INSERT INTO registro (numero, Empresa, funcionario) VALUES "
                      "('00000001', 'Filial 01 Serviços Ltda', 'ANA'), ('00000002', 'Padaria Pão Dourado Ltda', 'JOÃO'),"
                      "('00000003', 'Padaria Pão Dourado Ltda', 'MARIA'), ('00000004', 'FILIAL 01 SERVIÇOS LTDA', 'JOSÉ')"));
    // A row in a second table shows that the move reaches an employee's other records and not just
    // the register.
    QVERIFY(f.db.exec("INSERT INTO ferias (Matricula, Empresa, Referencia) VALUES ('00000002', 'Padaria Pão Dourado Ltda', '23/24')"));
    f.reopen();
    const QString before = rows(f.db, "SELECT Empresa FROM registro ORDER BY numero");
    TForm24 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.alteraGeralButton()->isVisible());

    f.script.no();
    QTest::mouseClick(w.alteraGeralButton(), Qt::LeftButton);
    // The one spelled in capitals is rewritten too, so it counts.
    QCOMPARE(f.script.texts(),
             QStringList{"Todos os empregados de todas as empresas, com todos os seus registros, passarão para a empresa "
                         "\"Filial 01 Serviços Ltda\".\n3 empregado(s) mudarão de empresa.\n\nDeseja continuar?"});
    QCOMPARE(rows(f.db, "SELECT Empresa FROM registro ORDER BY numero"), before);

    // Forgets the refused question, so the size checked below counts only the dialogs of the
    // second click.
    f.script.clear();
    f.script.yes();
    QTest::mouseClick(w.alteraGeralButton(), Qt::LeftButton);
    QCOMPARE(f.script.shown.size(), 1);
    // Four copies of the name joined with commas, the form rows() gives for four employees.
    QCOMPARE(rows(f.db, "SELECT Empresa FROM registro ORDER BY numero"),
             QStringList(4, QStringLiteral("Filial 01 Serviços Ltda")).join(QLatin1Char(',')));
    QCOMPARE(f.db.scalar("SELECT Empresa FROM ferias").toString(), QStringLiteral("Filial 01 Serviços Ltda"));
    w.close();
}

// Closes the head office window three times on one database: with a name unknown among the
// companies, with the same name again, and with a changed name. Only the first and third closings
// may add a company and show the message.
void TestCompanies::headOfficeAddsItselfAsBranchOnce()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial Norte')"));
    f.reopen();
    {
        TForm18 w;
        w.show();
        // The titular table is still empty, so showing the window starts a new row. The second
        // window finds the stored row and edits it instead.
        QCOMPARE(DM().TblTitular->state(), Dataset::State::Insert);
        typeInto(w.editor("Empresa"), "Matriz SA");
        typeInto(w.editor("Cidade"), "Curitiba");
        typeInto(w.editor("CNPJ"), "12.345.678/0001-90");
        typeInto(w.editor("Cnae"), "6201-5");
        w.fecha();
        QVERIFY(!w.isVisible());
    }
    QCOMPARE(f.script.texts(), QStringList{BranchMessage});
    QCOMPARE(rows(f.db, "SELECT Empresa FROM titular"), QString("Matriz SA"));
    // CONCAT_WS leaves out NULL arguments, so a company without city and CNPJ reads "Filial
    // Norte|-", the dash coming from IFNULL. The new branch also ends in a dash although a Cnae
    // was typed: name, city and CNPJ are carried over, the Cnae is not.
    QCOMPARE(rows(f.db, "SELECT CONCAT_WS('|', NomeEmpresa, CidadeEmpresa, CNPJEmpresa, IFNULL(Cnae,'-')) FROM empresas "
                        "ORDER BY id"),
             QString("Filial Norte|-,Matriz SA|Curitiba|12.345.678/0001-90|-"));

    // Closing again finds the company: no message, no second row.
    f.script.clear();
    {
        TForm18 w;
        w.show();
        QCOMPARE(DM().TblTitular->state(), Dataset::State::Edit);
        w.fecha();
    }
    QVERIFY(f.script.shown.isEmpty());
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM empresas").toInt(), 2);

    // A new head-office name adds that name; the company under the earlier one stays.
    {
        TForm18 w;
        w.show();
        typeInto(w.editor("Empresa"), "Matriz Nova SA");
        w.fecha();
    }
    QCOMPARE(f.script.texts(), QStringList{BranchMessage});
    QCOMPARE(rows(f.db, "SELECT NomeEmpresa FROM empresas ORDER BY id"), QString("Filial Norte,Matriz SA,Matriz Nova SA"));
}

// Checks the length limit for the two ways text gets in: typed keys stop at the limit without a
// message, while a paste that is too long is refused whole and explained.
void TestCompanies::municipalityCodeTakesFourCharactersAndNoCutPaste()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda')"));
    f.reopen();
    TForm24 w;
    w.show();
    w.activateWindow();
    // Focus and the paste shortcut need an active window; being merely visible is not enough.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *codigo = qobject_cast<QLineEdit *>(w.editor("CodMunicipio"));
    QVERIFY(codigo);
    codigo->setFocus();
    // The seven-digit code is not taken past its fourth character, and a paste of it is not cut.
    QTest::keyClicks(codigo, "3550308");
    QCOMPARE(codigo->text(), QString("3550"));
    QGuiApplication::clipboard()->setText("3550308");
    // With all four characters selected the paste would replace them, so the whole limit of four
    // is free and seven characters still do not fit. The old text must survive the refusal.
    QTest::keyClick(codigo, Qt::Key_A, Qt::ControlModifier);
    QTest::keySequence(codigo, QKeySequence::Paste);
    QCOMPARE(codigo->text(), QString("3550"));
    // Retried for a while, because the message need not have been shown by the time the key event
    // returns.
    QTRY_COMPARE(f.script.texts(),
                 QStringList{"O campo \"Cód. Município\" aceita no máximo 4 caracteres: o texto não cabe e não foi aceito."});
    // Closing stores the pending edit, so the table can be read right after it.
    w.close();
    QCOMPARE(f.db.scalar("SELECT CodMunicipio FROM empresas").toString(), QString("3550"));
}

// Three log rows, of 9, 10 and 11 January, meet three limits. With 2024-01-10 only the row of the
// 9th goes, since the limit itself is kept; with 2024-01-12 all three go.
void TestCompanies::accessLogPurge_data()
{
    QTest::addColumn<QString>("keepFrom"); // titular.TempoHist; empty: not set
    QTest::addColumn<QString>("kept");
    QTest::newRow("not set keeps everything") << "" << "2024-01-09,2024-01-10,2024-01-11";
    QTest::newRow("rows of that very day stay") << "2024-01-10" << "2024-01-10,2024-01-11";
    QTest::newRow("later date") << "2024-01-12" << "";
}

// The purge happens while the head office window closes, so showing the window and calling fecha()
// is all the test does to set it off.
void TestCompanies::accessLogPurge()
{
    QFETCH(QString, keepFrom);
    QFETCH(QString, kept);
    DmFixture f;
    REQUIRE_DM(f);
    // NULL has to go in without quotes and a date with them, hence the choice while the statement
    // is put together.
    QVERIFY(f.db.exec("INSERT INTO titular (Empresa, TempoHist) VALUES ('Matriz', " +
                      (keepFrom.isEmpty() ? QString("NULL") : "'" + keepFrom + "'") + ")"));
    // The head office is already among the companies, so closing does not stop to announce a new
    // branch.
    QVERIFY(f.db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Matriz')"));
    QVERIFY(f.db.exec("INSERT INTO acessos (Data, Hora, Usuario, Acao) VALUES ('2024-01-09','08:00','ana','x'), "
                      "('2024-01-10','08:00','ana','y'), ('2024-01-11','08:00','ana','z')"));
    f.reopen();
    TForm18 w;
    w.show();
    w.fecha();
    QVERIFY(!w.isVisible());
    // Rows dated on the fixed day or later are left out, so entries logged during the test itself
    // do not disturb the comparison.
    QCOMPARE(rows(f.db, "SELECT Data FROM acessos WHERE Data < '2024-01-20' ORDER BY Data"), kept);
}

// Builds a picture in memory with bytes added after its end, to tell a stored copy of the file
// from a picture that was decoded and encoded again.
static QByteArray pngPicture()
{
    // Uneven sides, a different colour from pixel to pixel and an alpha of 200 give the encoder
    // something other than a flat, opaque area.
    QImage image(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 7, y * 11, (x * y) % 256, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Bytes that are not part of the picture travel too: what is stored is the file as it was.
    static const char tail[] = "\0\x01\xff'\"\\;--";
    // The length is passed because the tail begins with a zero byte, at which a plain C string
    // would end. sizeof counts 10 bytes with the closing zero, so 9 are appended.
    bytes.append(tail, sizeof tail - 1);
    return bytes;
}

// Takes one file through both windows that store a logo and compares the columns with the file's
// bytes, then shows the stored logo again and removes it.
void TestCompanies::logoRoundTripIsByteExact()
{
    DmFixture f;
    REQUIRE_DM(f);
    QTemporaryDir dir;
    const QString path = dir.filePath("logo.png");
    const QByteArray picture = pngPicture();
    {
        // The inner block closes the file, and so flushes it, before a window reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(picture);
    }
    QVERIFY(f.db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('A')"));
    f.reopen();
    {
        TForm24 w;
        w.show();
        // The whole window, its buttons included, fits a screen 768 pixels high.
        QVERIFY2(w.height() <= 720, qPrintable(QString::number(w.height())));
        // Queued first, as insereLogo() opens the file choice and takes this path as its answer.
        f.script.chooseFile(path);
        w.insereLogo();
        QVERIFY(!w.logo()->pixmap().isNull());
        w.close();
        QVERIFY(!w.isVisible());
    }
    QCOMPARE(f.db.scalar("SELECT Logo FROM empresas").toByteArray(), picture);
    {
        TForm18 w;
        w.show();
        f.script.chooseFile(path);
        w.insereLogo();
        // The same name as the existing company, so closing adds no branch and shows no message.
        // The list of dialogs at the end depends on that.
        typeInto(w.editor("Empresa"), "A");
        w.fecha();
    }
    QCOMPARE(f.db.scalar("SELECT Logo FROM titular").toByteArray(), picture);
    // Shown again from the database, and removed by "Exclui logo".
    {
        TForm24 w;
        w.show();
        QVERIFY(!w.logo()->pixmap().isNull());
        w.excluiLogo();
        w.close();
    }
    // A removed logo is stored as NULL and not as an empty value.
    QVERIFY(f.db.scalar("SELECT Logo FROM empresas").isNull());
    // Only the two file choices were shown: no error on the way.
    QCOMPARE(f.script.texts(), (QStringList{"Abrir imagem", "Abrir imagem"}));
}

// A refused file must leave no trace: one error, no edit left open in the dataset and no value in
// the column after closing.
void TestCompanies::fileThatIsNoPictureStoresNothing()
{
    DmFixture f;
    REQUIRE_DM(f);
    QTemporaryDir dir;
    const QString path = dir.filePath("nota.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("não é imagem");
    }
    QVERIFY(f.db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('A')"));
    f.reopen();
    TForm24 w;
    w.show();
    f.script.chooseFile(path);
    w.insereLogo();
    // The file choice counts as the first dialog and the error as the second.
    QCOMPARE(f.script.shown.size(), 2);
    QCOMPARE(f.script.shown.last().kind, Dialogs::Kind::Error);
    QVERIFY(f.script.last().endsWith("não é uma imagem reconhecida."));
    // Checked before closing, since an edit left open here could be stored by the close.
    QVERIFY(!DM().TblEmpresas->isEditing());
    w.close();
    QVERIFY(f.db.scalar("SELECT Logo FROM empresas").isNull());
}

// The texts from top to bottom, so a comparison checks the order as well as the content.
static QStringList items(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Follows one window through adding, refusing a duplicate, removing and a failed save. The steps
// build on each other: the row numbers and expected rows further down assume the earlier ones.
void TestCompanies::coursesPerFunction()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO cursos (Cursos) VALUES ('NR35'), ('NR10'), ('CIPA')"));
    QVERIFY(f.db.exec("INSERT INTO funcao (Funcao) VALUES ('Eletricista'), ('Pedreiro')"));
    QVERIFY(f.db.exec("INSERT INTO cursosporcargo (Funcao, Curso) VALUES ('Pedreiro','NR35')"));
    f.reopen();
    TForm10 w;
    w.show();
    // Sorted by name, not in the order of the insert. The indexes used below count in this list: 0
    // is CIPA, 1 is NR10, 2 is NR35.
    QCOMPARE(items(w.origem()), (QStringList{"CIPA", "NR10", "NR35"}));
    QVERIFY(items(w.destino()).isEmpty());

    // Setting the text from code does not emit the combo's activated signal, as a clerk's choice
    // does, so escolheFuncao() is called by hand.
    w.functionCombo()->setCurrentText("Eletricista");
    w.escolheFuncao();
    QVERIFY(items(w.destino()).isEmpty());
    w.adiciona(); // nothing selected: nothing happens
    // The one row is the Pedreiro course inserted above.
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM cursosporcargo").toInt(), 1);

    w.origem()->item(1)->setSelected(true); // NR10
    w.adiciona();
    QCOMPARE(items(w.destino()), QStringList{"NR10"});
    // No save is called for this remark, yet the query below expects it in the row: it has to be
    // stored on the way through the next steps.
    typeInto(w.observacoes(), "anual");
    w.origem()->clearSelection();
    w.origem()->item(1)->setSelected(true);
    w.adiciona();
    QCOMPARE(f.script.texts(), QStringList{"Curso já existe no cadastro!"});
    // The refused duplicate added no third row. The Pedreiro row has no remark, and CONCAT_WS
    // drops the NULL together with its separator.
    QCOMPARE(rows(f.db, "SELECT CONCAT_WS('|', Funcao, Curso, Obs) FROM cursosporcargo ORDER BY id"),
             QString("Pedreiro|NR35,Eletricista|NR10|anual"));

    // The removal must touch only the chosen function's row; the Pedreiro row is still there
    // afterwards.
    w.destino()->item(0)->setSelected(true);
    w.remove();
    QVERIFY(items(w.destino()).isEmpty());
    QCOMPARE(rows(f.db, "SELECT Funcao FROM cursosporcargo"), QString("Pedreiro"));

    w.functionCombo()->setCurrentText("Pedreiro");
    w.escolheFuncao();
    QCOMPARE(items(w.destino()), QStringList{"NR35"});

    // A remark the database refuses on closing is shown and kept, and the window stays open.
    w.origem()->clearSelection();
    w.origem()->item(0)->setSelected(true); // CIPA
    w.adiciona();
    // The trigger fails every UPDATE of the table but no INSERT, so the course had to be added
    // before it was created. Only storing the remark can now go wrong.
    QVERIFY(f.db.exec("CREATE TRIGGER recusa BEFORE UPDATE ON cursosporcargo FOR EACH ROW "
                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'cursos bloqueados'"));
    typeInto(w.observacoes(), "semestral");
    f.script.clear();
    // Closing tries to store the remark, the database refuses it, and the close is called off.
    w.close();
    QVERIFY(w.isVisible());
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY(f.script.last().contains("cursos bloqueados"));
    // With the trigger gone the second close succeeds. Nothing is typed again, so "semestral"
    // reaches the table only if the window kept it.
    QVERIFY(f.db.exec("DROP TRIGGER recusa"));
    w.close();
    QVERIFY(!w.isVisible());
    QCOMPARE(rows(f.db, "SELECT CONCAT_WS('|', Curso, Obs) FROM cursosporcargo WHERE Funcao = 'Pedreiro' ORDER BY id"),
             QString("NR35,CIPA|semestral"));
}

// Both lists read as a Brazilian reader sorts: accents and letter case fold onto their letter.
void TestCompanies::coursesInReaderOrder()
{
    DmFixture f;
    REQUIRE_DM(f);
    // By character code "Álgebra" would come after "Zeladoria", and so would "primeiros". Here é
    // counts as e, so "Empilhadeira" precedes "ética" (m before t), and the two "ética" courses
    // are ordered by their next word, n before p.
    const QStringList sorted{"Álgebra básica", "CIPA", "Empilhadeira", "ética no trabalho", "Ética profissional",
                             "NR10", "primeiros socorros", "Zeladoria"};
    // Each of the eight is inserted once in a shuffled order, so neither list can come out right
    // by following the order of the rows.
    for (const QString &course : {sorted[7], sorted[3], sorted[1], sorted[6], sorted[0], sorted[5], sorted[4], sorted[2]}) {
        QVERIFY(f.db.exec(QStringLiteral("INSERT INTO cursos (Cursos) VALUES ('%1')").arg(course)));
        QVERIFY(f.db.exec(QStringLiteral("INSERT INTO cursosporcargo (Funcao, Curso) VALUES ('Pedreiro', '%1')").arg(course)));
    }
    QVERIFY(f.db.exec("INSERT INTO funcao (Funcao) VALUES ('Pedreiro')"));
    f.reopen();
    // The program formats its numbers in the C locale from its start, whatever the clerk's own.
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    // The default locale belongs to the whole process. The guard puts it back even when a failed
    // check returns early, so later tests are not affected.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    TForm10 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(items(w.origem()), sorted);
    // The function chosen from the combo's pop-up fills the right list.
    QComboBox *combo = w.functionCombo();
    // A pick from the open list is a clerk's choice, so here the right list has to fill without a
    // call to escolheFuncao().
    QVERIFY(openList(combo));
    QVERIFY(clickListItem(combo, QStringLiteral("Pedreiro")));
    QTRY_COMPARE(items(w.destino()), sorted);
}

// The window's "exact match" and the database's key agree: another accent or case is another
// course, and only the very same name is refused.
void TestCompanies::coursesThatDifferInAccentOrCaseAreTwo()
{
    DmFixture f;
    REQUIRE_DM(f);
    // Three names that differ only in one accent or in letter case; a comparison that folds either
    // would take them for one course.
    QVERIFY(f.db.exec("INSERT INTO cursos (Cursos) VALUES ('Curso de Secretária'), ('Curso de Secretaria'), "
                      "('CURSO DE SECRETARIA')"));
    QVERIFY(f.db.exec("INSERT INTO funcao (Funcao) VALUES ('Secretária'), ('Auxiliar Administrativo')"));
    QVERIFY(f.db.exec("INSERT INTO cursosporcargo (Funcao, Curso) VALUES ('Secretária', 'Curso de Secretária')"));
    f.reopen();
    TForm10 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.functionCombo()->setFocus();
    // Moving with the arrow keys also counts as a choice by the clerk, so the right list follows
    // without a further call.
    QTest::keyClick(w.functionCombo(), Qt::Key_Down);
    QTest::keyClick(w.functionCombo(), Qt::Key_Down);
    QCOMPARE(w.functionCombo()->currentText(), QString("Secretária"));
    QCOMPARE(items(w.destino()), QStringList{"Curso de Secretária"});
    auto *add = w.findChild<QPushButton *>(QStringLiteral("sBitBtn2"));
    QVERIFY(add);
    // The two new names come first and the stored one last, so the single message expected below
    // belongs to the third click.
    for (const QString course : {"Curso de Secretaria", "CURSO DE SECRETARIA", "Curso de Secretária"}) {
        const QList<QListWidgetItem *> found = w.origem()->findItems(course, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // visualItemRect() is relative to what the list shows at the moment, so the item is
        // scrolled into view before its centre is clicked.
        w.origem()->scrollToItem(found.first());
        QTest::mouseClick(w.origem()->viewport(), Qt::LeftButton, {}, w.origem()->visualItemRect(found.first()).center());
        QTest::mouseClick(add, Qt::LeftButton);
    }
    QCOMPARE(f.script.texts(), QStringList{"Curso já existe no cadastro!"});
    QCOMPARE(rows(f.db, "SELECT Curso FROM cursosporcargo WHERE Funcao = 'Secretária' ORDER BY id"),
             QString("Curso de Secretária,Curso de Secretaria,CURSO DE SECRETARIA"));
}

// The search looks from the second item on and falls back to the first. "NR" in NR5, NR10
// therefore gives 1, and "ci" gives 0 only because no later course begins so. Of several later
// matches the first counts: "nr" finds NR10 at 1, not NR35 at 2. No match gives -1.
void TestCompanies::courseSearch_data()
{
    QTest::addColumn<QStringList>("courses");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("found");
    const QStringList list{"CIPA", "NR10", "NR35", "Primeiros socorros"};
    QTest::newRow("begins with, any case") << list << "nr" << 1;
    QTest::newRow("no course begins so") << list << "XYZ" << -1;
    QTest::newRow("first item only when no later one") << list << "ci" << 0;
    QTest::newRow("a later item wins over the first") << QStringList{"NR5", "NR10"} << "NR" << 1;
    QTest::newRow("empty list") << QStringList{} << "NR" << -1;
}

void TestCompanies::courseSearch()
{
    QFETCH(QStringList, courses);
    QFETCH(QString, text);
    QFETCH(int, found);
    QCOMPARE(TForm10::buscaIndice(courses, text), found);
}


// Each list must be in sorted order: the first name is the company the window opens on and
// deletes, the second is the one shown after it.
void TestCompanies::passingTheFlagWritesNothing_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("acentos") << QStringList{"Filial 01 Serviços Ltda", "Filial 02 Comércio Ltda", "Padaria Pão Dourado Ltda"};
    QTest::newRow("ascii") << QStringList{"Alfa Ltda", "Beta Ltda", "Gama Ltda"};
}

// Deleting a company (Exclui, Sim) and passing through the automatic-number box of the company
// shown next, with Tab as the clerk moves between fields, writes nothing: an empty flag shows
// unticked and stays empty, however often the window is opened again.
void TestCompanies::passingTheFlagWritesNothing()
{
    QFETCH(QStringList, names);
    DmFixture f;
    REQUIRE_DM(f);
    // Only the second company has an empty flag, and it is the one whose box the Tab key passes
    // through. The other two keep 'S'.
    QVERIFY(f.db.exec(QStringLiteral("INSERT INTO empresas (NomeEmpresa, SequenciaM, NumeroSeqM, DiaFecha) VALUES "
                                     "('%1', 'S', 40, 20), ('%2', NULL, 41, 20), ('%3', 'S', 42, 20)")
                          .arg(names[0], names[1], names[2])));
    QVERIFY(f.db.exec(QStringLiteral("INSERT INTO registro (numero, Empresa, funcionario) VALUES "
                                     "('00000041', '%1', 'ANA'), ('00000042', '%1', 'JOÃO'), ('00000043', '%2', 'MARIA')")
                          .arg(names[1], names[2])));
    f.reopen();
    // IFNULL spells the empty flag out, so a flag turned into 'N' or an empty text would show. For
    // the plain names the second row reads "Beta Ltda|NULL|41|20".
    const QString sql = QStringLiteral("SELECT CONCAT_WS('|', NomeEmpresa, IFNULL(SequenciaM, 'NULL'), NumeroSeqM, DiaFecha) "
                                       "FROM empresas ORDER BY NomeEmpresa");
    // Taken before the delete. mid(1) drops the first row by name, the company about to be
    // deleted, which leaves exactly what every round must find.
    const QStringList kept = column(f.db, sql).mid(1);
    // The first round deletes and then tabs through the box; the other two only open a new window
    // and tab, to catch a write that shows on reopening.
    for (int round = 0; round < 3; ++round) {
        TForm24 w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        if (round == 0) {
            f.script.yes();
            QTest::mouseClick(w.findChild<QPushButton *>("sButton2"), Qt::LeftButton);
            QCOMPARE(f.script.texts(), QStringList{QStringLiteral("Deseja apagar realmente \"%1\" ?").arg(names[0])});
            f.script.clear();
        }
        // Waits until the fields show the company that follows the deleted one; tabbing earlier
        // could test the wrong row.
        QTRY_COMPARE(qobject_cast<QLineEdit *>(w.editor("NomeEmpresa"))->text(), names[1]);
        auto *check = w.findChild<QCheckBox *>("SequenciaM");
        QVERIFY(check);
        QVERIFY(!check->isChecked());
        // Tab from "Sequência" reaches the box and leaves it for "Dia fecha folha".
        QTest::mouseClick(w.editor("NumeroSeqM"), Qt::LeftButton);
        QTest::keyClick(w.editor("NumeroSeqM"), Qt::Key_Tab);
        QVERIFY(check->hasFocus());
        QTest::keyClick(check, Qt::Key_Tab);
        QVERIFY(w.editor("DiaFecha")->hasFocus());
        QTest::mouseClick(w.findChild<QPushButton *>("sButton5"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        // In the first round the delete question was cleared above, so in every round an empty
        // list means that tabbing and closing asked nothing.
        QCOMPARE(f.script.texts(), QStringList());
        QCOMPARE(column(f.db, sql), kept);
    }
}

// A company another clerk deleted while this window showed it: "Exclui", "Sim" deletes nothing,
// so it says so, records no deletion and shows the companies that are left.
void TestCompanies::deletingWhatAnotherClerkDeletedIsTold()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO empresas (NomeEmpresa, SequenciaM) VALUES ('Filial 01 Serviços Ltda', 'S'), "
                      "('Filial 02 Comércio Ltda', 'S'), ('Padaria Pão Dourado Ltda', 'S')"));
    QVERIFY(f.db.exec("INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000001', 'Filial 01 Serviços Ltda', 'ANA'), "
                      "('00000002', 'Filial 02 Comércio Ltda', 'JOÃO')"));
    f.reopen();
    TForm24 w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTRY_COMPARE(qobject_cast<QLineEdit *>(w.editor("NomeEmpresa"))->text(), QStringLiteral("Filial 01 Serviços Ltda"));
    // Deletions are logged with an action that begins with DELETADO. The test compares counts from
    // before and after, so other log entries do not matter.
    const QString audit = QStringLiteral("SELECT COUNT(*) FROM acessos WHERE Acao LIKE 'DELETADO%'");
    const QString before = rows(f.db, audit);

    // The other clerk's delete, on the fixture's own connection.
    QVERIFY(f.db.exec("DELETE FROM empresas WHERE NomeEmpresa = 'Filial 01 Serviços Ltda'"));
    f.script.yes();
    QTest::mouseClick(w.findChild<QPushButton *>("sButton2"), Qt::LeftButton);
    QCOMPARE(f.script.texts(), (QStringList{QStringLiteral("Deseja apagar realmente \"Filial 01 Serviços Ltda\" ?"),
                                            QStringLiteral("O registro foi excluído por outro usuário.")}));
    QCOMPARE(rows(f.db, audit), before);
    // The refused delete also refreshes the window: three companies were loaded and two are left.
    QCOMPARE(w.companiesGrid()->model()->rowCount(), 2);
    QCOMPARE(qobject_cast<QLineEdit *>(w.editor("NomeEmpresa"))->text(), QStringLiteral("Filial 02 Comércio Ltda"));
    QCOMPARE(rows(f.db, "SELECT NomeEmpresa FROM empresas ORDER BY NomeEmpresa"),
             QStringLiteral("Filial 02 Comércio Ltda,Padaria Pão Dourado Ltda"));

    // A delete that does happen is recorded as before.
    f.script.clear();
    f.script.yes();
    QTest::mouseClick(w.findChild<QPushButton *>("sButton2"), Qt::LeftButton);
    QCOMPARE(f.script.texts(), QStringList{QStringLiteral("Deseja apagar realmente \"Filial 02 Comércio Ltda\" ?")});
    // The control case: without it, a window that never logged a deletion would pass the check
    // above too.
    QCOMPARE(rows(f.db, audit).toInt(), before.toInt() + 1);
}

// The companies are shared by every window of the program and read once: opened again, the
// window shows what another clerk stored and deleted meanwhile, and closing it makes current a
// company that exists.
void TestCompanies::openedAgainShowsAnotherClerksCompanies()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Padaria Pão Dourado Ltda')"));
    // Two employees already name Filial 02, which is not among the companies until the other clerk
    // adds it. They are the two records expected at the end.
    QVERIFY(f.db.exec("INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000001', 'Filial 01 Serviços Ltda', 'ANA'), "
                      "('00000002', 'Filial 02 Comércio Ltda', 'JOÃO'), ('00000003', 'Filial 02 Comércio Ltda', 'MARIA')"));
    f.reopen();
    // Reads the names from the grid's first column, thus what the clerk sees and not what the
    // table holds.
    const auto shown = [](TForm24 &w) {
        QStringList names;
        for (int r = 0; r < w.companiesGrid()->model()->rowCount(); ++r)
            names << w.companiesGrid()->model()->index(r, 0).data().toString();
        return names.join(QLatin1Char(','));
    };
    {
        TForm24 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(shown(w), QStringLiteral("Filial 01 Serviços Ltda,Padaria Pão Dourado Ltda"));
        QTest::mouseClick(w.findChild<QPushButton *>("sButton5"), Qt::LeftButton);
    }
    // The other clerk, on the fixture's own connection.
    QVERIFY(f.db.exec("DELETE FROM empresas WHERE NomeEmpresa = 'Filial 01 Serviços Ltda'"));
    // Again no reopen(): the second window has to fetch the changes by itself when it is shown.
    QVERIFY(f.db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 02 Comércio Ltda')"));
    TForm24 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(shown(w), QStringLiteral("Filial 02 Comércio Ltda,Padaria Pão Dourado Ltda"));
    QTRY_COMPARE(qobject_cast<QLineEdit *>(w.editor("NomeEmpresa"))->text(), QStringLiteral("Filial 02 Comércio Ltda"));
    // The employee list has followed to the new current company: JOÃO and MARIA, without ANA of
    // the deleted one.
    QCOMPARE(w.employees()->recordCount(), 2);
    QCOMPARE(f.script.texts(), QStringList());
}

// Two clerks closing the head office window at the same moment, each adding its company: the one
// whose insert meets the other's finds the branch there, as it wanted, and is told nothing more.
void TestCompanies::branchStoredMeanwhileByAnotherClerk()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Padaria Pão Dourado Ltda')"));
    f.reopen();
    TForm18 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    typeInto(w.editor("Empresa"), "Matriz Ação SA");

    // The other clerk's insert, not yet committed when this one looks for the company.
    std::atomic<bool> inserted = false;
    // Stays true only when the insert and the commit both succeed, so a connection or statement
    // that failed cannot pass for a clash between clerks.
    std::atomic<bool> committed = false;
    // The other clerk needs a thread, because the commit must happen while the main thread is
    // still busy closing the window. It opens a connection of its own, as a Qt database connection
    // may be used only in the thread that created it.
    std::thread other([&] {
        const QString name = QStringLiteral("tavolim-other-branch");
        {
            QString why;
            if (Connection::open(f.db.settings(), name, &why, 20)) {
                QSqlQuery q(QSqlDatabase::database(name, false));
                committed = q.exec(QStringLiteral("START TRANSACTION"))
                    && q.exec(QStringLiteral("INSERT INTO empresas (NomeEmpresa) VALUES ('Matriz Ação SA')"));
                // Raised while the transaction is still open. The half second that follows is the
                // time in which the main thread clicks and meets the uncommitted row.
                inserted = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                committed = committed && q.exec(QStringLiteral("COMMIT"));
            }
            // Raised again for the case that the connection did not open, so the main thread stops
            // waiting; committed is still false and fails the test.
            inserted = true;
        }
        // Comes after the inner block, because the query and the database handle must be gone
        // before a connection is removed.
        QSqlDatabase::removeDatabase(name);
    });
    // The click may only follow the other insert; an earlier one would store the branch first and
    // there would be no clash.
    QTRY_VERIFY(inserted);
    QTest::mouseClick(w.findChild<QPushButton *>("sButton3"), Qt::LeftButton);
    // Only after the join is committed final, and the thread no longer uses the fixture and the
    // flags it holds by reference.
    other.join();
    QVERIFY(committed);
    QVERIFY(!w.isVisible());
    QCOMPARE(f.script.texts(), QStringList{BranchMessage});
    // One row and not two: the branch is the other clerk's, and this window's insert added
    // nothing.
    QCOMPARE(rows(f.db, "SELECT NomeEmpresa FROM empresas WHERE NomeEmpresa LIKE 'Matriz%'"), QStringLiteral("Matriz Ação SA"));
}

// Supplies main() with the application object that the windows need. The .moc file is included
// below because a Q_OBJECT class declared in a .cpp file needs its generated code in the same
// unit.
QTEST_MAIN(TestCompanies)
#include "tst_companies.moc"
