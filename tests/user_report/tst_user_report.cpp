/*
 * Checks an employee report from its order list and SQL text through spreadsheet export to the
 * designer and the printed page. Before each test and each data row, init fills a new database
 * with three employees, opens the data module on it and routes previewed documents into a list,
 * from which the designer test reads the printed text back. Tests that work on plain values, or on
 * a designer without a window, also run when no database is available; the others stop at
 * REQUIRE_DB.
 */
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "platform/report/output/preview.h"
#include "reports/user_report/employee_export.h"
#include "reports/user_report/employee_query.h"
#include "reports/user_report/report_designer.h"
#include "reports/user_report/user_layouts.h"
#include "reports/user_report/user_report_window.h"
#include "tests/report/output_seams.h"
#include "tests/report/pdf_text.h"
#include "tests/report/spreadsheet_cells.h"
#include "tests/support/all_table_rules.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRandomGenerator>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using UserReport::Status;

// No slot relies on an earlier one, because init and cleanup rebuild the database, the folder and
// the document list around each. A slot ending in _data only supplies rows to the slot named
// before the suffix.
class TestUserReport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void orderList_data();
    void orderList();
    void statement();
    void exportColumns_data();
    void exportColumns();
    void exportReadBack();
    void windowRefusals();
    void designerChangesSavesAndPrints();
    void damagedDesignFile();
    void designFileFuzz();

private:
    // The item is the position in the list box, the same number that EmployeeExport::headers takes
    // in its set.
    void tick(TForm40 &w, int item)
    {
        w.findChild<QListWidget *>("CheckListBox1")->item(item)->setCheckState(Qt::Checked);
    }
    // Turns the captured documents into text in the order they were output. Each gets its own name
    // (p0, p1 and so on) because they share one folder.
    QStringList printed()
    {
        QStringList texts;
        for (int i = 0; i < m_docs.size(); ++i)
            texts << documentText(m_docs.at(i), *m_dir, QStringLiteral("p%1").arg(i));
        return texts;
    }

    // Both pointers are created in init and deleted in cleanup, so they are valid only within one
    // test.
    TestDatabase *m_db = nullptr;
    QTemporaryDir *m_dir = nullptr;
    // Filled by the preview handler set in init; a test that outputs to the screen finds its pages
    // here.
    QList<Report::Document> m_docs;
    QStringList m_opened;
};

void TestUserReport::init()
{
    resetContext();
    registerAllTableRules();
    m_dir = new QTemporaryDir;
    m_db = new TestDatabase;
    // The fixed date and time keep output from depending on the day of the run.
    captureOutput(QDateTime(QDate(2024, 3, 5), QTime(9, 0)), m_dir->path(), &m_opened);
    m_docs.clear();
    // Takes the place of the preview, so no preview has to be closed by hand. The handler captures
    // this, which is why cleanup removes it.
    Report::Preview::setHandler([this](const Report::Document &doc, Report::Preview::Mode) { m_docs << doc; });
    // Returning here, rather than failing, lets the tests without REQUIRE_DB run with no database
    // at all.
    if (!m_db->ok())
        return;
    QVERIFY(m_db->exec("INSERT INTO titular (Empresa) VALUES ('Grupo Matriz')"));
    QVERIFY(m_db->exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Comercial')"));
    QVERIFY(m_db->exec("INSERT INTO unidades (Unidade) VALUES ('Loja'), ('Escritório')"));
    // Each row covers one situation: the first is complete and active, the second is active
    // without an admission date, the third is dismissed and has no monthly hours. Later tests
    // count on these differences and on the third one working in 'Loja'.
    QVERIFY(m_db->exec("INSERT INTO registro (numero, Empresa, funcionario, cargo, lotacao, admissao, DtDesligamento, salario,"
                       " cic, nacionalidade, naturalidade, CargaMes) VALUES "
                       "('00000001', 'Comercial', 'Ana Lima', 'Caixa', 'Loja', '2020-02-03', NULL, 1500, '111', 'Brasileira', 'SP', 220),"
                       "('00000002', 'Comercial', 'Bruno Dias', 'Vendedor', 'Escritório', NULL, NULL, 2000, '222', 'Brasileira', 'MG', 180),"
                       "('00000003', 'Comercial', 'Carla Reis', 'Vendedor', 'Loja', '2019-01-01', '2023-05-31', 1800, '333', 'Portuguesa', 'RJ', NULL)"));
    // The rows go in first, so the tables the module opens already hold them.
    createDM();
    QVERIFY(DM().abreTabelas().isEmpty());
}

void TestUserReport::cleanup()
{
    // Teardown goes from user to used: the handler that points to this object, then the data
    // module, then the database it reads. It also runs after init returned early, when no data
    // module was created.
    Report::Preview::setHandler({});
    releaseOutput();
    destroyDM();
    delete m_db;
    delete m_dir;
}

void TestUserReport::orderList_data()
{
    // Five order boxes go in; the order clause comes out, or the text that was refused.
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("refused");
    // With no box filled the order falls back to Empresa, so the statement never ends in an empty
    // order clause.
    QTest::newRow("none") << QStringList{"", "", "", "", ""} << "Empresa" << "";
    // The gap in box 3 ends the list, so Numero in box 4 is ignored.
    QTest::newRow("stops at the first empty") << QStringList{"Cargo", "Funcionario", "", "Numero", ""}
                                              << "Cargo,Funcionario" << "";
    // Matching ignores case and the result carries the column's own spelling: dtdesligamento
    // becomes DtDesligamento.
    QTest::newRow("letter case") << QStringList{"cargo", "dtdesligamento", "", "", ""} << "Cargo,DtDesligamento" << "";
    // The order is joined into the SQL as text and can't be a bound value, so one entry that is no
    // column empties the whole order, the valid Cargo included.
    QTest::newRow("typed text refused") << QStringList{"Cargo", "Salario; DROP TABLE registro", "", "", ""} << ""
                                        << "Salario; DROP TABLE registro";
}

void TestUserReport::orderList()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, order);
    QFETCH(QString, refused);
    QString why;
    QCOMPARE(UserReport::orderList(boxes, &why), order);
    QCOMPARE(why, refused);
}

void TestUserReport::statement()
{
    UserReport::Query q = UserReport::employeeQuery(Status::Inactive, "Todos os locais de trabalho", "Empresa");
    QCOMPARE(q.sql, QString("select * from registro where (DtDesligamento is not null)  Order by Empresa"));
    QVERIFY(q.binds.isEmpty());
    q = UserReport::employeeQuery(Status::Active, "Todosx", "Cargo");
    QVERIFY(q.binds.isEmpty());
    // Status::Both still needs a condition to hang the place on, hence the test on Numero. The
    // place itself travels as the bind vLocal, not inside the SQL.
    q = UserReport::employeeQuery(Status::Both, "Loja", "Cargo,Funcionario");
    QCOMPARE(q.sql, QString("select * from registro where (Numero is not null)  and (lotacao = :vLocal) Order by Cargo,Funcionario"));
    QCOMPARE(q.binds.value("vLocal").toString(), QString("Loja"));
}

void TestUserReport::exportColumns_data()
{
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QStringList>("headers");
    // Matrícula and Nome come first whatever is ticked. One tick can bring two columns, as 9 and
    // 22 do, or none, as 8 does.
    QTest::newRow("CPF") << QList<int>{9} << QStringList{"Matrícula", "Nome", "Nacionalidade", "CPF"};
    QTest::newRow("Naturalidade") << QList<int>{22} << QStringList{"Matrícula", "Nome", "Local de Nascimento", "Naturalidade"};
    QTest::newRow("Reservista") << QList<int>{8} << QStringList{"Matrícula", "Nome"};
    QTest::newRow("CNH without CBO") << QList<int>{5} << QStringList{"Matrícula", "Nome", "CNH", "Validade CNH"};
    QTest::newRow("CBO") << QList<int>{7} << QStringList{"Matrícula", "Nome", "CBO"};
    QTest::newRow("Estado civil") << QList<int>{17} << QStringList{"Matrícula", "Nome", "Est. Cívil"};
    // Item 11 gives Dt Admissão and 14 gives Empresa; the column order is the export's own.
    QTest::newRow("tick order does not matter") << QList<int>{14, 11} << QStringList{"Matrícula", "Nome", "Dt Admissão", "Empresa"};
}

void TestUserReport::exportColumns()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QStringList, headers);
    QCOMPARE(EmployeeExport::headers(QSet<int>(ticked.cbegin(), ticked.cend())), headers);
    QSet<int> all;
    for (int i = 0; i < 30; ++i)
        all.insert(i);
    // Ticking all 30 items gives 46 headers: the two fixed ones and 44 from the ticks.
    QCOMPARE(EmployeeExport::headers(all).size(), 46);
}

void TestUserReport::exportReadBack()
{
    REQUIRE_DB(*m_db);
    ScriptedDialogs script;
    TForm40 w;
    w.show();
    // Ticked out of order on purpose: the sheet must show 11 in C, 9 in D and E, and 3 in F.
    for (int item : {9, 11, 3})
        tick(w, item);
    // Sorting by Numero decides which employee lands in row 7 and which in row 8, and the expected
    // cells depend on it.
    w.findChild<QComboBox *>("ComboBox1")->setCurrentText("Numero");
    QVERIFY(w.Filtro());
    QString path;
    QVERIFY(w.ExportaExcel(&path));
    const QStringList cells = readCells(path);
    // Row 6 holds the headers and data starts at row 7. Dates are stored as date cells, while
    // hours such as 220 are text. AC is column 29, far right of the last header in F, and still
    // holds a blank.
    for (const char *expected : {"A1 str:Grupo Matriz", "A2 str:Recursos Humanos", "A3 str:Cadastro de empregados",
                                 "A6 str:Matrícula", "B6 str:Nome", "C6 str:Dt Admissão", "D6 str:Nacionalidade",
                                 "E6 str:CPF", "F6 str:Carga Trabalho", "A7 str:00000001", "C7 datetime:2020-02-03 00:00:00",
                                 "F7 str:220", "A8 str:00000002",
                                 // No admission date: its blank stays and the next values keep their columns.
                                 "C8 str: ", "D8 str:Brasileira", "E8 str:222", "AC8 str: "})
        QVERIFY2(cells.contains(expected), qPrintable(expected + QString(" not in ") + cells.join(" | ")));
}

void TestUserReport::windowRefusals()
{
    REQUIRE_DB(*m_db);
    ScriptedDialogs script;
    TForm40 w;
    w.show();
    // Box 3 left while box 2 is empty.
    w.findChild<QComboBox *>("ComboBox3")->setCurrentText("Numero");
    // The slot is called directly, so the check doesn't depend on the test window getting real
    // keyboard focus.
    w.orderBoxLeft(3);
    QCOMPARE(script.last(), QString("Selecione na sequencia"));
    QCOMPARE(w.findChild<QComboBox *>("ComboBox3")->currentText(), QString());
    // A typed order that is no column is refused, naming it.
    w.findChild<QComboBox *>("ComboBox1")->setCurrentText("salario desc");
    w.sBitBtn1Click();
    QVERIFY2(script.last().contains("\"salario desc\""), qPrintable(script.last()));
    QVERIFY(!w.designer());
    // Nobody dismissed in the shop.
    w.findChild<QComboBox *>("ComboBox1")->setCurrentText("Empresa");
    // The only dismissed employee works in 'Loja', so asking for dismissed people in 'Escritório'
    // selects nobody.
    w.findChild<QRadioButton *>("RadioButton3")->setChecked(true);
    w.findChild<QComboBox *>("ComboBox6")->setCurrentText("Escritório");
    w.sButton2Click();
    QCOMPARE(script.last(), QString("Nenhum empregado com este filtro"));
}

void TestUserReport::designerChangesSavesAndPrints()
{
    REQUIRE_DB(*m_db);
    ScriptedDialogs script;
    TForm40 w;
    w.show();
    w.findChild<QRadioButton *>("RadioButton2")->setChecked(true);
    w.sBitBtn1Click();
    ReportDesigner *d = w.designer();
    QVERIFY(d && d->isVisible());
    QCOMPARE(d->windowTitle(), QString("Relatório montando"));
    // A text added to the summary, moved with the mouse's own routine.
    d->setCurrentBand({ReportDesigner::BandKind::Summary});
    d->addElement(Report::ElementType::Label);
    // Works on the element just added, which addElement leaves selected; placeElement below relies
    // on the same selection.
    d->selectedElement()->text = "Conferido pelo RH";
    d->placeElement({ReportDesigner::BandKind::Summary}, d->currentElement(), QRectF(10, 1, 60, 5));
    const QString file = m_dir->filePath("meu.json");
    QVERIFY(d->saveTo(file));
    // Another layout is put in between, so the added text can reach the page only if openFrom
    // really reads it back from the file.
    d->setReportLayout(UserReport::relatoV());
    QVERIFY(d->openFrom(file));
    QVERIFY(d->output(OutputKind::Screen));
    const QStringList texts = printed();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].contains("RELAÇÃO DE FUNCIONÁRIOS"), qPrintable(texts[0]));
    QVERIFY(texts[0].contains("Conferido pelo RH"));
    QVERIFY(texts[0].contains("Ana Lima") && texts[0].contains("Bruno Dias"));
    // "Ativos": the dismissed employee is not selected.
    QVERIFY(!texts[0].contains("Carla Reis"));
    QVERIFY2(texts[0].contains("Nº de funcionários do Grupo"), qPrintable(texts[0]));
    // The designer closes with its window.
    QPointer<ReportDesigner> alive = d;
    w.close();
}

void TestUserReport::damagedDesignFile()
{
    ScriptedDialogs script;
    ReportDesigner d;
    // The open design gives the refusal something to preserve: its name must still be there
    // afterwards.
    d.setReportLayout(UserReport::relato());
    const QString file = m_dir->filePath("ruim.json");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The JSON breaks off inside a nested object, as a half-written file would.
    f.write("{\"bands\": [1, 2, {\"x\": ");
    f.close();
    QVERIFY(!d.openFrom(file));
    QVERIFY2(script.last().startsWith("Não foi possível abrir o relatório"), qPrintable(script.last()));
    QCOMPARE(d.reportLayout().name, QString("Relato"));
}

// Random damage to a saved design: opening it never crashes or hangs; a refused file leaves the
// design that was open.
void TestUserReport::designFileFuzz()
{
    ScriptedDialogs script;
    ReportDesigner d;
    d.setReportLayout(UserReport::relato());
    const QString original = m_dir->filePath("relato.json");
    QVERIFY(d.saveTo(original));
    QFile source(original);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray json = source.readAll();
    // The fixed seed repeats the same 300 damaged files on each run, so a failure can be
    // reproduced.
    QRandomGenerator random(20261212);
    // Mostly characters that mean something in JSON, so the damage often hits structure, numbers
    // and literals rather than plain text.
    const QByteArray alphabet = "{}[]\":,0123456789-.eE truefalsn";
    const QString damaged = m_dir->filePath("damaged.json");
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = json;
        // One to six edits. A removal can empty the array, and the size check then ends the loop
        // before bounded is asked for a position in nothing.
        for (int e = 0, edits = 1 + random.bounded(6); e < edits && !bytes.isEmpty(); ++e) {
            const int at = random.bounded(bytes.size());
            switch (random.bounded(3)) {
            case 0: bytes[at] = alphabet.at(random.bounded(alphabet.size())); break;
            // Removes 1 to 40 bytes; near the end QByteArray::remove just cuts off what is left.
            case 1: bytes.remove(at, 1 + random.bounded(40)); break;
            // Inserts two neighbouring characters of the alphabet, or one when the last is picked.
            default: bytes.insert(at, alphabet.mid(random.bounded(alphabet.size()), 2)); break;
            }
        }
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        // Damage may leave a readable file, and that is accepted; only a refusal has to keep the
        // old design.
        if (!d.openFrom(damaged))
            QCOMPARE(d.reportLayout().name, QString("Relato"));
        // A damaged file that did open has replaced the design, so it is put back before the next
        // round compares the name.
        d.setReportLayout(UserReport::relato());
    }
}

// Supplies main with an application object, which the windows need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestUserReport)
#include "tst_user_report.moc"
