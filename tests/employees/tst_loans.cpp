/*
 * Drives the loan tab of an employee record against a seeded database. A new loan gets its item
 * either by a typed code, checked on leaving the field and again on posting, or from the search
 * panel, and an empty VALOR is then filled with the item's mean value. Throughout, a wrong code or
 * a closed panel must leave the dataset in Insert with what was typed. The messages shown are
 * collected in f.script, which is cleared between steps where a check needs just the new ones.
 */
#include "employees/record/employee_record.h"
#include "employees/record/tabs/tab_emprestimos.h"
#include "platform/dataset/dataset.h"
#include "tests/employees/record_fixture.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Item 1 has two entries, 10 pieces at 30 and 30 at 34, so its mean weighted by quantity is (300 +
// 1020) / 40 = 33, while a plain mean would give 32. The descriptions with "%" and an apostrophe
// serve the search cases.
bool seed(RecordFixture &f)
{
    return f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Padaria Pão Dourado Ltda')")
        && f.sql("INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000005', 'Padaria Pão Dourado Ltda', 'ANA'), "
                 "('00000006', 'Padaria Pão Dourado Ltda', 'BRUNO')")
        && f.sql("INSERT INTO itens (Codigo, Descricao, Tamanho) VALUES (1, 'Bota', '42'), (2, 'Luva 100% couro', 'M'), "
                 "(3, 'Capa d''água', 'G')")
        && f.sql("INSERT INTO entradaitens (Codigo, Quantidade, Valor) VALUES (1, 10, 30), (1, 30, 34)");
}

// Replaces whatever code is in the field, then calls the exit handler directly, so the lookup runs
// without depending on a real change of focus.
void typeCode(EmprestimosTab &tab, const QString &code)
{
    auto *edit = qobject_cast<QLineEdit *>(tab.editor("Codigo"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, code);
    tab.codigoSaiu();
}

// Column 1 holds the description. Rows are taken in the order shown, so comparing the list also
// checks the sorting.
QStringList found(EmprestimosTab &tab)
{
    QStringList out;
    for (int r = 0; r < tab.itensAchados->rowCount(); ++r)
        out << tab.itensAchados->item(r, 1)->text();
    return out;
}

} // namespace

class TestLoans : public QObject {
    Q_OBJECT
private slots:
    void itemsAndTheirValues();
    void unknownItemKeepsTheLoanBeingTyped();
    void itemSearchBindsTheText();
    void itemSearchTakesWildcardsAsTypedAndClearsWhenItFails();
    void itemSearchRefusesACharacterOutsideTheDatabase();
    void searchPanelCloseBox_data();
    void searchPanelCloseBox();
};

void TestLoans::itemsAndTheirValues()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    EmprestimosTab &tab = *a.emprestimos;
    tab.show();
    Dataset &d = *tab.dataset();

    // An item not registered is told; the loan stays being typed.
    tab.button("Novo")->click();
    QCOMPARE(d.state(), Dataset::State::Insert);
    // The defaults a new loan must carry before anything is typed.
    QCOMPARE(d.value("DATA").toDate(), QDate(2025, 3, 10));
    QCOMPARE(d.value("ESTADO").toString(), QStringLiteral("N"));
    QCOMPARE(d.value("Comodato").toString(), QStringLiteral("N"));
    typeCode(tab, "9");
    QCOMPARE(f.script.last(), QStringLiteral("Item não cadastrado!"));
    QCOMPARE(d.state(), Dataset::State::Insert);
    // Drops the loan with the unknown code, so that the next "Novo" starts from an empty one.
    d.cancel();

    // A typed value stays; an empty one takes the item's mean value.
    f.script.clear();
    tab.button("Novo")->click();
    // The value goes in before the code, because it is leaving the code that fills an empty VALOR;
    // 12,50 must already be there to be kept.
    QTest::keyClicks(tab.editor("VALOR"), "12,50");
    typeCode(tab, "1");
    QVERIFY(tab.post());
    tab.button("Novo")->click();
    typeCode(tab, "1");
    QVERIFY(tab.post());
    QCOMPARE(f.script.texts(), QStringList{});
    // Ordered by id, the typed 12.5 comes first and the computed 33 second.
    QCOMPARE(f.scalar("SELECT GROUP_CONCAT(VALOR ORDER BY id) FROM emprestado WHERE MATRICULA = '00000005' AND Codigo = 1")
                 .toString(),
             QStringLiteral("12.5,33"));

    // "Exclui" names the item and needs "Sim".
    f.script.no();
    tab.button("Exclui")->click();
    QCOMPARE(f.script.last(), QStringLiteral("Deseja apagar realmente \"Bota\" ?"));
    // The question was answered with no, so both loans remain.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM emprestado").toInt(), 2);
}

// A wrong code is told and the loan keeps everything typed: the clerk corrects the code, and the
// loan cannot be stored with a code that names no item.
void TestLoans::unknownItemKeepsTheLoanBeingTyped()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    EmprestimosTab &tab = *a.emprestimos;
    // This case works with real focus and key events, so the tab has to be the visible page for
    // its editors to receive them.
    a.PageControl1->setCurrentWidget(&tab);
    Dataset &d = *tab.dataset();
    QTest::mouseClick(tab.button("Novo"), Qt::LeftButton);
    auto *valor = tab.editor("VALOR");
    valor->setFocus();
    QTRY_VERIFY(valor->hasFocus());
    QTest::keyClicks(valor, "12,50");
    auto *codigo = qobject_cast<QLineEdit *>(tab.editor("Codigo"));
    codigo->setFocus();
    QTRY_VERIFY(codigo->hasFocus());
    QTest::keyClicks(codigo, "9");
    // Tab moves the focus out of the field, which sets off the check by itself; typeCode would
    // call the handler by hand.
    QTest::keyClick(codigo, Qt::Key_Tab);
    QCOMPARE(f.script.texts(), QStringList{"Item não cadastrado!"});
    QCOMPARE(d.state(), Dataset::State::Insert);
    QCOMPARE(codigo->text(), QStringLiteral("9"));
    QCOMPARE(d.value("VALOR").toDouble(), 12.5);
    // Stored as it is, it is refused with the same reason and stays.
    f.script.clear();
    // Posting repeats the check on its own, without the field being left again. It must show a
    // single message and write no row.
    QVERIFY(!tab.post());
    QCOMPARE(f.script.texts(), QStringList{"Item não cadastrado!"});
    QCOMPARE(d.state(), Dataset::State::Insert);
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM emprestado").toInt(), 0);
    // Corrected, it is stored with what was typed.
    f.script.clear();
    codigo->setFocus();
    codigo->selectAll();
    QTest::keyClicks(codigo, "1");
    QTest::keyClick(codigo, Qt::Key_Tab);
    QVERIFY(tab.post());
    QCOMPARE(f.script.texts(), QStringList{});
    // 12.5 was typed before the wrong code and is still there: a correct code fills VALOR only
    // when it is empty, so the mean of 33 does not replace it.
    QCOMPARE(f.scalar("SELECT CONCAT(Codigo, ' ', VALOR) FROM emprestado").toString(), QStringLiteral("1 12.5"));
}

void TestLoans::itemSearchBindsTheText()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    EmprestimosTab &tab = *a.emprestimos;
    tab.show();
    tab.consultaItens();
    // An empty search lists every item by description, which differs from the order of the codes:
    // 1, 3, 2.
    QCOMPARE(found(tab), (QStringList{"Bota", "Capa d'água", "Luva 100% couro"}));
    // Pasted into the SQL, a lone apostrophe would end the string literal and break the statement;
    // as a bound value it finds the one description that has it.
    tab.itemBusca->setText("'");
    QCOMPARE(found(tab), QStringList{"Capa d'água"});
    tab.itemBusca->setText("100%");
    QCOMPARE(found(tab), QStringList{"Luva 100% couro"});
    // Read as SQL, this would be true for every row; as plain text it occurs in no description.
    tab.itemBusca->setText("' OR '1'='1");
    QCOMPARE(found(tab), QStringList{});

    // A double click takes the item for a new loan.
    tab.button("Novo")->click();
    tab.consultaItens();
    tab.itemBusca->setText("bota");
    // "bota" finds "Bota" whatever the case, so row 0 is item 1. Choosing it fills the code and,
    // as VALOR is empty, the mean of 33.
    tab.escolheItem(0);
    QVERIFY(!tab.painelItens->isVisible());
    QCOMPARE(tab.dataset()->value("Codigo").toInt(), 1);
    QCOMPARE(tab.dataset()->value("VALOR").toDouble(), 33.0);
    QCOMPARE(f.script.texts(), QStringList{});
}

void TestLoans::itemSearchTakesWildcardsAsTypedAndClearsWhenItFails()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    EmprestimosTab &tab = *a.emprestimos;
    tab.show();
    tab.consultaItens();
    QVERIFY(tab.itemBusca->hasFocus());
    // As wildcards, "_" would find every item and "a%a" "Capa d'água".
    for (const char *typed : {"_", "a%a"}) {
        tab.itemBusca->clear();
        QTest::keyClicks(tab.itemBusca, typed);
        QVERIFY2(found(tab).isEmpty(), typed);
    }
    tab.itemBusca->clear();
    // Taken literally, "0%" occurs only in "100%".
    QTest::keyClicks(tab.itemBusca, "0%");
    QCOMPARE(found(tab), QStringList{"Luva 100% couro"});

    // A search that cannot be made says so and shows no list of an earlier search.
    {
        // The table is renamed through a second connection, leaving the tab's own untouched. The
        // inner block matters: Qt wants every QSqlDatabase and QSqlQuery on a connection gone
        // before removeDatabase is called.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(f.db.db(), QStringLiteral("outro"));
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec("RENAME TABLE itens TO itens_fora"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outro"));
    // Deleting one character changes the text from "0%" to "0", which starts a new search, now
    // without the table. The item found earlier must vanish from the list.
    QTest::keyClick(tab.itemBusca, Qt::Key_Backspace);
    QCOMPARE(found(tab), QStringList{});
    QVERIFY2(f.script.last().startsWith("A consulta de itens não pôde ser feita"), qPrintable(f.script.last()));
    QVERIFY(f.sql("RENAME TABLE itens_fora TO itens"));
}

// A text the database cannot hold never reaches the server: the character is refused by the
// field's name, and the rest of what was typed is searched.
void TestLoans::itemSearchRefusesACharacterOutsideTheDatabase()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    // The description begins with "Ô", which the database can hold, while the key sent below is
    // the Greek "Ω". With that one refused, the remaining "mega" still finds this item.
    QVERIFY(f.sql("INSERT INTO itens (Codigo, Descricao, Tamanho) VALUES (4, 'Ômega luva térmica', 'P')"));
    EmployeeRecordArea &a = f.open();
    EmprestimosTab &tab = *a.emprestimos;
    tab.show();
    tab.consultaItens();
    // Typed as a key whose text is the letter: no key of the test keyboard has it.
    QTest::sendKeyEvent(QTest::Click, tab.itemBusca, Qt::Key_unknown, QStringLiteral("Ω"), Qt::NoModifier);
    QTest::keyClicks(tab.itemBusca, "mega");
    // One message for the five keys: the refused letter is reported once and the four that follow
    // raise nothing.
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY2(f.script.last().startsWith(QStringLiteral("O campo \"Item\" contém o caractere \"Ω\"")),
             qPrintable(f.script.last()));
    QCOMPARE(tab.itemBusca->text(), QStringLiteral("mega"));
    QCOMPARE(found(tab), QStringList{"Ômega luva térmica"});
}

// "a" finds all three items, sorted as Bota, Capa d'água, Luva. Row 0 is therefore code 1 and row
// 2 is code 2.
void TestLoans::searchPanelCloseBox_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("highlighted"); // -1: no row highlighted
    QTest::addColumn<bool>("closeBox");   // false: "Fecha"
    QTest::addColumn<int>("codigo");      // 0: none
    QTest::newRow("close box, first found") << "a" << -1 << true << 1;
    QTest::newRow("close box, highlighted") << "a" << 2 << true << 2;
    QTest::newRow("close box, nothing found") << "zzz" << -1 << true << 0;
    QTest::newRow("Fecha") << "a" << 2 << false << 0;
}

void TestLoans::searchPanelCloseBox()
{
    QFETCH(QString, search);
    QFETCH(int, highlighted);
    QFETCH(bool, closeBox);
    QFETCH(int, codigo);
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    EmprestimosTab &tab = *a.emprestimos;
    tab.show();
    Dataset &d = *tab.dataset();
    tab.button("Novo")->click();
    // Set before the panel opens, as a mark that the same loan is still being typed after it
    // closes.
    d.setValue("QUANTIDADE", 2);
    tab.consultaItens();
    tab.itemBusca->setText(search);
    if (highlighted >= 0)
        tab.itensAchados->setCurrentCell(highlighted, 1);
    // The close box takes the highlighted item, or the first found when none is highlighted,
    // whereas "Fecha" takes none. The latter is looked up without a name, so it has to be the
    // first QPushButton that findChild meets in the panel.
    if (closeBox)
        tab.fechaItens->click();
    else
        tab.painelItens->findChild<QPushButton *>()->click();

    QVERIFY(!tab.painelItens->isVisible());
    QCOMPARE(f.script.texts(), QStringList{});
    // The loan being typed is still there, with what was typed.
    QCOMPARE(d.state(), Dataset::State::Insert);
    QCOMPARE(d.value("QUANTIDADE").toDouble(), 2.0);
    // An unset code reads as 0 through toInt(), which is what the rows expecting no item compare
    // with.
    QCOMPARE(d.value("Codigo").toInt(), codigo);
    // Only item 1 has entries in the seed, so only its mean value is known here.
    if (codigo == 1)
        QCOMPARE(d.value("VALOR").toDouble(), 33.0);
}

QTEST_MAIN(TestLoans)
#include "tst_loans.moc"
