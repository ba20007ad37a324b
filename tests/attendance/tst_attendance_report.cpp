/*
 * Checks the attendance report end to end on a small seeded database: figures are prepared,
 * applied to a layout, built into a document and read back as text. One employee with one absence,
 * one long day, one earlier credit and one payment gives every expected total. The other tests
 * compare those totals with the summary's, drop a table before preparing to see that nothing is
 * stored or printed, and drive the window with a counting preview handler.
 */
#include "attendance/reports/attendance_report.h"
#include "attendance/reports/attendance_report_window.h"
#include "attendance/schedule/bank_sums.h"
#include "tests/data/data_fixture.h"
#include "tests/report/pdf_text.h"

#include "core/output/report_output.h"
#include "platform/report/engine/engine.h"
#include "platform/report/output/preview.h"
#include "platform/widgets/editors/date_edit.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The attendance report read back from its PDF, its hour-bank balance against the summary's, and
// a reading that fails giving an error instead of a report (nothing written, nothing printed).
class TstAttendanceReport : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs each private slot as a test, and a slot ending in _data only supplies the rows
    // for the slot of the same name without the suffix.
    void bothLayoutsPrintTheFooter_data();
    void bothLayoutsPrintTheFooter();
    void reportAndSummaryBalancesAgree();
    void failedReadingGivesNoReportAndWritesNothing_data();
    void failedReadingGivesNoReportAndWritesNothing();
    void windowShowsAFailureAndPrintsNothing();
    void windowAsksForThePeriod();
};

namespace {

// The figures expected below all follow from these rows. The scheduled day is 08:00-12:00 and
// 13:00-17:00, 480 minutes, with a tolerance of 10. 15/01 is an absence with a stored debit of
// 01:00, 22/01 runs from 08:00 to 17:30, 570 minutes, and 18/12 lies before the period. The
// 30-minute payment is dated 31/01, the period's last day, so it belongs to the period.
bool seed(DataFixture &f)
{
    // The chain of && stops at the first statement that fails, and the callers' QVERIFY then ends
    // the test before any figure is compared.
    return f.sql(QStringLiteral("insert into empresas (NomeEmpresa, CidadeEmpresa) values ('Filial 01 Serviços Ltda', 'São Paulo')"))
        && f.sql(QStringLiteral("insert into registro (numero, Empresa, funcionario, cargo, lotacao, HD2, ID2, IA2, HA2, "
                                "Tolerancia, Calc2) values ('00000001', 'Filial 01 Serviços Ltda', 'Ana Souza', 'Auxiliar', 'Oficina', "
                                "'08:00', '12:00', '13:00', '17:00', '00:10', 'S')"))
        // Before the period: a credit of 50 minutes (stored by an earlier computation) and a payment.
        && f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, HoraDe, HoraAte, Falta) values "
                                "('00000001', 'Filial 01 Serviços Ltda', '2023-12-18', '08:00', '17:00', 'N'), "
                                "('00000001', 'Filial 01 Serviços Ltda', '2024-01-15', null, null, 'S'), "
                                "('00000001', 'Filial 01 Serviços Ltda', '2024-01-22', '08:00', '17:30', 'N')"))
        && f.sql(QStringLiteral("update escala set horasdebito = '01:00', Observacao = 'Falta' where DataDe = '2024-01-15'"))
        && f.sql(QStringLiteral("insert into entradacredito (Matricula, Empresa, Data, Tipo, Horas) values "
                                "('00000001', 'Filial 01 Serviços Ltda', '2023-12-18', 'C', '00:50')"))
        && f.sql(QStringLiteral("insert into pagamentobanco (Matricula, Empresa, Data, Horas, Minutos) values "
                                "('00000001', 'Filial 01 Serviços Ltda', '2024-01-31', 0, 30)"));
}

} // namespace

// The flag picks the layout; the same prepared figures feed both.
void TstAttendanceReport::bothLayoutsPrintTheFooter_data()
{
    QTest::addColumn<bool>("bank");
    QTest::newRow("Frequencia") << false;
    QTest::newRow("FrequenciaBH") << true;
}

void TstAttendanceReport::bothLayoutsPrintTheFooter()
{
    QFETCH(bool, bank);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    // Prepare reads and computes, apply hands the result to the run, and build lays out the pages;
    // each step needs the one before it.
    const auto p = AttendanceReport::prepare(QStringLiteral("00000001"), QStringLiteral("Filial 01 Serviços Ltda"), QDate(2024, 1, 1),
                                             QDate(2024, 1, 31));
    Report::Run run(AttendanceReport::layout(bank));
    AttendanceReport::apply(run, p);
    Report::Document doc;
    QString error;
    QVERIFY2(run.build(doc, &error), qPrintable(error));
    QTemporaryDir dir;
    // The document is turned into PDF text and its lines squeezed, so the checks see what a reader
    // would, not the engine's items.
    const QStringList lines = squeezedLines(documentText(doc, dir));
    const QString all = lines.join(QLatin1Char('\n'));
    QVERIFY2(all.contains(QStringLiteral("FREQUÊNCIA")), qPrintable(all));
    QVERIFY(all.contains(QStringLiteral("Período: 01/01/2024 a 31/01/2024")));
    QVERIFY(all.contains(QStringLiteral("Ana Souza")));
    QVERIFY(all.contains(QStringLiteral("Oficina")));
    QVERIFY(all.contains(QStringLiteral("São Paulo,31 de janeiro de 2024")));
    // The absent Monday: a debit of 480 - 10; 22/01 worked 570: a credit of 80.
    // Tempo: -470 + (570 - 80) = 20.
    QVERIFY(all.contains(QStringLiteral("Total de horas no período............................... 00:20 h")));
    // Only 15/01 is marked 'S' in Falta, hence one absence.
    QVERIFY(all.contains(QStringLiteral("Nº de faltas no período........................... 1 h")));
    // These 60 minutes are the horasdebito seeded for 15/01, a separate figure from the 470
    // minutes the hour bank debits for the same day.
    QVERIFY(all.contains(QStringLiteral("Horas debitadas (faltas/atrasos/saídas antec).. 01:00 h")));
    QVERIFY(all.contains(QStringLiteral("Tolerância considerada.................................. 00:10 h")));
    // Comparing with the flag checks both directions: the heading must be there in the hour-bank
    // layout and must be missing in the plain one.
    QCOMPARE(all.contains(QStringLiteral("BANCO DE HORAS")), bank);
    if (bank) {
        // The only entry before 01/01 is the 50-minute credit of 18/12.
        QVERIFY(all.contains(QStringLiteral("Saldo de horas anterior........................... 00:50 h")));
        // 570 minutes worked, less 480 scheduled and 10 of tolerance, leave 80, printed as 01:20.
        QVERIFY(all.contains(QStringLiteral("Horas creditadas no período........................ 01:20 h")));
        // 480 less 10 of tolerance is 470, printed as 07:50.
        QVERIFY(all.contains(QStringLiteral("Horas debitadas no período.......................... 07:50 h")));
        // 80 - 470 = -390 minutes, which is -06:30; the sign stands before the hours and the
        // minutes are not negative on their own.
        QVERIFY(all.contains(QStringLiteral("Saldo de horas no período...................... -06:30 h")));
        QVERIFY(all.contains(QStringLiteral("Horas quitadas no período........................... 00:30 h")));
        // 50 + 80 - 470 - 30
        QVERIFY(all.contains(QStringLiteral("Saldo no banco de horas......................... -06:10 h")));
    }
}

// The report and the summary reach the hour-bank balance through different functions, so a change
// made to one alone shows up here.
void TstAttendanceReport::reportAndSummaryBalancesAgree()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    const auto p = AttendanceReport::prepare(QStringLiteral("00000001"), QStringLiteral("Filial 01 Serviços Ltda"), QDate(2024, 1, 1),
                                             QDate(2024, 1, 31));
    Attendance::DayStore store;
    const auto s = Attendance::summaryFigures(QStringLiteral("tavolim"), store, QStringLiteral("00000001"),
                                              QStringLiteral("Filial 01 Serviços Ltda"), QDate(2024, 1, 1), QDate(2024, 1, 31));
    // The report holds its figures as texts, so the summary's minutes are formatted with
    // signedClock before comparing: -370 has to match "-06:10".
    QCOMPARE(Attendance::signedClock(s.balance.closing), p.texts.value(QStringLiteral("SaldoBanco")));
    QCOMPARE(Attendance::signedClock(s.balance.previous), p.texts.value(QStringLiteral("SaldoAnterior")));
    QCOMPARE(s.faltas, 1);
    // The same 60 minutes the printed report shows as debited hours, here as a number.
    QCOMPARE(s.atrasos, 60);
    // Printing again gives the same figures.
    const auto again = AttendanceReport::prepare(QStringLiteral("00000001"), QStringLiteral("Filial 01 Serviços Ltda"), QDate(2024, 1, 1),
                                                 QDate(2024, 1, 31));
    // Preparing stores the days' differences in the database, so a second run starts from other
    // data than the first. Equal texts show that the stored entries are not counted on top of the
    // computed ones.
    QCOMPARE(again.texts, p.texts);
}

namespace {

// Folds the whole of entradacredito into one text ordered by date, so a single comparison notices
// an added, removed or changed entry. An empty table gives an empty text.
QString storedDifferences(const DataFixture &f)
{
    return f.db.scalar(QStringLiteral("select group_concat(concat(Data, Tipo, Horas) order by Data) from "
                                      "entradacredito")).toString();
}

} // namespace

void TstAttendanceReport::failedReadingGivesNoReportAndWritesNothing_data()
{
    QTest::addColumn<QString>("missing"); // the table taken away before the run; empty: none
    // The control row: without it, "nothing was written" would also hold for a preparation that
    // never writes at all.
    QTest::newRow("every table there") << "";
    QTest::newRow("employee") << "registro";
    QTest::newRow("schedule") << "escala";
    QTest::newRow("payments") << "pagamentobanco";
}

// Each failing row removes one table the preparation reads, and the result has to be an error with
// no figures, not a report built from what could still be read.
void TstAttendanceReport::failedReadingGivesNoReportAndWritesNothing()
{
    QFETCH(QString, missing);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    // Taken after the seed and before preparing, so any difference comes from prepare alone.
    const QString storedBefore = storedDifferences(f);
    if (!missing.isEmpty())
        QVERIFY(f.sql(QStringLiteral("drop table %1").arg(missing)));
    const auto p = AttendanceReport::prepare(QStringLiteral("00000001"), QStringLiteral("Filial 01 Serviços Ltda"), QDate(2024, 1, 1),
                                             QDate(2024, 1, 31));
    if (missing.isEmpty()) {
        QVERIFY(p.error.ok());
        // 15/01 and 22/01; the day of 18/12 is outside the period.
        QCOMPARE(p.rows->rowCount(), 2);
        // The period's two days get their differences stored.
        QVERIFY(storedDifferences(f) != storedBefore);
        // The checks that follow hold only for a missing table.
        return;
    }
    QVERIFY(!p.error.ok());
    // The error has to name the table, so that the message shown to the user points at the cause.
    QVERIFY2(errorText(p.error).contains(missing), qPrintable(errorText(p.error)));
    // The row source must exist even after a failure, only empty, since it is dereferenced here
    // without a test.
    QCOMPARE(p.rows->rowCount(), 0);
    QVERIFY(p.texts.isEmpty());
    // Catches a preparation that stores differences before it has read everything: with
    // pagamentobanco gone, the employee and the schedule can still be read.
    QCOMPARE(storedDifferences(f), storedBefore);
}

// The same failure through the window: exactly one message, no preview.
void TstAttendanceReport::windowShowsAFailureAndPrintsNothing()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    // The window has no field set here for the employee; he comes from the working context, which
    // must be filled before the window is used.
    context().MatriculaAtual = QStringLiteral("00000001");
    context().EmpresaAtual = QStringLiteral("Filial 01 Serviços Ltda");
    QVERIFY(f.sql(QStringLiteral("drop table pagamentobanco")));
    int previews = 0;
    // Replaces the preview window with a counter, so nothing opens and the test can tell whether a
    // document got that far.
    Report::Preview::setHandler([&](const Report::Document &, Report::Preview::Mode) { ++previews; });
    {
        TForm49 w;
        w.De->setDate(QDate(2024, 1, 1));
        w.Ate->setDate(QDate(2024, 1, 31));
        w.BancoHoras->setChecked(true);
        w.imprime(OutputKind::Screen);
    }
    // The handler refers to the local `previews`, so it has to be removed before the test returns.
    Report::Preview::setHandler({});
    // A wait cursor set while preparing must be restored on the failing path too.
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(previews, 0);
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY2(f.script.last().startsWith(QStringLiteral("Não foi possível gerar o relatório: ")), qPrintable(f.script.last()));
}

// The first click has no dates and the second has both, on one window, so the refusal must not
// stop a later print.
void TstAttendanceReport::windowAsksForThePeriod()
{
    // Without its dates the report would be a blank page under "Período:  a ": the clerk is told.
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    context().MatriculaAtual = QStringLiteral("00000001");
    context().EmpresaAtual = QStringLiteral("Filial 01 Serviços Ltda");
    int previews = 0;
    Report::Preview::setHandler([&](const Report::Document &, Report::Preview::Mode) { ++previews; });
    {
        TForm49 w;
        w.show();
        // Clicks the button instead of calling imprime, so its connection is covered as well.
        QTest::mouseClick(w.Imprimir, Qt::LeftButton);
        QCOMPARE(previews, 0);
        // Compares the full list of messages: exactly this one, and no error after it.
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("Informe o período!")});
        w.De->setDate(QDate(2024, 1, 1));
        w.Ate->setDate(QDate(2024, 1, 31));
        QTest::mouseClick(w.Imprimir, Qt::LeftButton);
        // Counts from the start of the test, so 1 means that the second click alone produced a
        // preview.
        QCOMPARE(previews, 1);
    }
    Report::Preview::setHandler({});
}

// Supplies main and runs the class. The class is declared in a .cpp, so its moc output has to be
// included below.
QTEST_MAIN(TstAttendanceReport)
#include "tst_attendance_report.moc"
