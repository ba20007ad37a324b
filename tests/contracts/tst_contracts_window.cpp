/*
 * Drives the contracts window against a small test database and reads back the text of what it
 * would have previewed. Before each test, and each data row, init() resets the working context,
 * fills the tables and installs a preview handler that stores the documents in m_docs; printed()
 * turns them into searchable text. The tests choose employees either through the context's current
 * employee or through the group tab, press the print button, then compare texts and messages. The
 * context must be set before the window is built, as the tests do.
 */
#include "core/context/working_context.h"
#include "platform/base/clock.h"
#include "platform/report/output/preview.h"
#include "reports/contracts/contracts_window.h"
#include "tests/report/output_seams.h"
#include "tests/report/pdf_text.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

class TestContractsWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneEmployee();
    void groupWithDismissedAndNamesakes();
    void groupSkipsWhomTheMainWindowHides_data();
    void groupSkipsWhomTheMainWindowHides();
    void refusals();

private:
    // The texts of the contracts previewed, one per employee.
    QStringList printed() const
    {
        // simplified() turns line breaks and runs of spaces into one space, so the tests can look
        // for a whole sentence wherever the layout wrapped it. The index gives each document a
        // file name of its own in the temporary folder.
        QStringList texts;
        for (int i = 0; i < m_docs.size(); ++i)
            texts << documentText(m_docs.at(i), *m_dir, QStringLiteral("c%1").arg(i)).simplified();
        return texts;
    }
    void chooseTemplate(TForm230 &w, const QString &description)
    {
        // The description must be one in the list: findText() gives -1 for another, which clears
        // the choice, and the window would then print as if no template had been chosen.
        auto *list = w.findChild<QComboBox *>(QStringLiteral("DBLookupComboBox1"));
        list->setCurrentIndex(list->findText(description));
    }
    void tick(TForm230 &w, const QString &name) { w.findChild<QCheckBox *>(name)->setChecked(true); }

    // Made in init() and deleted in cleanup(), since Qt Test uses one object for all the tests and
    // each needs fresh data.
    TestDatabase *m_db = nullptr;
    QTemporaryDir *m_dir = nullptr;
    QList<Report::Document> m_docs;
    QStringList m_opened;
};

void TestContractsWindow::init()
{
    resetContext();
    // The main window as it starts: every company and unit, every employee.
    context().ModoFiltro = 1;
    context().FiltroEmpresa = "Todas";
    context().FiltroUnidade = "Todas";
    m_dir = new QTemporaryDir;
    m_db = new TestDatabase;
    // The fixed time is what the date line of a contract is later compared with: "5 de Março de
    // 2024".
    captureOutput(QDateTime(QDate(2024, 3, 5), QTime(9, 0)), m_dir->path(), &m_opened);
    m_docs.clear();
    // The handler keeps a pointer to this object, so cleanup() has to remove it.
    Report::Preview::setHandler([this](const Report::Document &doc, Report::Preview::Mode) { m_docs << doc; });
    // Without a database the tables can't be filled; each test then meets the same condition at
    // its own REQUIRE_DB.
    if (!m_db->ok())
        return;
    QVERIFY(m_db->exec("INSERT INTO empresas (NomeEmpresa, CidadeEmpresa, EstadoEmpresa) VALUES "
                       "('Comercial', 'Campinas', 'SP'), ('Filial', 'Sumaré', 'SP')"));
    QVERIFY(m_db->exec("INSERT INTO funcao (Funcao) VALUES ('Vendedor'), ('Caixa')"));
    // Number 00000045 exists in both companies, so an employee is identified only by number and
    // company together. Pedro has a dismissal date, and Ana has another function, which keeps her
    // out of the "Vendedor" group.
    QVERIFY(m_db->exec("INSERT INTO registro (numero, Empresa, funcionario, salario, cargo, lotacao, DtDesligamento) VALUES "
                       "('00000045', 'Comercial', 'João da Silva', 1500, 'Vendedor', 'Loja', NULL),"
                       "('00000045', 'Filial', 'Maria Souza', 2000, 'Vendedor', 'Loja', NULL),"
                       "('00000046', 'Comercial', 'Pedro Dias', 1800, 'Vendedor', 'Loja', '2024-01-31'),"
                       "('00000047', 'Comercial', 'Ana Lima', 1900, 'Caixa', 'Loja', NULL)"));
    // Template 1 is the one printed when none is chosen. Template 7 has placeholders in both
    // opening and closing text, and a literal amount, 000000150000, which is 1500.00 in words
    // whatever the employee earns.
    QVERIFY(m_db->exec("INSERT INTO caputcontrato (Contrato, Descricao, Caput, Rodape) VALUES "
                       "(1, 'ACORDO DE HORAS', 'Acordo de #FUNCIONARIO#', 'Fim'),"
                       "(7, 'CONTRATO DE EXPERIÊNCIA', 'Eu, #FUNCIONARIO#, admitido por #NOMEEMPRESA#, salário #EXTENSO$=000000150000#.',"
                       " 'Assinam #CIDADEEMPRESA#.')"));
    // Stored as 3, 1, 2, so that contracts in the right order prove sorting by "Ordem" and not the
    // order of insertion.
    QVERIFY(m_db->exec("INSERT INTO clauscontrato (Contrato, Ordem, Titulo, Clausula) VALUES "
                       "(7, 3, 'DO PRAZO', 'Terceira de #FUNCIONARIO#'), (7, 1, 'DO OBJETO', 'Primeira'),"
                       "(7, 2, 'DA JORNADA', 'Segunda')"));
}

void TestContractsWindow::cleanup()
{
    Report::Preview::setHandler({});
    releaseOutput();
    delete m_db;
    delete m_dir;
}

void TestContractsWindow::oneEmployee()
{
    REQUIRE_DB(*m_db);
    // João has this number too, in "Comercial"; finding Maria below shows that the company was
    // used as well.
    context().MatriculaAtual = "00000045";
    context().EmpresaAtual = "Filial";
    // A clause kept without a number prints without one.
    QVERIFY(m_db->exec("INSERT INTO clauscontrato (Contrato, Ordem, Titulo, Clausula) VALUES (7, NULL, 'DO FORO', 'Comarca')"));
    ScriptedDialogs script;
    TForm230 w;
    w.show();
    QCOMPARE(w.findChild<QLineEdit *>("funcionario")->text(), QString("Maria Souza"));
    chooseTemplate(w, "CONTRATO DE EXPERIÊNCIA");
    for (const char *box : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4"})
        tick(w, box);
    w.sButton1Click();
    QVERIFY2(script.texts().isEmpty(), qPrintable(script.texts().join("|")));
    const QStringList texts = printed();
    QCOMPARE(texts.size(), 1);
    const QString &t = texts.first();
    QVERIFY2(t.contains("CONTRATO DE EXPERIÊNCIA"), qPrintable(t));
    QVERIFY2(t.contains("Eu, MARIA SOUZA, admitido por FILIAL, salário UM MIL E QUINHENTOS REAIS."), qPrintable(t));
    QVERIFY2(t.contains("Sumaré/SP, 5 de Março de 2024"), qPrintable(t));
    QVERIFY2(t.contains("Assinam SUMARÉ."), qPrintable(t));
    // Clauses 3, 1, 2 print as 1, 2, 3, each with its number and title.
    const qsizetype first = t.indexOf("1 DO OBJETO"), second = t.indexOf("2 DA JORNADA"), third = t.indexOf("3 DO PRAZO");
    QVERIFY2(first >= 0 && first < second && second < third, qPrintable(t));
    QVERIFY(t.contains("Terceira de MARIA SOUZA"));
    // A null number read as an integer would be 0, and the title would then print as "0 DO FORO".
    QVERIFY2(t.contains("DO FORO") && !t.contains("0 DO FORO") && !t.contains("0\nDO FORO"), qPrintable(t));
    QVERIFY(t.contains("De acordo:") && t.contains("Testemunhas:"));
    // The working context keeps the last employee printed.
    QCOMPARE(context().EmpresaAtual, QString("Filial"));
}

void TestContractsWindow::groupWithDismissedAndNamesakes()
{
    REQUIRE_DB(*m_db);
    ScriptedDialogs script;
    TForm230 w;
    w.show();
    w.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    auto *company = w.findChild<QComboBox *>("ComboBox2");
    QCOMPARE(company->currentText(), QString("Todas as empresas"));
    auto *function = w.findChild<QComboBox *>("ComboBox4");
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // test emits it to make the window refresh its selection.
    function->setCurrentIndex(function->findText("Vendedor"));
    emit function->activated(function->currentIndex());
    // João, Maria and Pedro; the dismissed one counts here because the context filter is on mode
    // 1.
    QCOMPARE(w.selecionados().size(), 3);
    // No template chosen prints template 1; no ticks: no title, numbers or closing block.
    w.sButton1Click();
    const QStringList texts = printed();
    QCOMPARE(texts.size(), 3);
    QVERIFY2(texts[0].contains("Acordo de JOÃO DA SILVA"), qPrintable(texts[0]));
    QVERIFY2(texts[1].contains("Acordo de MARIA SOUZA"), qPrintable(texts[1]));
    QVERIFY2(texts[2].contains("Acordo de PEDRO DIAS"), qPrintable(texts[2]));
    QVERIFY(!texts[0].contains("ACORDO DE HORAS"));
    QVERIFY(!texts[0].contains("Testemunhas"));
    // A company typed by hand: "Todas" means all of them, "todas" is a company nobody works for.
    company->setEditText("Todas quaisquer");
    // Text set from code is not a user's choice either, so the filter is run directly. The two
    // texts show that the match is on "Todas" at the start, with its capital letter.
    w.Filtro();
    QCOMPARE(w.selecionados().size(), 3);
    company->setEditText("todas");
    w.Filtro();
    QCOMPARE(w.selecionados().size(), 0);
}

// Modes 1, 2 and 4 show everyone, the active and the dismissed. The last row combines mode and
// company: of the two active sellers, João and Maria, only Maria works for "Filial".
void TestContractsWindow::groupSkipsWhomTheMainWindowHides_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QStringList>("contracts");
    QTest::newRow("Total") << 1 << "Todas" << QStringList{"JOÃO DA SILVA", "MARIA SOUZA", "PEDRO DIAS"};
    QTest::newRow("Somente ativos") << 2 << "Todas" << QStringList{"JOÃO DA SILVA", "MARIA SOUZA"};
    QTest::newRow("Desligados") << 4 << "Todas" << QStringList{"PEDRO DIAS"};
    QTest::newRow("one company, active") << 2 << "Filial" << QStringList{"MARIA SOUZA"};
}

void TestContractsWindow::groupSkipsWhomTheMainWindowHides()
{
    REQUIRE_DB(*m_db);
    QFETCH(int, mode);
    QFETCH(QString, company);
    QFETCH(QStringList, contracts);
    context().ModoFiltro = mode;
    context().FiltroEmpresa = company;
    ScriptedDialogs script;
    TForm230 w;
    w.show();
    w.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    auto *function = w.findChild<QComboBox *>("ComboBox4");
    function->setCurrentIndex(function->findText("Vendedor"));
    emit function->activated(function->currentIndex());
    // The window's own list still shows whom its lists choose...
    QCOMPARE(w.selecionados().size(), 3);
    QTest::mouseClick(w.findChild<QPushButton *>("sButton1"), Qt::LeftButton);
    // ...and the contracts go only to those the main window shows, without a word for the others.
    QVERIFY2(script.texts().isEmpty(), qPrintable(script.texts().join("|")));
    const QStringList texts = printed();
    // Compared before the loop, which would otherwise index past the end when too few contracts
    // were printed.
    QCOMPARE(texts.size(), contracts.size());
    for (int i = 0; i < contracts.size(); ++i)
        QVERIFY2(texts[i].contains("Acordo de " + contracts[i]), qPrintable(texts[i]));
}

void TestContractsWindow::refusals()
{
    REQUIRE_DB(*m_db);
    // No employee has this number, so the single-employee tab has nobody to print for.
    context().MatriculaAtual = "00000099";
    context().EmpresaAtual = "Comercial";
    ScriptedDialogs script;
    TForm230 w;
    w.show();
    w.sButton1Click();
    QCOMPARE(script.last(), QString("Nenhum registro para esta seleção"));
    // The group tab has employees but no template chosen, so it falls back on template 1; with
    // that row gone the refusal is about the template and not the selection.
    QVERIFY(m_db->exec("DELETE FROM caputcontrato WHERE Contrato = 1"));
    w.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    w.sButton1Click();
    QCOMPARE(script.last(), QString("Contrato não possui entrada"));
    QVERIFY(m_docs.isEmpty());
}

QTEST_MAIN(TestContractsWindow)
#include "tst_contracts_window.moc"
