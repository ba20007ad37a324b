#include "employees/record/employee_record.h"
#include "employees/record/record_actions.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/change_notice.h"
#include "tests/employees/record_fixture.h"

#include <QTest>

// The record and the windows opened beside it: each keeps its own dataset, learns of what the
// others commit, and none posts the record's pending row behind its back.
class TestRecordWindows : public QObject {
    Q_OBJECT
private slots:
    void aRefusedPostOfTheRecordIsShownNotLost();
    void aTerminationRowThatCannotBeCreatedIsShown();
};

void TestRecordWindows::aRefusedPostOfTheRecordIsShownNotLost()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000001', 'Alfa', 'ANA'), "
                  "('00000002', 'Alfa', 'BIA')"));
    EmployeeRecordArea &area = f.open();
    EmployeeRecord &record = area.record();
    Dataset &registro = record.dataset();
    QCOMPARE(record.numero(), QStringLiteral("00000001"));

    // The clerk types a name the column cannot hold and leaves it pending.
    QVERIFY(record.edit());
    const QString tooLong(61, QLatin1Char('N'));
    QVERIFY(registro.setValue("funcionario", tooLong));

    // Another window posts another employee through its own dataset, then changes employees by
    // statements and announces it, as the register windows do.
    std::unique_ptr<EmployeeRecord> other = EmployeeRecord::openByKey("00000002", "Alfa");
    QVERIFY(other);
    QVERIFY(&other->dataset() != &registro);
    QVERIFY(other->edit());
    QVERIFY(other->dataset().setValue("funcionario", "BIANCA"));
    QVERIFY(other->post());
    ChangeNotices::instance().announce(registro.connectionName(), "registro");
    QCoreApplication::processEvents();

    // Nothing was posted from elsewhere: the typing is there and no refusal went unseen.
    QVERIFY(registro.isEditing());
    QCOMPARE(registro.value("funcionario").toString(), tooLong);
    QVERIFY2(f.script.shown.isEmpty(), qPrintable(f.script.texts().join('|')));

    // The record's own post is refused and says why; the typing stays.
    QVERIFY(!record.post());
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY2(f.script.last().contains("Nome"), qPrintable(f.script.last())); // named by its label
    QVERIFY(registro.isEditing());
    QCOMPARE(registro.value("funcionario").toString(), tooLong);

    // Corrected, it is stored, and the record then shows what the other window committed.
    QVERIFY(registro.setValue("funcionario", "ANA MARIA"));
    QVERIFY(record.post());
    QCOMPARE(f.scalar("SELECT funcionario FROM registro WHERE numero = '00000001'").toString(), QStringLiteral("ANA MARIA"));
    QTRY_VERIFY(registro.lookup("numero;Empresa", {"00000002", "Alfa"}, "funcionario").toString() == "BIANCA");
    QCOMPARE(record.numero(), QStringLiteral("00000001"));
}

void TestRecordWindows::aTerminationRowThatCannotBeCreatedIsShown()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario, EstavelDE, EstavelATE) VALUES "
                  "('00000001', 'Alfa', 'ANA', '2025-03-01', '2025-09-01')"));
    QVERIFY(f.sql("CREATE TRIGGER recusa_rescisao BEFORE INSERT ON rescisao FOR EACH ROW "
                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'"));
    EmployeeRecordArea &area = f.open();
    Dataset &registro = area.record().dataset();
    QVERIFY(area.record().edit());
    QVERIFY(registro.setValue("DtDesligamento", QDate(2025, 9, 2)));
    RecordActions::desligamentoSaiu(area.record());
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY(f.script.last().startsWith("A rescisão do empregado não foi criada: "));
    // The dismissal typed stays.
    QCOMPARE(registro.value("DtDesligamento").toDate(), QDate(2025, 9, 2));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM rescisao").toInt(), 0);
}

QTEST_MAIN(TestRecordWindows)
#include "tst_record_windows.moc"
