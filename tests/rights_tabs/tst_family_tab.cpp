/*
 * Drives the family allowance tab of the employee record as a clerk would: it opens the entry
 * dialogs from the tab's buttons, types into them, and then compares the messages shown and the
 * rows stored. Children live in salariofamilia and their vaccination booklets in cadernetavacina,
 * both tied to an employee by number and company. Each dialog test seeds a fresh fixture,
 * registers what to do in the dialog and only then clicks, because the click returns after the
 * dialog has closed. The last test needs no window and checks the text of the two printed
 * documents.
 */
#include "core/data/table_rules.h"
#include "employees/record/dialogs/child_dialogs.h"
#include "employees/record/documents/family_documents.h"
#include "employees/record/employee_record.h"
#include "employees/record/tabs/detail_tab.h"
#include "employees/record/tabs/tab_sal_familia.h"
#include "platform/dataset/dataset.h"
#include "platform/widgets/choices/check_sn.h"
#include "platform/widgets/editors/date_edit.h"
#include "tests/employees/record_fixture.h"
#include "tests/report/pdf_text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Today is 10/03/2025 (the record fixture's clock).
const QDate Today(2025, 3, 10);

// Number 00000001 exists in both companies, with a child in each, so code that looked up children
// by number alone would also find "DE OUTRA EMPRESA". The statements are chained with &&: the
// first failure stops the rest and makes the result false.
bool seed(RecordFixture &f)
{
    return f.sql("INSERT INTO empresas (NomeEmpresa, CNPJEmpresa) VALUES ('Alfa', '11.222.333/0001-44'), ('Beta', '')")
        && f.sql("INSERT INTO registro (numero, Empresa, funcionario, admissao) VALUES "
                 "('00000001', 'Alfa', 'ANA', '2024-03-15'), ('00000001', 'Beta', 'OUTRA', '2024-03-15')")
        && f.sql("INSERT INTO salariofamilia (Numero, Empresa, Filho, DtNascimento) VALUES "
                 "('00000001', 'Alfa', 'PEDRO', '2015-01-01'), ('00000001', 'Alfa', 'LUIZA', '2018-01-01'),"
                 "('00000001', 'Beta', 'DE OUTRA EMPRESA', '2016-01-01')")
        && f.sql("INSERT INTO cadernetavacina (Numero, Empresa, Filho, DtApresentacao) VALUES "
                 "('00000001', 'Alfa', 'PEDRO', '2024-01-10'), ('00000001', 'Alfa', 'LUIZA', '2024-01-11')");
}

SalFamiliaTab *familyTab(EmployeeRecordArea &a)
{
    return a.PageControl1->findChild<SalFamiliaTab *>();
}

QPushButton *button(QWidget *w, const char *name)
{
    return w->findChild<QPushButton *>(QLatin1String(name));
}

// Typing as the clerk types: the edits hand over what was typed, not what a program set.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    // The date edit is filled from its first position, so the digits must arrive in order from
    // there; 10 January 2024 is typed as "10012024".
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, text);
}

void typeDate(DateEdit *edit, const QDate &date)
{
    type(edit, date.toString(QStringLiteral("ddMMyyyy")));
}

// Whether the dialog closed by itself; one left open is closed, so the next case runs, and the
// case fails on the answer.
bool closedByItself(QDialog *d)
{
    if (!d->isVisible())
        return true;
    // A dialog left open would keep the button click that opened it from returning, and the test
    // would hang instead of failing.
    d->reject();
    return false;
}

void leave(QWidget *field)
{
    // A field that never had the focus cannot lose it, so it is given first. Losing it is what
    // sets off the checks made on leaving a field, and the events are processed so that those have
    // run before the next step.
    field->setFocus();
    QApplication::processEvents();
    field->clearFocus();
    QApplication::processEvents();
}

} // namespace

class TestFamilyTab : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        // The rule registry is shared by the whole program, and this runs even after a failed
        // test. A refusal left behind would block child entries without a LocalNasc in the tests
        // that follow.
        TableRegistry::table(QStringLiteral("TblSalFamilia")).beforePost.remove(QStringLiteral("teste.recusa"));
    }
    void childEntryWarnsAtFourteenAndStores();
    void duplicateChildIsToldAndCancelled();
    void otherRefusalKeepsTheDialogOpen();
    void bookletDialogListsThisEmployeesChildrenAndKeepsTheChild();
    void deletingAChildDeletesOnlyItsBooklets();
    void recordCardAndStatement();
};

void TestFamilyTab::childEntryWarnsAtFourteenAndStores()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    SalFamiliaTab *t = familyTab(a);
    QVERIFY(t);
    bool closed = false;
    // Registered before the click on sButton28, which opens the dialog and waits inside it; code
    // placed after the click would run too late to fill anything in.
    whenShown<TEntradaFilhoMenor>([&](TEntradaFilhoMenor *d) {
        type(d->filho, QStringLiteral("JOAO"));
        // Going back 5104 days from 2025-03-10 gives 2011-03-20, ten days short of the fourteenth
        // birthday, and this already brings the warning. The limit is thus a rounded age and not
        // the birthday itself.
        typeDate(d->nascimento, Today.addDays(-5104)); // 13.96 years: counts 14
        leave(d->nascimento);
        d->invalido->click();
        button(d, "Button1")->click();
        closed = closedByItself(d);
    });
    button(t->children, "sButton28")->click();
    QVERIFY(closed);
    const QStringList texts = f.script.texts();
    QVERIFY2(texts.contains(QStringLiteral("Filho maior que 14 anos\rCaso possua invalidez\rDescreva em observações")),
             qPrintable(texts.join('|')));
    QVERIFY(texts.contains(QStringLiteral("Preencha observações")));
    QCOMPARE(f.scalar("SELECT Invalido FROM salariofamilia WHERE Filho = 'JOAO'").toString(), QStringLiteral("Sim"));

    // 13.95 years: no warning.
    f.script.clear();
    // Still true from the first child, so it has to be reset or the second check would pass
    // without the dialog closing.
    closed = false;
    whenShown<TEntradaFilhoMenor>([&](TEntradaFilhoMenor *d) {
        type(d->filho, QStringLiteral("MARIA"));
        // Four days younger than the first child, born 2011-03-24, and just below the limit.
        // Together the two dates pin the limit to within four days.
        typeDate(d->nascimento, Today.addDays(-5100));
        leave(d->nascimento);
        button(d, "Button1")->click();
        closed = closedByItself(d);
    });
    button(t->children, "sButton28")->click();
    QVERIFY(closed);
    QVERIFY2(f.script.texts().isEmpty(), qPrintable(f.script.texts().join('|')));
    // The two seeded children of Alfa plus JOAO and MARIA; the child in Beta is not counted.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM salariofamilia WHERE Empresa = 'Alfa'").toInt(), 4);
}

void TestFamilyTab::duplicateChildIsToldAndCancelled()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    SalFamiliaTab *t = familyTab(a);
    bool closed = false;
    whenShown<TEntradaFilhoMenor>([&](TEntradaFilhoMenor *d) {
        type(d->filho, QStringLiteral("PEDRO"));
        // The signal comes when the dialog ends, whether accepted or rejected. For a duplicate
        // that is the expected way out: the user is told, the dialog goes and the new row is
        // dropped, so the dataset is no longer in editing.
        connect(d, &QDialog::finished, [&] { closed = true; });
        button(d, "Button1")->click();

    });
    button(t->children, "sButton28")->click();
    QVERIFY(closed);
    QCOMPARE(f.script.last(), QStringLiteral("Filho já cadastrado"));
    QVERIFY(!t->children->dataset()->isEditing());
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM salariofamilia WHERE Filho = 'PEDRO'").toInt(), 1);
}

void TestFamilyTab::otherRefusalKeepsTheDialogOpen()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    SalFamiliaTab *t = familyTab(a);
    // A rule refuses a post by returning a message, and an empty string lets it through. This one
    // objects while LocalNasc is empty, which gives a refusal that has nothing to do with
    // duplicates.
    TableRegistry::table(QStringLiteral("TblSalFamilia")).beforePost.add(QStringLiteral("teste.recusa"), [](Dataset &d) {
        return d.value(QStringLiteral("LocalNasc")).toString().isEmpty() ? QStringLiteral("Informe o local") : QString();
    });
    int attempts = 0;
    bool closed = false;
    whenShown<TEntradaFilhoMenor>([&](TEntradaFilhoMenor *d) {
        type(d->filho, QStringLiteral("CAIO"));
        button(d, "Button1")->click();
        ++attempts;
        // Still open, with the name typed.
        QVERIFY(d->isVisible());
        QCOMPARE(d->filho->text(), QStringLiteral("CAIO"));
        // Filling in the missing field must be enough for the second click to succeed, so the
        // refused row is still being edited with CAIO in it and nothing has to be typed again.
        type(d->findChild<QLineEdit *>(QStringLiteral("LocalNasc")), QStringLiteral("Recife"));
        button(d, "Button1")->click();
        closed = closedByItself(d);
    });
    button(t->children, "sButton28")->click();
    QVERIFY(closed);
    // QVERIFY inside the callback leaves only the callback, so the counter and closed are checked
    // out here to prove that it ran to its end.
    QCOMPARE(attempts, 1);
    QVERIFY(f.script.texts().contains(QStringLiteral("Informe o local")));
    QCOMPARE(f.scalar("SELECT LocalNasc FROM salariofamilia WHERE Filho = 'CAIO'").toString(), QStringLiteral("Recife"));
}

void TestFamilyTab::bookletDialogListsThisEmployeesChildrenAndKeepsTheChild()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    SalFamiliaTab *t = familyTab(a);
    t->booklets->attach();
    // The dialog takes its child from the current booklet, so the row is chosen first. LUIZA is
    // the second one seeded, which a dialog that simply started with the first child would get
    // wrong.
    QVERIFY(t->booklets->dataset()->locate(QStringLiteral("Filho"), QStringLiteral("LUIZA")));
    QStringList offered;
    bool closed = false;
    whenShown<TEntradaCaderneta>([&](TEntradaCaderneta *d) {
        for (int i = 0; i < d->filho->count(); ++i)
            offered << d->filho->itemText(i);
        QCOMPARE(d->filho->currentText(), QStringLiteral("LUIZA"));
        type(d->observacao, QStringLiteral("EM DIA"));
        button(d, "Button1")->click();
        closed = closedByItself(d);
    });
    button(t->booklets, "sButton34")->click();
    QVERIFY(closed);
    // In alphabetical order, although PEDRO was inserted first, and without the child of the other
    // company.
    QCOMPARE(offered, (QStringList{"LUIZA", "PEDRO"}));
    QCOMPARE(f.scalar("SELECT Filho FROM cadernetavacina WHERE Observacao = 'EM DIA'").toString(), QStringLiteral("LUIZA"));

    // A second presentation of the same day is a duplicate.
    closed = false;
    whenShown<TEntradaCaderneta>([&](TEntradaCaderneta *d) {
        d->filho->setCurrentIndex(d->filho->findText(QStringLiteral("PEDRO")));
        // The seed already has a booklet for PEDRO with this date, so child and date together make
        // the duplicate.
        typeDate(d->apresentacao, QDate(2024, 1, 10));
        button(d, "Button1")->click();
        closed = closedByItself(d);
    });
    button(t->booklets, "sButton33")->click();
    QVERIFY(closed);
    QCOMPARE(f.script.last(), QStringLiteral("Caderneta já cadastrada"));
    // Still the two seeded rows: the first dialog changed LUIZA's booklet instead of adding one,
    // and the refused duplicate stored nothing.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM cadernetavacina").toInt(), 2);
}

void TestFamilyTab::deletingAChildDeletesOnlyItsBooklets()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    SalFamiliaTab *t = familyTab(a);
    t->children->attach();
    QVERIFY(t->children->dataset()->locate(QStringLiteral("Filho"), QStringLiteral("PEDRO")));
    // The answer is set before the click because the question is asked during it. After "no" the
    // row must still be found, and locating it again makes sure that the second click deletes
    // PEDRO.
    f.script.no();
    button(t->children, "sButton30")->click();
    QCOMPARE(f.script.last(), QStringLiteral("Deseja excluir realmente \"PEDRO\" ?"));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM salariofamilia").toInt(), 3);
    QVERIFY(t->children->dataset()->locate(QStringLiteral("Filho"), QStringLiteral("PEDRO")));
    f.script.yes();
    button(t->children, "sButton30")->click();
    QCOMPARE(f.scalar("SELECT GROUP_CONCAT(Filho ORDER BY Filho) FROM salariofamilia WHERE Empresa = 'Alfa'").toString(),
             QStringLiteral("LUIZA"));
    // PEDRO's booklet goes with him while LUIZA's stays, so the deletion goes by child and not
    // just by employee.
    QCOMPARE(f.scalar("SELECT GROUP_CONCAT(Filho) FROM cadernetavacina").toString(), QStringLiteral("LUIZA"));
    // Deleting a child also puts the employee's own record into editing, although none of its
    // fields was typed in.
    QVERIFY(a.record().dataset().isEditing());
}

void TestFamilyTab::recordCardAndStatement()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa, CNPJEmpresa) VALUES ('Alfa', '11.222.333/0001-44')"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, ObsFilho) VALUES "
                    "('00000001', 'Alfa', 'ANA', 'Laudo de invalidez entregue'), ('00000002', 'Alfa', 'BIA', NULL)"));
    // Both %1 in the statement take the same digit, so child 8 is born on 2015-01-08, printed as
    // 08/01/2015. Numbers above 9 would no longer form a valid date here.
    for (int i = 1; i <= 8; ++i)
        QVERIFY(db.exec(QStringLiteral("INSERT INTO salariofamilia (Numero, Empresa, Filho, DtNascimento) VALUES "
                                       "('00000001', 'Alfa', 'FILHO %1', '2015-01-0%1')")
                            .arg(i)));
    QTemporaryDir dir;
    FamilyDocuments::Employee e;
    QVERIFY(FamilyDocuments::read(QStringLiteral("00000001"), QStringLiteral("Alfa"), &e));
    QCOMPARE(e.children.size(), 8);
    Report::Document doc;
    QVERIFY(FamilyDocuments::RepSalFamilia(e, doc));
    QString text = documentText(doc, dir, QStringLiteral("ficha"));
    for (const char *key : {"Ficha de Salário Família", "Filhos Menores de 14 anos (dados extraídos das certidões)", "FILHO 1",
                            "FILHO 8", "08/01/2015", "Laudo de invalidez entregue", "11.222.333/0001-44",
                            "Firmo o presente para que se produzam todos os efeitos legais."})
        QVERIFY2(text.contains(QString::fromUtf8(key)), key);

    // Without children: seven lines numbered "0".
    FamilyDocuments::Employee none;
    QVERIFY(FamilyDocuments::read(QStringLiteral("00000002"), QStringLiteral("Alfa"), &none));
    QVERIFY(FamilyDocuments::RepSalFamilia(none, doc));
    const QStringList lines = squeezedLines(documentText(doc, dir, QStringLiteral("vazia")));
    // With no children the form still prints its seven lines. Seven is no upper limit, since the
    // eighth child of the first employee was found in the text above.
    QCOMPARE(lines.count(QStringLiteral("0")), 7);

    // The data read for the first employee is used again, and the document is built anew for each
    // form, so texts of the earlier ones cannot satisfy these checks.
    QVERIFY(FamilyDocuments::RepTermoResp(e, doc));
    text = documentText(doc, dir, QStringLiteral("termo"));
    for (const char *key : {"Termo de Responsabilidade", "Beneficiários", "FILHO 3", "Impressão digital",
                            "ORDEM DE SERVIÇO CONJUNTA Nº INSS - 1 de 4/ago/1982"})
        QVERIFY2(text.contains(QString::fromUtf8(key)), key);
}

QTEST_MAIN(TestFamilyTab)
#include "tst_family_tab.moc"
