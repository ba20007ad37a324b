// The register-window pattern and what some registers add to it, driven through real windows.
#include "tests/registers/dm_fixture.h"

#include "employees/functions/function_registers.h"
#include "employees/registers/reference_rules.h"
#include "employees/registers/register_window.h"
#include "platform/dataset/dataset.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QWindow>

// Opens the register windows with their own configurations and works them with clicks, typing,
// focus changes and keys, then compares the tables, the dataset and the texts shown. One
// RegisterWindow class serves them, so much of the behaviour checked here is common: new, save,
// delete, close. The rest are rules tied to a single register, such as those that run when an edit
// is left. A test builds the fixture first, seeds and reopens it where rows are needed, and queues
// an answer before any action that asks.
class TestRegisterWindows : public QObject {
    Q_OBJECT
private slots:
    void patternWithADuplicate();
    void deleteQuestion_data();
    void deleteQuestion();
    void closingPostsWhereTheWindowDoes_data();
    void closingPostsWhereTheWindowDoes();
    void fechaPostsInWindowsWithoutClosingHandler();
    void escapeAndTheFrameCloseAsFechaDoes_data();
    void escapeAndTheFrameCloseAsFechaDoes();
    void taxTablesShowTheRateWithTwoDecimals_data();
    void taxTablesShowTheRateWithTwoDecimals();
    void currencyCodeRule_data();
    void currencyCodeRule();
    void accountTypeRule_data();
    void accountTypeRule();
    void standardRubricsInsertedOnce();
    void newFunctionStartsUrbanAndTakesItsInitialSalary();
    void deletingAFunctionDeletesItsRaiseHistory();
    void refusedStandardRubricIsCountedAndShown();
    void leavingTheNameEdit();
    void gridColumnsAllInSight();
    void holidayThatIsNoDayIsRefused_data();
    void holidayThatIsNoDayIsRefused();
    void shownSalaryLooksReadOnly();
    void gridCellsTakeNoMoreThanTheirColumn_data();
    void gridCellsTakeNoMoreThanTheirColumn();
};

// Moves the keyboard focus as a Tab would, so the edit that had it sees itself left.
static void focusOn(QWidget *widget)
{
    widget->setFocus(Qt::TabFocusReason);
    // Lets pending events run, so that work set off by leaving the edit is done before the caller
    // checks its effect.
    QApplication::processEvents();
}

// Finds the configuration of a reference register by name. The name has to be a known one: the
// assertion stops a debug build on a wrong name before the pointer is used.
static const RegisterConfig &config(const char *name)
{
    const RegisterConfig *c = Registers::referenceRegister(QString::fromLatin1(name));
    Q_ASSERT(c);
    return *c;
}

// Follows one holiday through the four buttons: stored, refused when entered twice, deleted after
// a question, and a last one stored by closing.
void TestRegisterWindows::patternWithADuplicate()
{
    DmFixture f;
    REQUIRE_DM(f);
    RegisterWindow w(config("TForm55"));
    w.show();
    QCOMPARE(w.windowTitle(), QString("Cadastramento de feriados"));
    // The edits and buttons are looked up by name or caption. Checking the four here makes a
    // missing one fail at this line and not as a null pointer at the first click.
    QVERIFY(w.button("Novo") && w.button("Grava") && w.button("Exclui") && w.button("Fecha"));

    w.button("Novo")->click();
    QCOMPARE(w.dataset()->state(), Dataset::State::Insert);
    // The digits are typed without the separator, which the field supplies: 0101 is stored as
    // 01/01.
    typeInto(w.editor("DiaMes"), "0101");
    typeInto(w.editor("Descricao"), "Confraternização");
    w.button("Grava")->click();
    QCOMPARE(column(f.db, "SELECT CONCAT(DiaMes,'|',Descricao) FROM feriados"), QStringList{"01/01|Confraternização"});

    // The same day again: the data module's message, nothing stored, back on the stored holiday.
    w.button("Novo")->click();
    typeInto(w.editor("DiaMes"), "0101");
    typeInto(w.editor("Descricao"), "Outro");
    f.script.clear();
    // grava is called directly here because its result is wanted. The caller still learns of the
    // duplicate although the user has already been told.
    const DbError refused = w.grava();
    QVERIFY(refused.isDuplicate());
    QCOMPARE(f.script.texts(), QStringList{"Feriado já cadastrado!"});
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM feriados").toInt(), 1);
    // The refused row is dropped, not kept for correction, and the dataset stands on the row that
    // caused the refusal. Its description is the first one, not Outro.
    QVERIFY(!w.dataset()->isEditing());
    QCOMPARE(w.dataset()->value("Descricao").toString(), QString("Confraternização"));

    f.script.clear();
    // The yes is queued before the click because the question is asked and answered inside it.
    f.script.yes();
    w.button("Exclui")->click();
    QCOMPARE(f.script.texts(), QStringList{"Deseja apagar realmente \"01/01\" ?"});
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM feriados").toInt(), 0);

    // Nothing is pressed to save this row. Closing posts it, and the digits 2512 arrive in the
    // table as 25/12.
    w.button("Novo")->click();
    typeInto(w.editor("DiaMes"), "2512");
    w.button("Fecha")->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(column(f.db, "SELECT DiaMes FROM feriados"), QStringList{"25/12"});
}

void TestRegisterWindows::deleteQuestion_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("question");
    // A register with a naming field puts that field's value in the question, here the bank and
    // not its branch.
    QTest::newRow("bank names its bank") << "TForm8" << "INSERT INTO bancos (Banco, Agencia) VALUES ('Itaú','0001')"
                                         << "Deseja apagar realmente \"Itaú\" ?";
    QTest::newRow("tax bracket names nothing") << "TForm71" << "INSERT INTO tabelainss (DE, Ate, Aliquota) VALUES (0,1000,8)"
                                               << "Deseja apagar realmente ?";
    // No insert at all. The question is still asked, with nothing between the quotes.
    QTest::newRow("empty table") << "TForm37" << "" << "Deseja apagar realmente \"\" ?";
    QTest::newRow("rubric") << "TForm99" << "INSERT INTO cadrubricas (rubrica) VALUES ('51 Comissões')"
                            << "Deseja apagar realmente \"51 Comissões\" ?";
}

void TestRegisterWindows::deleteQuestion()
{
    QFETCH(QString, window);
    QFETCH(QString, insert);
    QFETCH(QString, question);
    DmFixture f;
    REQUIRE_DM(f);
    // The empty statement stands for a table left empty and is not run.
    if (!insert.isEmpty()) {
        QVERIFY(f.db.exec(insert));
        f.reopen();
    }
    RegisterWindow w(*Registers::referenceRegister(window));
    w.show();
    const QString table = w.dataset()->table();
    // Counted before either answer, so the same lines serve a table with one row and one with
    // none.
    const int before = f.db.scalar("SELECT COUNT(*) FROM " + table).toInt();
    // The first answer is no and must change nothing. One text is expected at this point, so the
    // comparison comes before the second call adds another.
    f.script.no();
    w.exclui();
    QCOMPARE(f.script.texts(), QStringList{question});
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM " + table).toInt(), before);
    f.script.yes();
    w.exclui();
    // With one row, 1 - 1 leaves 0. With none, qMax keeps the expectation at 0 instead of -1, and
    // the delete on the empty table has to pass without harm.
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM " + table).toInt(), qMax(0, before - 1));
}

void TestRegisterWindows::closingPostsWhereTheWindowDoes_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("stored");
    // Closed by the window frame with a new row typed: the frame does what "Fecha" does.
    QTest::newRow("TForm5") << "TForm5" << "Prefeitura" << true;
    // The text goes into the first field of the register, so it has to suit that field's type and
    // length.
    QTest::newRow("TForm21") << "TForm21" << "RG" << true;
    QTest::newRow("TForm26") << "TForm26" << "NR10" << true;
    QTest::newRow("TForm8") << "TForm8" << "Banco do Brasil" << true;
    QTest::newRow("TForm37") << "TForm37" << "BRL" << true;
    // A real day of the year is needed here, because a holiday that is no day is refused and the
    // row would not be stored.
    QTest::newRow("TForm55") << "TForm55" << "0709" << true;
    // A number, since the first field of a tax table is an amount. The same text serves whether it
    // is typed or set as a value.
    QTest::newRow("TForm71") << "TForm71" << "100" << true;
    QTest::newRow("TForm72") << "TForm72" << "100" << true;
    QTest::newRow("TForm75") << "TForm75" << "08:00 às 17:00" << true;
    QTest::newRow("TForm76") << "TForm76" << "Audiometria" << true;
    QTest::newRow("TForm79") << "TForm79" << "Clínica Central" << true;
    QTest::newRow("TForm97") << "TForm97" << "Caixa" << true;
    QTest::newRow("TForm99") << "TForm99" << "50 Saldo de Salário" << true;
}

void TestRegisterWindows::closingPostsWhereTheWindowDoes()
{
    QFETCH(QString, window);
    QFETCH(QString, typed);
    QFETCH(bool, stored);
    DmFixture f;
    REQUIRE_DM(f);
    const RegisterConfig &c = *Registers::referenceRegister(window);
    RegisterWindow w(c);
    w.show();
    QCOMPARE(w.windowTitle(), c.caption);
    QCOMPARE(w.heading()->text(), c.heading);
    // Some registers may have no save button. The configuration decides, and the window has to
    // agree with it in both directions.
    QCOMPARE(w.button("Grava") != nullptr, c.hasSave);
    w.novo();
    QWidget *first = w.editor(c.fields.first().field);
    // An editor that is not a line edit cannot be typed into this way, so its value goes straight
    // to the dataset as a number. Text that is no number would become 0.
    if (qobject_cast<QLineEdit *>(first))
        typeInto(first, typed);
    else
        w.dataset()->setValue(c.fields.first().field, typed.toDouble());
    // Closes the widget without going through the Fecha button, so the post has to come from the
    // closing itself.
    w.close();
    QVERIFY(!w.isVisible());
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM " + w.dataset()->table()).toInt(), stored ? 1 : 0);
    // The row is stored without a question: closing does not ask whether to keep it.
    QVERIFY(f.script.shown.isEmpty());
}

void TestRegisterWindows::fechaPostsInWindowsWithoutClosingHandler()
{
    DmFixture f;
    REQUIRE_DM(f);
    // Text of three letters fits the first field of both registers, so one loop serves them. A new
    // window per turn keeps a row of one register from being pending in the next.
    for (const char *name : {"TForm5", "TForm37"}) {
        RegisterWindow w(config(name));
        w.show();
        w.novo();
        typeInto(w.editor(w.config().fields.first().field), "ABC");
        w.button("Fecha")->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM " + w.dataset()->table()).toInt(), 1);
    }
}

void TestRegisterWindows::escapeAndTheFrameCloseAsFechaDoes_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("how");
    // Three windows times three ways of closing give nine cases, named after both, such as
    // "TForm5, Esc".
    for (const char *window : {"TCadastraUnidades", "TForm5", "TForm21"})
        for (const char *how : {"Esc", "frame", "Fecha"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(window), QLatin1String(how))))
                << QString::fromLatin1(window) << QString::fromLatin1(how);
}

void TestRegisterWindows::escapeAndTheFrameCloseAsFechaDoes()
{
    QFETCH(QString, window);
    QFETCH(QString, how);
    DmFixture f;
    REQUIRE_DM(f);
    // The units register has a configuration function of its own, while the others are found by
    // name in the reference registers.
    const RegisterConfig &c = window == QLatin1String("TCadastraUnidades") ? Units::tcadastraUnidades()
                                                                           : *Registers::referenceRegister(window);
    RegisterWindow w(c);
    w.show();
    w.activateWindow();
    // Real key and mouse events follow, and the focus they depend on is given to widgets of an
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(w.button(c.newCaption), Qt::LeftButton);
    QWidget *first = w.editor(c.fields.first().field);
    // The new button has to put the focus in the first field by itself. The test waits for that
    // and does not set it, so a window that left the focus on the button fails here.
    QTRY_VERIFY(first->hasFocus());
    typeInto(first, QStringLiteral("Expedição"));
    // Escape goes to the focused widget, which has to let it through to the window. The frame is
    // imitated by closing the native window handle, and Fecha is a real click.
    if (how == QLatin1String("Esc"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else if (how == QLatin1String("frame"))
        w.windowHandle()->close();
    else
        QTest::mouseClick(w.button(QStringLiteral("Fecha")), Qt::LeftButton);
    // The window closed by itself, with the row typed stored, and nothing asked.
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM " + w.dataset()->table()).toInt(), 1);
    // Comparing the stored text, not just the row count, shows that what was still in the edit was
    // taken over before the post.
    QCOMPARE(f.db.scalar("SELECT " + c.fields.first().field + " FROM " + w.dataset()->table()).toString(),
             QStringLiteral("Expedição"));
    QVERIFY2(f.script.shown.isEmpty(), qPrintable(f.script.texts().join('|')));
}

void TestRegisterWindows::taxTablesShowTheRateWithTwoDecimals_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("table");
    QTest::newRow("TForm71") << "TForm71" << "tabelainss";
    QTest::newRow("TForm72") << "TForm72" << "tabelairrf";
}

void TestRegisterWindows::taxTablesShowTheRateWithTwoDecimals()
{
    QFETCH(QString, window);
    QFETCH(QString, table);
    DmFixture f;
    REQUIRE_DM(f);
    // Two bands with different rates. Neither rate is written with two decimals here, so the zeros
    // in 7.50 and 9.00 have to come from the display.
    QVERIFY(f.db.exec("INSERT INTO " + table + " (DE, Ate, Aliquota) VALUES (0, 1412, 7.5), (1412.01, 2666.68, 9)"));
    f.reopen();
    RegisterWindow w(config(window.toLatin1().constData()));
    w.show();
    QAbstractItemModel *grid = w.grid()->model();
    // Column 1 is the upper limit and column 2 the rate. The limit is shown with a comma between
    // thousands, which the rate's format must not change.
    QCOMPARE(grid->data(grid->index(0, 1)).toString(), QString("1,412.00")); // amounts stay currency
    QCOMPARE(grid->data(grid->index(0, 2)).toString(), QString("7.50"));
    QCOMPARE(grid->data(grid->index(1, 2)).toString(), QString("9.00"));

    // Typed in the grid or in the edit, with either decimal separator, the rate is stored as typed.
    QVERIFY(grid->setData(grid->index(1, 2), QString("7,5")));
    // Setting a cell changes the dataset's row and leaves it pending, so the post comes before the
    // table is read.
    QVERIFY(w.dataset()->post().ok());
    // The highest Registro is the band entered last, grid row 1. The comma typed in the grid has
    // become the number 7.5.
    QCOMPARE(f.db.scalar("SELECT Aliquota FROM " + table + " ORDER BY Registro DESC LIMIT 1").toDouble(), 7.5);
    // Back to the first band, because the edits show and change the dataset's current row.
    QVERIFY(w.dataset()->first());
    typeInto(w.editor("Aliquota"), "8.25");
    QVERIFY(w.dataset()->post().ok());
    QCOMPARE(f.db.scalar("SELECT Aliquota FROM " + table + " ORDER BY Registro LIMIT 1").toDouble(), 8.25);
    QCOMPARE(grid->data(grid->index(0, 2)).toString(), QString("8.25"));

    // A band's limit typed the Brazilian way is read whole, and the edit shows it as the grid does.
    QVERIFY(w.dataset()->next());
    // Here the point groups thousands and the comma marks decimals, so the text means 2666.68.
    // Taking the point as the decimal mark would make it about 2.67.
    typeInto(w.editor("Ate"), "2.666,68");
    // Leaving the edit is what gives it the display form, so the focus moves on before its text is
    // compared with the grid.
    focusOn(w.editor("Aliquota"));
    QVERIFY(w.dataset()->post().ok());
    QCOMPARE(f.db.scalar("SELECT Ate FROM " + table + " ORDER BY Registro DESC LIMIT 1").toDouble(), 2666.68);
    QCOMPARE(qobject_cast<QLineEdit *>(w.editor("Ate"))->text(), grid->data(grid->index(1, 1)).toString());
    QCOMPARE(grid->data(grid->index(1, 1)).toString(), QString("2,666.68"));
}

void TestRegisterWindows::currencyCodeRule_data()
{
    QTest::addColumn<QString>("from"); // empty: a new currency
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("current");
    const QStringList untouched{"BRL", "USD"};
    // The row is posted on leaving the code edit, with no save pressed. Sorted by code, EUR now
    // comes before USD.
    QTest::newRow("free code posts at once") << "BRL" << "EUR" << QStringList{"EUR", "USD"} << QStringList{} << "EUR";
    QTest::newRow("taken code") << "BRL" << "USD" << untouched << QStringList{"Já cadastrada"} << "USD";
    // The search for a taken code ignores case: usd finds USD, and the dataset ends on the stored
    // row with its own spelling.
    QTest::newRow("taken code in other case") << "BRL" << "usd" << untouched << QStringList{"Já cadastrada"} << "USD";
    // The row finds its own code in the table and must not be told that it is taken.
    QTest::newRow("same code") << "BRL" << "BRL" << untouched << QStringList{} << "BRL";
    // A new row is not posted on leaving the code, since its names are still to be typed. The two
    // stored codes are unchanged while the dataset already holds JPY.
    QTest::newRow("new currency waits") << "" << "JPY" << untouched << QStringList{} << "JPY";
}

void TestRegisterWindows::currencyCodeRule()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, messages);
    QFETCH(QString, current);
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO moeda (Sigla, Moeda, Moedas) VALUES ('BRL','Real','Reais'), ('USD','Dólar','Dólares')"));
    f.reopen();
    RegisterWindow w(config("TForm37"));
    w.show();
    QApplication::setActiveWindow(&w);
    // The rule runs when the edit loses the focus, and that takes an active window. Without the
    // wait the checks could run before the rule had a chance to.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    if (from.isEmpty())
        w.novo();
    else
        QVERIFY(w.dataset()->locate("Sigla", from));
    // The code edit has to receive the focus first, or moving to Moeda afterwards would not count
    // as leaving it.
    focusOn(w.editor("Sigla"));
    typeInto(w.editor("Sigla"), to);
    focusOn(w.editor("Moeda"));
    // Compares three places: the table, for what was posted; the script, for what was said; and
    // the dataset, for the row the user is left on.
    QCOMPARE(column(f.db, "SELECT Sigla FROM moeda ORDER BY Sigla"), stored);
    QCOMPARE(f.script.texts(), messages);
    QCOMPARE(w.dataset()->value("Sigla").toString(), current);
}

void TestRegisterWindows::accountTypeRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("credit typed in lower case") << "c" << "C";
    QTest::newRow("debit") << "D" << "D";
    QTest::newRow("other letter") << "X" << "D";
    QTest::newRow("nothing") << "" << "D";
}

void TestRegisterWindows::accountTypeRule()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    DmFixture f;
    REQUIRE_DM(f);
    RegisterWindow w(config("TForm97"));
    w.show();
    w.novo();
    typeInto(w.editor("Descricao"), "Caixa");
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    focusOn(w.editor("Tipo"));
    typeInto(w.editor("Tipo"), typed);
    // Going back to the description is what sets the type. The value is compared before the save
    // to show that the edit does this, and again in the table afterwards.
    focusOn(w.editor("Descricao"));
    QCOMPARE(w.dataset()->value("Tipo").toString(), stored);
    QVERIFY(w.grava().ok());
    QCOMPARE(column(f.db, "SELECT Tipo FROM conta"), QStringList{stored});
}

void TestRegisterWindows::standardRubricsInsertedOnce()
{
    DmFixture f;
    REQUIRE_DM(f);
    RegisterWindow w(config("TForm99"));
    w.show();
    QPushButton *button = w.button("I");
    QVERIFY(button);
    button->click();
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM cadrubricas").toInt(), 70);
    // The window's dataset already has the new rows, so the button reads the table again by
    // itself.
    QCOMPARE(w.dataset()->recordCount(), 70);
    // The second click finds the whole list present. It adds no row and shows no message.
    button->click();
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM cadrubricas").toInt(), 70);
    QVERIFY(f.script.shown.isEmpty());
}

void TestRegisterWindows::newFunctionStartsUrbanAndTakesItsInitialSalary()
{
    DmFixture f;
    REQUIRE_DM(f);
    RegisterWindow w(JobFunctions::tform2());
    w.show();
    w.novo();
    // A new row starts with this value without any typing, and the stored row at the end still has
    // it.
    QCOMPARE(w.dataset()->value("Adicional").toString(), QString("A"));
    typeInto(w.editor("Funcao"), "Auxiliar");
    // The value is set in the dataset and the handler called directly, so this test needs neither
    // focus nor an active window.
    w.dataset()->setValue("SalarioInicial", 1500.0);
    JobFunctions::salarioInicialLeft(w);
    // The salary was still empty and takes the initial one: 1500 set in SalarioInicial is read
    // back from salario.
    QCOMPARE(w.dataset()->value("salario").toDouble(), 1500.0);
    QVERIFY(w.grava().ok());
    QCOMPARE(column(f.db, "SELECT CONCAT(Funcao,'|',salario,'|',Adicional) FROM funcao"),
             QStringList{"Auxiliar|1500|A"});
}

void TestRegisterWindows::deletingAFunctionDeletesItsRaiseHistory()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO funcao (Funcao) VALUES ('Auxiliar'), ('Gerente')"));
    // The raises hang on the function in two steps: its name leads to the history rows, and their
    // Vinculo leads to the employees' raises. Auxiliar has links 7 and 8, Gerente has 9.
    QVERIFY(f.db.exec("INSERT INTO historicodissidios (Vinculo, Cargo, Salario, Percentual) VALUES "
                      "(7,'Auxiliar',1000,5), (8,'Auxiliar',1100,10), (9,'Gerente',5000,5)"));
    // The last raise has no link at all. It belongs to no function and has to outlive the delete.
    QVERIFY(f.db.exec("INSERT INTO aumentossalariais (Matricula, Empresa, Vinculo) VALUES "
                      "('00000001','A',7), ('00000002','A',8), ('00000003','A',9), ('00000004','A',NULL)"));
    QVERIFY(f.db.exec("INSERT INTO registro (numero, Empresa, cargo) VALUES ('00000001','A','Auxiliar')"));
    QVERIFY(f.db.exec("INSERT INTO cursosporcargo (Funcao, Curso) VALUES ('Auxiliar','NR10')"));
    f.reopen();
    RegisterWindow w(JobFunctions::tform2());
    w.show();
    QVERIFY(w.dataset()->locate("Funcao", "Auxiliar"));
    f.script.no();
    w.exclui();
    // Answered no, the three history rows are still there, so the history is not touched before
    // the question is settled.
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM historicodissidios").toInt(), 3);
    f.script.yes();
    w.exclui();
    QCOMPARE(f.script.texts(), (QStringList{"Deseja apagar realmente \"Auxiliar\" ?", "Deseja apagar realmente \"Auxiliar\" ?"}));
    QCOMPARE(column(f.db, "SELECT Funcao FROM funcao"), QStringList{"Gerente"});
    // Links 7 and 8 went with Auxiliar. Their two raises go as well, which leaves employee 3
    // through link 9 and employee 4 without a link.
    QCOMPARE(column(f.db, "SELECT Vinculo FROM historicodissidios"), QStringList{"9"});
    QCOMPARE(column(f.db, "SELECT Matricula FROM aumentossalariais ORDER BY Matricula"),
             (QStringList{"00000003", "00000004"}));
    // The employees and the courses keep the name.
    QCOMPARE(column(f.db, "SELECT cargo FROM registro"), QStringList{"Auxiliar"});
    QCOMPARE(column(f.db, "SELECT Funcao FROM cursosporcargo"), QStringList{"Auxiliar"});
}

void TestRegisterWindows::refusedStandardRubricIsCountedAndShown()
{
    DmFixture f;
    REQUIRE_DM(f);
    // Differs only in case: not the same text, but the database keeps one of the two.
    QVERIFY(f.db.exec("INSERT INTO cadrubricas (rubrica) VALUES ('51 COMISSÕES')"));
    f.reopen();
    RegisterWindow w(config("TForm99"));
    w.show();
    // The listed spelling is not found among the stored texts, so its insert is tried and the
    // database refuses it. The other 69 go in: 69 + 1 is 70.
    w.button("I")->click();
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM cadrubricas").toInt(), 70);
    QCOMPARE(f.script.shown.size(), 1);
    // The text begins with the number of refused rows. What follows is left open by the
    // comparison.
    QVERIFY(f.script.last().startsWith("1 registro(s) não gravado(s)"));
}

void TestRegisterWindows::leavingTheNameEdit()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO funcao (Funcao, salario) VALUES ('Auxiliar', 1000)"));
    QVERIFY(f.db.exec("INSERT INTO registro (numero, Empresa, funcionario, cargo) VALUES ('00000001','A','Ana','Auxiliar')"));
    f.reopen();
    RegisterWindow w(JobFunctions::tform2());
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));

    // A new function whose name edit is passed over untouched is not posted yet.
    w.button("Novo")->click();
    // Novo places the focus in the name edit, so the move to CBO below really leaves that edit.
    QCOMPARE(QApplication::focusWidget(), w.editor("Funcao"));
    focusOn(w.editor("CBO"));
    QCOMPARE(w.dataset()->state(), Dataset::State::Insert);
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM funcao").toInt(), 1);
    QVERIFY(f.script.shown.isEmpty());
    // This goes into the same row that is still pending. It must be stored later together with the
    // name.
    typeInto(w.editor("CBO"), "411010");
    focusOn(w.editor("Funcao"));
    typeInto(w.editor("Funcao"), "Ajudante");
    // This time the edit is left with a name in it, and that posts the row. CBO was typed earlier
    // and arrives in the table with it.
    focusOn(w.editor("CBO"));
    // The row for Auxiliar has no CBO, and IFNULL keeps its CONCAT from becoming NULL.
    QCOMPARE(column(f.db, "SELECT CONCAT(Funcao,'|',IFNULL(CBO,'')) FROM funcao ORDER BY Funcao"),
             (QStringList{"Ajudante|411010", "Auxiliar|"}));

    // Leaving the name of a stored function with a new name carries it to the employees.
    QVERIFY(w.dataset()->locate("Funcao", "Auxiliar"));
    focusOn(w.editor("Funcao"));
    typeInto(w.editor("Funcao"), "Auxiliar Geral");
    // For a stored function, leaving the edit both posts the new name and carries it to the
    // employees. No save button is involved.
    focusOn(w.editor("CBO"));
    QCOMPARE(column(f.db, "SELECT cargo FROM registro"), QStringList{"Auxiliar Geral"});
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM funcao WHERE Funcao = 'Auxiliar'").toInt(), 0);
}

void TestRegisterWindows::gridColumnsAllInSight()
{
    // The function register has the widest grid: six columns, a long name among the rows.
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO funcao (Funcao) VALUES ('Auxiliar administrativo de departamento')"));
    f.reopen();
    RegisterWindow w(JobFunctions::tform2());
    w.show();
    // Column widths and the viewport's size are settled once the window is laid out on screen, so
    // they are measured after it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *grid = w.findChild<QTableView *>(QStringLiteral("grid"));
    QVERIFY(grid);
    const QHeaderView *header = grid->horizontalHeader();
    // The columns together are no wider than the visible part, so no sideways scrolling is needed
    // even with the long name.
    QVERIFY(header->length() <= grid->viewport()->width());
    QCOMPARE(header->count(), 6);
    // Fitting is not enough if a column is squeezed to nothing, so a least width of 90 pixels is
    // asked of all six.
    for (int c = 0; c < header->count(); ++c)
        QVERIFY2(header->sectionSize(c) >= 90, qPrintable(QString::number(c)));
    // Several rows in sight, not a sliver above the fields.
    QVERIFY(grid->viewport()->height() >= 6 * grid->verticalHeader()->defaultSectionSize());
}

void TestRegisterWindows::holidayThatIsNoDayIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("31/02") << "3102" << "31/02";
    QTest::newRow("99/99") << "9999" << "99/99";
    QTest::newRow("31/04") << "3104" << "31/04";
    QTest::newRow("month 13") << "0113" << "01/13";
    // The field holds a day and a month and no year, so 29 February has to be accepted.
    QTest::newRow("29/02 is a day") << "2902" << "";
}

void TestRegisterWindows::holidayThatIsNoDayIsRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    DmFixture f;
    REQUIRE_DM(f);
    RegisterWindow w(config("TForm55"));
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.button("Novo")->click();
    typeInto(w.editor("DiaMes"), typed);
    // Leaving the field gives the first refusal, the save below the second.
    focusOn(w.editor("Descricao"));
    const DbError e = w.grava();
    // An empty expected text marks the valid day: it is saved with nothing shown, and the test
    // ends here.
    if (shown.isEmpty()) {
        QVERIFY2(e.ok(), qPrintable(e.message));
        QVERIFY(f.script.texts().isEmpty());
        QCOMPARE(column(f.db, "SELECT DiaMes FROM feriados"), QStringList{"29/02"});
        return;
    }
    // Named by the field's caption: the reason is read again when the row is posted.
    const QString why = "Dia/Mês: \"" + shown + "\" não é um dia do ano.";
    // Told on leaving the field, and again when the row is posted; nothing stored, the typing kept.
    QVERIFY(!e.ok());
    QCOMPARE(e.message, why);
    // Looks for the reason among the texts instead of comparing the list, since it can be shown
    // more than once.
    QVERIFY2(f.script.texts().contains(why), qPrintable(f.script.texts().join('|')));
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM feriados").toInt(), 0);
    // Unlike a duplicate, an impossible day leaves the row open with the digits as typed, so the
    // user can correct it.
    QVERIFY(w.dataset()->isEditing());
    QCOMPARE(qobject_cast<QLineEdit *>(w.editor("DiaMes"))->text(), shown);
}

void TestRegisterWindows::shownSalaryLooksReadOnly()
{
    DmFixture f;
    REQUIRE_DM(f);
    // Different amounts, so an edit bound to the wrong one of the two fields would show: 1,500.00
    // is salario, not the initial salary.
    QVERIFY(f.db.exec("INSERT INTO funcao (Funcao, salario, SalarioInicial) VALUES ('Auxiliar', 1500, 1400)"));
    f.reopen();
    RegisterWindow w(JobFunctions::tform2());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *salario = qobject_cast<QLineEdit *>(w.editor("salario"));
    auto *inicial = qobject_cast<QLineEdit *>(w.editor("SalarioInicial"));
    QVERIFY(salario && inicial);
    QVERIFY(salario->isReadOnly());
    // Tab and clicks pass the edit by as well, so the keyboard does not stop at a field that takes
    // no typing.
    QCOMPARE(salario->focusPolicy(), Qt::NoFocus);
    QCOMPARE(salario->text(), QString("1,500.00"));
    // Its face is the window's, not the white of a field that takes typing.
    const auto face = [](QWidget *e) { return e->grab().toImage().pixelColor(e->width() / 5, e->height() / 2); };
    // The pixel is taken a fifth of the way across and halfway down. The initial salary, which can
    // be typed, has to give another colour at the same spot.
    QCOMPARE(face(salario), w.palette().color(QPalette::Window));
    QVERIFY(face(inicial) != face(salario));
}

void TestRegisterWindows::gridCellsTakeNoMoreThanTheirColumn_data()
{
    QTest::addColumn<QString>("column");  // of the currencies' grid
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("paste");      // Ctrl+V, else the keys one by one
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("kept");    // the cell's text when it is left
    // Keys are taken up to the tenth character: Dólares has seven, the blank makes eight, and "am"
    // fills the limit.
    QTest::newRow("teclas, plural") << "Moedas" << "Plural" << false << "Dólares americanos" << "Dólares am";
    // The 18 characters do not fit. The paste is not cut to ten but refused whole, so the cell
    // keeps the text it had.
    QTest::newRow("colado, plural") << "Moedas" << "Plural" << true << "Dólares americanos" << "Dólares";
    QTest::newRow("colado, singular") << "Moeda" << "Singular" << true << "Dólar americano" << "Dólar";
    // Nine characters, within the ten allowed, so the paste is taken and no message follows.
    QTest::newRow("colado que cabe") << "Moeda" << "Singular" << true << "Dólar EUA" << "Dólar EUA";
}

// A cell typed in a register's grid follows the length rule of every field: a key past its column
// is not taken, a longer paste is refused whole where it is given, naming the column as the grid
// heads it; nothing is left for the post to refuse.
void TestRegisterWindows::gridCellsTakeNoMoreThanTheirColumn()
{
    // This local name hides the helper function column() used by other tests, so the table is read
    // with scalar here.
    QFETCH(QString, column);
    QFETCH(QString, title);
    QFETCH(bool, paste);
    QFETCH(QString, given);
    QFETCH(QString, kept);
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO moeda (Sigla, Moeda, Moedas) VALUES ('USD','Dólar','Dólares')"));
    f.reopen();
    RegisterWindow w(config("TForm37"));
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTableView *grid = w.grid();
    int at = -1;
    // The column is found by the heading the user sees, since the message has to name it by that
    // same heading. With no match the position stays -1 and the test stops.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == title)
            at = c;
    QVERIFY(at >= 0);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, at));
    // F2 opens the cell's editor. It takes the focus, and that is how the line edit is reached on
    // the next line.
    QTest::keyClick(grid->viewport(), Qt::Key_F2);
    auto *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(cell);
    if (paste) {
        QApplication::clipboard()->setText(given);
        // With the old text selected, the paste would replace it, so the length of the old text
        // plays no part in what fits.
        cell->selectAll();
        QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
    } else {
        cell->selectAll();
        // The letters are sent with their text and no key code, because accented ones such as ó
        // have no plain key to press.
        for (const QChar c : given)
            QTest::sendKeyEvent(QTest::Click, cell, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(cell->text(), kept);
    // Keys that are not taken give no message. One is expected for a paste whose text did not end
    // up in the cell.
    const bool refused = paste && kept != given;
    QTRY_COMPARE(f.script.texts(), refused ? QStringList{QStringLiteral("O campo \"%1\" aceita no máximo 10 caracteres: o texto não "
                                                                    "cabe e não foi aceito.").arg(title)}
                                       : QStringList{});
    // Return hands the cell's text to the dataset and Fecha posts the row. The message count
    // afterwards shows that the post had nothing to add.
    QTest::keyClick(cell, Qt::Key_Return);
    w.button("Fecha")->click();
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT %1 FROM moeda").arg(column)).toString(), kept);
    QCOMPARE(f.script.texts().size(), refused ? 1 : 0);
}

QTEST_MAIN(TestRegisterWindows)
#include "tst_register_windows.moc"
