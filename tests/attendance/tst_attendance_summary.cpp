/*
 * Checks the attendance figures against rows whose results can be worked out by hand, from the
 * calculation up to the printed text and the window. Each test builds its own DataFixture, inserts
 * its rows, opens the fixture and then runs resumo() or efetivo(), directly or through TForm52.
 * Most of them share the rows of seed() and the period of january(), so a change to either moves
 * expected values in several tests at once. The tables that come back are read one field at a time
 * through column(). The window tests put a counter in place of the preview and read the messages
 * from the fixture's script.
 */
#include "attendance/reports/attendance_summary.h"
#include "attendance/reports/summary_window.h"
#include "attendance/schedule/bank_sums.h"
#include "core/helpers/clock_times.h"
#include "core/output/report_output.h"
#include "tests/data/data_fixture.h"
#include "tests/report/pdf_text.h"

#include "platform/report/engine/engine.h"
#include "platform/report/output/preview.h"
#include "platform/widgets/editors/date_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QTemporaryDir>

// The attendance summary and the headcount: who is listed, the absence counts, the texts of the
// rows, the printed reports, two runs on two connections each with its own rows, and a reading
// that fails giving an error instead of rows (nothing written, nothing printed).
class TstAttendanceSummary : public QObject {
    Q_OBJECT
private slots:
    void admissionAndDismissalBounds();
    void byNameAsAReaderSorts();
    void onlyWithEntries();
    void headcount();
    void printsBothReports();
    void twoRunsAtOnceKeepTheirOwnRows();
    void companyPassMatchesOneEmployeeAtATime();
    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once for each
    // row, so the two names must change together.
    void failedReadingGivesNoRowsAndWritesNothing_data();
    void failedReadingGivesNoRowsAndWritesNothing();
    void windowShowsAFailureAndPrintsNothing_data();
    void windowShowsAFailureAndPrintsNothing();
    void windowAsksForThePeriod();
};

namespace {

// The month that the seeded dates are built around. Only the dates and the company are set;
// byName, onlyWithEntries and the heading texts keep the defaults of the type, and a test that
// needs them changes its own copy.
AttendanceSummary::Filter january(const QString &empresa = QStringLiteral("Filial 01 Serviços Ltda"))
{
    AttendanceSummary::Filter f;
    f.start = QDate(2024, 1, 1);
    f.end = QDate(2024, 1, 31);
    f.empresa = empresa;
    return f;
}

// One field of all rows, in row order and as text, which is why counts are compared with strings
// such as "3". The field must be one of the table's: for an unknown name indexOf gives -1, which
// is no index into a row. An empty table gives an empty list.
QStringList column(const std::shared_ptr<Report::TableSource> &t, const QString &field)
{
    QStringList out;
    const int i = t->fields().indexOf(field);
    for (const QVariantList &row : t->rows())
        out << row[i].toString();
    return out;
}

// Ana admitted on the last day, Bia the day after; Caio dismissed on the first day, Dora the day
// before; Eva dismissed on the last day; Gil absent three days.
bool seed(DataFixture &f)
{
    // Only Gil has Monday hours (08:00 to 17:00 without a break, 540 minutes), a tolerance and
    // Calc2 'S', so he alone brings in bank time. His absence of 5 February lies after the period,
    // and Ivo's belongs to the other company; neither may reach the January figures. The second
    // insert runs only if the first succeeded.
    return f.sql(QStringLiteral(
               "insert into registro (numero, Empresa, funcionario, cargo, lotacao, admissao, DtDesligamento, HD2, HA2, "
               "Calc2, Tolerancia) values "
               "('00000001', 'Filial 01 Serviços Ltda', 'Ana', 'Auxiliar', 'Oficina', '2024-01-31', null, null, null, 'N', null), "
               "('00000002', 'Filial 01 Serviços Ltda', 'Bia', 'Auxiliar', 'Oficina', '2024-02-01', null, null, null, 'N', null), "
               "('00000003', 'Filial 01 Serviços Ltda', 'Caio', 'Auxiliar', 'Oficina', '2020-01-01', '2024-01-01', null, null, 'N', null), "
               "('00000004', 'Filial 01 Serviços Ltda', 'Dora', 'Auxiliar', 'Oficina', '2020-01-01', '2023-12-31', null, null, 'N', null), "
               "('00000005', 'Filial 01 Serviços Ltda', 'Eva', 'Motorista', 'Portaria', '2020-01-01', '2024-01-31', null, null, 'N', null), "
               "('00000006', 'Filial 01 Serviços Ltda', 'Gil', 'Motorista', 'Portaria', '2020-01-01', null, '08:00', '17:00', 'S', '00:10'), "
               "('00000007', 'OUTRA', 'Ivo', 'Auxiliar', 'Oficina', '2020-01-01', null, null, null, 'N', null)"))
        && f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, Falta, horasdebito) values "
                                "('00000006', 'Filial 01 Serviços Ltda', '2024-01-08', 'S', '01:30'), "
                                "('00000006', 'Filial 01 Serviços Ltda', '2024-01-15', 'S', null), "
                                "('00000006', 'Filial 01 Serviços Ltda', '2024-01-22', 'S', null), "
                                "('00000006', 'Filial 01 Serviços Ltda', '2024-02-05', 'S', null), "
                                "('00000007', 'OUTRA', '2024-01-08', 'S', null)"));
}

} // namespace

// Both ends of the period belong to it: Ana, admitted on 31 January, and Caio, dismissed on 1
// January, are listed, while Bia and Dora each miss it by one day. The row index used for Gil
// relies on the order by number checked first.
void TstAttendanceSummary::admissionAndDismissalBounds()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    const auto rows = AttendanceSummary::resumo(january());
    QCOMPARE(column(rows, QStringLiteral("numero")),
             QStringList({"00000001", "00000003", "00000005", "00000006"}));
    // Gil: three absent Mondays of 540 normal minutes less 10 each.
    const int gil = 3;
    // Four absences are seeded for Gil, and the one in February is left out.
    QCOMPARE(column(rows, QStringLiteral("Faltas"))[gil], QStringLiteral("3"));
    // Comes from horasdebito, which only the row of 8 January fills; the null ones add nothing. It
    // is shown beside the bank time and not added to it: the 26:30 below is made of the absences
    // alone.
    QCOMPARE(column(rows, QStringLiteral("sAtrasos"))[gil], QStringLiteral("01:30"));
    // 540 - 10 = 530 minutes for each absence, and 3 x 530 = 1590, which is 26:30. The sign
    // appears only in sTempo; the balance fields hold the bare amount, with the direction in a
    // type letter.
    QCOMPARE(column(rows, QStringLiteral("sTempo"))[gil], QStringLiteral("-26:30"));
    QCOMPARE(column(rows, QStringLiteral("sDebitos"))[gil], QStringLiteral("26:30"));
    // With nothing before the period and nothing paid, the closing balance equals the debits of
    // the period.
    QCOMPARE(column(rows, QStringLiteral("sSaldoAtual"))[gil], QStringLiteral("26:30"));
    QCOMPARE(column(rows, QStringLiteral("Tipodepois"))[gil], QStringLiteral("D"));
    // A balance of zero has neither letter, but one space, not an empty text.
    QCOMPARE(column(rows, QStringLiteral("TipoAntes"))[gil], QStringLiteral(" "));
    // By name within the company.
    AttendanceSummary::Filter byName = january();
    byName.byName = true;
    // For these four the order by name is also the order by number; byNameAsAReaderSorts() has the
    // names that tell the two apart.
    QCOMPARE(column(AttendanceSummary::resumo(byName), QStringLiteral("funcionario")),
             QStringList({"Ana", "Caio", "Eva", "Gil"}));
}

// Accented and lower-case names among the others, not after "Z".
void TstAttendanceSummary::byNameAsAReaderSorts()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql(QStringLiteral(
        "insert into registro (numero, Empresa, funcionario, cargo, lotacao, admissao, Calc2) values "
        "('00000001', 'Filial 01 Serviços Ltda', 'Zeca Moura', 'Auxiliar', 'Oficina', '2020-01-01', 'N'), "
        "('00000002', 'Filial 01 Serviços Ltda', 'Ângela Dias', 'Auxiliar', 'Oficina', '2020-01-01', 'N'), "
        "('00000003', 'Filial 01 Serviços Ltda', 'bruno Lima', 'Auxiliar', 'Oficina', '2020-01-01', 'N'), "
        "('00000004', 'Filial 01 Serviços Ltda', 'Álvaro Reis', 'Auxiliar', 'Oficina', '2020-01-01', 'N'), "
        "('00000005', 'Filial 01 Serviços Ltda', 'Érica Souza', 'Auxiliar', 'Oficina', '2020-01-01', 'N')")));
    f.open();
    AttendanceSummary::Filter byName = january();
    byName.byName = true;
    // Compared by character code the list would be Zeca, bruno, Álvaro, Ângela, Érica, since
    // capitals come before small letters and accented ones after both. Here Á and Â count as A, so
    // "Álvaro" precedes "Ângela" by its second letter, and case is ignored.
    QCOMPARE(column(AttendanceSummary::resumo(byName), QStringLiteral("funcionario")),
             QStringList({"Álvaro Reis", "Ângela Dias", "bruno Lima", "Érica Souza", "Zeca Moura"}));
}

// A balance carried into the period is enough to be listed, even with no entry inside it. Caio and
// Eva, with neither, drop out, while Gil stays for his absences.
void TstAttendanceSummary::onlyWithEntries()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    // Ana has only a debit balance from before the period (a manual debit in December).
    QVERIFY(f.sql(QStringLiteral("update registro set admissao = '2020-01-01' where numero = '00000001'")));
    // A schedule row without absence on the day of the manual debit. It lies before January, so it
    // gives Ana no entry in the period itself.
    QVERIFY(f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, Falta) values "
                                 "('00000001', 'Filial 01 Serviços Ltda', '2023-12-20', 'N')")));
    QVERIFY(f.sql(QStringLiteral("insert into entradahora (Matricula, Empresa, Data, Tipo, Horas) values "
                                 "('00000001', 'Filial 01 Serviços Ltda', '2023-12-20', 'D', '02:00')")));
    f.open();
    AttendanceSummary::Filter filter = january();
    filter.onlyWithEntries = true;
    const auto rows = AttendanceSummary::resumo(filter);
    QCOMPARE(column(rows, QStringLiteral("numero")), QStringList({"00000001", "00000006"}));
    // Ana is row 0. The 02:00 come from the manual entry alone, as her Mondays have Calc2 'N' and
    // no hours.
    QCOMPARE(column(rows, QStringLiteral("sSaldoAntes"))[0], QStringLiteral("02:00"));
    QCOMPARE(column(rows, QStringLiteral("TipoAntes"))[0], QStringLiteral("D"));
}

// The headcount chooses its people differently from resumo(): Caio, Dora and Eva, all dismissed by
// the last day, are out, and a later admission does not exclude. The same seed therefore gives
// three people here and four there.
void TstAttendanceSummary::headcount()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    const AttendanceSummary::Headcount h = AttendanceSummary::efetivo(january());
    // Eva, dismissed on the last day, is not counted; Bia, admitted after it, is.
    QCOMPARE(column(h.efetivo, QStringLiteral("numero")), QStringList({"00000001", "00000002", "00000006"}));
    QCOMPARE(column(h.efetivo, QStringLiteral("TTFaltas")), QStringList({"0", "0", "3"}));
    QCOMPARE(h.empregados, 3);
    QCOMPARE(h.faltas, 3);
    QCOMPARE(column(h.cargos, QStringLiteral("cargo")), QStringList({"Auxiliar", "Motorista"}));
    QCOMPARE(column(h.cargos, QStringLiteral("Total")), QStringList({"2", "1"}));
    // Faltosos adds up absences, not people: Gil, the only Motorista, brings 3.
    QCOMPARE(column(h.cargos, QStringLiteral("Faltosos")), QStringList({"0", "3"}));
    // Total less Faltosos, so it can fall below zero: 2 - 0 = 2 and 1 - 3 = -2.
    QCOMPARE(column(h.cargos, QStringLiteral("Saldo")), QStringList({"2", "-2"}));
    // A company without employees.
    const AttendanceSummary::Headcount none = AttendanceSummary::efetivo(january(QStringLiteral("VAZIA")));
    // No employees is not a failure: the totals are zero and the table is there with no rows, so
    // callers can use it without a null check.
    QCOMPARE(none.empregados, 0);
    QCOMPARE(none.efetivo->rowCount(), 0);
}

void TstAttendanceSummary::printsBothReports()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    QTemporaryDir dir;
    AttendanceSummary::Filter filter = january();
    // These two texts only feed the heading of the printout, where the first follows the company
    // after a slash. They are set here because january() leaves them out.
    filter.setorText = QStringLiteral("Todos os locais de trabalho");
    filter.encarregadoText = QStringLiteral("Todos os encarregados");
    {
        Report::Run run(AttendanceSummary::relato());
        // The rows and the heading must be put into the run before build() makes the document from
        // them.
        AttendanceSummary::applyRelato(run, filter, AttendanceSummary::resumo(filter));
        Report::Document doc;
        QVERIFY(run.build(doc));
        const QString text = squeezedLines(documentText(doc, dir, QStringLiteral("relato"))).join(QLatin1Char('\n'));
        QVERIFY2(text.contains(QStringLiteral("RESUMO DE FREQUÊNCIA")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Período: 01/01/2024 a 31/01/2024")));
        QVERIFY(text.contains(QStringLiteral("Empresa/Setor: Filial 01 Serviços Ltda/Todos os locais de trabalho")));
        QVERIFY(text.contains(QStringLiteral("Encarregado: Todos os encarregados")));
        // Gil's row with the figures of admissionAndDismissalBounds(): three absences, 01:30 late
        // and -26:30 of bank time.
        QVERIFY(text.contains(QStringLiteral("00000006 Gil 01/01/2020 Motorista 3 01:30 -26:30")));
    }
    {
        Report::Run run(AttendanceSummary::sintese());
        AttendanceSummary::applySintese(run, filter, AttendanceSummary::efetivo(filter));
        Report::Document doc;
        QVERIFY(run.build(doc));
        const QString text = squeezedLines(documentText(doc, dir, QStringLiteral("sintese"))).join(QLatin1Char('\n'));
        QVERIFY2(text.contains(QStringLiteral("RESUMO DE EFETIVO")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Empresa: Filial 01 Serviços Ltda")));
        QVERIFY(text.contains(QStringLiteral("Nº de empregados... 3")));
        QVERIFY(text.contains(QStringLiteral("Nº de faltas................. 3")));
        // Agrees with the two lines above it: 3 employees less 3 absences leaves 0.
        QVERIFY(text.contains(QStringLiteral("Nº ativos...................... 0")));
        QVERIFY(text.contains(QStringLiteral("RELAÇÃO DE CARGOS")));
        // Cargo, Total, Faltosos and Saldo, the same row that headcount() checks in the table.
        QVERIFY(text.contains(QStringLiteral("Motorista 1 3 -2")));
    }
}

void TstAttendanceSummary::twoRunsAtOnceKeepTheirOwnRows()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    {
        // A clone takes over the connection settings but not the open state, so it has to be
        // opened itself. The inner block ends the life of this handle before removeDatabase(),
        // which Qt requires to be called with no handle or query of that connection left.
        QSqlDatabase second = QSqlDatabase::cloneDatabase(f.db.db(), QStringLiteral("segundo"));
        QVERIFY(second.open());
        // The second argument names the connection to read from. Both results are kept and
        // compared only after both runs, so rows of one that leaked into the other would show.
        const auto acme = AttendanceSummary::resumo(january(), QStringLiteral("tavolim"));
        const auto outra = AttendanceSummary::resumo(january(QStringLiteral("OUTRA")), QStringLiteral("segundo"));
        QCOMPARE(column(acme, QStringLiteral("numero")).size(), 4);
        QCOMPARE(column(outra, QStringLiteral("numero")), QStringList({"00000007"}));
        // Ivo's absence counts although his Mondays have Calc2 'N': that flag governs the bank
        // time, not the number of absences.
        QCOMPARE(column(outra, QStringLiteral("Faltas")), QStringList({"1"}));
        // Nothing goes through the shared work table.
        QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from resumofreq")).toInt(), 0);
        second.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("segundo"));
}

// The summary reads the company's rows in table order and computes its employees together; the
// figures must be those of one employee computed alone, whatever order and spelling the rows have,
// and the stale stored differences must be brought in line.
void TstAttendanceSummary::companyPassMatchesOneEmployeeAtATime()
{
    DataFixture f;
    REQUIRE_DB(f);
    // Mondays count for the bank of both; Ana's Tuesdays do not.
    QVERIFY(f.sql(QStringLiteral(
        "insert into registro (numero, Empresa, funcionario, cargo, admissao, HD2, ID2, IA2, HA2, Calc2, HD3, ID3, IA3, "
        "HA3, Calc3, Tolerancia) values "
        "('00000001', 'Filial 01 Serviços Ltda', 'Ana', 'Auxiliar', '2020-01-01', '08:00', '12:00', '13:00', '17:00', 'S', '08:00', "
        "'12:00', '13:00', '17:00', 'N', '00:10'), "
        "('00000002', 'Filial 01 Serviços Ltda', 'Bia', 'Vigia', '2020-01-01', '22:00', null, null, '06:00', 'S', null, null, null, null, "
        "'N', null)")));
    // Matches Bia's cargo, while Ana's has no row here, so the pass covers an employee with a job
    // function and one without.
    QVERIFY(f.sql(QStringLiteral("insert into funcao (Funcao, Adicional) values ('Vigia', 'A')")));
    // Inserted day by day across employees, as the punch import writes them; one row spells the
    // company in small letters.
    QVERIFY(f.sql(QStringLiteral(
        "insert into escala (Numero, Empresa, DataDe, HoraDe, HoraIntervaloDe, HoraIntervaloAte, HoraAte, ExtraDe, "
        "ExtraAte, Falta, horasdebito) values "
        "('00000001', 'Filial 01 Serviços Ltda', '2023-12-04', '08:00', '12:00', '13:00', '17:30', null, null, 'N', null), "
        "('00000002', 'Filial 01 Serviços Ltda', '2023-12-04', '22:00', null, null, '07:00', null, null, 'N', null), "
        "('00000001', 'Filial 01 Serviços Ltda', '2023-12-11', null, null, null, null, null, null, 'S', null), "
        "('00000002', 'acme', '2023-12-11', '22:00', null, null, '05:00', null, null, 'N', '01:00'), "
        "('00000001', 'Filial 01 Serviços Ltda', '2024-01-08', '08:00', '12:00', '13:00', '16:00', null, null, 'N', '00:50'), "
        "('00000002', 'Filial 01 Serviços Ltda', '2024-01-08', null, null, null, null, null, null, 'S', null), "
        "('00000001', 'Filial 01 Serviços Ltda', '2024-01-09', '08:00', '12:00', '13:00', '19:00', null, null, 'N', null), "
        "('00000001', 'Filial 01 Serviços Ltda', '2024-01-15', '08:00', '12:00', '13:00', '17:00', '18:00', '20:00', 'N', null), "
        "('00000002', 'Filial 01 Serviços Ltda', '2024-01-15', '22:00', null, null, '06:00', null, null, 'N', null), "
        "('00000001', 'Filial 01 Serviços Ltda', '2024-02-05', null, null, null, null, null, null, 'S', null)")));
    QVERIFY(f.sql(QStringLiteral("insert into entradahora (Matricula, Empresa, Data, Tipo, Horas, Descricao) values "
                                 "('00000001', 'Filial 01 Serviços Ltda', '2023-12-04', 'C', '01:00', 'Curso'), "
                                 "('00000002', 'Filial 01 Serviços Ltda', '2024-01-08', 'D', '00:30', 'Atraso')")));
    // Stale: a wrong difference, one for a day that sends nothing to the bank, and one kept for a
    // day without schedule row.
    QVERIFY(f.sql(QStringLiteral("insert into entradacredito (Matricula, Empresa, Data, Tipo, Horas) values "
                                 "('00000001', 'Filial 01 Serviços Ltda', '2023-12-04', 'C', '00:05'), "
                                 "('00000001', 'Filial 01 Serviços Ltda', '2024-01-09', 'D', '01:00'), "
                                 "('00000002', 'Filial 01 Serviços Ltda', '2023-11-01', 'C', '02:00')")));
    // Hours and minutes are separate numbers. One payment falls before the period and goes into
    // Ana's previous balance, the other falls inside it and goes into sQuitadas.
    QVERIFY(f.sql(QStringLiteral("insert into pagamentobanco (Matricula, Empresa, Data, Horas, Minutos) values "
                                 "('00000001', 'Filial 01 Serviços Ltda', '2023-12-20', 1, 0), ('00000001', 'Filial 01 Serviços Ltda', '2024-01-20', 0, 30)")));
    f.open();
    const auto rows = AttendanceSummary::resumo(january());
    QCOMPARE(column(rows, QStringLiteral("numero")), QStringList({"00000001", "00000002"}));
    // 4:00 and 4:30 worked against 8:00 is 30 minutes over, less the tolerance of 10: 20 minutes
    // of credit in place of the stored 00:05.
    QCOMPARE(f.db.scalar(QStringLiteral("select concat(Tipo, Horas) from entradacredito where Matricula = '00000001' "
                                        "and Data = '2023-12-04'")).toString(),
             QStringLiteral("C00:20"));
    // A Tuesday with Calc3 'N': two hours over, but nothing for the bank, so the stored row has to
    // go, not stay with a zero.
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from entradacredito where Matricula = '00000001' "
                                        "and Data = '2024-01-09'")).toInt(),
             0);
    // No schedule row exists for this day, so there is nothing to work the difference out from
    // again. The run must leave it alone and not clear whatever it did not compute.
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from entradacredito where Data = '2023-11-01'")).toInt(), 1);
    // Taken before summaryFigures() and the second run, so that it holds what the first run alone
    // left behind. The order by Data makes the joined text comparable.
    const QStringList storedAfter = [&] {
        QStringList out;
        for (const QString &n : {QStringLiteral("00000001"), QStringLiteral("00000002")})
            out << f.db.scalar(QStringLiteral("select group_concat(concat(Data, Tipo, Horas) order by Data) from "
                                              "entradacredito where Matricula = '%1'").arg(n)).toString();
        return out;
    }();
    for (int i = 0; i < 2; ++i) {
        // A new store for each employee, so nothing read for one can help or disturb the figures
        // of the other.
        Attendance::DayStore store;
        const QString numero = column(rows, QStringLiteral("numero"))[i];
        const auto p = Attendance::summaryFigures(QStringLiteral("tavolim"), store, numero, QStringLiteral("Filial 01 Serviços Ltda"),
                                                  QDate(2024, 1, 1), QDate(2024, 1, 31));
        const QString sTempo = (p.tempo < 0 ? QStringLiteral("-") : QString()) + MinutosEmHora(std::abs(p.tempo));
        // Must stay in step with the field names below, as the two lists are compared by position.
        // Balances are compared as a bare amount plus the letter from balanceType().
        const QStringList expected{QString::number(p.faltas), MinutosEmHora(p.atrasos), sTempo,
                                   MinutosEmHora(p.adicional), MinutosEmHora(std::abs(p.balance.previous)),
                                   Attendance::balanceType(p.balance.previous), MinutosEmHora(p.sums.periodCredits),
                                   MinutosEmHora(p.sums.periodDebits), MinutosEmHora(p.sums.paidInPeriod),
                                   MinutosEmHora(std::abs(p.balance.closing)), Attendance::balanceType(p.balance.closing)};
        QStringList got;
        for (const char *field : {"Faltas", "sAtrasos", "sTempo", "sAdicionalN", "sSaldoAntes", "TipoAntes", "sCreditos",
                                  "sDebitos", "sQuitadas", "sSaldoAtual", "Tipodepois"})
            got << column(rows, QString::fromLatin1(field))[i];
        QCOMPARE(got, expected);
    }
    // Ana: +20 +60 -470 in December, 60 paid before; in January -50, +120 of extra time, 30 paid.
    QCOMPARE(column(rows, QStringLiteral("sSaldoAntes"))[0], QStringLiteral("07:30"));
    QCOMPARE(column(rows, QStringLiteral("TipoAntes"))[0], QStringLiteral("D"));
    // -450 - 50 + 120 - 30 = -410 minutes. The ten hours of Tuesday 9 January and the absence in
    // February play no part.
    QCOMPARE(column(rows, QStringLiteral("sSaldoAtual"))[0], QStringLiteral("06:50"));
    QCOMPARE(column(rows, QStringLiteral("Faltas")), QStringList({"0", "1"}));
    QCOMPARE(column(rows, QStringLiteral("sAtrasos"))[0], QStringLiteral("00:50"));
    // The second run finds the differences current and prints the same rows.
    const auto again = AttendanceSummary::resumo(january());
    QCOMPARE(again->rows(), rows->rows());
    const QStringList storedAgain = [&] {
        QStringList out;
        for (const QString &n : {QStringLiteral("00000001"), QStringLiteral("00000002")})
            out << f.db.scalar(QStringLiteral("select group_concat(concat(Data, Tipo, Horas) order by Data) from "
                                              "entradacredito where Matricula = '%1'").arg(n)).toString();
        return out;
    }();
    // Equal rows alone would not show a run that rewrites the stored differences each time with
    // other values.
    QCOMPARE(storedAgain, storedAfter);
}

namespace {

// All stored differences as one text, in order of id, so that a changed, added or removed row
// makes it differ.
QString storedDifferences(const DataFixture &f)
{
    return f.db.scalar(QStringLiteral("select group_concat(concat(Matricula, Data, Tipo, Horas) order by id) from "
                                      "entradacredito")).toString();
}

} // namespace

void TstAttendanceSummary::failedReadingGivesNoRowsAndWritesNothing_data()
{
    QTest::addColumn<QString>("missing"); // the table taken away before the run; empty: none
    QTest::addColumn<bool>("resumoFails");
    QTest::addColumn<bool>("efetivoFails");
    QTest::newRow("every table there") << "" << false << false;
    // resumo() needs all six tables. efetivo() reads employees and schedule but does without the
    // other four, so it has to go on working when one of those is gone.
    QTest::newRow("employees") << "registro" << true << true;
    QTest::newRow("payments") << "pagamentobanco" << true << false;
    QTest::newRow("schedule") << "escala" << true << true;
    QTest::newRow("manual entries") << "entradahora" << true << false;
    QTest::newRow("stored differences") << "entradacredito" << true << false;
    QTest::newRow("job functions") << "funcao" << true << false;
}

void TstAttendanceSummary::failedReadingGivesNoRowsAndWritesNothing()
{
    QFETCH(QString, missing);
    QFETCH(bool, resumoFails);
    QFETCH(bool, efetivoFails);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    // A stale difference for one of Gil's absences: a complete run rewrites it as a debit.
    QVERIFY(f.sql(QStringLiteral("insert into entradacredito (Matricula, Empresa, Data, Tipo, Horas) values "
                                 "('00000006', 'Filial 01 Serviços Ltda', '2024-01-08', 'C', '00:05')")));
    f.open();
    // Taken before the table is dropped and before the run, so that any later difference is the
    // work of resumo().
    const QString storedBefore = storedDifferences(f);
    if (!missing.isEmpty())
        QVERIFY(f.sql(QStringLiteral("drop table %1").arg(missing)));

    DbError error;
    const auto rows = AttendanceSummary::resumo(january(), QStringLiteral("tavolim"), &error);
    QCOMPARE(!error.ok(), resumoFails);
    if (resumoFails) {
        // Even after a failure the table itself is there, only without rows, so an empty result
        // can be told from a failed one by the error alone.
        QCOMPARE(rows->rowCount(), 0);
        QVERIFY2(errorText(error).contains(missing), qPrintable(errorText(error)));
        // Whichever table is missing, Gil's stale 00:05 must still be there, as differences worked
        // out from partial data would be stored as if they were right. With entradacredito itself
        // dropped there is nothing left to compare.
        if (missing != QLatin1String("entradacredito"))
            QCOMPARE(storedDifferences(f), storedBefore);
    } else {
        QCOMPARE(rows->rowCount(), 4);
        // The credit of 00:05 has become a debit of 530 minutes, 08:50.
        QVERIFY(storedDifferences(f) != storedBefore);
    }

    // Runs on the same database, with the same table still missing. The headcount carries its
    // error in the result, where resumo() fills the one passed to it.
    const AttendanceSummary::Headcount h = AttendanceSummary::efetivo(january());
    QCOMPARE(!h.error.ok(), efetivoFails);
    if (efetivoFails) {
        QCOMPARE(h.efetivo->rowCount(), 0);
        QCOMPARE(h.cargos->rowCount(), 0);
        QCOMPARE(h.empregados, 0);
        QCOMPARE(h.faltas, 0);
    } else {
        QCOMPARE(h.empregados, 3);
    }
}

// Both reports, each with and without the schedule, a table that neither can do without.
void TstAttendanceSummary::windowShowsAFailureAndPrintsNothing_data()
{
    QTest::addColumn<bool>("headcount");
    QTest::addColumn<QString>("missing");
    QTest::newRow("summary") << false << "";
    QTest::newRow("summary, schedule missing") << false << "escala";
    QTest::newRow("headcount") << true << "";
    QTest::newRow("headcount, schedule missing") << true << "escala";
}

void TstAttendanceSummary::windowShowsAFailureAndPrintsNothing()
{
    QFETCH(bool, headcount);
    QFETCH(QString, missing);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    if (!missing.isEmpty())
        QVERIFY(f.sql(QStringLiteral("drop table %1").arg(missing)));
    int previews = 0;
    // Stands in for the preview window and only counts, so a report counts as printed when its
    // document gets this far.
    Report::Preview::setHandler([&](const Report::Document &, Report::Preview::Mode) { ++previews; });
    {
        TForm52 w;
        w.De->setDate(QDate(2024, 1, 1));
        w.Ate->setDate(QDate(2024, 1, 31));
        w.Empresa->setEditText(QStringLiteral("Filial 01 Serviços Ltda"));
        (headcount ? w.Efetivo : w.Resumo)->setChecked(true);
        w.imprime(OutputKind::Screen);
    }
    // The handler refers to the local counter, and a check that fails returns from the function at
    // once, so it is taken off before the first check.
    Report::Preview::setHandler({});
    // On both ways out of imprime() no override cursor may remain, or the application would keep
    // showing it after the report.
    QVERIFY(!QGuiApplication::overrideCursor());
    if (missing.isEmpty()) {
        QCOMPARE(previews, 1);
        QVERIFY2(f.script.shown.isEmpty(), qPrintable(f.script.texts().join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(previews, 0);
        // Exactly one message, a warning that names the table which could not be read.
        QCOMPARE(f.script.shown.size(), 1);
        QCOMPARE(f.script.shown[0].kind, Dialogs::Kind::Warning);
        QVERIFY2(f.script.last().startsWith(QStringLiteral("Não foi possível gerar o relatório: ")), qPrintable(f.script.last()));
        QVERIFY(f.script.last().contains(missing));
    }
}

void TstAttendanceSummary::windowAsksForThePeriod()
{
    // Without both dates the summary would be a blank page under "Período:  a ": the clerk is told
    // and the focus goes to the empty date.
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    int previews = 0;
    Report::Preview::setHandler([&](const Report::Document &, Report::Preview::Mode) { ++previews; });
    {
        TForm52 w;
        w.show();
        // The window must really be on screen, because the check of the focus below depends on it
        // being active.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Empresa->setEditText(QStringLiteral("ACME"));
        w.De->setDate(QDate(2024, 1, 1));
        // Goes through the button, where the test above calls imprime() itself. Only De is filled
        // in at this point.
        QTest::mouseClick(w.Imprimir, Qt::LeftButton);
        QCOMPARE(previews, 0);
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("Informe o período!")});
        // Focus may arrive a little later through the event loop, so the check is repeated until
        // it holds or times out. The cast gives both sides the same pointer type, which the
        // comparison needs.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.Ate));
        w.Ate->setDate(QDate(2024, 1, 31));
        QTest::mouseClick(w.Imprimir, Qt::LeftButton);
        QCOMPARE(previews, 1);
        // Still the one message from the first click: with both dates filled in, the second click
        // prints without asking again.
        QCOMPARE(f.script.shown.size(), 1);
    }
    Report::Preview::setHandler({});
}

// With Qt Widgets in use this main() creates a QApplication, which TForm52 needs. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstAttendanceSummary)
#include "tst_attendance_summary.moc"
