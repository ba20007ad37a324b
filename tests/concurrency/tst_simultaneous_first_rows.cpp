// Writes that look for an employee's row of some kind and start it when there is none, run by two
// clerks at the same moment: the row is started once, and the second clerk's write goes into it.
// Each clerk is a process of its own (this program started again with "--clerk"). A third session
// holds the written table read-only until both clerks wait inside the server, so both have asked
// before either could write: without turns both would start the row.
#include "attendance/entry/multi_day.h"
#include "attendance/payroll/payroll_editor.h"
#include "core/data/data_module.h"
#include "employees/companies/head_office_window.h"
#include "employees/record/employee_record.h"
#include "employees/record/record_actions.h"
#include "events/occurrence_log/occurrence_log.h"
#include "tests/employees/record_fixture.h"
#include "tests/support/all_table_rules.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/concurrency/clerk_processes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

namespace {

// Key by key with the typed character (accents included), as a keyboard sends them.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

// The head office's row started by a clerk: in its window, or by the payroll's rubric panel.
// What the clerk was shown, one text a box, or "ok" when nothing.
QString runHeadOfficeClerk(const QString &job, const QString &text)
{
    registerAllTableRules();
    createDM();
    ScriptedDialogs script;
    if (job == QLatin1String("matriz")) {
        TForm18 w;
        w.show();
        typeInto(qobject_cast<QLineEdit *>(w.editor(QStringLiteral("Empresa"))), text);
        w.fecha();
        if (w.isVisible()) // told, the clerk looks and closes again
            w.fecha();
    } else {
        Payroll::Sheet sheet;
        Payroll::Row row;
        row[Payroll::Col::Matricula] = QStringLiteral("00000001");
        row[Payroll::Col::Empresa] = QStringLiteral("Filial 01 Serviços Ltda");
        row[Payroll::Col::Mes] = QStringLiteral("03/2024");
        sheet.rows.append(row);
        TForm69 e(sheet, 0, Payroll::Request());
        e.show();
        e.sButton4->click();
        typeInto(e.discountName(0), text);
        for (QPushButton *b : e.rubricPanel->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("Fecha"))
                b->click();
    }
    destroyDM();
    return script.texts().isEmpty() ? QStringLiteral("ok") : script.texts().join(QLatin1String(" / ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// One clerk's write; "ok" or "erro <message>".
DbError runClerk(const QString &job, const QString &text)
{
    if (job == QLatin1String("dias")) {
        MultiDay::Request r;
        r.numero = QStringLiteral("00000001");
        r.empresa = QStringLiteral("Filial 01 Serviços Ltda");
        r.from = QDate(2024, 3, 18);
        r.to = QDate(2024, 3, 20);
        r.times = {QStringLiteral("08:00"), QStringLiteral("12:00"), QStringLiteral("13:00"), QStringLiteral("17:00")};
        r.evento = text;
        return MultiDay::registra(r);
    }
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
    const QString job = QString::fromUtf8(argv[2]);
    if (job == QLatin1String("matriz") || job == QLatin1String("rubricas")) {
        out << runHeadOfficeClerk(job, QString::fromUtf8(argv[4])) << Qt::endl;
        return 0;
    }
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
    void theHeadOfficeRowIsStartedOnce_data();
    void theHeadOfficeRowIsStartedOnce();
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
    // The multiple entry of schedule days: each day started once, neither entry refused.
    QTest::newRow("schedule days") << "dias" << "escala"
                                   << "SELECT GROUP_CONCAT(DataDe ORDER BY DataDe) FROM escala WHERE Numero = '00000001'"
                                   << QStringList{"2024-03-18,2024-03-19,2024-03-20"};
}

void TestSimultaneousFirstRows::theHeadOfficeRowIsStartedOnce_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("column"); // where the clerk's text goes
    QTest::addColumn<QString>("told");   // the second clerk, at his first closing
    QTest::newRow("head office window") << "matriz" << "Empresa" << "Outro usuário gravou estes dados enquanto você digitava";
    QTest::newRow("payroll rubrics") << "rubricas" << "doutro00" << "Outro usuário alterou estes dados";
}

// On a database without the head office's row, two clerks start it at once: it is stored once,
// and the clerk who comes second is told and sees the other's row before his own is written.
void TestSimultaneousFirstRows::theHeadOfficeRowIsStartedOnce()
{
    QFETCH(QString, job);
    QFETCH(QString, column);
    QFETCH(QString, told);
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Padaria Pão Dourado Ltda')"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, admissao) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', 'JOSÉ CONCEIÇÃO', '2020-01-01'), "
                    "('00000002', 'Filial 01 Serviços Ltda', 'MÁRCIA ÍRIS', '2021-01-01')"));
    TableGate gate(db, QStringLiteral("titular"));
    QVERIFY(gate.isHeld());
    ClerkProcess a, b;
    a.start({job, db.name(), QStringLiteral("Matriz Ação Ltda")});
    b.start({job, db.name(), QStringLiteral("Sede São José")});
    QVERIFY(gate.waitUntilInside(2));
    QVERIFY(gate.release());
    const QString first = a.outcome().join(' '), second = b.outcome().join(' ');
    QVERIFY2(!first.startsWith("erro") && !second.startsWith("erro"), qPrintable(first + " | " + second));
    QVERIFY2(first.contains(told) != second.contains(told), qPrintable(first + " | " + second));

    QCOMPARE(db.scalar("SELECT COUNT(*) FROM titular").toInt(), 1);
    const QString stored = db.scalar(QStringLiteral("SELECT %1 FROM titular").arg(column)).toString();
    QVERIFY2(QStringList({"Matriz Ação Ltda", "Sede São José"}).contains(stored), qPrintable(stored));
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
