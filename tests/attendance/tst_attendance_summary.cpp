#include "attendance/reports/attendance_summary.h"
#include "tests/data/data_fixture.h"
#include "tests/report/pdf_text.h"

#include "platform/report/engine.h"

#include <QSqlDatabase>
#include <QTemporaryDir>

// The attendance summary and the headcount: who is listed, the absence counts, the texts of the
// rows, the printed reports, and two runs on two connections each with its own rows.
class TstAttendanceSummary : public QObject {
    Q_OBJECT
private slots:
    void admissionAndDismissalBounds();
    void onlyWithEntries();
    void headcount();
    void printsBothReports();
    void twoRunsAtOnceKeepTheirOwnRows();
};

namespace {

AttendanceSummary::Filter january(const QString &empresa = QStringLiteral("ACME"))
{
    AttendanceSummary::Filter f;
    f.start = QDate(2024, 1, 1);
    f.end = QDate(2024, 1, 31);
    f.empresa = empresa;
    return f;
}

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
    return f.sql(QStringLiteral(
               "insert into registro (numero, Empresa, funcionario, cargo, lotacao, admissao, DtDesligamento, HD2, HA2, "
               "Calc2, Tolerancia) values "
               "('00000001', 'ACME', 'Ana', 'Auxiliar', 'Oficina', '2024-01-31', null, null, null, 'N', null), "
               "('00000002', 'ACME', 'Bia', 'Auxiliar', 'Oficina', '2024-02-01', null, null, null, 'N', null), "
               "('00000003', 'ACME', 'Caio', 'Auxiliar', 'Oficina', '2020-01-01', '2024-01-01', null, null, 'N', null), "
               "('00000004', 'ACME', 'Dora', 'Auxiliar', 'Oficina', '2020-01-01', '2023-12-31', null, null, 'N', null), "
               "('00000005', 'ACME', 'Eva', 'Motorista', 'Portaria', '2020-01-01', '2024-01-31', null, null, 'N', null), "
               "('00000006', 'ACME', 'Gil', 'Motorista', 'Portaria', '2020-01-01', null, '08:00', '17:00', 'S', '00:10'), "
               "('00000007', 'OUTRA', 'Ivo', 'Auxiliar', 'Oficina', '2020-01-01', null, null, null, 'N', null)"))
        && f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, Falta, horasdebito) values "
                                "('00000006', 'ACME', '2024-01-08', 'S', '01:30'), "
                                "('00000006', 'ACME', '2024-01-15', 'S', null), "
                                "('00000006', 'ACME', '2024-01-22', 'S', null), "
                                "('00000006', 'ACME', '2024-02-05', 'S', null), "
                                "('00000007', 'OUTRA', '2024-01-08', 'S', null)"));
}

} // namespace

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
    QCOMPARE(column(rows, QStringLiteral("Faltas"))[gil], QStringLiteral("3"));
    QCOMPARE(column(rows, QStringLiteral("sAtrasos"))[gil], QStringLiteral("01:30"));
    QCOMPARE(column(rows, QStringLiteral("sTempo"))[gil], QStringLiteral("-26:30"));
    QCOMPARE(column(rows, QStringLiteral("sDebitos"))[gil], QStringLiteral("26:30"));
    QCOMPARE(column(rows, QStringLiteral("sSaldoAtual"))[gil], QStringLiteral("26:30"));
    QCOMPARE(column(rows, QStringLiteral("Tipodepois"))[gil], QStringLiteral("D"));
    QCOMPARE(column(rows, QStringLiteral("TipoAntes"))[gil], QStringLiteral(" "));
    // By name within the company.
    AttendanceSummary::Filter byName = january();
    byName.byName = true;
    QCOMPARE(column(AttendanceSummary::resumo(byName), QStringLiteral("funcionario")),
             QStringList({"Ana", "Caio", "Eva", "Gil"}));
}

void TstAttendanceSummary::onlyWithEntries()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    // Ana has only a debit balance from before the period (a manual debit in December).
    QVERIFY(f.sql(QStringLiteral("update registro set admissao = '2020-01-01' where numero = '00000001'")));
    QVERIFY(f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, Falta) values "
                                 "('00000001', 'ACME', '2023-12-20', 'N')")));
    QVERIFY(f.sql(QStringLiteral("insert into entradahora (Matricula, Empresa, Data, Tipo, Horas) values "
                                 "('00000001', 'ACME', '2023-12-20', 'D', '02:00')")));
    f.open();
    AttendanceSummary::Filter filter = january();
    filter.onlyWithEntries = true;
    const auto rows = AttendanceSummary::resumo(filter);
    QCOMPARE(column(rows, QStringLiteral("numero")), QStringList({"00000001", "00000006"}));
    QCOMPARE(column(rows, QStringLiteral("sSaldoAntes"))[0], QStringLiteral("02:00"));
    QCOMPARE(column(rows, QStringLiteral("TipoAntes"))[0], QStringLiteral("D"));
}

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
    QCOMPARE(column(h.cargos, QStringLiteral("Faltosos")), QStringList({"0", "3"}));
    QCOMPARE(column(h.cargos, QStringLiteral("Saldo")), QStringList({"2", "-2"}));
    // A company without employees.
    const AttendanceSummary::Headcount none = AttendanceSummary::efetivo(january(QStringLiteral("VAZIA")));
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
    filter.setorText = QStringLiteral("Todos os locais de trabalho");
    filter.encarregadoText = QStringLiteral("Todos os encarregados");
    {
        Report::Run run(AttendanceSummary::relato());
        AttendanceSummary::applyRelato(run, filter, AttendanceSummary::resumo(filter));
        Report::Document doc;
        QVERIFY(run.build(doc));
        const QString text = squeezedLines(documentText(doc, dir, QStringLiteral("relato"))).join(QLatin1Char('\n'));
        QVERIFY2(text.contains(QStringLiteral("RESUMO DE FREQUÊNCIA")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Período: 01/01/2024 a 31/01/2024")));
        QVERIFY(text.contains(QStringLiteral("Empresa/Setor: ACME/Todos os locais de trabalho")));
        QVERIFY(text.contains(QStringLiteral("Encarregado: Todos os encarregados")));
        QVERIFY(text.contains(QStringLiteral("00000006 Gil 01/01/2020 Motorista 3 01:30 -26:30")));
    }
    {
        Report::Run run(AttendanceSummary::sintese());
        AttendanceSummary::applySintese(run, filter, AttendanceSummary::efetivo(filter));
        Report::Document doc;
        QVERIFY(run.build(doc));
        const QString text = squeezedLines(documentText(doc, dir, QStringLiteral("sintese"))).join(QLatin1Char('\n'));
        QVERIFY2(text.contains(QStringLiteral("RESUMO DE EFETIVO")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Empresa: ACME")));
        QVERIFY(text.contains(QStringLiteral("Nº de empregados... 3")));
        QVERIFY(text.contains(QStringLiteral("Nº de faltas................. 3")));
        QVERIFY(text.contains(QStringLiteral("Nº ativos...................... 0")));
        QVERIFY(text.contains(QStringLiteral("RELAÇÃO DE CARGOS")));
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
        QSqlDatabase second = QSqlDatabase::cloneDatabase(f.db.db(), QStringLiteral("segundo"));
        QVERIFY(second.open());
        const auto acme = AttendanceSummary::resumo(january(), QStringLiteral("tavolim"));
        const auto outra = AttendanceSummary::resumo(january(QStringLiteral("OUTRA")), QStringLiteral("segundo"));
        QCOMPARE(column(acme, QStringLiteral("numero")).size(), 4);
        QCOMPARE(column(outra, QStringLiteral("numero")), QStringList({"00000007"}));
        QCOMPARE(column(outra, QStringLiteral("Faltas")), QStringList({"1"}));
        // Nothing goes through the shared work table.
        QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from resumofreq")).toInt(), 0);
        second.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("segundo"));
}

QTEST_MAIN(TstAttendanceSummary)
#include "tst_attendance_summary.moc"
