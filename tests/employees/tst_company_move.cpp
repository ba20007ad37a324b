// The move of an employee to another company from the record, through a relay that counts the
// round trips to the server: how many the move takes, and that what it sends together is still
// all or nothing, with the reason of a refusal told once and the typing kept.

#include "core/database/connection.h"
#include "employees/cascade/key_cascade.h"
#include "employees/record/employee_record.h"
#include "employees/record/tabs/tab_admissionais.h"
#include "employees/record/tabs/tab_pessoais.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/dataset_binder.h"
#include "tests/employees/cascade_fixture.h"
#include "tests/employees/record_fixture.h"
#include "tests/support/delay_relay.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>

namespace {

const QString From = QStringLiteral("Filial 01 Serviços Ltda");

// The program's connection reopened through `relay`: every statement of the record then crosses
// it, and it counts the round trips.
bool throughRelay(const RecordFixture &f, const DelayRelay &relay, QString *why)
{
    ConnectionSettings far = f.db.settings();
    far.server = QStringLiteral("127.0.0.1");
    far.port = QString::number(relay.port());
    return Connection::open(far, mainConnection(), why, 20);
}

// Another clerk's statement, on a connection of its own.
bool otherClerk(const RecordFixture &f, const QString &sql)
{
    bool ok = false;
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(f.db.db(), QStringLiteral("outro-usuario"));
        ok = other.open() && QSqlQuery(other).exec(sql);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outro-usuario"));
    return ok;
}

void typeName(EmployeeRecordArea &a, const QString &name)
{
    auto *nome = a.pessoais->findChild<QLineEdit *>(QStringLiteral("funcionario"));
    QVERIFY(nome);
    a.record().edit();
    nome->setFocus();
    nome->selectAll();
    QTest::keyClicks(nome, name);
}

QString storedName(const RecordFixture &f, const QString &empresa)
{
    return f.scalar(QStringLiteral("SELECT funcionario FROM registro WHERE numero = '00000001' AND Empresa = '%1'").arg(empresa))
        .toString();
}

} // namespace

class TestCompanyMove : public QObject {
    Q_OBJECT
private slots:
    void fewRoundTrips();
    void stabilityDatesRiseWithTheMove();
    void refusalsUndoTheWholeMove_data();
    void refusalsUndoTheWholeMove();
};

void TestCompanyMove::fewRoundTrips()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.sql("INSERT INTO empresas (NomeEmpresa, CNPJEmpresa) VALUES ('Filial 01 Serviços Ltda', '11.111.111/0001-11'), "
                  "('Padaria Pão Dourado Ltda', '22.222.222/0001-22'), ('Gama', '33.333.333/0001-33'), "
                  "('Delta', '44.444.444/0001-44')"));
    QString why;
    QVERIFY2(CascadeFixture::fill(f.db, CascadeFixture::Employees, &why), qPrintable(why));
    const CascadeFixture::Snapshot before = CascadeFixture::snapshot(f.db);
    DelayRelay relay(f.db.settings().server, f.db.settings().port.toInt(), 1, 120);
    QVERIFY(relay.listening());
    EmployeeRecordArea &a = f.open();
    QVERIFY2(throughRelay(f, relay, &why), qPrintable(why));
    QVERIFY(a.record().locate("00000001", From));
    QApplication::processEvents();

    // With a name typed: the reads the post needs (the new company, the exams, the job's salary,
    // asked ahead with the BEGIN), then the key checks, the rows, the employee's row and the audit
    // row with the stability dates' read, then the COMMIT. One statement per round trip would be
    // more than forty.
    typeName(a, QStringLiteral("NOME NOVO"));
    a.record().binder().submit(); // as the record does before it moves the employee
    long long r0 = relay.roundTrips();
    DbError e = Cascade::moveEmployee(a.record().dataset(), QStringLiteral("00000001"), QStringLiteral("Gama"));
    const long long typed = relay.roundTrips() - r0;
    QVERIFY2(e.ok(), qPrintable(e.message));
    QVERIFY2(typed <= 3, qPrintable(QString::number(typed)));
    QCOMPARE(CascadeFixture::snapshot(f.db), CascadeFixture::moved(before, "00000001|" + From, "00000001|Gama"));
    QCOMPARE(storedName(f, QStringLiteral("Gama")), QStringLiteral("NOME NOVO"));
    QCOMPARE(f.auditCount(QStringLiteral("%NOME NOVO%")), 1);
    // The new company's own values, read with what travelled together.
    QCOMPARE(a.record().dataset().value(QStringLiteral("CNPJ")).toString(), QStringLiteral("33.333.333/0001-33"));

    // Not in edit: the same, and the row's re-read as the move puts it in edit (the last move
    // changed it), which travels with the BEGIN.
    a.record().dataset().cancel();
    QVERIFY(!a.record().dataset().isEditing());
    r0 = relay.roundTrips();
    e = Cascade::moveEmployee(a.record().dataset(), QStringLiteral("00000001"), QStringLiteral("Delta"));
    const long long browsing = relay.roundTrips() - r0;
    QVERIFY2(e.ok(), qPrintable(e.message));
    QVERIFY2(browsing <= 4, qPrintable(QString::number(browsing)));
    QCOMPARE(CascadeFixture::snapshot(f.db), CascadeFixture::moved(before, "00000001|" + From, "00000001|Delta"));
    QCOMPARE(a.record().empresa(), QStringLiteral("Delta"));
    QCOMPARE(a.record().dataset().value(QStringLiteral("CNPJ")).toString(), QStringLiteral("44.444.444/0001-44"));
}

// The union contributions carried along end later than the employee's stability: the move stores
// the later dates under the new company in the same transaction, and the record shows them.
void TestCompanyMove::stabilityDatesRiseWithTheMove()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Padaria Pão Dourado Ltda'), ('Gama')"));
    QString why;
    QVERIFY2(CascadeFixture::fill(f.db, CascadeFixture::Employees, &why), qPrintable(why));
    QVERIFY(f.sql("UPDATE registro SET EstavelDE = '2001-01-01', EstavelATE = '2001-01-01' WHERE numero = '00000001'"));
    QVERIFY(f.sql("UPDATE contribsindicais SET EstabilidadeDe = '2001-02-01', EstabilidadeAte = '2001-05-01' "
                  "WHERE Matricula = '00000001' AND Empresa = 'Filial 01 Serviços Ltda'"));
    DelayRelay relay(f.db.settings().server, f.db.settings().port.toInt(), 1, 120);
    QVERIFY(relay.listening());
    EmployeeRecordArea &a = f.open();
    QVERIFY2(throughRelay(f, relay, &why), qPrintable(why));
    QVERIFY(a.record().locate("00000001", From));
    typeName(a, QStringLiteral("NOME NOVO"));
    a.record().binder().submit();

    const long long r0 = relay.roundTrips();
    const DbError e = Cascade::moveEmployee(a.record().dataset(), QStringLiteral("00000001"), QStringLiteral("Gama"));
    const long long trips = relay.roundTrips() - r0;
    QVERIFY2(e.ok(), qPrintable(e.message));
    // The update the stability read decides on travels with the row's re-read (its photo with
    // it), and the re-read row's look-ups with its calculated fields' read, before the COMMIT.
    QVERIFY2(trips <= 5, qPrintable(QString::number(trips)));
    QCOMPARE(f.scalar("SELECT CONCAT(EstavelDE, ' ', EstavelATE, ' ', funcionario) FROM registro "
                      "WHERE numero = '00000001' AND Empresa = 'Gama'")
                 .toString(),
             QStringLiteral("2001-02-01 2001-05-01 NOME NOVO"));
    QCOMPARE(a.record().dataset().value(QStringLiteral("EstavelATE")).toDate(), QDate(2001, 5, 1));
    // The same employee number in the other company keeps its own dates.
    QCOMPARE(f.scalar("SELECT EstavelATE FROM registro WHERE numero = '00000001' AND Empresa = 'Padaria Pão Dourado Ltda'")
                 .toDate(),
             QDate(2001, 1, 1));
}

// What refuses the move, and what the clerk is told (part of the message; empty: nothing, the move
// goes through).
void TestCompanyMove::refusalsUndoTheWholeMove_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("told");
    // A detail table in the middle of the block.
    QTest::newRow("detail table") << "CREATE TRIGGER recusa BEFORE UPDATE ON ferias FOR EACH ROW "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'"
                                  << "ferias";
    // The employee's own row, after the detail rows were sent.
    QTest::newRow("employee row") << "CREATE TRIGGER recusa BEFORE UPDATE ON registro FOR EACH ROW "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'"
                                  << "recusado";
    // Another clerk stored another name meanwhile.
    QTest::newRow("changed by another clerk")
        << "UPDATE registro SET funcionario = 'OUTRO NOME' WHERE numero = '00000001' AND Empresa = 'Filial 01 Serviços Ltda'"
        << "alterado por outro usuário";
    QTest::newRow("deleted by another clerk")
        << "DELETE FROM registro WHERE numero = '00000001' AND Empresa = 'Filial 01 Serviços Ltda'"
        << "não existe mais";
    // The number is taken in the company chosen since the record read its list.
    QTest::newRow("key taken by another clerk")
        << "INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000001', 'Gama', 'OUTRO')"
        << "Matrícula já cadastrada nesta empresa!";
    // The audit row is not part of the move: refused, it does not stop it, as when sent alone.
    QTest::newRow("audit row") << "CREATE TRIGGER recusa BEFORE INSERT ON acessos FOR EACH ROW "
                                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'"
                               << "";
}

void TestCompanyMove::refusalsUndoTheWholeMove()
{
    QFETCH(QString, refusal);
    QFETCH(QString, told);
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Padaria Pão Dourado Ltda'), ('Gama')"));
    QString why;
    QVERIFY2(CascadeFixture::fill(f.db, CascadeFixture::Employees, &why), qPrintable(why));
    EmployeeRecordArea &a = f.open();
    QVERIFY(a.record().locate("00000001", From));
    a.admissionais->fillCompanies();
    typeName(a, QStringLiteral("NOME NOVO"));
    QVERIFY(otherClerk(f, refusal));
    const CascadeFixture::Snapshot before = CascadeFixture::snapshot(f.db);

    f.script.clear();
    a.admissionais->companyChosen(QStringLiteral("Gama"));
    QCOMPARE(f.script.texts().size(), 1);
    if (told.isEmpty()) {
        QCOMPARE(f.script.last(), QStringLiteral("Alteração realizada com sucesso"));
        QCOMPARE(CascadeFixture::snapshot(f.db), CascadeFixture::moved(before, "00000001|" + From, "00000001|Gama"));
        QCOMPARE(storedName(f, QStringLiteral("Gama")), QStringLiteral("NOME NOVO"));
        return;
    }
    QVERIFY2(f.script.last().contains(told), qPrintable(f.script.last()));
    // Nothing moved, the name typed is not stored, and the row is in edit with it under its company.
    QCOMPARE(CascadeFixture::snapshot(f.db), before);
    QVERIFY(storedName(f, From) != QStringLiteral("NOME NOVO"));
    QCOMPARE(f.auditCount(QStringLiteral("%NOME NOVO%")), 0);
    QVERIFY(a.record().dataset().isEditing());
    QCOMPARE(a.record().empresa(), From);
    QCOMPARE(a.record().funcionario(), QStringLiteral("NOME NOVO"));
}

QTEST_MAIN(TestCompanyMove)
#include "tst_company_move.moc"
