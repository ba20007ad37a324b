// Writes that look for an employee's row of some kind and start it when there is none, run by two
// clerks at the same moment: the row is started once, and the second clerk's write goes into it.
// Each clerk is a process of its own (this program started again with "--clerk"). A third session
// holds the written table read-only until both clerks wait inside the server, so both have asked
// before either could write: without turns both would start the row.
#include "core/data/data_module.h"
#include "employees/record/employee_record.h"
#include "employees/record/record_actions.h"
#include "events/occurrence_log/occurrence_log.h"
#include "tests/employees/record_fixture.h"
#include "tests/support/all_table_rules.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/concurrency/clerk_processes.h"

#include <QApplication>

#include <cstring>

namespace {

// One clerk's write; "ok" or "erro <message>".
DbError runClerk(const QString &job, const QString &text)
{
    if (job == QLatin1String("ocorrencia")) {
        registerAllTableRules();
        createDM();
        const DbError e = OccurrenceLog::append(QStringLiteral("00000001"), QStringLiteral("Filial 01 Serviços Ltda"),
                                                QDate(2024, 3, 20), text);
        destroyDM();
        return e;
    }
    // Leaving the dismissal date of an employee with a stability period starts the termination row.
    startRecordSession();
    ScriptedDialogs script;
    {
        std::unique_ptr<EmployeeRecordArea> area = showRecordArea();
        area->primeiroEmpregado();
        if (!area->record().edit())
            return DbError::make(DbError::Kind::NotEditable, QStringLiteral("registro não editável"));
        area->record().dataset().setValue(QStringLiteral("DtDesligamento"), QDate(2025, 9, 2));
        RecordActions::desligamentoSaiu(area->record());
    }
    destroyDM();
    return script.texts().isEmpty() ? DbError() : DbError::make(DbError::Kind::NotEditable, script.texts().join(' '));
}

int clerkMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (!openClerkConnection(argv[3], out))
        return 1;
    const DbError e = runClerk(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[4]));
    out << (e.ok() ? QStringLiteral("ok") : QStringLiteral("erro ") + errorText(e)) << Qt::endl;
    return 0;
}

} // namespace

class TestSimultaneousFirstRows : public QObject {
    Q_OBJECT
private slots:
    void theRowIsStartedOnce_data();
    void theRowIsStartedOnce();
};

void TestSimultaneousFirstRows::theRowIsStartedOnce_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("rows");         // the employee's rows afterwards, one text each
    QTest::addColumn<QStringList>("expected"); // in either clerk's order
    QTest::newRow("occurrence of the day")
        << "ocorrencia" << "ocorrencias"
        << "SELECT Ocorrencia FROM ocorrencias WHERE Numero = '00000001' AND Empresa = 'Filial 01 Serviços Ltda'"
        << QStringList{"Transferência de setor - Promoção a encarregado", "Promoção a encarregado - Transferência de setor"};
    QTest::newRow("termination row") << "rescisao" << "rescisao"
                                     << "SELECT Matricula FROM rescisao WHERE Empresa = 'Filial 01 Serviços Ltda'"
                                     << QStringList{"00000001"};
}

void TestSimultaneousFirstRows::theRowIsStartedOnce()
{
    QFETCH(QString, job);
    QFETCH(QString, table);
    QFETCH(QString, rows);
    QFETCH(QStringList, expected);
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Padaria Pão Dourado Ltda')"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, admissao, EstavelDE, EstavelATE) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', 'JOSÉ CONCEIÇÃO', '2020-01-01', '2025-03-01', '2025-09-01'), "
                    "('00000002', 'Filial 01 Serviços Ltda', 'MÁRCIA ÍRIS', '2021-01-01', NULL, NULL), "
                    "('00000001', 'Padaria Pão Dourado Ltda', 'ANA LÚCIA', '2022-01-01', NULL, NULL)"));
    TableGate gate(db, table);
    QVERIFY(gate.isHeld());
    ClerkProcess a, b;
    a.start({job, db.name(), QStringLiteral("Transferência de setor")});
    b.start({job, db.name(), QStringLiteral("Promoção a encarregado")});
    QVERIFY(gate.waitUntilInside(2));
    QVERIFY(gate.release());
    QCOMPARE(a.outcome(), QStringList{QStringLiteral("ok")});
    QCOMPARE(b.outcome(), QStringList{QStringLiteral("ok")});

    QSqlQuery q(db.db());
    QVERIFY(q.exec(rows));
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    QCOMPARE(found.size(), 1);
    QVERIFY2(expected.contains(found.first()), qPrintable(found.first()));
}

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--clerk") == 0)
        return clerkMain(argc, argv);
    QApplication app(argc, argv);
    TestSimultaneousFirstRows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_simultaneous_first_rows.moc"
