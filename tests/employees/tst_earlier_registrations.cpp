#include "employees/record/tabs/detail_tab.h"
#include "employees/record/dialogs/earlier_registrations_window.h"
#include "employees/record/employee_record.h"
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
    QVERIFY(w.atualiza());
    QCOMPARE(f.script.texts(), QStringList{});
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
    QTest::mouseClick(w.findChild<QPushButton *>("sButton5"), Qt::LeftButton);
    QCOMPARE(f.script.texts(), QStringList{});
    QCOMPARE(f.scalar("SELECT CONCAT(Registro, ' ', DataAdmite, ' ', DataDesliga, ' ', Cargo) FROM registroantes")
                 .toString(),
             QStringLiteral("00000123 2019-03-04 2021-05-06 Servente de obra"));
}

QTEST_MAIN(TestEarlierRegistrations)
#include "tst_earlier_registrations.moc"
