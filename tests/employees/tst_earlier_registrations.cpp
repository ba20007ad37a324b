#include "employees/record/dialogs/earlier_registrations_window.h"
#include "employees/record/employee_record.h"
#include "employees/record/tabs/detail_tab.h"
#include "platform/dataset/dataset.h"
#include "tests/employees/record_fixture.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

bool seed(RecordFixture &f)
{
    return f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Alfa'), ('Beta')")
        && f.sql("INSERT INTO registro (numero, Empresa, funcionario, admissao, DtDesligamento, cargo) VALUES "
                 "('00000005', 'Alfa', 'ANA', '2024-01-02', NULL, 'GERENTE'),"
                 "('00000123', 'Beta', 'ANA', '2019-03-04', '2021-05-06', 'AUXILIAR')");
}

// Typing a number in "Registro" and leaving it, as the clerk does.
void typeNumber(TForm34 &w, const QString &text)
{
    w.registroEntrou();
    w.registro()->selectAll();
    QTest::keyClicks(w.registro(), text);
    w.registroSaiu();
}

} // namespace

class TestEarlierRegistrations : public QObject {
    Q_OBJECT
private slots:
    void numbersPaddedAndDuplicatesFound();
    void atualizaFromTheEmployeeTable();
    void onlyThisEmployeesRowsFillOnlyWhatIsEmpty_data();
    void onlyThisEmployeesRowsFillOnlyWhatIsEmpty();
    void namesakeCopiedOnlyWhenTheClerkConfirms_data();
    void namesakeCopiedOnlyWhenTheClerkConfirms();
};

void TestEarlierRegistrations::numbersPaddedAndDuplicatesFound()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    TForm34 w(a.record());
    w.show();
    Dataset &d = *w.entries()->dataset();

    w.entries()->button("Nova")->click();
    typeNumber(w, "123");
    QCOMPARE(w.registro()->text(), QStringLiteral("00000123"));
    QCOMPARE(f.script.texts(), QStringList{});
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM registroantes WHERE Matricula = '00000005' AND Empresa = 'Alfa' "
                      "AND Registro = '00000123'").toInt(), 1);

    // An unchanged number is not posted again.
    const qint64 before = Dataset::statementCount();
    w.registroEntrou();
    w.registroSaiu();
    QCOMPARE(Dataset::statementCount(), before);

    // A second entry, then the first number again: the clerk lands on the existing entry.
    w.entries()->button("Nova")->click();
    typeNumber(w, "77");
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM registroantes").toInt(), 2);
    w.entries()->button("Nova")->click();
    typeNumber(w, "123");
    QCOMPARE(f.script.texts(), QStringList{});
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM registroantes").toInt(), 2);
    QCOMPARE(d.value("Registro").toString(), QStringLiteral("00000123"));
    QCOMPARE(d.state(), Dataset::State::Edit);

    // "Exclui" names the number.
    f.script.no();
    w.entries()->button("Exclui")->click();
    QCOMPARE(f.script.last(), QStringLiteral("Deseja apagar realmente \"00000123\" ?"));
}

void TestEarlierRegistrations::atualizaFromTheEmployeeTable()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    QVERIFY(f.sql("INSERT INTO registroantes (Matricula, Empresa, Registro, Cargo) VALUES "
                  "('00000005', 'Alfa', '00000123', 'VELHO'), ('00000005', 'Alfa', '00000999', 'SEM REGISTRO')"));
    EmployeeRecordArea &a = f.open();
    TForm34 w(a.record());
    w.show();
    w.entries()->attach();
    // Neither row has a CPF: the clerk confirms the row found by the name.
    f.script.yes();
    QVERIFY(w.atualiza());
    QCOMPARE(f.script.shown.size(), 1);
    // The number of another company is refreshed too, in the fields left empty; a number no
    // employee has stays as it was.
    QCOMPARE(f.scalar("SELECT CONCAT(DataAdmite, ' ', DataDesliga, ' ', Cargo) FROM registroantes WHERE Registro = '00000123'")
                 .toString(),
             QStringLiteral("2019-03-04 2021-05-06 VELHO"));
    QCOMPARE(f.scalar("SELECT Cargo FROM registroantes WHERE Registro = '00000999'").toString(), QStringLiteral("SEM REGISTRO"));

    // "Fecha" refreshes as well and closes; what the entry holds stays.
    QVERIFY(f.sql("UPDATE registro SET cargo = 'SUPERVISOR' WHERE numero = '00000123'"));
    w.findChild<QPushButton *>("sButton5")->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(f.scalar("SELECT Cargo FROM registroantes WHERE Registro = '00000123'").toString(), QStringLiteral("VELHO"));
}

void TestEarlierRegistrations::onlyThisEmployeesRowsFillOnlyWhatIsEmpty_data()
{
    QTest::addColumn<bool>("withCpf");
    QTest::newRow("known by the CPF") << true;
    QTest::newRow("known by the name, without a CPF") << false;
}

// Another employee holds number 123 now (same company, admitted earlier): the clerk's function
// is kept and nothing of that other employee lands on the entry.
void TestEarlierRegistrations::onlyThisEmployeesRowsFillOnlyWhatIsEmpty()
{
    QFETCH(bool, withCpf);
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario, admissao, cargo, cic) VALUES "
                  "('00000123', 'Alfa', 'BRUNO', '2015-01-02', 'Almoxarife', '222.222.222-22')"));
    if (withCpf) // the earlier registration under another spelling of the name
        QVERIFY(f.sql("UPDATE registro SET cic = '111.111.111-11', funcionario = IF(numero = '00000123', 'ANA M.', "
                      "funcionario) WHERE funcionario LIKE 'ANA%'"));
    EmployeeRecordArea &a = f.open();
    TForm34 w(a.record());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.entries()->button("Nova"), Qt::LeftButton);
    w.registro()->setFocus();
    QTRY_VERIFY(w.registro()->hasFocus());
    QTest::keyClicks(w.registro(), "123");
    QWidget *cargo = w.entries()->editor("Cargo");
    cargo->setFocus();
    QTRY_VERIFY(cargo->hasFocus());
    QTest::keyClicks(cargo, "Servente de obra");
    if (!withCpf)
        f.script.yes(); // found by the name alone: the clerk says it is this employee
    QTest::mouseClick(w.findChild<QPushButton *>("sButton5"), Qt::LeftButton);
    QCOMPARE(f.script.shown.size(), withCpf ? 0 : 1);
    QCOMPARE(f.scalar("SELECT CONCAT(Registro, ' ', DataAdmite, ' ', DataDesliga, ' ', Cargo) FROM registroantes")
                 .toString(),
             QStringLiteral("00000123 2019-03-04 2021-05-06 Servente de obra"));
}

void TestEarlierRegistrations::namesakeCopiedOnlyWhenTheClerkConfirms_data()
{
    QTest::addColumn<QString>("recordCpf");
    QTest::addColumn<QString>("otherCpf");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("copied");
    QTest::newRow("no CPF on either row, clerk says no") << "" << "" << false << true << false;
    QTest::newRow("no CPF on either row, clerk says yes") << "" << "" << true << true << true;
    QTest::newRow("CPF on the record only") << "111.111.111-11" << "" << false << true << false;
    QTest::newRow("CPF on the other row only") << "" << "222.222.222-22" << false << true << false;
    QTest::newRow("two different CPFs") << "111.111.111-11" << "222.222.222-22" << true << false << false;
    QTest::newRow("the same CPF") << "111.111.111-11" << "111.111.111-11" << false << false << true;
}

// Number 123 of another company belongs to someone of the same name: his admission, dismissal
// and function land on the entry only when a CPF on both rows says it is the same person, or the
// clerk, shown that row, says so.
void TestEarlierRegistrations::namesakeCopiedOnlyWhenTheClerkConfirms()
{
    QFETCH(QString, recordCpf);
    QFETCH(QString, otherCpf);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, copied);
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Padaria Pão Dourado Ltda')"));
    QVERIFY(f.sql(QStringLiteral("INSERT INTO registro (numero, Empresa, funcionario, admissao, DtDesligamento, cargo, cic) VALUES "
                                 "('00000005', 'Filial 01 Serviços Ltda', 'JOSÉ DA SILVA', '2024-01-02', NULL, 'Gerente', NULLIF('%1', '')),"
                                 "('00000006', 'Filial 01 Serviços Ltda', 'MARIA SOUZA', '2023-01-02', NULL, 'Caixa', NULL),"
                                 "('00000123', 'Padaria Pão Dourado Ltda', 'JOSÉ DA SILVA', '2018-07-09', '2020-11-12', "
                                 "'Padeiro', NULLIF('%2', ''))")
                      .arg(recordCpf, otherCpf)));
    QVERIFY(f.sql("INSERT INTO registroantes (Matricula, Empresa, Registro) VALUES ('00000005', 'Filial 01 Serviços Ltda', '00000123')"));
    EmployeeRecordArea &a = f.open();
    TForm34 w(a.record());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    f.script.answer(answer ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    QTest::mouseClick(w.findChild<QPushButton *>("sButton4"), Qt::LeftButton);
    QCOMPARE(f.script.shown.size(), asked ? 1 : 0);
    if (asked) {
        const QString text = f.script.last();
        for (const char *part : {"Padaria Pão Dourado Ltda", "09/07/2018", "12/11/2020", "Padeiro"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), qPrintable(text));
    }
    QCOMPARE(f.scalar("SELECT CONCAT_WS(' ', DataAdmite, DataDesliga, Cargo) FROM registroantes").toString(),
             copied ? QStringLiteral("2018-07-09 2020-11-12 Padeiro") : QString());
    // "Fecha" refreshes again: a row the clerk refused is not asked about a second time.
    QTest::mouseClick(w.findChild<QPushButton *>("sButton5"), Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(f.script.shown.size(), asked ? 1 : 0);
}

QTEST_MAIN(TestEarlierRegistrations)
#include "tst_earlier_registrations.moc"
