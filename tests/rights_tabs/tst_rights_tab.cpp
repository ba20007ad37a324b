/*
 * Drives the rights tab of the employee record, its vacation, ASO and other sub-tabs, through the
 * real widgets against a test database. A typical test builds a RecordFixture, seeds it, opens the
 * record area, clicks a button and then compares the screen with what SQL reads back, so a value
 * held in memory but not stored is noticed. Openers and beforePost hooks live in registries
 * outside the tests, so cleanup() has to take them out between runs. The last tests check the
 * printed documents and the two menu commands that walk the listed employees.
 */
#include "core/commands/command_registry.h"
#include "core/data/table_rules.h"
#include "employees/record/documents/aso_documents.h"
#include "employees/record/employee_record.h"
#include "employees/record/panels/print_mode_choice.h"
#include "employees/record/tabs/detail_tab.h"
#include "employees/record/tabs/tab_aso.h"
#include "employees/record/tabs/tab_direitos.h"
#include "platform/base/clock.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/printing/printers.h"
#include "platform/widgets/choices/choice_combo.h"
#include "platform/widgets/editors/date_edit.h"
#include "tests/employees/record_fixture.h"
#include "tests/report/output_seams.h"
#include "tests/report/pdf_text.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTabWidget>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// The rows are chosen for the cases below: ANA has an admission date and a function with 180 days
// between exams, BIA has neither admission nor birth date, and "Audiometria" is listed twice so
// that a repeated exam name is met. The && chain stops at the first statement that fails, and the
// caller's QVERIFY then ends the test.
bool seed(RecordFixture &f)
{
    return f.sql("INSERT INTO empresas (NomeEmpresa, CNPJEmpresa) VALUES ('Alfa', '11.222.333/0001-44')")
        && f.sql("INSERT INTO titular (Empresa, QtdPeriodos) VALUES ('Alfa', 1)")
        && f.sql("INSERT INTO funcao (Funcao, tempoaso) VALUES ('Pedreiro', 180)")
        && f.sql("INSERT INTO clinicas (Nome, Endereco, Telefone) VALUES ('Clinica Sul', 'Rua A, 10', '3333-4444')")
        && f.sql("INSERT INTO exames (Exame) VALUES ('Audiometria'), ('Hemograma'), ('Audiometria')")
        && f.sql("INSERT INTO registro (numero, Empresa, funcionario, admissao, cargo, lotacao, dtnascimento, cic) VALUES "
                 "('00000001', 'Alfa', 'ANA', '2024-03-15', 'Pedreiro', 'Obra', '1990-05-05', '123.456.789-09'),"
                 "('00000002', 'Alfa', 'BIA', NULL, 'Pedreiro', 'Obra', NULL, NULL)");
}

// Found by type, so no object name is needed. The result is null if the page control holds no such
// tab.
DireitosTab *direitos(EmployeeRecordArea &a)
{
    return a.PageControl1->findChild<DireitosTab *>();
}

// Leaves the record in edit with the name typed and not posted. The tests rely on this pending
// change to see whether a button or command posts it first.
void typeName(EmployeeRecordArea &a, const QString &name)
{
    a.record().edit();
    a.record().dataset().setValue(QStringLiteral("funcionario"), name);
}

// The search goes through the children of the given widget alone, at any depth, so passing a panel
// instead of the whole tab narrows it to that panel. An unknown name gives null.
QPushButton *button(QWidget *tab, const char *name)
{
    return tab->findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

class TestRightsTab : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after each test function and each data row, also after a failed one. That
    // matters because the openers registered here capture locals of the test by reference: left
    // registered, they would point at variables that are gone.
    void cleanup()
    {
        releaseOutput();
        // These are the four commands of openerSteps_data; refusedPostOpensNothing uses TForm22 as
        // well.
        for (const char *id : {"TForm16", "TForm19", "TForm22", "TForm57"})
            Commands::unregisterOpener(QLatin1String(id));
        // The hook is removed from each table a test may have put it on, under the one key they
        // share. Left in place, it would refuse the posts of the tests that follow. A new test
        // that hooks another table needs its name added here.
        for (const char *table : {"TblRegistro", "Tblferias", "TblASO", "TblSindical", "TblAumentos", "TblLicencas"})
            TableRegistry::table(QLatin1String(table)).beforePost.remove(QStringLiteral("teste.recusa"));
    }

    void openerSteps_data();
    void openerSteps();
    void refusedPostOpensNothing();
    void subTabNavigators_data();
    void subTabNavigators();
    void geraFeriasUsesTheTyping();
    void vacationMoneyShowsTheMoneyForm();
    void geraAsoRefusalsAndRows();
    void referralStoresGuideOnPaperAndPdf_data();
    void referralStoresGuideOnPaperAndPdf();
    void referralNeverOverwritesADoneExam();
    void certificatePrints();
    void ageInWholeYearsOnBothDocuments_data();
    void ageInWholeYearsOnBothDocuments();
    void leavingTheReferralGoesToThePrintMode();
    void menuWalksPostFirstAndEndOnTheLast();
};

// `page` is the index of the sub-tab holding the button. Page 1, the ASO tab, has no row because
// its buttons are tested on their own further down.
void TestRightsTab::openerSteps_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<int>("page");
    QTest::newRow("Registro de férias") << "TForm16" << "sBitBtn8" << 0;
    QTest::newRow("contribuições sindicais") << "TForm19" << "sBitBtn10" << 2;
    QTest::newRow("aumentos salariais") << "TForm22" << "sBitBtn11" << 3;
    QTest::newRow("licenças") << "TForm57" << "sBitBtn17" << 4;
}

// Checks the order of what happens around opening a window: the pending edit is posted, the
// context is set, the window runs, and then the record is located from the context and put back in
// edit. The opener stands in for the window and notes what it finds at that moment.
void TestRightsTab::openerSteps()
{
    QFETCH(QString, command);
    QFETCH(QString, buttonName);
    QFETCH(int, page);
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    DireitosTab *d = direitos(a);
    QVERIFY(d);
    QWidget *tab = d->pages->widget(page);
    QPushButton *b = tab->findChild<QPushButton *>(buttonName);
    QVERIFY(b);
    // The window is not there yet: the button waits for it.
    QVERIFY(!b->isEnabled());
    QString stored, seenNumero;
    // The name is read by SQL inside the opener, since a check after the click could not tell a
    // post made before the window from one made after it. Registering also enables the button,
    // which the next check relies on.
    Commands::registerOpener(command, [&](QWidget *) {
        stored = f.scalar("SELECT funcionario FROM registro WHERE numero = '00000001'").toString();
        seenNumero = context().MatriculaAtual;
        // The window moved the context to another employee: the record follows it.
        context().MatriculaAtual = QStringLiteral("00000002");
    });
    QVERIFY(b->isEnabled());
    typeName(a, QStringLiteral("ANA MARIA"));
    b->click();
    QCOMPARE(stored, QStringLiteral("ANA MARIA"));            // step 1: posted before
    QCOMPARE(seenNumero, QStringLiteral("00000001"));         // step 2: context
    QCOMPARE(context().EmpresaAtual, QStringLiteral("Alfa"));
    // ANA was shown before the click, so 00000002 can come only from the context the opener
    // changed.
    QCOMPARE(a.record().numero(), QStringLiteral("00000002")); // step 5: located again
    QVERIFY(a.record().dataset().isEditing());                 // step 6: in edit
}

// The opposite case to openerSteps: when the record refuses the post, the window must not open,
// the reason must be shown and the typed name must stay on screen in edit, while the database
// keeps ANA.
void TestRightsTab::refusedPostOpensNothing()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    // A beforePost hook refuses by returning a text, and that text is what the user is shown.
    TableRegistry::table(QStringLiteral("TblRegistro"))
        .beforePost.add(QStringLiteral("teste.recusa"), [](Dataset &) { return QStringLiteral("Recusado pelo teste"); });
    bool opened = false;
    Commands::registerOpener(QStringLiteral("TForm22"), [&](QWidget *) { opened = true; });
    typeName(a, QStringLiteral("ANA MARIA"));
    button(direitos(a)->aumentos, "sBitBtn11")->click();
    QVERIFY(!opened);
    QVERIFY(f.script.texts().join('|').contains(QLatin1String("Recusado pelo teste")));
    QVERIFY(a.record().dataset().isEditing());
    QCOMPARE(a.record().funcionario(), QStringLiteral("ANA MARIA"));
    QCOMPARE(f.scalar("SELECT funcionario FROM registro WHERE numero = '00000001'").toString(), QStringLiteral("ANA"));
}

// `table` is the SQL name used to insert and count rows; `dataset` is the registry name used to
// hook the same table. `columns` and `values` add further columns to the insert, and both begin
// with a comma so that they can be left empty.
void TestRightsTab::subTabNavigators_data()
{
    // Each sub-tab's rows A, B and C in this order; `field` tells them apart.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("values"); // %1: 1, 2, 3
    QTest::newRow("Férias") << 0 << "ferias" << "Tblferias" << "Referencia" << ", DataDe" << ", '202%1-01-01'";
    QTest::newRow("ASO") << 1 << "aso" << "TblASO" << "lotacao" << ", Cargo, vencto" << ", 'Pedreiro', '2024-0%1-01'";
    QTest::newRow("Contribuições Sindicais") << 2 << "contribsindicais" << "TblSindical" << "Sindicato" << "" << "";
    QTest::newRow("Aumentos Salariais") << 3 << "aumentossalariais" << "TblAumentos" << "Motivo" << "" << "";
    QTest::newRow("Licenças") << 4 << "licencas" << "TblLicencas" << "Descricao" << "" << "";
}

// One walk through all five sub-tabs: moving, posting by a move, inserting and a refused post. The
// steps build on each other, as each starts from the row and the state the one before left.
void TestRightsTab::subTabNavigators()
{
    QFETCH(int, page);
    QFETCH(QString, table);
    QFETCH(QString, dataset);
    QFETCH(QString, field);
    QFETCH(QString, columns);
    QFETCH(QString, values);
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    // For i = 2 on the vacation page this inserts 'B' with DataDe '2022-01-01'. The date's own %1
    // is filled before it goes into the statement; an empty `values` skips that, because arg() on
    // a text with no marker prints a warning.
    for (int i = 1; i <= 3; ++i)
        QVERIFY(f.sql(QStringLiteral("INSERT INTO %1 (Matricula, Empresa, %2%3) VALUES ('00000001', 'Alfa', '%4'%5)")
                          .arg(table, field, columns, QString(QChar(u'A' + i - 1)), values.isEmpty() ? values : values.arg(i))));
    EmployeeRecordArea &a = f.open();
    DireitosTab *d = direitos(a);
    a.PageControl1->setCurrentWidget(d);
    d->pages->setCurrentIndex(page);
    auto *tab = qobject_cast<DetailTab *>(d->pages->currentWidget());
    QVERIFY(tab);
    QVERIFY(tab->navigator() && tab->navigator()->isVisible());
    Dataset &rows = *tab->dataset();
    // The rows may arrive after the page is shown, so this waits for them instead of comparing at
    // once.
    QTRY_COMPARE(rows.recordCount(), 3);
    // QVERIFY2 returns from the lambda, not from the test: a missing button is recorded as a
    // failure and the lines after the call still run.
    const auto click = [tab](const char *name) {
        QPushButton *b = tab->navigator()->findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(b, name);
        b->click();
    };
    // Reads the dataset's current row, including a value typed and not yet posted. `stored` below
    // asks the database instead, and comparing the two shows whether a post took place.
    const auto current = [&rows, &field] { return rows.value(field).toString(); };
    const auto stored = [&f, &table, &field](const QString &value) {
        return f.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Matricula = '00000001' AND Empresa = 'Alfa' AND %2 = '%3'")
                            .arg(table, field, value))
            .toInt();
    };

    // Navigating: the cursor and the grid's row move together.
    const QList<QPair<const char *, QString>> moves{
        {"Ultimo", "C"}, {"Anterior", "B"}, {"Primeiro", "A"}, {"Anterior", "A"}, {"Proximo", "B"}};
    // Starting with "Ultimo" makes the result independent of the row first shown. The second
    // "Anterior" is pressed on the first row and must stay on A. The walk ends on B, which the
    // next step edits.
    for (const auto &[name, expected] : moves) {
        click(name);
        QCOMPARE(current(), expected);
        QCOMPARE(tab->grid()->currentIndex().row(), rows.displayRow());
    }

    // Posting: the row being typed is stored before the move.
    if (!rows.isEditing())
        QVERIFY(rows.edit().ok());
    // The field changes from B to B2, so a count of one for B2 proves that the move to C stored
    // it.
    rows.setValue(field, QStringLiteral("B2"));
    click("Proximo");
    QCOMPARE(current(), QStringLiteral("C"));
    QCOMPARE(stored(QStringLiteral("B2")), 1);
    QVERIFY(f.script.texts().isEmpty());

    // Inserting: a new row of this employee ("Novo" where the tab has it) is stored by a move.
    if (QPushButton *novo = tab->button(QStringLiteral("Novo")))
        novo->click();
    else
        QVERIFY(rows.append().ok());
    // Both ways of adding a row must end in the insert state, with nothing stored until the
    // navigator moves.
    QCOMPARE(rows.state(), Dataset::State::Insert);
    rows.setValue(field, QStringLiteral("D"));
    click("Primeiro");
    // Three seeded rows and this one make four. Where D is sorted is not checked, as that depends
    // on the tab.
    QCOMPARE(stored(QStringLiteral("D")), 1);
    QCOMPARE(rows.recordCount(), 4);

    // A refused post keeps the row in edit with what was typed, and the cursor stays.
    TableRegistry::table(dataset).beforePost.add(QStringLiteral("teste.recusa"),
                                                 [](Dataset &) { return QStringLiteral("Recusado pelo teste"); });
    if (!rows.isEditing())
        QVERIFY(rows.edit().ok());
    rows.setValue(field, QStringLiteral("X"));
    // Taken after typing and before the click, so that the later comparison shows the refused move
    // left the cursor where it was.
    const int at = rows.displayRow();
    click("Ultimo");
    QVERIFY(f.script.texts().join('|').contains(QLatin1String("Recusado pelo teste")));
    QVERIFY(rows.isEditing());
    QCOMPARE(current(), QStringLiteral("X"));
    QCOMPARE(rows.displayRow(), at);
    QCOMPARE(stored(QStringLiteral("X")), 0);
}

// The vacation button must work from what the record shows, not from what is stored. The same
// button is pressed twice for BIA: refused without an admission date, then accepted once a date is
// typed.
void TestRightsTab::geraFeriasUsesTheTyping()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    DireitosTab *d = direitos(a);
    // BIA: no admission date.
    QVERIFY(a.record().locate(QStringLiteral("00000002"), QStringLiteral("Alfa")));
    button(d->ferias, "sBitBtn15")->click();
    QCOMPARE(f.script.last(), QStringLiteral("Não pode gerar férias automática,\rpois a data de admissão não foi informada."));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM ferias").toInt(), 0);
    // The admission typed and not yet stored counts (today 10/03/2025: 24/25 and 25/26).
    a.record().dataset().setValue(QStringLiteral("admissao"), QDate(2024, 1, 2));
    button(d->ferias, "sBitBtn15")->click();
    // The order inside GROUP_CONCAT makes the text independent of the order in which the periods
    // were inserted.
    QCOMPARE(f.scalar("SELECT GROUP_CONCAT(Referencia ORDER BY Referencia) FROM ferias WHERE Matricula = '00000002'").toString(),
             QStringLiteral("24/25,25/26"));
    // The test does not switch to this tab, so its dataset is attached by hand before its rows are
    // counted.
    d->ferias->attach();
    QTRY_COMPARE(d->ferias->dataset()->recordCount(), 2);
}

// The stored sums are all 3672.5, a number with four whole digits and one decimal, so a missing
// thousands comma or a missing last zero both show.
void TestRightsTab::vacationMoneyShowsTheMoneyForm()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    QVERIFY(f.sql("INSERT INTO ferias (Matricula, Empresa, Referencia, RelatoDe, RelatoAte, DataDe, DataAte, VlRemunera, "
                  "Descontos, Adiantamentos, VlMediaExtra, AdNoturno, Periculosidade) VALUES ('00000001', 'Alfa', '24/25', "
                  "'2024-03-15', '2025-03-14', '2025-04-01', '2025-04-30', 3672.5, 3672.5, 3672.5, 3672.5, 3672.5, 3672.5)"));
    EmployeeRecordArea &a = f.open();
    DireitosTab *d = direitos(a);
    d->ferias->attach();
    QTRY_COMPARE(d->ferias->dataset()->recordCount(), 1);
    // Every sum of the record shows the money form, the stored ones as the worked-out ones do.
    for (const char *field : {"VlRemunera", "Cosntitu", "VlMediaExtra", "AdNoturno", "Periculosidade", "Descontos",
                              "Adiantamentos", "InssFerias", "DescontoIR", "VlLiquido"}) {
        // The cast gives null when the field has no editor or its editor is no line edit, and the
        // failure then names the field.
        auto *shown = qobject_cast<QLineEdit *>(d->ferias->editor(QLatin1String(field)));
        QVERIFY2(shown, field);
        // Accepts an optional minus, groups of three digits parted by commas, and a point with two
        // decimals. "3,672.50" matches; "3672.5" does not, since after at most three digits a
        // comma or the point must follow.
        QVERIFY2(QRegularExpression(QStringLiteral("^-?\\d{1,3}(,\\d{3})*\\.\\d{2}$")).match(shown->text()).hasMatch(),
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(field), shown->text())));
    }
    QCOMPARE(qobject_cast<QLineEdit *>(d->ferias->editor(QStringLiteral("VlRemunera")))->text(), QStringLiteral("3,672.50"));
}

// Follows the exam button through its two refusals, the first exam and the next one. The count of
// zero is taken after both refusals, so neither may leave a row behind.
void TestRightsTab::geraAsoRefusalsAndRows()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario, admissao, DtDesligamento) VALUES "
                  "('00000003', 'Alfa', 'CAIO', '2020-01-01', '2024-01-01')"));
    EmployeeRecordArea &a = f.open();
    DireitosTab *d = direitos(a);
    QVERIFY(a.record().locate(QStringLiteral("00000002"), QStringLiteral("Alfa")));
    button(d->aso, "sBitBtn18")->click();
    QCOMPARE(f.script.last(), QStringLiteral("ASO não pode ser gerada quando a data de admissão não foi informada"));
    // CAIO has a dismissal date. The filter mode is set and applied before he is located, and the
    // test needs him as the current record to reach the second refusal.
    context().ModoFiltro = 1;
    a.Filtra();
    QVERIFY(a.record().locate(QStringLiteral("00000003"), QStringLiteral("Alfa")));
    button(d->aso, "sBitBtn18")->click();
    QCOMPARE(f.script.last(), QStringLiteral("ASO não pode ser gerada para empregado desligado"));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM aso").toInt(), 0);
    QVERIFY(a.record().locate(QStringLiteral("00000001"), QStringLiteral("Alfa")));
    button(d->aso, "sBitBtn18")->click();
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM aso").toInt(), 1);
    // With no earlier exam the first falls due on ANA's admission date, and its function is copied
    // from her record.
    QCOMPARE(f.scalar("SELECT vencto FROM aso").toDate(), QDate(2024, 3, 15));
    QCOMPARE(f.scalar("SELECT Cargo FROM aso").toString(), QStringLiteral("Pedreiro"));

    // The tab's defaults: after a navigator button a row without function and unit gets them.
    QVERIFY(f.sql("UPDATE aso SET Cargo = NULL, lotacao = NULL, data = '2024-03-20'"));
    d->aso->attach();
    // The row was changed by SQL behind the dataset's back, so it is read again before the button
    // is pressed; otherwise the tab could still hold the old function and unit.
    QVERIFY(d->aso->dataset()->refresh().ok());
    d->aso->button(QStringLiteral("|◀"))->click();
    // The defaults are put into the row but not stored, which is why post() follows before the
    // database is read.
    QVERIFY(d->aso->dataset()->isEditing());
    QVERIFY(d->aso->post());
    QCOMPARE(f.scalar("SELECT CONCAT(Cargo, '/', lotacao) FROM aso").toString(), QStringLiteral("Pedreiro/Obra"));
    // Done: the next one 180 days on.
    button(d->aso, "sBitBtn18")->click();
    // The 180 days count from the day the exam was done: 20/03/2024 plus 180 days is 16/09/2024.
    // Counted from the due date, 15/03/2024, it would be 11/09/2024. MAX picks the new row over
    // the one already done.
    QCOMPARE(f.scalar("SELECT MAX(vencto) FROM aso").toDate(), QDate(2024, 9, 16));
}

void TestRightsTab::referralStoresGuideOnPaperAndPdf_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::newRow("paper") << false;
    QTest::newRow("pdf") << true;
}

// Takes a referral from the button to the printed guide, once on paper and once as PDF. Both ways
// must show the same texts and leave the same guide date and clinic in the exam row.
void TestRightsTab::referralStoresGuideOnPaperAndPdf()
{
    QFETCH(bool, pdf);
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    QVERIFY(f.sql("INSERT INTO aso (Matricula, Empresa, vencto) VALUES ('00000001', 'Alfa', '2025-03-15')"));
    QTemporaryDir dir;
    QStringList opened;
    captureOutput(QDateTime(QDate(2025, 3, 10), QTime(9, 30)), dir.path(), &opened);
    QStringList previewed;
    // The paper way ends in the preview, whose texts are kept here; the PDF way ends in `opened`.
    // Each branch below also checks that the other one stayed empty.
    Report::Preview::setHandler([&](const Report::Document &doc, Report::Preview::Mode) { previewed = doc.texts(); });
    context().ImpressoraPDF = QStringLiteral("PDFCreator");
    // The index decides whether PDF is offered: certificatePrints sets it to -1 and finds the
    // button disabled.
    context().IndiceImpressoraPDF = Printers::indexOf(context().ImpressoraPDF);
    EmployeeRecordArea &a = f.open();
    DireitosTab *d = direitos(a);
    d->aso->attach();
    auto *panels = d->aso->findChild<AsoPanels *>();
    QVERIFY(panels);
    button(d->aso, "sBitBtn20")->click();
    QCOMPARE(panels->TipoDocumentoASO, 10);
    QVERIFY(!panels->referral->isHidden());
    // The repeated "Audiometria" keeps a row of its own, so the list is not reduced to distinct
    // names.
    QCOMPARE(panels->exams->count(), 3);
    QCOMPARE(panels->referralDate->date(), QDate(2025, 3, 10));
    // The first "Audiometria" ticked, the second not: the first decides.
    panels->exams->item(0)->setCheckState(Qt::Checked);
    panels->modalities[3]->setChecked(true); // PERIÓDICO
    panels->clinic->setValue(QStringLiteral("Clinica Sul"));
    // The first print button does not print yet: it closes the referral panel and brings up the
    // choice between paper and PDF. The second one, sBitBtn21, produces the guide.
    button(panels->referral, "sBitBtn9")->click();
    QVERIFY(panels->referral->isHidden());
    QVERIFY(!panels->printMode->isHidden());
    QVERIFY(panels->mode->pdfButton()->isEnabled());
    (pdf ? panels->mode->pdfButton() : panels->mode->paperButton())->setChecked(true);
    button(panels->printMode, "sBitBtn21")->click();
    QVERIFY(panels->printMode->isHidden());
    QString text;
    if (pdf) {
        QCOMPARE(opened.size(), 1);
        text = pdfText(opened.first());
        QVERIFY(previewed.isEmpty());
    } else {
        text = previewed.join('\n');
        QVERIFY(opened.isEmpty());
    }
    // "Hemograma" is expected although it was not ticked, so the guide lists the exams that were
    // not asked for too. ANA, born on 05/05/1990, is still 34 on 10/03/2025.
    for (const char *key : {"GUIA DE ENCAMINHAMENTO PARA EXAMES", "Clinica Sul", "ANA", "Audiometria", "Hemograma",
                            "DADOS DO EMPREGADO", "Idade: 34 anos", "ASSINATURA DO RESPONSÁVEL PELA EMISSÃO DA GUIA"})
        QVERIFY2(text.contains(QString::fromUtf8(key)), key);
    // Printing leaves the guide date and clinic in the row being edited; they are read from the
    // database after this post.
    QVERIFY(d->aso->post());
    QCOMPARE(f.scalar("SELECT CONCAT(DATE_FORMAT(DataGuia, '%d/%m/%Y'), ' ', Clinica) FROM aso").toString(),
             QStringLiteral("10/03/2025 Clinica Sul"));
}

// A referral printed with no clinic chosen while a done exam is shown: the done exam keeps its
// clinic and date, and the referral starts the next exam.
void TestRightsTab::referralNeverOverwritesADoneExam()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    QVERIFY(f.sql("INSERT INTO clinicas (Nome) VALUES ('Clínica São Lucas')"));
    QVERIFY(f.sql("INSERT INTO aso (Matricula, Empresa, vencto, data, Clinica, Cargo, lotacao) VALUES "
                  "('00000001', 'Alfa', '2024-09-16', '2024-09-10', 'Clínica São Lucas', 'Pedreiro', 'Obra')"));
    QTemporaryDir dir;
    QStringList opened;
    captureOutput(QDateTime(QDate(2025, 3, 10), QTime(9, 30)), dir.path(), &opened);
    Report::Preview::setHandler([](const Report::Document &, Report::Preview::Mode) {});
    EmployeeRecordArea &a = f.open();
    DireitosTab *d = direitos(a);
    // The mouse events are sent to real positions on the widgets, so the tab and its page are
    // brought to the front first. The tests that call click() do not need this.
    a.PageControl1->setCurrentWidget(d);
    d->pages->setCurrentWidget(d->aso);
    d->aso->attach();
    auto *panels = d->aso->findChild<AsoPanels *>();
    QTest::mouseClick(button(d->aso, "sBitBtn20"), Qt::LeftButton);
    QTest::mouseClick(button(panels->referral, "sBitBtn9"), Qt::LeftButton);
    panels->mode->paperButton()->setChecked(true);
    QTest::mouseClick(button(panels->printMode, "sBitBtn21"), Qt::LeftButton);
    QVERIFY(d->aso->post());
    // Compared with an empty list, so that a failure prints whatever message did appear.
    QCOMPARE(f.script.texts(), QStringList());
    const auto stored = [&f] {
        QStringList out;
        QSqlQuery q(f.db.db());
        // CONCAT_WS leaves out NULLs, so the texts show which columns are filled: the done exam
        // has no guide date, and the new row has neither an exam date nor a clinic. An empty
        // clinic instead of NULL would add a space and fail the comparison.
        q.exec("SELECT CONCAT_WS(' ', DATE_FORMAT(data, '%d/%m/%Y'), Clinica, DATE_FORMAT(DataGuia, '%d/%m/%Y'), Cargo) "
               "FROM aso ORDER BY id");
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    QCOMPARE(stored(), QStringList({"10/09/2024 Clínica São Lucas Pedreiro", "10/03/2025 Pedreiro"}));
}

// Checks the parts that need no database: the print choice, the rule for repeated exams and the
// texts of the certificate.
void TestRightsTab::certificatePrints()
{
    // Without the PDF printer only paper is offered.
    context().IndiceImpressoraPDF = -1;
    PrintModeChoice choice;
    choice.show();
    QVERIFY(!choice.pdfButton()->isEnabled());
    // Disabling a button does not stop code from checking it, so this tests that kind() still
    // answers with the screen when the PDF button is checked but not available.
    choice.pdfButton()->setChecked(true);
    QCOMPARE(choice.kind(), OutputKind::Screen);

    const QList<QPair<QString, bool>> list{{QStringLiteral("Audiometria"), false}, {QStringLiteral("Audiometria"), true}};
    // The first entry with the name decides, here unticked, even though the second is ticked. A
    // name that is not listed counts as unticked.
    QVERIFY(!AsoDocuments::examTicked(list, QStringLiteral("Audiometria")));
    QVERIFY(!AsoDocuments::examTicked(list, QStringLiteral("ECG")));

    Report::Document doc;
    // Just two employee fields, the company name and a null image are given; the certificate must
    // still be built, with its fixed headings.
    QVERIFY(AsoDocuments::aso({{QStringLiteral("funcionario"), QStringLiteral("ANA")}, {QStringLiteral("numero"), QStringLiteral("00000001")}},
                              {{QStringLiteral("NomeEmpresa"), QStringLiteral("Alfa")}}, QImage(), doc));
    QTemporaryDir dir;
    const QString text = documentText(doc, dir);
    for (const char *key : {"ATESTADO DE SAÚDE OCUPACIONAL - ASO", "ATESTO QUE :", "Nome: ANA", "RISCOS OCUPACIONAIS",
                            "EXAMES COMPLEMENTARES SOLICITADOS", "ASSINATURA DO MÉDICO(A) E CARIMBO CRM"})
        QVERIFY2(text.contains(QString::fromUtf8(key)), key);
}

void TestRightsTab::ageInWholeYearsOnBothDocuments_data()
{
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("age");
    // Dividing days by 365 would fail here: from 10/01/2000 to 05/01/2026 there are 9,492 days,
    // which gives 26 although the birthday is five days away.
    QTest::newRow("days before the birthday") << QDate(2000, 1, 10) << QDate(2026, 1, 5) << "Idade: 25 anos";
    QTest::newRow("sixtieth birthday") << QDate(1966, 1, 5) << QDate(2026, 1, 5) << "Idade: 60 anos";
    QTest::newRow("the day before it") << QDate(1966, 1, 6) << QDate(2026, 1, 5) << "Idade: 59 anos";
    // In a year without 29 February the age is not yet raised on the 28th.
    QTest::newRow("born on 29 February") << QDate(2000, 2, 29) << QDate(2026, 2, 28) << "Idade: 25 anos";
}

// Both documents print the age the record shows: whole years, a year more on the birthday itself.
void TestRightsTab::ageInWholeYearsOnBothDocuments()
{
    QFETCH(QDate, birth);
    QFETCH(QDate, today);
    QFETCH(QString, age);
    // The certificate is given no date, so its age has to come from the clock. The referral gets
    // the same day as its own date below.
    Clock::setFixed(QDateTime(today, QTime(9, 0)));
    const QVariantMap employee{{QStringLiteral("funcionario"), QStringLiteral("ANA")}, {QStringLiteral("dtnascimento"), birth}};
    const QVariantMap company{{QStringLiteral("NomeEmpresa"), QStringLiteral("Filial 01 Serviços Ltda")}};
    Report::Document certificate;
    QVERIFY(AsoDocuments::aso(employee, company, QImage(), certificate));
    AsoDocuments::Referral r;
    r.employee = employee;
    r.company = company;
    r.date = today;
    Report::Document referral;
    QVERIFY(AsoDocuments::guiaAso(r, referral));
    // Put back before the comparisons, because a failing QVERIFY2 leaves the function at once and
    // the clock would stay fixed for later tests.
    Clock::reset();
    // The whole text must equal the expected age line, not just contain it. On failure the age
    // lines actually printed are shown.
    QVERIFY2(certificate.texts().contains(age), qPrintable(certificate.texts().filter("Idade").join('|')));
    QVERIFY2(referral.texts().contains(age), qPrintable(referral.texts().filter("Idade").join('|')));
}

// The referral panel stays while the focus moves inside it and gives way to the print choice when
// the focus goes to a field outside. The page is made current first because a hidden widget cannot
// take the focus.
void TestRightsTab::leavingTheReferralGoesToThePrintMode()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    DireitosTab *d = direitos(a);
    a.PageControl1->setCurrentWidget(d);
    d->pages->setCurrentWidget(d->aso);
    auto *panels = d->aso->findChild<AsoPanels *>();
    button(d->aso, "sBitBtn20")->click();
    panels->modalities[0]->setFocus();
    panels->modalities[0]->setChecked(true);
    // Lets pending focus events be handled, so the next check sees the panel as it is after the
    // change.
    QApplication::processEvents();
    QVERIFY(!panels->referral->isHidden());
    d->aso->editor(QStringLiteral("data"))->setFocus();
    QApplication::processEvents();
    QVERIFY(panels->referral->isHidden());
    QVERIFY(!panels->printMode->isHidden());
}

// The two menu commands act on the listed employees, not just the one shown. With ANA, BIA and
// CAIO listed, BIA must be passed over for lack of an admission date, and the walk must end on
// CAIO.
void TestRightsTab::menuWalksPostFirstAndEndOnTheLast()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario, admissao) VALUES ('00000003', 'Alfa', 'CAIO', '2023-05-05')"));
    EmployeeRecordArea &a = f.open();
    QCOMPARE(a.record().numero(), QStringLiteral("00000001"));
    QVERIFY(Commands::hasOpener(QStringLiteral("GeraPeriodosFerias")));
    QVERIFY(Commands::hasOpener(QStringLiteral("geraaso")));

    // A refused post of the pending edit stops the walk; the typing stays.
    TableRegistry::table(QStringLiteral("TblRegistro"))
        .beforePost.add(QStringLiteral("teste.recusa"), [](Dataset &) { return QStringLiteral("Recusado pelo teste"); });
    typeName(a, QStringLiteral("ANA MARIA"));
    Commands::open(QStringLiteral("GeraPeriodosFerias"), &a);
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM ferias").toInt(), 0);
    QCOMPARE(a.record().funcionario(), QStringLiteral("ANA MARIA"));
    // Removed here rather than left to cleanup(), because the rest of this test needs the same
    // pending edit to be posted.
    TableRegistry::table(QStringLiteral("TblRegistro")).beforePost.remove(QStringLiteral("teste.recusa"));

    // Posted first, then every listed employee with an admission date; the record ends on the last.
    Commands::open(QStringLiteral("GeraPeriodosFerias"), &a);
    QCOMPARE(f.scalar("SELECT funcionario FROM registro WHERE numero = '00000001'").toString(), QStringLiteral("ANA MARIA"));
    // ANA, admitted in 2024, gets two periods and CAIO, admitted in 2023, gets three, both up to
    // 25/26. That last one is expected although neither has reached the 2025 anniversary of
    // admission on 10/03/2025.
    QCOMPARE(f.scalar("SELECT GROUP_CONCAT(CONCAT(Matricula, ' ', Referencia) ORDER BY Matricula, Referencia) FROM ferias")
                 .toString(),
             QStringLiteral("00000001 24/25,00000001 25/26,00000003 23/24,00000003 24/25,00000003 25/26"));
    QCOMPARE(a.record().numero(), QStringLiteral("00000003"));
    QVERIFY(a.record().dataset().isEditing());

    // The first walk ended on CAIO. Going back to ANA makes the same check after the second walk
    // mean something.
    QVERIFY(a.record().locate(QStringLiteral("00000001"), QStringLiteral("Alfa")));
    Commands::open(QStringLiteral("geraaso"), &a);
    // Each number appears once, so each of the two employees got a single exam.
    QCOMPARE(f.scalar("SELECT GROUP_CONCAT(Matricula ORDER BY Matricula) FROM aso").toString(), QStringLiteral("00000001,00000003"));
    QCOMPARE(a.record().numero(), QStringLiteral("00000003"));
    QVERIFY(f.script.texts().filter(QStringLiteral("não gravado")).isEmpty());
}

// Supplies main() with the application object the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestRightsTab)
#include "tst_rights_tab.moc"
