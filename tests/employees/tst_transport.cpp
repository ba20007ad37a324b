#include "employees/record/employee_record.h"
#include "employees/record/tabs/tab_transporte.h"
#include "employees/record/transport_fares.h"
#include "platform/dataset/dataset.h"
#include "platform/widgets/choices/choice_combo.h"
#include "tests/employees/record_fixture.h"

#include <QLineEdit>

class TestTransport : public QObject {
    Q_OBJECT
private slots:
    void faresFromTheRegisteredLines();
};

void TestTransport::faresFromTheRegisteredLines()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Alfa')"));
    QVERIFY(f.sql("INSERT INTO empresastransporte (Empresa) VALUES ('VIACAO'), ('METRO')"));
    QVERIFY(f.sql("INSERT INTO linhas (Empresa, Trajeto, Valor) VALUES ('VIACAO', 'CENTRO', 4.3), ('METRO', 'LINHA 1', 6.9), "
                  "('METRO', 'LINHA 2', 7.1)"));
    // Line 1 registered; line 2 a route without a registered fare and a typed one; line 4 cleared
    // after its fare was set.
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario, empresa1, trajeto1, vale1, empresa2, trajeto2, vale2, "
                  "empresa4, trajeto4, vale4) VALUES "
                  "('00000005', 'Alfa', 'ANA', 'VIACAO', 'CENTRO', 1, 'VIACAO', 'PRAIA', 5.5, NULL, NULL, 3.2)"));
    EmployeeRecordArea &a = f.open();
    Dataset &d = a.record().dataset();

    // Not in edit: nothing is written.
    d.cancel();
    VerValeTransporte(d);
    QCOMPARE(d.value("vale1").toDouble(), 1.0);
    QVERIFY(!d.isEditing());

    // From the tab, choosing the metro for line 3: every line with a registered fare takes it.
    QVERIFY(a.record().edit());
    auto *empresa3 = a.transporte->findChild<ChoiceCombo *>("empresa3");
    auto *trajeto3 = a.transporte->findChild<ChoiceCombo *>("trajeto3");
    QVERIFY(empresa3 && trajeto3);
    const auto items = [](const ChoiceCombo *c) {
        QStringList texts;
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
        return texts;
    };
    const auto choose = [](ChoiceCombo *c, const QString &text) {
        c->setCurrentIndex(c->findText(text));
        emit c->activated(c->currentIndex());
    };
    // The routes offered are those of the transport company chosen beside them.
    QCOMPARE(items(trajeto3), QStringList());
    auto *trajeto2 = a.transporte->findChild<ChoiceCombo *>("trajeto2");
    QVERIFY(trajeto2->refill());
    QVERIFY(items(trajeto2).contains("CENTRO"));
    QVERIFY(!items(trajeto2).contains("LINHA 1"));
    QCOMPARE(trajeto2->currentText(), QString("PRAIA")); // a stored route outside the list stays
    empresa3->refill();
    choose(empresa3, "VIACAO");
    QCOMPARE(items(trajeto3), QStringList{"CENTRO"});
    choose(empresa3, "METRO");
    QCOMPARE(items(trajeto3), (QStringList{"LINHA 1", "LINHA 2"}));
    choose(trajeto3, "LINHA 1");
    QCOMPARE(d.value("vale1").toDouble(), 4.3);
    QCOMPARE(d.value("vale2").toDouble(), 5.5);
    QCOMPARE(d.value("vale3").toDouble(), 6.9);
    QCOMPARE(d.value("vale4").toDouble(), 3.2);
    QCOMPARE(d.value("TotalTransp").toDouble(), 4.3 + 5.5 + 6.9 + 3.2);
    QVERIFY(a.record().post());
    QCOMPARE(f.scalar("SELECT CONCAT(vale1, ' ', vale2, ' ', vale3, ' ', vale4) FROM registro").toString(),
             QStringLiteral("4.3 5.5 6.9 3.2"));
    // Each fare and the totals beside it read alike, in the program's money form.
    const auto shown = [&a](const char *name) {
        auto *e = a.transporte->findChild<QLineEdit *>(QLatin1String(name));
        return e ? e->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
    };
    QCOMPARE(shown("vale1"), QStringLiteral("4.30"));
    QCOMPARE(shown("Valeresidehpee"), QStringLiteral("16.70"));
    QCOMPARE(shown("Valehpeereside"), QStringLiteral("3.20"));
    QCOMPARE(shown("TotalTransp"), QStringLiteral("19.90"));
}

QTEST_MAIN(TestTransport)
#include "tst_transport.moc"
