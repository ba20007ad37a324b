/*
 * Checks item deliveries, the responsibility term, the stock report and the item and acquisition
 * windows against a real test database. Each test sets up its own rows, then either calls the
 * Items, StockReport or ResponsibilityTerm functions directly or drives a window through its
 * widgets. Results are judged by rows read back, by the text of the built report, and by the exact
 * Portuguese messages, which the scripted dialogs collect in the window tests. Window tests also
 * go through the shared context(), which carries the filter in and the chosen item or supplier
 * code out.
 */
#include "tests/data/data_fixture.h"

#include "employees/registers/register_window.h"
#include "events/choice/search_panel.h"
#include "events/items/collective_delivery.h"
#include "events/items/delivery_window.h"
#include "events/items/responsibility_term.h"
#include "platform/report/output/preview.h"
#include "platform/widgets/editors/date_edit.h"

#include <QButtonGroup>
#include <QComboBox>
#include "platform/widgets/editors/time_edit.h"
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include "events/items/item_register.h"
#include "events/items/stock_report.h"
#include "platform/dataset/dataset.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/pages/document.h"

#include <QLineEdit>
#include <QPushButton>

#include <QRandomGenerator>
#include <QTest>

namespace {

// A default-built filter hides nobody: deliversToTheCheckedEmployees gets rows for both Alfa and
// Beta with it.
const EmployeeFilter everyone;

// The number 00000001 exists in both Alfa and Beta, so code that matched an employee by number
// alone would show up in the tests. The && chain stops at the first failed insert and the caller's
// QVERIFY reports it. Item 7 is the one item seeded here; tests that need others add them.
bool seed(TestDatabase &db)
{
    return db.exec("INSERT INTO registro (numero, Empresa, funcionario) VALUES "
                   "('00000001', 'Alfa', 'ANA'), ('00000002', 'Alfa', 'BRUNO'), ('00000001', 'Beta', 'EVA')")
        && db.exec("INSERT INTO itens (Codigo, Descricao, Tamanho) VALUES (7, 'LUVA', 'M')");
}

// A valid delivery that the tests spoil one field at a time. The fields hold text as a clerk would
// type it, with day before month and a period in the value, so parsing is part of what is tested.
// Employees are pairs of number and company, here the same number in two companies.
Items::Delivery delivery()
{
    Items::Delivery d;
    d.date = QStringLiteral("10/03/2026");
    d.time = QStringLiteral("08:15");
    d.item = QStringLiteral("7");
    d.quantity = QStringLiteral("2");
    d.value = QStringLiteral("3.00");
    d.state = QStringLiteral("N");
    d.loan = QStringLiteral("N");
    d.remarks = QStringLiteral("par");
    d.employees = {{QStringLiteral("00000001"), QStringLiteral("Alfa")}, {QStringLiteral("00000001"), QStringLiteral("Beta")}};
    return d;
}

// Counts the whole table, not one employee's rows. Since a delivery writes one row per employee
// served, the count can be compared directly with the delivered figure.
int deliveries(TestDatabase &db)
{
    return db.scalar("select count(*) from emprestado").toInt();
}

} // namespace

// Qt Test finds the tests through the private slots, and pairs badInputWritesNothing with its
// _data slot by name, so the two must be renamed together.
class TestItems : public QObject {
    Q_OBJECT
private slots:
    void deliversToTheCheckedEmployees();
    void hiddenEmployeesAreCounted();
    void nobodyCheckedSaysNothing();
    void badInputWritesNothing_data();
    void badInputWritesNothing();
    void randomInputsNeverCrash();
    void stockAndMeanValue();
    void stockReportWithAcquisitionsOfThePeriod();
    void unknownSupplierCancelsTheAcquisition();
    void termSinceADateAndDefaultSentence();
    void deliveryWindow();
    void searchesBindTheirText();
    void supplierSearchKeepsLettersWithoutACapital();
};

// Drives the item search from opening to picking: special characters first, then a character that
// cannot be stored, then a failing query, and finally a double click that hands the item back to
// the delivery window.
void TestItems::searchesBindTheirText()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    QVERIFY(db.exec("INSERT INTO itens (Codigo, Descricao, Tamanho) VALUES (8, 'BOTA 100%', '42'), (9, 'CAPA_CHUVA', 'G'), "
                    "(10, 'O''CULOS', 'U')"));
    // Declared before the window so that it is destroyed after it; messages raised at any time in
    // the window's life have somewhere to go.
    ScriptedDialogs script;
    TForm92 w;
    w.show();
    auto *panel = w.findChild<SearchPanel *>(QStringLiteral("ConsultaItens"));
    QVERIFY(panel);
    w.findChild<QPushButton *>(QStringLiteral("BuscaItem"))->click();
    QVERIFY(panel->isVisible());
    // An empty search lists everything: item 7 from seed() plus 8, 9 and 10.
    QCOMPARE(panel->rowCount(), 4);
    // "%", "_" and quotes are plain characters of the text, never part of the statement.
    for (const auto &[typed, count] : std::initializer_list<std::pair<QString, int>>{
             {"luv", 1}, {"%", 1}, {"_", 1}, {"'", 1}, {"' or 1=1 --", 0}, {"zzz", 0}}) {
        // Setting the text is enough to run the search again. As a wildcard "%" would match four
        // rows; taken literally it finds BOTA 100% alone, just as "_" finds CAPA_CHUVA and the
        // quote finds O'CULOS. The lower-case "luv" finding LUVA shows that case does not matter.
        panel->text()->setText(typed);
        QCOMPARE(panel->rowCount(), count);
    }
    QVERIFY2(script.shown.isEmpty(), qPrintable(script.texts().join('|')));

    // A character the database cannot hold is refused by the field's name and taken out; the
    // rest of the text is searched.
    QVERIFY(db.exec("INSERT INTO itens (Codigo, Descricao, Tamanho) VALUES (11, 'ÔMEGA 3', 'U')"));
    panel->text()->clear();
    // Typed as a key whose text is the letter: no key of the test keyboard has it.
    QTest::sendKeyEvent(QTest::Click, panel->text(), Qt::Key_unknown, QStringLiteral("Ω"), Qt::NoModifier);
    QTest::keyClicks(panel->text(), "mega");
    // One message after five typed characters: the refused letter was removed at once, so the four
    // that follow do not raise it again.
    QCOMPARE(script.shown.size(), 1);
    QVERIFY2(script.last().startsWith(QStringLiteral("O campo \"Descrição\" contém o caractere \"Ω\"")),
             qPrintable(script.last()));
    QCOMPARE(panel->text()->text(), QStringLiteral("mega"));
    QCOMPARE(panel->rowCount(), 1);
    QCOMPARE(panel->row(0).value(1).toString(), QStringLiteral("ÔMEGA 3"));

    // A search the server refuses says so, with an empty list.
    QVERIFY(db.exec("RENAME TABLE itens TO itens_fora"));
    // Deleting a letter changes the text from "mega" to "meg", which sends a new query while the
    // table is away under its other name.
    QTest::keyClick(panel->text(), Qt::Key_Backspace);
    QCOMPARE(panel->rowCount(), 0);
    QCOMPARE(script.shown.size(), 2);
    QVERIFY2(script.last().startsWith(QStringLiteral("A consulta não pôde ser feita")), qPrintable(script.last()));
    // The name has to be restored before the next search, which must find the item again.
    QVERIFY(db.exec("RENAME TABLE itens_fora TO itens"));

    script.clear();
    panel->text()->setText(QStringLiteral("bota"));
    // The signal is emitted directly, with the first row's index, so the test does not depend on
    // where the row is painted. Picking closes the panel, fills in code and description, and
    // leaves the code in the context.
    emit panel->grid()->doubleClicked(panel->grid()->model()->index(0, 0));
    QVERIFY(!panel->isVisible());
    QCOMPARE(w.Item->text(), QStringLiteral("8"));
    QCOMPARE(w.Descricao->text(), QStringLiteral("BOTA 100%"));
    QCOMPARE(context().CodigoItem, 8);
}

// "µ" has only a Greek capital, which the supplier column cannot hold: searched as typed, it finds
// its supplier and the server has nothing to refuse (its refusal came in English).
void TestItems::supplierSearchKeepsLettersWithoutACapital()
{
    // The register window works on the data module's tables, so the fixture is opened after the
    // rows are inserted and before the window is built.
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("INSERT INTO itens (Codigo, Descricao, Tamanho) VALUES (7, 'LUVA', 'M')"));
    QVERIFY(f.sql(QString::fromUtf8("INSERT INTO fornecedores (Codigo, Fornecedor) VALUES (1, 'EPI LTDA'), "
                                    "(2, 'µ Equipamentos Ltda'), (3, 'Weiß Segurança')")));
    f.open();
    RegisterWindow w(Items::itemRegister());
    w.show();
    // The clicks below rely on focus moving between widgets, so the window must really be on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("AquisicaoNovo")), Qt::LeftButton);
    // Leaving the empty supplier for the search refuses the new acquisition, and that answers the
    // click; the clerk clicks again.
    auto *find = w.findChild<QPushButton *>(QStringLiteral("BuscaFornecedor"));
    // A simulated mouse click moves the focus as a user's would, which is what makes the supplier
    // field be left. Calling click() on the button, as unknownSupplierCancelsTheAcquisition does,
    // would skip that step.
    QTest::mouseClick(find, Qt::LeftButton);
    QCOMPARE(f.script.texts(), QStringList{QStringLiteral("Fornecedor não cadastrado!")});
    QTest::mouseClick(find, Qt::LeftButton);
    auto *search = w.findChild<SearchPanel *>(QStringLiteral("ConsultaFornecedores"));
    QVERIFY(search && search->isVisible());
    // Drops the refusal already checked, so that the final check covers the searches alone.
    f.script.clear();
    // Capitalising is a trap for both texts: "ß" becomes "SS", so "weiß" would be searched as
    // "WEISS", which is not what the supplier's name holds.
    for (const auto &[typed, supplier] : {std::pair{QString::fromUtf8("µ"), QString::fromUtf8("µ Equipamentos Ltda")},
                                          std::pair{QString::fromUtf8("weiß"), QString::fromUtf8("Weiß Segurança")}}) {
        search->text()->clear();
        search->text()->setFocus();
        // Sent as one key event per character, so that whatever the field does to typed text is
        // applied. The key code is unknown because the text carries the letter.
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, search->text(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(search->rowCount(), 1);
        QCOMPARE(search->row(0).value(1).toString(), supplier);
    }
    QVERIFY2(f.script.shown.isEmpty(), qPrintable(f.script.texts().join('|')));
}

// Builds the same employee's term with three since-dates: one between the two deliveries, one
// after both, and none.
void TestItems::termSinceADateAndDefaultSentence()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    QVERIFY(db.exec("INSERT INTO titular (Empresa) VALUES ('Matriz')"));
    // One delivery on each side of 1 March 2026, the first since-date used.
    QVERIFY(db.exec("INSERT INTO emprestado (MATRICULA, EMPRESA, DATA, HORA, QUANTIDADE, ESTADO, Comodato, Codigo) VALUES "
                    "('00000001', 'Alfa', '2026-02-01', '07:45', 1, 'N', 'S', 7),"
                    "('00000001', 'Alfa', '2026-03-11', '08:30', 2, 'U', 'N', 7)"));
    Report::Document doc;
    // Starts as true so that the check for false below proves that build() set it.
    bool empty = true;
    QString error;
    QVERIFY(ResponsibilityTerm::build("00000001", "Alfa", QDate(2026, 3, 1), doc, &empty, &error));
    QVERIFY(!empty);
    // Joining the texts with "|" lets one search check neighbouring cells and their order: date,
    // time, item, quantity with three decimals, size and state.
    QString texts = doc.texts().join('|');
    QVERIFY2(texts.contains(QStringLiteral("11/03/2026|08:30|LUVA|2.000|M|U")), qPrintable(texts));
    QVERIFY(!texts.contains(QStringLiteral("01/02/2026")));
    QVERIFY(texts.contains(QStringLiteral("Assumo total responsabilidade por extravio")));
    QVERIFY(texts.contains(QStringLiteral("Declaro ter verificado, antes da retirada, que o item encontrava-se:")));
    // All deliveries older than the date: no term.
    QVERIFY(ResponsibilityTerm::build("00000001", "Alfa", QDate(2026, 4, 1), doc, &empty, &error));
    QVERIFY(empty);
    // The head office's own sentence replaces the usual one.
    QVERIFY(db.exec("UPDATE titular SET Termo = 'Devolverei os itens ao sair.'"));
    // A null date means no lower limit, so the February delivery, left out by the first build, is
    // listed.
    QVERIFY(ResponsibilityTerm::build("00000001", "Alfa", QDate(), doc, &empty, &error));
    texts = doc.texts().join('|');
    QVERIFY(texts.contains(QStringLiteral("Devolverei os itens ao sair.")));
    QVERIFY(texts.contains(QStringLiteral("01/02/2026")));
}

// Follows one delivery window through its checks, the delivery, the printing of terms and the
// sector list. The steps build on each other: the employees checked for the delivery are still
// checked when the terms are printed.
void TestItems::deliveryWindow()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    QVERIFY(db.exec("INSERT INTO titular (Empresa) VALUES ('Matriz')"));
    // Two purchases of 10 at 2.00 and 4.00 give the mean value of 3.00 that the window proposes
    // once item 7 is accepted.
    QVERIFY(db.exec("INSERT INTO entradaitens (Codigo, Quantidade, Valor) VALUES (7, 10, 2.00), (7, 10, 4.00)"));
    // Both Alfa employees get the sector OBRA and EVA of Beta gets none, so choosing OBRA at the
    // end leaves two names.
    QVERIFY(db.exec("UPDATE registro SET lotacao = 'OBRA' WHERE Empresa = 'Alfa'"));
    QVERIFY(db.exec("INSERT INTO unidades (Unidade) VALUES ('OBRA')"));
    ScriptedDialogs script;
    // The context is shared beyond this test, so it is reset before the filter is set to company
    // Alfa.
    resetContext();
    context().ModoFiltro = 1;
    context().FiltroEmpresa = QStringLiteral("Alfa");
    context().FiltroUnidade = QStringLiteral("Todas");
    int previews = 0;
    // Takes the place of the preview, so that printed terms are counted instead of shown.
    Report::Preview::setHandler([&previews](const Report::Document &, Report::Preview::Mode) { ++previews; });
    TForm92 w;
    w.show();
    // The list holds EVA of Beta as well, although the filter is on Alfa. That is how an employee
    // outside the filter can be checked further down.
    QCOMPARE(w.Empregados->count(), 3);
    QCOMPARE(w.Empregados->item(0)->text(), QStringLiteral("00000001 ANA"));

    w.Item->setText(QStringLiteral("12a"));
    QVERIFY(!w.itemLeft());
    QCOMPARE(script.last(), QStringLiteral("Código de item não é válido"));
    w.Item->setText(QStringLiteral("7"));
    QVERIFY(w.itemLeft());
    QCOMPARE(w.Descricao->text(), QStringLiteral("LUVA"));
    QCOMPARE(w.Valor->text(), QStringLiteral("3.00"));

    // Nobody checked: nothing, and no message.
    script.clear();
    w.Quantidade->setText(QStringLiteral("1"));
    w.button(QStringLiteral("Entrega"))->click();
    QCOMPARE(script.texts(), QStringList{});
    QCOMPARE(deliveries(db), 0);

    for (int i = 0; i < 3; ++i)
        w.Empregados->item(i)->setCheckState(Qt::Checked); // ANA (Alfa), BRUNO (Alfa), EVA (Beta, hidden)
    // With three employees checked, the bad hour alone must stop the whole delivery.
    w.Hora->setText(QStringLiteral("25:61"));
    w.button(QStringLiteral("Entrega"))->click();
    QCOMPARE(script.last(), QStringLiteral("Hora inválida"));
    QCOMPARE(deliveries(db), 0);
    w.Hora->setText(QStringLiteral("09:10"));
    w.button(QStringLiteral("Entrega"))->click();
    QVERIFY(script.last().contains(QStringLiteral("1 empregado(s) marcado(s) fora do filtro")));
    // ANA and BRUNO get a row each; EVA is skipped and reported in the message.
    QCOMPARE(deliveries(db), 2);

    // A "since" date typed as no date prints no term (it would list every delivery), whatever
    // way it is no date; left empty, every delivery counts.
    for (const QString &typed : {QStringLiteral("01/0"), QStringLiteral("31/02/2025")}) {
        script.clear();
        w.DesdeTermo->setText(typed);
        QCOMPARE(w.imprimeSelecionados(), 0);
        QCOMPARE(script.texts(), QStringList{QStringLiteral("Informe uma data válida para as entregas a considerar no termo, "
                                                            "ou deixe-a em branco.")});
        QCOMPARE(previews, 0);
    }
    // A null date empties the field, which counts as no limit rather than as a bad date.
    w.DesdeTermo->setDate(QDate());
    // The hidden employee gets no term; each of the others one.
    QCOMPARE(w.imprimeSelecionados(), 2);
    QCOMPARE(previews, 2);
    // The handler refers to the local counter, so it is removed once the last count has been read.
    Report::Preview::setHandler({});

    w.Setor->setCurrentText(QStringLiteral("OBRA"));
    w.ListaEmpregados();
    QCOMPARE(w.Empregados->count(), 2);
}

void TestItems::stockAndMeanValue()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    QVERIFY(db.exec("INSERT INTO itens (Codigo, Descricao, Tamanho) VALUES (8, 'BOTA', '42')"));
    // Both purchases are of 10 pieces, so the mean is 3.00 whether or not it is weighted by
    // quantity.
    QVERIFY(db.exec("INSERT INTO entradaitens (Codigo, Quantidade, Valor, Data, Fornecedor) VALUES "
                    "(7, 10, 2.00, '2026-01-10', 1), (7, 10, 4.00, '2026-03-10', 1)"));
    QVERIFY(db.exec("INSERT INTO emprestado (MATRICULA, EMPRESA, DATA, HORA, QUANTIDADE, Codigo) VALUES "
                    "('00000001', 'Alfa', '2026-03-11', '08:00', 5, 7), ('00000001', 'Alfa', '2026-03-11', '08:00', 2, 8)"));
    QString error;
    const auto rows = StockReport::items(&error);
    QVERIFY2(rows, qPrintable(error));
    QCOMPARE(rows->rowCount(), 2);
    // Finds the column by its name, so the test does not depend on the order of the query's
    // fields.
    const auto value = [&](int row, const char *field) {
        return rows->rows()[row][rows->fields().indexOf(QString::fromLatin1(field))].toDouble();
    };
    // Item 7: 10 + 10 bought, 5 delivered, 15 left.
    QCOMPARE(value(0, "QtEntrada"), 20.0);
    QCOMPARE(value(0, "QtEntregue"), 5.0);
    QCOMPARE(value(0, "SaldoEstoque"), 15.0);
    QCOMPARE(value(0, "ValorMedio"), 3.0);
    // Without acquisitions: mean value 0 and the balance below zero.
    QCOMPARE(value(1, "QtEntrada"), 0.0);
    QCOMPARE(value(1, "ValorMedio"), 0.0);
    QCOMPARE(value(1, "SaldoEstoque"), -2.0);
}

// Builds the report first for March 2026 and then for the whole period. Of the two purchases of
// item 7, one falls in January, so its date shows whether the period was applied.
void TestItems::stockReportWithAcquisitionsOfThePeriod()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    QVERIFY(db.exec("INSERT INTO titular (Empresa) VALUES ('Matriz')"));
    QVERIFY(db.exec("INSERT INTO fornecedores (Codigo, Fornecedor) VALUES (1, 'EPI LTDA')"));
    QVERIFY(db.exec("INSERT INTO itens (Codigo, Descricao, Tamanho) VALUES (8, 'BOTA', '42')"));
    QVERIFY(db.exec("INSERT INTO entradaitens (Codigo, Quantidade, Valor, Data, Fornecedor) VALUES "
                    "(7, 10, 2.00, '2026-01-10', 1), (7, 10, 4.00, '2026-03-10', 1)"));
    ScriptedDialogs script;
    StockReport::Choice choice;
    choice.acquisitions = true;
    choice.allPeriod = false;
    choice.from = QDate(2026, 3, 1);
    choice.to = QDate(2026, 3, 31);
    Report::Document doc;
    QVERIFY(StockReport::build(choice, QStringLiteral("Alfa"), doc));
    const QString texts = doc.texts().join('|');
    // The purchase line ends with the total, 10 × 4.00 = 40.00.
    for (const QString &expected : {QStringLiteral("RELAÇÃO DE ITENS EM ESTOQUE"), QStringLiteral("Período: 01/03/2026 a 31/03/2026"),
                                    QStringLiteral("LUVA"), QStringLiteral("REGISTRO DE AQUISIÇÕES DO ITEM"),
                                    QStringLiteral("10/03/2026|1|EPI LTDA|10.000|$4.00|$40.00")})
        QVERIFY2(texts.contains(expected), qPrintable(expected + " not in " + texts));
    QVERIFY(!texts.contains(QStringLiteral("10/01/2026")));
    // An item without purchases in the period prints its line without their title, and the
    // purchases of the other item stay under it.
    QVERIFY(texts.contains(QStringLiteral("BOTA")));
    QCOMPARE(doc.texts().count(QStringLiteral("REGISTRO DE AQUISIÇÕES DO ITEM")), 1);
    QCOMPARE(doc.texts().count(QStringLiteral("EPI LTDA")), 1);
    // The March dates are still set in the choice; allPeriod overrides them and the January
    // purchase comes back.
    choice.allPeriod = true;
    QVERIFY(StockReport::build(choice, QStringLiteral("Alfa"), doc));
    QVERIFY(doc.texts().join('|').contains(QStringLiteral("Período: TODO")));
    QVERIFY(doc.texts().join('|').contains(QStringLiteral("10/01/2026")));
    // The period concerns the acquisitions alone, so without them its line is empty.
    choice.acquisitions = false;
    QCOMPARE(StockReport::periodLine(choice), QString());
}

// Runs two acquisitions in a row: the first is dropped over an unknown supplier, the second gets
// its supplier from the search and is saved.
void TestItems::unknownSupplierCancelsTheAcquisition()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("INSERT INTO itens (Codigo, Descricao, Tamanho) VALUES (7, 'LUVA', 'M')"));
    QVERIFY(f.sql("INSERT INTO fornecedores (Codigo, Fornecedor) VALUES (1, 'EPI LTDA')"));
    TDM &dm = f.open();
    RegisterWindow w(Items::itemRegister());
    w.show();
    w.findChild<QPushButton *>(QStringLiteral("AquisicaoNovo"))->click();
    QVERIFY(dm.TblEntradaItens->isEditing());
    // The new acquisition already carries code 7, the item the register stands on.
    QCOMPARE(dm.TblEntradaItens->value(QStringLiteral("Codigo")).toInt(), 7);
    dm.TblEntradaItens->setValue(QStringLiteral("Fornecedor"), 99);
    // Called directly in place of moving the focus. A false result goes with a cancelled edit, so
    // the table is no longer editing, yet the context keeps the rejected code 99.
    QVERIFY(!Items::supplierLeft(w));
    QCOMPARE(f.script.last(), QStringLiteral("Fornecedor não cadastrado!"));
    QVERIFY(!dm.TblEntradaItens->isEditing());
    QCOMPARE(context().CodigoFornecedor, 99);
    w.findChild<QPushButton *>(QStringLiteral("AquisicaoNovo"))->click();
    // Picked in the supplier search: it goes into the acquisition and its look-up passes.
    w.findChild<QPushButton *>(QStringLiteral("BuscaFornecedor"))->click();
    auto *search = w.findChild<SearchPanel *>(QStringLiteral("ConsultaFornecedores"));
    search->text()->setText(QStringLiteral("epi"));
    QCOMPARE(search->rowCount(), 1);
    f.script.clear();
    emit search->grid()->doubleClicked(search->grid()->model()->index(0, 0));
    QCOMPARE(f.script.texts(), QStringList{});
    QCOMPARE(dm.TblEntradaItens->value(QStringLiteral("Fornecedor")).toInt(), 1);
    QCOMPARE(context().CodigoFornecedor, 1);
    dm.TblEntradaItens->setValue(QStringLiteral("Quantidade"), 3);
    QVERIFY(dm.grava(*dm.TblEntradaItens).ok());
    // Read without a condition, since the cancelled acquisition must have left no row: item 7,
    // supplier 1, quantity 3.
    QCOMPARE(f.db.scalar("select concat(Codigo, '/', Fornecedor, '/', Quantidade) from entradaitens").toString(),
             QStringLiteral("7/1/3"));
}

void TestItems::deliversToTheCheckedEmployees()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    const Items::DeliveryOutcome o = Items::deliver(delivery(), everyone);
    QCOMPARE(o.message, QStringLiteral("Itens entregues aos empregados selecionados"));
    QCOMPARE(o.delivered, 2);
    // The fields are run together to check a whole row at once: the typed date 10/03/2026 is
    // stored as 2026-03-10, and after the time come quantity 2, state N, value 3, remarks "par",
    // loan N and item 7.
    QCOMPARE(db.scalar("select concat(MATRICULA, EMPRESA, DATA, ' ', HORA, ' ', QUANTIDADE, ESTADO, VALOR, OBSERVACAO, "
                       "Comodato, Codigo) from emprestado where EMPRESA = 'Beta'")
                 .toString(),
             QStringLiteral("00000001Beta2026-03-10 08:15:00 2N3parN7"));
}

void TestItems::hiddenEmployeesAreCounted()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    // Mode 1 with a company keeps that company's employees. Of the two checked, Alfa's is served
    // and Beta's is counted as hidden.
    const Items::DeliveryOutcome o = Items::deliver(delivery(), buildEmployeeFilter(1, QStringLiteral("Alfa"), QStringLiteral("Todas")));
    QCOMPARE(o.delivered, 1);
    QCOMPARE(o.hidden, 1);
    QVERIFY(o.message.startsWith(QStringLiteral("Itens entregues aos empregados selecionados\n1 empregado(s)")));
    QCOMPARE(db.scalar("select EMPRESA from emprestado").toString(), QStringLiteral("Alfa"));
    // Everyone checked hidden: nothing delivered, and it says so.
    const Items::DeliveryOutcome none =
        Items::deliver(delivery(), buildEmployeeFilter(1, QStringLiteral("Gama"), QStringLiteral("Todas")));
    QCOMPARE(none.delivered, 0);
    QCOMPARE(none.hidden, 2);
    QVERIFY(none.message.startsWith(QStringLiteral("Nenhum item foi entregue")));
    // Still the one row of the first call.
    QCOMPARE(deliveries(db), 1);
}

// An empty list of employees is neither an error nor a delivery: no refusal, no message, no row,
// although the other fields are valid.
void TestItems::nobodyCheckedSaysNothing()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    Items::Delivery d = delivery();
    d.employees.clear();
    const Items::DeliveryOutcome o = Items::deliver(d, everyone);
    QVERIFY(!o.refusedInput);
    QCOMPARE(o.message, QString());
    QCOMPARE(deliveries(db), 0);
}

// The first column names the member to spoil, the second gives its text and the third the exact
// message. The column names must match those fetched in badInputWritesNothing.
void TestItems::badInputWritesNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("hour out of range") << "time" << "25:61" << "Hora inválida";
    QTest::newRow("hour of letters") << "time" << "ab:cd" << "Hora inválida";
    // What an hour field looks like when nothing but its separator is filled in.
    QTest::newRow("blank hour") << "time" << "  :  " << "Hora inválida";
    QTest::newRow("no quantity") << "quantity" << "" << "Quantidade deve ser informada";
    QTest::newRow("zero quantity") << "quantity" << "0" << "Quantidade deve ser informada";
    QTest::newRow("no item") << "item" << "" << "Item deve ser informado";
    QTest::newRow("item with letters") << "item" << "12a" << "Código de item não é válido";
    // Digits alone, but far above 2147483647, the largest 32-bit integer; it must be refused
    // rather than cut down to some other code.
    QTest::newRow("huge item") << "item" << "99999999999999" << "Código de item não é válido";
    QTest::newRow("bad date") << "date" << "31/02/2026" << "Data inválida";
}

void TestItems::badInputWritesNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    Items::Delivery d = delivery();
    // Whatever is not time, quantity or item goes into the date, so a data row for a further field
    // needs a branch of its own here.
    if (field == "time")
        d.time = text;
    else if (field == "quantity")
        d.quantity = text;
    else if (field == "item")
        d.item = text;
    else
        d.date = text;
    const Items::DeliveryOutcome o = Items::deliver(d, everyone);
    QVERIFY(o.refusedInput);
    QCOMPARE(o.message, message);
    QCOMPARE(deliveries(db), 0);
}

// Throws 200 mixed-up deliveries at Items::deliver() and checks that its answer agrees with the
// table, whatever the input.
void TestItems::randomInputsNeverCrash()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    // The fixed seed repeats the same sequence in each run, so a failure can be reproduced.
    QRandomGenerator rng(97);
    // Valid values stand beside broken ones, so that some deliveries can get past the checks while
    // others are refused.
    const QStringList pieces{"", " ", "7", "-1", "2.5", "1,5", "ab", "12a", "99999999999", "%", "_", "'", "08:15",
                             "25:61", "10/03/2026", "  /  /    ", "N", "S", "00000001", "Alfa"};
    const auto pick = [&] { return pieces.at(int(rng.bounded(pieces.size()))); };
    for (int i = 0; i < 200; ++i) {
        // The values fill the members in the order the struct declares them, so a change of that
        // order also changes which ones are cut to a single character.
        Items::Delivery d{pick(), pick(), pick(), pick(), pick(), pick().left(1), pick().left(1), pick(), {{pick(), pick()}}};
        // The rounds share one database and rows pile up, so the count is compared with the one
        // just before: unchanged after a refusal, otherwise higher by exactly the delivered
        // figure.
        const int before = deliveries(db);
        const Items::DeliveryOutcome o = Items::deliver(d, everyone);
        if (o.refusedInput)
            QCOMPARE(deliveries(db), before);
        else
            QCOMPARE(deliveries(db), before + o.delivered);
    }
}

// The moc include below is needed because the Q_OBJECT class is declared in this source and not in
// a header.
QTEST_MAIN(TestItems)
#include "tst_items.moc"
