/*
 * Checks the side panels of the employee record against a real database: beneficiaries, alimony,
 * contract extensions, other work cards and additional pay. Each database test opens a
 * RecordFixture, seeds one company and one employee, opens the record area and works a panel
 * through its buttons and editors as a user would. Results are then read back with SQL. Values
 * that a panel hands to the employee's own row are checked after the record is posted, and
 * f.script holds the messages shown on the way.
 */
#include "employees/record/employee_record.h"
#include "employees/record/panels/additional_pay_panel.h"
#include "employees/record/panels/alimony_panel.h"
#include "employees/record/panels/beneficiaries_panel.h"
#include "employees/record/panels/extensions_panel.h"
#include "employees/record/panels/work_cards_panel.h"
#include "employees/record/tabs/tab_documentos.h"
#include "employees/record/tabs/tab_pessoais.h"
#include "employees/record/tabs/tab_registro.h"
#include "platform/dataset/dataset.h"
#include "platform/widgets/choices/choice_combo.h"
#include "platform/widgets/editors/date_edit.h"
#include "tests/employees/record_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {

// The company goes in before the employee who names it. The && stops at the first failing insert,
// and the caller's QVERIFY then ends the test.
bool seed(RecordFixture &f)
{
    return f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Alfa')")
        && f.sql("INSERT INTO registro (numero, Empresa, funcionario, admissao, ConsideraExp, PrazoContrato) VALUES "
                 "('00000005', 'Alfa', 'ANA', '2025-04-10', 'S', 30)");
}

// Dates are counted back from the program's clock, so an age in days stays the same whenever the
// test runs.
QString sqlDate(int daysAgo)
{
    return Clock::today().addDays(-daysAgo).toString(Qt::ISODate);
}

// Replaces the content of a line edit; any other widget keeps what it has and receives the keys on
// top. Real key events are sent so that the editor reacts as it does to typing.
void type(QWidget *w, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->clear();
    QTest::keyClicks(w, text);
}

} // namespace

class TestSidePanels : public QObject {
    Q_OBJECT
private slots:
    void childrenForTheFamilyAllowance_data();
    void childrenForTheFamilyAllowance();
    void beneficiariesCountedAndChildrenCopied();
    void alimonyEditsOneRow();
    void extensionBecomesTheContractDates();
    void confirmationTexts();
    void refusedCardKeepsItsPanel();
};

// The limit is counted in days: 5474 is still a child and 5475 is not. A trailing blank in the
// relationship is ignored, but upper and lower case matter, and without a birth date nobody
// counts.
void TestSidePanels::childrenForTheFamilyAllowance_data()
{
    QTest::addColumn<QString>("parentesco");
    QTest::addColumn<int>("daysAgo"); // -1: no birth date
    QTest::addColumn<bool>("child");
    QTest::newRow("5474 days") << "Filho (a)" << 5474 << true;
    QTest::newRow("5475 days") << "Filho (a)" << 5475 << false;
    QTest::newRow("trailing blank") << "Filho (a) " << 100 << true;
    QTest::newRow("lower case") << "filho (a)" << 100 << false;
    QTest::newRow("no birth date") << "Filho (a)" << -1 << false;
    QTest::newRow("stepson") << "Enteado (a)" << 100 << false;
}

void TestSidePanels::childrenForTheFamilyAllowance()
{
    QFETCH(QString, parentesco);
    QFETCH(int, daysAgo);
    QFETCH(bool, child);
    const QDate today(2025, 3, 10);
    // The day is fixed here because isChild takes it as an argument; -1 becomes a null date.
    QCOMPARE(BeneficiariesPanel::isChild(parentesco, daysAgo < 0 ? QDate() : today.addDays(-daysAgo), today), child);
}

void TestSidePanels::beneficiariesCountedAndChildrenCopied()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    // The son is in the family allowance already with his own date, which stays; the other son
    // (with a trailing blank) comes without one and takes the beneficiary's.
    QVERIFY(f.sql(QStringLiteral("INSERT INTO benefrios (Matricula, Empresa, nome, parentesco, nascimento) VALUES "
                                 "('00000005', 'Alfa', 'BIA', 'Esposa (o)', '1990-01-01'),"
                                 "('00000005', 'Alfa', 'CAIO', 'Filho (a)', '%1'),"
                                 "('00000005', 'Alfa', 'DORA', 'Filho (a)', '%2'),"
                                 "('00000005', 'Alfa', 'EDU', 'Filho (a) ', '%3'),"
                                 "('00000005', 'Alfa', 'FABIO', 'filho (a)', '%3')")
                      .arg(sqlDate(4000), sqlDate(6000), sqlDate(5474))));
    QVERIFY(f.sql("INSERT INTO salariofamilia (Numero, Empresa, Filho, DtNascimento) VALUES "
                  "('00000005', 'Alfa', 'CAIO', '2015-01-01'), ('00000005', 'Alfa', 'EDU', NULL)"));
    EmployeeRecordArea &a = f.open();
    BeneficiariesPanel *panel = a.pessoais->beneficiarios;
    panel->open();
    // Waits for the row count, as the grid may still be filling when open() returns.
    QTRY_COMPARE(panel->grid()->model()->rowCount(), 5);

    // A new beneficiary typed in the panel counts too.
    panel->button("Novo")->click();
    type(panel->editor("nome"), "GIL");
    auto *kin = qobject_cast<ChoiceCombo *>(panel->editor("parentesco"));
    kin->setCurrentIndex(kin->findText("Pai"));
    // setCurrentIndex() does not emit activated(), which Qt sends for a user's choice, so it is
    // emitted by hand.
    emit kin->activated(kin->currentIndex());
    // The new row was not saved separately: closing the panel stores it, as the count for GIL
    // below confirms.
    panel->button("Fecha")->click();
    QCOMPARE(f.script.texts(), QStringList{});
    QVERIFY(!panel->isVisible());
    QVERIFY(a.record().post());
    // CAIO (4000 days) and EDU (5474 days, trailing blank) count as children. DORA is too old at
    // 6000 days, and FABIO's relationship is in lower case.
    QCOMPARE(f.scalar("SELECT numerofilhos FROM registro").toInt(), 2);
    // Dependants are counted whatever their relationship or age: the five seeded rows plus GIL
    // make 6.
    QCOMPARE(f.scalar("SELECT dependentes FROM registro").toInt(), 6);
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM benefrios WHERE nome = 'GIL' AND parentesco = 'Pai'").toInt(), 1);
    // The order inside GROUP_CONCAT is fixed, so the text does not depend on how the rows are
    // stored.
    QCOMPARE(f.scalar("SELECT GROUP_CONCAT(Filho ORDER BY Filho) FROM salariofamilia").toString(), QStringLiteral("CAIO,EDU"));
    QCOMPARE(f.scalar("SELECT DtNascimento FROM salariofamilia WHERE Filho = 'CAIO'").toDate(), QDate(2015, 1, 1));
    // EDU had no date in the family allowance, so he takes the beneficiary's, which was seeded
    // 5474 days back.
    QCOMPARE(f.scalar("SELECT DtNascimento FROM salariofamilia WHERE Filho = 'EDU'").toDate(), Clock::today().addDays(-5474));

    // Closing again adds nothing: the children are found by name.
    panel->open();
    QVERIFY(panel->closePanel());
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM salariofamilia").toInt(), 2);
}

// An employee has one alimony row. The first opening starts an insert, the second finds that row
// and edits it, so there is nothing to add or delete by button.
void TestSidePanels::alimonyEditsOneRow()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    AlimonyPanel *panel = a.pessoais->pensao;
    // button() gives null for a button the panel does not have.
    QVERIFY(!panel->button("Novo") && !panel->button("Exclui"));
    panel->open();
    QCOMPARE(panel->dataset()->state(), Dataset::State::Insert);
    type(panel->editor("Beneficiario"), "JOANA");
    auto *base = qobject_cast<ChoiceCombo *>(panel->editor("BrLiq"));
    base->setCurrentIndex(base->findText("Salário bruto"));
    emit base->activated(base->currentIndex());
    QVERIFY(panel->closePanel());

    panel->open();
    QCOMPARE(panel->dataset()->state(), Dataset::State::Edit);
    QCOMPARE(qobject_cast<QLineEdit *>(panel->editor("Beneficiario"))->text(), QStringLiteral("JOANA"));
    type(panel->editor("Banco"), "BANCO X");
    QVERIFY(panel->closePanel());
    QCOMPARE(f.script.texts(), QStringList{});
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM pensaoalimenticia").toInt(), 1);
    // "Salário bruto" is stored as B, which stands between JOANA and BANCO X. CONCAT would be NULL
    // if one of the columns were, so this also proves that the keys were filled in.
    QCOMPARE(f.scalar("SELECT CONCAT(Matricula, Empresa, Beneficiario, BrLiq, Banco) FROM pensaoalimenticia").toString(),
             QStringLiteral("00000005AlfaJOANABBANCO X"));
}

void TestSidePanels::extensionBecomesTheContractDates()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    // The panel lies on this tab, and isVisible() is true only for a widget whose parents are
    // shown as well.
    a.PageControl1->setCurrentIndex(2);
    ExtensionsPanel *panel = a.registro->prorrogacoes;
    panel->open();
    QVERIFY(panel->isVisible());
    panel->button("Novo")->click();
    // The digits are typed as day, month and year without separators: 10052025 is 10/05/2025.
    QTest::keyClicks(panel->editor("DataDe"), "10052025");
    QTest::keyClicks(panel->editor("DataAte"), "08072025");
    type(panel->editor("Motivo"), "PRORROGADO");
    panel->button("Fecha")->click();
    QCOMPARE(f.script.texts(), QStringList{});
    QVERIFY(!panel->isVisible());
    QVERIFY(a.record().post());
    // Both dates come from the extension row. The seeded 30 days from 10/04/2025 would have ended
    // on 09/05/2025, the day before it starts.
    QCOMPARE(f.scalar("SELECT DataDe FROM registro").toDate(), QDate(2025, 5, 10));
    QCOMPARE(f.scalar("SELECT DataAte FROM registro").toDate(), QDate(2025, 7, 8));
}

void TestSidePanels::confirmationTexts()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    QVERIFY(f.sql("INSERT INTO benefrios (Matricula, Empresa, nome) VALUES ('00000005', 'Alfa', 'BIA')"));
    QVERIFY(f.sql("INSERT INTO outrascarttrab (Matricula, Empresa, CartTrabalho) VALUES ('00000005', 'Alfa', '123456')"));
    QVERIFY(f.sql("INSERT INTO prorroga (Numero, Empresa, DataDe, DataAte) VALUES ('00000005', 'Alfa', '2025-05-10', '2025-07-08')"));
    // The second row belongs to another number: it must stay out of this employee's grid but show
    // up among the offered descriptions.
    QVERIFY(f.sql("INSERT INTO adicionais (Matricula, Empresa, Descricao) VALUES ('00000005', 'Alfa', 'Adicional Noturno'),"
                  "('00000099', 'Alfa', 'Ajuda de custo')"));
    EmployeeRecordArea &a = f.open();
    // The question names the row by its own data, with dates in day/month/year form although they
    // are stored as ISO.
    const QList<QPair<RecordPanel *, QString>> panels{
        {a.pessoais->beneficiarios, "Deseja apagar realmente este beneficiário -> \"BIA\" ?"},
        {a.documentos->outrasCarteiras, "Deseja apagar realmente \"123456\" ?"},
        {a.registro->prorrogacoes, "Deseja apagar este período \"10/05/2025 a 08/07/2025\" ?"},
        {a.registro->adicionais, "Deseja apagar o adicional \"Adicional Noturno\" ?"},
    };
    for (const auto &[panel, question] : panels) {
        panel->open();
        QTRY_COMPARE(panel->grid()->model()->rowCount(), 1);
        // The answer is set before the click because the question is asked and answered while the
        // click is handled. Answering no must leave the row in the grid.
        f.script.no();
        panel->button("Exclui")->click();
        QCOMPARE(f.script.last(), question);
        QCOMPARE(panel->grid()->model()->rowCount(), 1);
        QVERIFY(panel->closePanel());
    }
    // The descriptions of every employee are offered.
    QCOMPARE(a.registro->adicionais->descriptions(), (QStringList{"Adicional Noturno", "Ajuda de custo"}));
}

// A refused save must lose nothing: the panel stays open in insert state with the typed text, and
// the table stays empty until the date is corrected.
void TestSidePanels::refusedCardKeepsItsPanel()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    a.PageControl1->setCurrentIndex(1);
    WorkCardsPanel *panel = a.documentos->outrasCarteiras;
    panel->open();
    QVERIFY(panel->isVisible());
    panel->button("Nova")->click();
    type(panel->editor("CartTrabalho"), "998877");
    // 30 February does not exist; the message has to show the date as typed, 30/02/2024.
    QTest::keyClicks(panel->editor("DtEmissao"), "30022024");
    panel->button("Grava")->click();
    QCOMPARE(f.script.texts().size(), 1);
    QVERIFY2(f.script.last().contains("30/02/2024"), qPrintable(f.script.last()));
    QCOMPARE(panel->dataset()->state(), Dataset::State::Insert);
    // Closing tries to save again, so the same row brings a second message and the panel does not
    // close.
    panel->button("Fecha")->click();
    QCOMPARE(f.script.texts().size(), 2);
    QVERIFY(panel->isVisible());
    QCOMPARE(qobject_cast<QLineEdit *>(panel->editor("CartTrabalho"))->text(), QStringLiteral("998877"));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM outrascarttrab").toInt(), 0);

    auto *date = qobject_cast<DateEdit *>(panel->editor("DtEmissao"));
    // Selects the refused date so that the new digits replace it.
    date->selectAll();
    QTest::keyClicks(date, "28022024");
    // With a valid date, closing alone stores the card; Grava is not needed again.
    panel->button("Fecha")->click();
    QVERIFY(!panel->isVisible());
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM outrascarttrab WHERE CartTrabalho = '998877' AND DtEmissao = '2024-02-28'").toInt(), 1);
}

QTEST_MAIN(TestSidePanels)
#include "tst_side_panels.moc"
