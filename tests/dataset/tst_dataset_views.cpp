// Grids and bound controls over datasets: the item model and the widget binder.
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/dataset/views/dataset_model.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <functional>

class TestDatasetViews : public QObject {
    Q_OBJECT
private slots:
    void gridShowsRowsPageByPage();
    void moneyCellsRoundTheDecimalValue_data();
    void moneyCellsRoundTheDecimalValue();
    void numbersShowTheirDisplayFormat_data();
    void numbersShowTheirDisplayFormat();
    void formattedNumbersInGridsAndDisplays();
    void moneyDisplaysShowTheMoneyForm();
    void gridEditsAndFollowsTheCursor();
    void gridShowsTheRowBeingInserted();
    void loopOverMasterReadsShownDetailsOnce();
    void binderShowsAndWritesTheCurrentRow();
    void binderTypingIntoAnEmptyTableStartsARow();
    void binderInputThatCannotBeStoredRefusesThePost();
    void binderRefusedEditIsToldOncePerAction();
    void binderTakesAControlsOwnAdapter();
    void binderShowsAPostOnceAsItEnds();
    void widgetsOutlivingTheirBinderStayQuiet();
    void typingTakesNoMoreThanTheColumnHolds_data();
    void typingTakesNoMoreThanTheColumnHolds();
};

namespace {

void makeRows(TestDatabase &f, int n)
{
    QVERIFY(f.exec("CREATE TABLE gente (id INT AUTO_INCREMENT PRIMARY KEY, Nome VARCHAR(20), Salario DOUBLE, "
                   "Nasc DATE, Ativo INT NOT NULL DEFAULT 0) DEFAULT CHARSET=latin1"));
    if (n == 0)
        return;
    QString sql = "INSERT INTO gente (Nome, Salario, Nasc, Ativo) VALUES ";
    for (int i = 0; i < n; ++i)
        sql += QString("%1('p%2', %3, '1990-01-%4', %5)")
                   .arg(i ? "," : "")
                   .arg(i, 4, 10, QChar('0'))
                   .arg(1000 + i * 10.5)
                   .arg(1 + i % 28, 2, 10, QChar('0'))
                   .arg(i % 2);
    QVERIFY(f.exec(sql));
}

void openGente(Dataset &ds)
{
    ds.setTable("gente");
    QVERIFY(ds.setOrder("Nome").ok());
    ds.setPageSize(50);
    ds.setFieldFormat("Salario", FieldFormat::Money);
    QVERIFY(ds.open().ok());
}

} // namespace

void TestDatasetViews::gridShowsRowsPageByPage()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeRows(f, 250);
    Dataset ds;
    int batches = 0;
    ds.addCalculatedField("Dobro", QMetaType::Double);
    ds.onCalcFieldsBatch = [&](Dataset &, CalcBatch &b) {
        ++batches;
        for (int i = 0; i < b.size(); ++i)
            b.row(i).setValue("Dobro", b.row(i).number("Salario") * 2);
    };
    openGente(ds);
    DatasetModel model(&ds);
    model.setColumns({"Nome", "Salario", "Nasc", "Dobro"}, {"Nome", "Salário"});
    QCOMPARE(model.rowCount(), 250);
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Salário"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString("Nasc"));

    // Reading every cell of the grid costs one statement per page, never one per row.
    const qint64 before = Dataset::statementCount();
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            model.data(model.index(r, c));
    QVERIFY2(Dataset::statementCount() - before <= 5, qPrintable(QString::number(Dataset::statementCount() - before)));
    QCOMPARE(batches, 5);
    QCOMPARE(model.data(model.index(2, 0)).toString(), QString("p0002"));
    QCOMPARE(model.data(model.index(2, 1)).toString(), QString("1,021.00"));
    QCOMPARE(model.data(model.index(2, 2)).toString(), QString("03/01/1990"));
    QCOMPARE(model.data(model.index(2, 3)).toString(), QString("2042"));
    QVERIFY(!(model.flags(model.index(2, 3)) & Qt::ItemIsEditable));
    QVERIFY(model.flags(model.index(2, 0)) & Qt::ItemIsEditable);
}

void TestDatasetViews::moneyCellsRoundTheDecimalValue_data()
{
    // Rounding the binary double would show a cent less in each of these.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("2.675") << 2.675 << "2.68";
    QTest::newRow("1.005") << 1.005 << "1.01";
    QTest::newRow("three-decimal pay") << 1333.995 << "1,334.00";
    QTest::newRow("negative") << -8.325 << "-8.33";
    QTest::newRow("plain") << 1021.0 << "1,021.00";
    QTest::newRow("millions") << 1234567.891 << "1,234,567.89";
}

void TestDatasetViews::moneyCellsRoundTheDecimalValue()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    QCOMPARE(DatasetModel::displayText(value, QMetaType::Double, int(FieldFormat::Money)), shown);
}

void TestDatasetViews::numbersShowTheirDisplayFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("shown");
    QTest::newRow("rate") << 7.5 << "##0.00" << "7.50";
    QTest::newRow("quantity") << 1234.5 << "###,##0.000" << "1,234.500";
    QTest::newRow("negative quantity") << -3.0 << "###,##0.000" << "-3.000";
    QTest::newRow("percent sign") << 8.0 << "##0.00%" << "8.00%";
    QTest::newRow("optional decimals") << 7.5 << "###.##%" << "7.5%";
    QTest::newRow("leading zero") << 5.5 << "00.0" << "05.5";
}

void TestDatasetViews::numbersShowTheirDisplayFormat()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, shown);
    QCOMPARE(DatasetModel::displayText(value, QMetaType::Double, int(FieldFormat::Default), pattern), shown);
    // Money keeps its currency form whatever pattern it is given.
    QCOMPARE(DatasetModel::displayText(1021.0, QMetaType::Double, int(FieldFormat::Money), pattern), QString("1,021.00"));
}

void TestDatasetViews::moneyDisplaysShowTheMoneyForm()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeRows(f, 2);
    QVERIFY(f.exec("UPDATE gente SET Salario = 1235416.24 WHERE id = 1"));
    QVERIFY(f.exec("UPDATE gente SET Salario = 55.6166666666667 WHERE id = 2"));
    Dataset ds;
    ds.setTable("gente");
    ds.setFieldFormat("Salario", FieldFormat::Money); // money without a pattern of its own
    QVERIFY(ds.open().ok());
    DatasetBinder binder(&ds);
    QWidget form;
    auto *shown = new QLineEdit(&form);
    shown->setReadOnly(true);
    auto *label = new QLabel(&form);
    auto *typed = new QLineEdit(&form);
    binder.bind(shown, "Salario");
    binder.bind(label, "Salario");
    binder.bind(typed, "Salario");
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(ds.first());
    QCOMPARE(shown->text(), QString("1,235,416.24"));
    QCOMPARE(label->text(), QString("1,235,416.24"));
    QVERIFY(ds.next());
    QCOMPARE(shown->text(), QString("55.62"));
    QCOMPARE(label->text(), QString("55.62"));
    // Passing through the display changes nothing: the row keeps its whole value.
    shown->setFocus(Qt::TabFocusReason);
    typed->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(f.scalar("SELECT Salario FROM gente WHERE id = 2").toDouble(), 55.6166666666667);
}

void TestDatasetViews::formattedNumbersInGridsAndDisplays()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeRows(f, 3);
    Dataset ds;
    ds.setTable("gente");
    ds.setDisplayFormat("Salario", "###,##0.000");
    QVERIFY(ds.open().ok());
    DatasetModel model(&ds);
    model.setColumns({"Nome", "Salario"});
    QCOMPARE(model.data(model.index(2, 1)).toString(), QString("1,021.000"));
    // The cell is edited as a plain number; either decimal separator types it.
    QCOMPARE(model.data(model.index(2, 1), Qt::EditRole).toString(), QString("1021"));
    // So are the program's grouping and the Brazilian one; a text with no single reading is refused.
    const QList<QPair<const char *, double>> typings{
        {"1.234,25", 1234.25}, {"1,234.25", 1234.25}, {"7,5", 7.5}, {"7.5", 7.5}, {"1234.25", 1234.25}};
    for (const auto &[typed, stored] : typings) {
        QVERIFY(model.setData(model.index(1, 1), QString::fromLatin1(typed)));
        QVERIFY(ds.post().ok());
        QCOMPARE(f.scalar("SELECT Salario FROM gente WHERE id = 2").toDouble(), stored);
    }
    QVERIFY(!model.setData(model.index(1, 1), QStringLiteral("1.234.25")));
    QCOMPARE(ds.value("Salario").toDouble(), 1234.25);
    QCOMPARE(model.data(model.index(1, 1)).toString(), QString("1,234.250"));

    // Read-only displays show the format; an edit that takes typing shows the plain number.
    DatasetBinder binder(&ds);
    QWidget form; // goes before the binder: its focus leaves on the way out
    auto *shown = new QLineEdit(&form);
    shown->setReadOnly(true);
    auto *label = new QLabel(&form);
    auto *typed = new QLineEdit(&form);
    binder.bind(shown, "Salario");
    binder.bind(label, "Salario");
    binder.bind(typed, "Salario");
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(ds.first());
    QCOMPARE(shown->text(), QString("1,000.000"));
    QCOMPARE(label->text(), QString("1,000.000"));
    QCOMPARE(typed->text(), QString("1000"));
    // Leaving the display is not typing: the row stays in browse.
    shown->setFocus(Qt::TabFocusReason);
    typed->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QCOMPARE(ds.state(), Dataset::State::Browse);
    typed->selectAll();
    QTest::keyClicks(typed, "2500,5");
    QVERIFY(ds.post().ok());
    QCOMPARE(f.scalar("SELECT Salario FROM gente WHERE id = 1").toDouble(), 2500.5);
    QCOMPARE(shown->text(), QString("2,500.500"));
    ds.setValue("Salario", QVariant());
    QVERIFY(shown->text().isEmpty());
    ds.cancel();
}

void TestDatasetViews::gridEditsAndFollowsTheCursor()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeRows(f, 120);
    Dataset ds;
    openGente(ds);
    DatasetModel model(&ds);
    model.setColumns({"Nome", "Salario"});
    QTableView view;
    view.setModel(&model);
    model.attachView(&view);
    view.show();

    // The view's current row moves the dataset, and the dataset's moves move the view.
    view.setCurrentIndex(model.index(60, 0));
    QCOMPARE(ds.row(), 60);
    ds.next();
    QCOMPARE(view.currentIndex().row(), 61);

    // Editing a cell puts the row in edit; leaving the row posts it.
    QVERIFY(model.setData(model.index(61, 1), "2500,75"));
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QCOMPARE(ds.fieldByName("Salario").asFloat(), 2500.75);
    QCOMPARE(model.data(model.index(61, 1)).toString(), QString("2,500.75"));
    view.setCurrentIndex(model.index(10, 0));
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(ds.row(), 10);
    QCOMPARE(f.scalar("SELECT Salario FROM gente WHERE Nome='p0061'").toDouble(), 2500.75);

    // A refused row keeps the cursor, and the view goes back to it.
    QVERIFY(model.setData(model.index(10, 0), "nome grande demais pra coluna"));
    view.setCurrentIndex(model.index(20, 0));
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QCOMPARE(ds.lastError().kind, DbError::Kind::TooLong);
    QTRY_COMPARE(view.currentIndex().row(), 10);
    ds.cancel();
    QCOMPARE(model.data(model.index(10, 0)).toString(), QString("p0010"));
}

void TestDatasetViews::gridShowsTheRowBeingInserted()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeRows(f, 5);
    Dataset ds;
    openGente(ds);
    DatasetModel model(&ds);
    model.setColumns({"Nome"});
    ds.setRow(2);
    QVERIFY(ds.insert().ok());
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(model.data(model.index(2, 0)).toString(), QString());
    QCOMPARE(model.data(model.index(3, 0)).toString(), QString("p0002"));
    QVERIFY(model.setData(model.index(2, 0), "p9"));
    QCOMPARE(model.data(model.index(2, 0)).toString(), QString("p9"));
    QVERIFY(ds.post().ok());
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(model.data(model.index(5, 0)).toString(), QString("p9"));
    QCOMPARE(ds.row(), 5);
}

void TestDatasetViews::loopOverMasterReadsShownDetailsOnce()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeRows(f, 150);
    QVERIFY(f.exec("CREATE TABLE filhos (id INT AUTO_INCREMENT PRIMARY KEY, Nome VARCHAR(20), Filho VARCHAR(20)) "
                   "DEFAULT CHARSET=latin1"));
    QVERIFY(f.exec("INSERT INTO filhos (Nome, Filho) SELECT Nome, CONCAT('f', Nome) FROM gente"));
    Dataset master, detail;
    openGente(master);
    detail.setTable("filhos");
    detail.setMaster(&master, "Nome", "Nome");
    QVERIFY(detail.open().ok());
    DatasetModel model(&detail);
    QTableView view;
    view.setModel(&model);
    model.attachView(&view);
    QLineEdit filho;
    DatasetBinder binder(&detail);
    binder.bind(&filho, "Filho");
    view.show();
    QApplication::processEvents();
    QCOMPARE(filho.text(), QString("fp0000"));

    const qint64 before = Dataset::statementCount();
    for (master.first(); !master.eof(); master.next()) {
    }
    QVERIFY2(Dataset::statementCount() - before <= 4, qPrintable(QString::number(Dataset::statementCount() - before)));
    // Once the loop is over, the grid and the control show the last master row's details.
    QTRY_COMPARE(filho.text(), QString("fp0149"));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.data(model.index(0, model.columns().indexOf("Filho"))).toString(), QString("fp0149"));
}

void TestDatasetViews::binderShowsAndWritesTheCurrentRow()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeRows(f, 3);
    Dataset ds;
    openGente(ds);
    QStringList changes;
    ds.setFieldChangeHandler("Nome", [&](Field fld) { changes << fld.asString(); });
    QWidget form;
    auto *nome = new QLineEdit(&form);
    auto *ativo = new QCheckBox(&form);
    auto *nasc = new QDateEdit(&form);
    DatasetBinder binder(&ds);
    binder.bind(nome, "Nome");
    binder.bind(ativo, "Ativo");
    binder.bind(nasc, "Nasc");
    form.show();

    nasc->setMinimumDate(QDate(1900, 1, 1));
    nasc->setSpecialValueText(" ");
    QVERIFY(f.exec("UPDATE gente SET Nasc = NULL WHERE id = 3"));
    QVERIFY(ds.refresh().ok());
    QCOMPARE(nome->text(), QString("p0000"));
    QVERIFY(!ativo->isChecked());
    QCOMPARE(nasc->date(), QDate(1990, 1, 1));
    ds.last(); // an empty date shows empty, not the date of the row before
    QCOMPARE(nasc->text(), QString(" "));
    ds.first();
    ds.next();
    QCOMPARE(nome->text(), QString("p0001"));
    QVERIFY(ativo->isChecked());

    // Typing starts the edit; the text reaches the field when the row is posted.
    nome->setFocus();
    nome->selectAll();
    QTest::keyClicks(nome, "Rui");
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QVERIFY(changes.isEmpty());
    ativo->click();
    QCOMPARE(ds.fieldByName("Ativo").asInteger(), 0);
    QVERIFY(ds.post().ok());
    QCOMPARE(changes, QStringList({"Rui"}));
    QCOMPARE(f.scalar("SELECT CONCAT(Nome,'/',Ativo) FROM gente WHERE id=2").toString(), QString("Rui/0"));

    // Cancel shows the stored row again.
    ds.first();
    QTest::keyClicks(nome, "xyz");
    ds.cancel();
    QCOMPARE(nome->text(), QString("p0000"));
    // Another row shows its values; pending typing of the old row never leaks into it.
    nome->end(false);
    QTest::keyClicks(nome, "abc");
    QVERIFY(ds.last());
    QCOMPARE(nome->text(), QString("Rui"));
    QCOMPARE(f.scalar("SELECT Nome FROM gente WHERE id=1").toString(), QString("p0000abc"));
}

void TestDatasetViews::binderTypingIntoAnEmptyTableStartsARow()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeRows(f, 0);
    Dataset ds;
    openGente(ds);
    QLineEdit nome;
    DatasetBinder binder(&ds);
    binder.bind(&nome, "Nome");
    nome.show();
    nome.setFocus();
    QTest::keyClicks(&nome, "Lia");
    QCOMPARE(ds.state(), Dataset::State::Insert);
    QCOMPARE(nome.text(), QString("Lia"));
    QVERIFY(ds.post().ok());
    QCOMPARE(f.scalar("SELECT Nome FROM gente").toString(), QString("Lia"));
}

void TestDatasetViews::binderInputThatCannotBeStoredRefusesThePost()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeRows(f, 2);
    Dataset ds;
    openGente(ds);
    QLineEdit nasc;
    DatasetBinder binder(&ds);
    binder.bind(&nasc, "Nasc", QByteArray("text"));
    QCOMPARE(nasc.text(), QString("01/01/1990"));
    nasc.setText("31/02/2020");
    emit nasc.textEdited(nasc.text());
    const DbError e = ds.post();
    QCOMPARE(e.kind, DbError::Kind::InvalidValue);
    QCOMPARE(e.field, QString("Nasc"));
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QCOMPARE(nasc.text(), QString("31/02/2020"));
    nasc.setText("28/02/2020");
    emit nasc.textEdited(nasc.text());
    QVERIFY(ds.post().ok());
    QCOMPARE(f.scalar("SELECT Nasc FROM gente WHERE id=1").toDate(), QDate(2020, 2, 28));
}

// A row that cannot be put into edit (here its table gone from under it) refuses the typing of
// every field bound to it; the clerk hears that once for each thing done, however many commits
// that does: leaving a line edit commits it twice (its focus out and its editing finished), and a
// post commits every field holding typing.
void TestDatasetViews::binderRefusedEditIsToldOncePerAction()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeRows(f, 2);
    Dataset ds;
    openGente(ds);
    QWidget form;
    auto *layout = new QFormLayout(&form);
    auto *nome = new QLineEdit(&form);
    auto *salario = new QLineEdit(&form);
    auto *novo = new QPushButton("Novo", &form);
    layout->addRow("Nome", nome);
    layout->addRow("Salário", salario);
    layout->addRow(novo);
    // A button that refuses the row itself, as "Novo" does when the row it posts first is refused.
    QObject::connect(novo, &QPushButton::clicked, &form, [] { Dialogs::warning("A linha não pôde ser gravada."); });
    DatasetBinder binder(&ds);
    binder.bind(nome, "Nome");
    binder.bind(salario, "Salario", QByteArray("text"));
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    ScriptedDialogs script;
    QVERIFY(f.exec("RENAME TABLE gente TO gente_fora"));

    const auto oneBoxFor = [&](const std::function<void()> &action) {
        script.clear();
        action();
        QCoreApplication::processEvents();
        QVERIFY2(script.shown.size() == 1, qPrintable(script.texts().join(" | ")));
        QVERIFY2(script.last().endsWith("O que foi digitado não foi gravado."), qPrintable(script.last()));
    };
    QTest::mouseClick(nome, Qt::LeftButton);
    oneBoxFor([&] { QTest::keyClick(nome, Qt::Key_X); });
    oneBoxFor([&] { QTest::mouseClick(salario, Qt::LeftButton); });
    QVERIFY(salario->hasFocus());
    oneBoxFor([&] { QTest::keyClick(salario, Qt::Key_7); });
    oneBoxFor([&] { QTest::mouseClick(nome, Qt::LeftButton); });
    oneBoxFor([&] { binder.submit(); });
    // Left for a button that says why itself: its word is the one box.
    script.clear();
    QTest::mouseClick(novo, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(script.texts(), QStringList{"A linha não pôde ser gravada."});
    // The typing stays on screen, and nothing reached the row.
    QVERIFY2(nome->text().contains("x"), qPrintable(nome->text()));
    QVERIFY(!ds.isEditing());
    QVERIFY(f.exec("RENAME TABLE gente_fora TO gente"));
    QCOMPARE(f.scalar("SELECT Nome FROM gente WHERE id=1").toString(), QString("p0000"));
}

void TestDatasetViews::binderTakesAControlsOwnAdapter()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeRows(f, 2);
    Dataset ds;
    openGente(ds);
    // A control that shows the salary in whole reais, with its own signals.
    QLineEdit edit;
    BindAdapter a;
    a.read = [](QWidget *w) { return QVariant(static_cast<QLineEdit *>(w)->text().toDouble()); };
    a.write = [](QWidget *w, const QVariant &v) {
        static_cast<QLineEdit *>(w)->setText(v.isValid() ? QString::number(qint64(v.toDouble())) : QString());
    };
    a.watch = [](QWidget *w, std::function<void()> edited, std::function<void()> committed) {
        auto *le = static_cast<QLineEdit *>(w);
        QObject::connect(le, &QLineEdit::textEdited, le, [edited] { edited(); });
        QObject::connect(le, &QLineEdit::returnPressed, le, [committed] { committed(); });
    };
    DatasetBinder binder(&ds);
    binder.bind(&edit, "Salario", a);
    QCOMPARE(edit.text(), QString("1000"));
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, "1234");
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QCOMPARE(ds.fieldByName("Salario").asFloat(), 1234.0);
    QVERIFY(ds.post().ok());
    QCOMPARE(f.scalar("SELECT Salario FROM gente WHERE id=1").toDouble(), 1234.0);
}

void TestDatasetViews::binderShowsAPostOnceAsItEnds()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeRows(f, 3);
    Dataset ds;
    openGente(ds);
    // After the post, a handler stores a value behind the dataset and re-reads the row.
    ds.afterPost = [&](Dataset &d) {
        QVERIFY(f.exec("UPDATE gente SET Salario = 777 WHERE Nome = 'Zeca'"));
        QVERIFY(d.refreshRecord().ok());
    };
    QWidget form;
    auto *nome = new QLineEdit(&form);
    auto *salario = new QLineEdit(&form);
    DatasetBinder binder(&ds);
    binder.bind(nome, "Nome");
    BindAdapter counted = DatasetBinder::propertyAdapter(salario);
    int shown = 0;
    counted.write = [&shown, write = counted.write](QWidget *w, const QVariant &v) {
        ++shown;
        write(w, v);
    };
    binder.bind(salario, "Salario", counted);
    form.show();
    QCOMPARE(salario->text(), QString("1000"));

    // Typing that moves the row in the order: the post resets the rows, ends the edit, moves the
    // cursor and re-reads the row; the controls show it once, as it ends up.
    nome->setFocus();
    nome->selectAll();
    QTest::keyClicks(nome, "Zeca");
    shown = 0;
    QVERIFY(ds.post().ok());
    QCOMPARE(shown, 1);
    QCOMPARE(salario->text(), QString("777"));
    QCOMPARE(nome->text(), QString("Zeca"));
    QCOMPARE(ds.row(), 2);
    // A control changed behind the binder shows the row again, though the value is the same.
    salario->setText("0");
    QVERIFY(ds.refreshRecord().ok());
    QCOMPARE(salario->text(), QString("777"));
    // So does one that a rule changes while another control is being shown.
    const auto rule = QObject::connect(nome, &QLineEdit::textChanged, salario, [salario] { salario->setText("1"); });
    QVERIFY(f.exec("UPDATE gente SET Nome = 'Zeca2' WHERE Nome = 'Zeca'"));
    QVERIFY(ds.refreshRecord().ok());
    QObject::disconnect(rule);
    QCOMPARE(nome->text(), QString("Zeca2"));
    QCOMPARE(salario->text(), QString("777"));

    // A refused post keeps the row in edit with what was typed, in the control and in the row.
    ds.afterPost = nullptr;
    ds.beforePost = [](Dataset &d) {
        d.reportInputError(DbError::make(DbError::Kind::InvalidValue, QStringLiteral("Nome recusado")));
    };
    nome->selectAll();
    QTest::keyClicks(nome, "Nome recusado");
    QVERIFY(!ds.post().ok());
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QCOMPARE(nome->text(), QString("Nome recusado"));
    QCOMPARE(ds.fieldByName("Nome").asString(), QString("Nome recusado"));
    QCOMPARE(salario->text(), QString("777"));
}

void TestDatasetViews::widgetsOutlivingTheirBinderStayQuiet()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeRows(f, 2);
    Dataset ds;
    openGente(ds);
    QWidget form;
    auto *nome = new QLineEdit(&form);
    auto *other = new QLineEdit(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    {
        DatasetBinder binder(&ds);
        binder.bind(nome, "Nome");
        nome->setFocus();
        QCOMPARE(nome->text(), QString("p0000"));
    }
    // The binder is gone while its edit still has the focus: typing and leaving touch nothing.
    QTest::keyClicks(nome, "x");
    other->setFocus();
    QApplication::processEvents();
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(f.scalar("SELECT Nome FROM gente WHERE id=1").toString(), QString("p0000"));
}

void TestDatasetViews::typingTakesNoMoreThanTheColumnHolds_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("line edit") << "line";
    QTest::newRow("editable list") << "list";
    QTest::newRow("memo") << "memo";
}

void TestDatasetViews::typingTakesNoMoreThanTheColumnHolds()
{
    QFETCH(QString, control);
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    QVERIFY(f.exec("CREATE TABLE municipios (id INT AUTO_INCREMENT PRIMARY KEY, Codigo VARCHAR(4)) DEFAULT CHARSET=latin1"));
    QVERIFY(f.exec("INSERT INTO municipios (Codigo) VALUES (NULL)"));
    ScriptedDialogs script;
    Dataset ds;
    ds.setTable("municipios");
    QVERIFY(ds.open().ok());
    QWidget window;
    auto *form = new QFormLayout(&window);
    QWidget *box = nullptr;
    std::function<QString()> text;
    if (control == "line") {
        auto *e = new QLineEdit(&window);
        box = e;
        text = [e] { return e->text(); };
    } else if (control == "list") {
        auto *c = new QComboBox(&window);
        c->setEditable(true);
        box = c;
        text = [c] { return c->currentText(); };
    } else {
        auto *m = new QPlainTextEdit(&window);
        box = m;
        text = [m] { return m->toPlainText(); };
    }
    form->addRow(QStringLiteral("Cód. Município"), box);
    DatasetBinder binder(&ds);
    binder.bind(box, "Codigo");
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();

    // The fifth key is not taken, and nothing is said of a key.
    QTest::keyClicks(box, "3550308");
    QCOMPARE(text(), QString("3550"));
    QTest::qWait(20);
    QVERIFY2(script.shown.isEmpty(), qPrintable(script.texts().join('|')));

    // A paste that does not fit is not taken in part: the text stays, and the clerk is told once.
    QGuiApplication::clipboard()->setText("3550308");
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keySequence(box, QKeySequence::Paste);
    QCOMPARE(text(), QString("3550"));
    QTRY_COMPARE(script.texts(),
                 QStringList{"O campo \"Cód. Município\" aceita no máximo 4 caracteres: o texto não cabe e não foi aceito."});

    // One that fits is pasted whole.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QGuiApplication::clipboard()->setText("35");
    QTest::keySequence(box, QKeySequence::Paste);
    QTest::keySequence(box, QKeySequence::Paste);
    QCOMPARE(text(), QString("3535"));
    QVERIFY(ds.post().ok());
    QCOMPARE(f.scalar("SELECT Codigo FROM municipios").toString(), QString("3535"));
    QCOMPARE(script.shown.size(), 1);
}

QTEST_MAIN(TestDatasetViews)
#include "tst_dataset_views.moc"
