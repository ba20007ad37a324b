/*
 * Tests the benefit listing and the benefit entry form against a real test database. The listing
 * tests insert a small set of employees and benefits, set filters in the window, press "Gera PDF"
 * and read the text of the resulting PDF. The form tests fill in the dataset behind the window or
 * its editors and compare the stored rows and the dialogs shown. Output is redirected in init()
 * and released in cleanup(), and the paths of opened PDFs collect in m_opened, which is how a test
 * finds the document it has just printed.
 */
#include "tests/data/data_fixture.h"
#include "tests/report/output_seams.h"
#include "tests/report/pdf_text.h"

#include "core/context/working_context.h"
#include "core/listing/listing_window.h"
#include "events/benefits/benefit_form.h"
#include "events/benefits/benefit_listing.h"
#include "events/forms/event_form.h"
#include "platform/dataset/dataset.h"
#include "platform/printing/printers.h"
#include "platform/widgets/editors/date_edit.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestBenefits : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void totalsNamesakesAndTwoCompanies();
    void filters_data();
    void filters();
    void benefitFormDiscount();
    void benefitEndingBeforeItStartsIsRefused();

private:
    // One temporary directory serves the whole run and is removed together with the test object.
    QTemporaryDir m_dir;
    // Filled from outside: init() hands its address to captureOutput(), so it must live as long as
    // the capture does.
    QStringList m_opened;
};

void TestBenefits::init()
{
    // Qt Test calls init() before each test function and again before each data row, so every
    // filter row prints under the same fixed moment and into the same folder.
    captureOutput(QDateTime(QDate(2026, 4, 9), QTime(9, 30)), m_dir.filePath(QStringLiteral("Documentos")), &m_opened);
    resetContext();
    // The printer is held as a name and as an index. The index is looked up from the name just
    // assigned, so the two lines keep this order, after the reset.
    context().ImpressoraPDF = Printers::LegacyPdfName;
    context().IndiceImpressoraPDF = Printers::indexOf(context().ImpressoraPDF);
}

void TestBenefits::cleanup()
{
    // Runs even when a check in the test has failed, so the redirection does not leak into the
    // next one.
    releaseOutput();
}

namespace {

// Two JOSÉs in Alfa (namesakes, numbers 1 and 2); MARIA in Alfa and in Beta; LUÍS dismissed.
bool seed(TestDatabase &db)
{
    // The chain stops at the first statement that fails and returns false, which the callers
    // verify. A benefit belongs to an employee through number and company together. The company
    // part comes in three forms: an amount, NULL for the second JOSE, and 0 for LUIS.
    return db.exec("INSERT INTO titular (Empresa) VALUES ('Matriz')")
        && db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Alfa'), ('Beta')")
        && db.exec("INSERT INTO registro (numero, Empresa, funcionario, DtDesligamento) VALUES "
                   "('00000001', 'Alfa', 'JOSE', NULL), ('00000002', 'Alfa', 'JOSE', NULL), "
                   "('00000003', 'Alfa', 'MARIA', NULL), ('00000007', 'Beta', 'MARIA', NULL), "
                   "('00000004', 'Alfa', 'LUIS', '2026-01-10')")
        && db.exec("INSERT INTO beneficios (MATRICULA, EMPRESA, TIPO, Contrato, SubTipo, DATAINICIA, DATATERMINO, VALOR, "
                   "VALOREMPRESA) VALUES "
                   "('00000001', 'Alfa', 'SAUDE', 'C1', 'JOSE', '2026-01-05', '2026-12-31', 150.00, 100.00),"
                   "('00000002', 'Alfa', 'SAUDE', 'C1', 'JOSE', '2026-02-05', '2026-06-30', 80.00, NULL),"
                   "('00000003', 'Alfa', 'ODONTO', 'C2', 'FILHO', '2026-03-01', '2026-03-31', 30.10, 10.00),"
                   "('00000007', 'Beta', 'SAUDE', 'C1', 'MARIA', '2026-01-01', '2026-12-31', 200.00, 50.00),"
                   "('00000004', 'Alfa', 'SAUDE', 'C1', 'LUIS', '2026-01-01', '2026-12-31', 70.00, 0)");
}

QString printed(ListingWindow &w, const QStringList &opened)
{
    // The click prints and appends the new path to the list that opened refers to, so the last
    // entry is read after it. With nothing opened the result is an empty string, which fails the
    // text checks instead of crashing.
    w.button(QStringLiteral("Gera PDF"))->click();
    return opened.isEmpty() ? QString() : squeezedLines(pdfText(opened.last())).join('\n');
}

} // namespace

void TestBenefits::totalsNamesakesAndTwoCompanies()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    // Declared before the window, so it is destroyed after it and still stands while the window
    // closes.
    ScriptedDialogs script;
    ListingWindow w(Benefits::benefitListing());
    w.show();
    const QString all = printed(w, m_opened);
    // Checked before the text: a message box would explain a missing or empty report better than a
    // missing line does.
    QCOMPARE(script.texts(), QStringList{});
    // An amount line holds value, company part and discount: 150.00 - 100.00 = 50.00, 30.10 -
    // 10.00 = 20.10 and 200.00 - 50.00 = 150.00. Without a company part the middle figure is
    // absent and the whole 80.00 is discounted.
    for (const QString &expected :
         {QStringLiteral("RELAÇÃO DE BENEFÍCIOS CONCEDIDOS E DESCONTOS"), QStringLiteral("Empregado: 00000001 JOSE"),
          QStringLiteral("Empregado: 00000002 JOSE"), QStringLiteral("150.00 100.00 50.00"),
          QStringLiteral("80.00 80.00"), QStringLiteral("30.10 10.00 20.10"), QStringLiteral("Empresa: Beta"),
          QStringLiteral("200.00 50.00 150.00")})
        QVERIFY2(all.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + all));
    // Each namesake has his own employee total; the dismissed employee is left out.
    QCOMPARE(all.count(QStringLiteral("Total do empregado")), 4);
    // Each totals line names what it totals.
    QCOMPARE(all.count(QStringLiteral("Total do empregado JOSE")), 2);
    // MARIA works in both companies under different numbers and is totalled once in each. With the
    // two JOSE totals this makes the four counted above.
    QCOMPARE(all.count(QStringLiteral("Total do empregado MARIA")), 2);
    QVERIFY2(all.contains(QStringLiteral("Total da empresa Alfa")) && all.contains(QStringLiteral("Total da empresa Beta")),
             qPrintable(all));
    // LUIS has a benefit running through 2026 but was dismissed on 10 January, and the listing
    // leaves dismissed employees out unless told otherwise.
    QVERIFY(!all.contains(QStringLiteral("LUIS")));
    QVERIFY(all.indexOf(QStringLiteral("00000001 JOSE")) < all.indexOf(QStringLiteral("00000003 MARIA")));
}

void TestBenefits::filters_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("contract");
    QTest::addColumn<QString>("beneficiary");
    QTest::addColumn<bool>("startPeriod");
    QTest::addColumn<bool>("endPeriod");
    QTest::addColumn<bool>("withDismissed");
    // The employee numbers expected in the PDF, in ascending order, because the test sorts what it
    // finds before comparing.
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("everything") << "Todas as empresas" << "Todos os tipos" << "Todos os contratos"
                                << "Todos os beneficiários" << false << false << false
                                << QStringList{"00000001", "00000002", "00000003", "00000007"};
    QTest::newRow("company") << "Beta" << "Todos os tipos" << "Todos os contratos" << "Todos os beneficiários" << false
                             << false << false << QStringList{"00000007"};
    QTest::newRow("type") << "Todas as empresas" << "ODONTO" << "Todos os contratos" << "Todos os beneficiários" << false
                          << false << false << QStringList{"00000003"};
    // Three filters at once: number 3 drops out by contract C2, number 7 by company, and 4 comes
    // in because dismissed employees are asked for.
    QTest::newRow("contract and dismissed") << "Alfa" << "Todos os tipos" << "C1" << "Todos os beneficiários" << false
                                            << false << true << QStringList{"00000001", "00000002", "00000004"};
    // The beneficiary is matched against SubTipo, which need not be the employee: FILHO belongs to
    // the benefit of number 3.
    QTest::newRow("beneficiary") << "Todas as empresas" << "Todos os tipos" << "Todos os contratos" << "FILHO" << false
                                 << false << false << QStringList{"00000003"};
    // Started in February or March and ended in March or April: José 2 starts inside but ends in June.
    QTest::newRow("both periods") << "Todas as empresas" << "Todos os tipos" << "Todos os contratos"
                                  << "Todos os beneficiários" << true << true << false << QStringList{"00000003"};
    // From 1 February to 31 March: number 2 starts on 5 February and number 3 on 1 March, while 1
    // and 7 started in January. Where number 2 ends does not matter here.
    QTest::newRow("start only") << "Todas as empresas" << "Todos os tipos" << "Todos os contratos"
                                << "Todos os beneficiários" << true << false << false << QStringList{"00000002", "00000003"};
}

void TestBenefits::filters()
{
    QFETCH(QString, company);
    QFETCH(QString, type);
    QFETCH(QString, contract);
    QFETCH(QString, beneficiary);
    QFETCH(bool, startPeriod);
    QFETCH(bool, endPeriod);
    QFETCH(bool, withDismissed);
    QFETCH(QStringList, numbers);
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    ScriptedDialogs script;
    ListingWindow w(Benefits::benefitListing());
    w.show();
    // Except in an editable combo, setCurrentText() changes nothing when no entry has that text. A
    // misspelt row would therefore run with the filter still at its previous setting.
    w.companyList()->setCurrentText(company);
    // The filters are found by object name. findChild() returns null for an unknown name, so
    // renaming a control in the window means renaming it here.
    w.findChild<QComboBox *>(QStringLiteral("Tipo"))->setCurrentText(type);
    w.findChild<QComboBox *>(QStringLiteral("Contrato"))->setCurrentText(contract);
    w.findChild<QComboBox *>(QStringLiteral("Beneficiario"))->setCurrentText(beneficiary);
    // Dates typed while "Todos" is checked do not count.
    w.findChild<DateEdit *>(QStringLiteral("InicioDe"))->setDate(QDate(2026, 2, 1));
    w.findChild<DateEdit *>(QStringLiteral("InicioAte"))->setDate(QDate(2026, 3, 31));
    w.findChild<DateEdit *>(QStringLiteral("TerminoDe"))->setDate(QDate(2026, 3, 1));
    w.findChild<DateEdit *>(QStringLiteral("TerminoAte"))->setDate(QDate(2026, 4, 30));
    auto *endAll = w.findChild<QCheckBox *>(QStringLiteral("TerminoTodos"));
    // The boxes mean "all dates", the opposite of the row's flags, hence the negation. The same
    // holds for "SemDesligados", which leaves dismissed employees out when checked.
    w.findChild<QCheckBox *>(QStringLiteral("InicioTodos"))->setChecked(!startPeriod);
    endAll->setChecked(!endPeriod);
    // Unchecking "all" is what opens the date editors, so their enabled state must follow the flag
    // in both directions.
    QCOMPARE(w.findChild<DateEdit *>(QStringLiteral("TerminoDe"))->isEnabled(), endPeriod);
    QCOMPARE(w.findChild<DateEdit *>(QStringLiteral("InicioDe"))->isEnabled(), startPeriod);
    w.findChild<QCheckBox *>(QStringLiteral("SemDesligados"))->setChecked(!withDismissed);
    const QString all = printed(w, m_opened);
    QStringList found;
    // The prefix "Empregado: " is 11 characters long and the number 8, so "Empregado: 00000001
    // JOSE" gives 00000001. Repeated numbers are kept, so an employee printed twice fails the
    // comparison.
    for (const QString &line : all.split('\n'))
        if (line.startsWith(QStringLiteral("Empregado: ")))
            found << line.mid(11, 8);
    found.sort();
    QCOMPARE(found, numbers);
}

void TestBenefits::benefitFormDiscount()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario) values ('00000001', 'ACME', 'ANA')"));
    QVERIFY(f.sql("insert into tipobeneficio (Tipo) values ('SAUDE')"));
    TDM &dm = f.open();
    // The form works on the employee held in the context, so number and company are set before it
    // is built.
    context().MatriculaAtual = QStringLiteral("00000001");
    context().EmpresaAtual = QStringLiteral("ACME");
    EventForm w(Benefits::benefitForm());
    w.show();
    w.button(QStringLiteral("Novo"))->click();
    // A new benefit starts with the employee as the beneficiary.
    QCOMPARE(dm.tblBeneficio->value(QStringLiteral("SubTipo")).toString(), QStringLiteral("ANA"));
    dm.tblBeneficio->setValue(QStringLiteral("TIPO"), QStringLiteral("SAUDE"));
    dm.tblBeneficio->setValue(QStringLiteral("VALOR"), 150.0);
    dm.tblBeneficio->setValue(QStringLiteral("VALOREMPRESA"), 100.0);
    // The discount follows from the two amounts as soon as they are set, 150 - 100 = 50, before
    // anything is saved.
    QCOMPARE(dm.tblBeneficio->value(QStringLiteral("Total")).toDouble(), 50.0);
    QVERIFY(w.grava().ok());
    // Joining the columns in SQL checks the key, the type and the amount of the stored row with a
    // single query.
    QCOMPARE(f.db.scalar("select concat(MATRICULA, EMPRESA, TIPO, VALOR) from beneficios").toString(),
             QStringLiteral("00000001ACMESAUDE150"));
    // Without a company part the whole value is discounted.
    dm.tblBeneficio->setValue(QStringLiteral("VALOREMPRESA"), QVariant());
    QCOMPARE(dm.tblBeneficio->value(QStringLiteral("Total")).toDouble(), 150.0);
    // The answer is queued before the click, because the question is asked and answered while
    // click() is still running.
    f.script.yes();
    // Drops the unsaved change to VALOREMPRESA, so that the deletion starts from the row as
    // stored.
    dm.tblBeneficio->cancel();
    w.button(QStringLiteral("Exclui"))->click();
    QCOMPARE(f.script.last(), QStringLiteral("Deseja apagar realmente \"SAUDE\" ?"));
    QCOMPARE(f.db.scalar("select count(*) from beneficios").toInt(), 0);
}

// Início 01/12/2026, Término 01/06/2026: "Grava" refuses it once, naming both dates, and stores nothing.
void TestBenefits::benefitEndingBeforeItStartsIsRefused()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario) values ('00000001', 'Filial 01 Serviços Ltda', "
                  "'ANA SOUZA'), ('00000002', 'Filial 01 Serviços Ltda', 'BRUNO LIMA')"));
    QVERIFY(f.sql("insert into tipobeneficio (Tipo) values ('SAUDE')"));
    TDM &dm = f.open();
    context().MatriculaAtual = QStringLiteral("00000001");
    context().EmpresaAtual = QStringLiteral("Filial 01 Serviços Ltda");
    EventForm w(Benefits::benefitForm());
    w.show();
    // Mouse events are sent to the window itself here, so it has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.button(QStringLiteral("Novo")), Qt::LeftButton);
    dm.tblBeneficio->setValue(QStringLiteral("TIPO"), QStringLiteral("SAUDE"));
    // The dates are typed into the form's own editors instead of being set in the dataset, so the
    // path from the keys to the refusal is covered. Moving to the second editor also makes the
    // first one lose focus, as it does for a clerk.
    for (auto [field, keys] : {std::pair{"DATAINICIA", "01122026"}, std::pair{"DATATERMINO", "01062026"}}) {
        QWidget *date = w.editor(QLatin1String(field));
        date->setFocus();
        QTest::keyClicks(date, QLatin1String(keys));
    }
    // Forgets the dialogs up to this point, so that the list compared below holds what "Grava"
    // alone raised.
    f.script.clear();
    QTest::mouseClick(w.button(QStringLiteral("Grava")), Qt::LeftButton);
    QCOMPARE(f.script.texts(), QStringList{QStringLiteral("A data de \"Data Término\" (01/06/2026) é anterior à data de "
                                                         "\"Data Início\" (01/12/2026). Corrija o período.")});
    QCOMPARE(f.db.scalar("select count(*) from beneficios").toInt(), 0);
    // The refused row stays in edit, so the typing can be corrected. The test then cancels it,
    // leaving no pending row when the window closes.
    QVERIFY(dm.tblBeneficio->isEditing());
    dm.tblBeneficio->cancel();
}

QTEST_MAIN(TestBenefits)
#include "tst_benefits.moc"
