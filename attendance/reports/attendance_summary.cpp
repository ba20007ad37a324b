/*
 * Builds two printed reports on one company's attendance over a period: a summary with each
 * employee's absences, hours and hour-bank balance, and a headcount with absence counts per
 * employee and per job function. Each report has three steps: a data function runs the statements
 * and returns row tables, a layout function places the elements, and an apply function gives the
 * rows and texts to a run. The steps meet only through strings, so a field or element renamed in
 * one must be renamed in the others. The summary is not read-only, because computing its days also
 * writes changed stored differences back. When a statement fails, the caller gets empty tables and
 * the error, not partial rows.
 */
#include "attendance/reports/attendance_summary.h"

#include "attendance/schedule/bank_sums.h"
#include "attendance/schedule/company_schedule.h"
#include "core/helpers/clock_times.h"
#include "core/output/header_source.h"
#include "core/output/listing_layout.h"
#include "platform/base/reader_order.h"
#include "platform/dataset/connections/side_connection.h"
#include "platform/dataset/statements/statement.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>
#include "platform/report/layout/catalogue.h"

namespace {
// The same two names that relato() and sintese() pass to their builders.
const Report::Catalogued attendanceSummaryPrinted{"RelatoFrequencia", "Sintese"};
} // namespace

namespace AttendanceSummary {

namespace {

using namespace Attendance;

// The order is a contract: resumo() builds its rows by position, and its sort reads columns 0, 1
// and 2 by index. A field added or moved here needs the same change in the row built there.
const QStringList ResumoFields{"numero", "Empresa", "funcionario", "admissao", "cargo", "turno", "Faltas",
                               "sAtrasos", "sTempo", "sAdicionalN", "sSaldoAntes", "TipoAntes", "sCreditos",
                               "sDebitos", "sQuitadas", "sSaldoAtual", "Tipodepois", "Encarregado"};
// The first nine names follow the select list of efetivo() column for column; the tenth, TTFaltas,
// is the count appended after them.
const QStringList EfetivoFields{"numero", "empresa", "funcionario", "cargo", "turno", "admissao", "dtdesligamento",
                                "lotacao", "encarregado", "TTFaltas"};

const Report::Font SummarySmall{QStringLiteral("Arial"), 7};
const Report::Font SummarySmallBold{QStringLiteral("Arial"), 7, true};

// The period's caption under the title: its dates as the window's date fields show them.
void periodLegend(Report::Builder &b)
{
    // Looks through the elements already in the page header, so it has to run after
    // addListingHeader(). If no element bears the name, nothing changes and nothing is reported.
    for (Report::Element &e : b.layout().pageHeader.elements)
        if (e.name == QLatin1String("Legenda")) {
            e.pattern = QStringLiteral("Período: %1 a %2");
            // The list holds the same source twice, one for each placeholder of the pattern: %1 is
            // the start and %2 the end, the order in which period() returns them.
            e.sources = QStringList(2, QStringLiteral("date:dd/mm/yyyy"));
        }
}

// Gives the two caption dates as finished text, start first. The capital MM matters: in Qt's date
// formats the month is MM, while mm stands for minutes.
QStringList period(const Filter &f)
{
    return {f.start.toString(QStringLiteral("dd/MM/yyyy")), f.end.toString(QStringLiteral("dd/MM/yyyy"))};
}

// The sector and supervisor conditions of a statement on `registro` (alias `prefix`).
QString employeeConditions(const Filter &f, const QString &prefix, QVariantMap *values)
{
    // The text begins with " and", so it can only follow a where clause that already holds a
    // condition. Each condition is added together with its bound value, and an empty filter adds
    // neither. A sector with prefix "r." gives " and (r.lotacao = :vlocal)"; the sector itself
    // goes into the map, not into the SQL text.
    QString sql;
    if (!f.setor.isEmpty()) {
        sql += QStringLiteral(" and (%1lotacao = :vlocal)").arg(prefix);
        values->insert(QStringLiteral("vlocal"), f.setor);
    }
    if (!f.encarregado.isEmpty()) {
        sql += QStringLiteral(" and (%1Encarregado = :vencarrega)").arg(prefix);
        values->insert(QStringLiteral("vencarrega"), f.encarregado);
    }
    return sql;
}

// Builds the key from two statement columns through the same employeeKey() that resumo() calls
// with strings, so rows inserted from one statement are found by employees read from another.
QString employeeKeyOf(const QVariant &n, const QVariant &e)
{
    return Attendance::employeeKey(n.toString(), e.toString());
}

} // namespace

QString chosen(const QString &text)
{
    return text.left(5) == QLatin1String("Todos") || text.left(5) == QLatin1String("Todas") ? QString() : text;
}

// The summary query's employees with their figures (`TForm52.qResumoCalcFields`), each day computed in full
// (`TForm52.qEscalaCalcFields`).
std::shared_ptr<Report::TableSource> resumo(const Filter &f, const QString &connection, DbError *error)
{
    auto out = std::make_shared<Report::TableSource>(ResumoFields);
    // Shared exit for each failed statement: it passes the error on if the caller asked for it and
    // returns a new empty table with the same fields, so rows gathered so far are not printed.
    const auto failed = [&](const DbError &e) {
        if (error)
            *error = e;
        return std::make_shared<Report::TableSource>(ResumoFields);
    };
    // A missing date gives an empty table and leaves *error untouched, so the caller sees no
    // failure here.
    if (!f.start.isValid() || !f.end.isValid())
        return out;
    QVariantMap values{{QStringLiteral("vempresa"), f.empresa}};
    const QString sql = QStringLiteral("Select numero, empresa, funcionario, cargo, turno, admissao, dtdesligamento, "
                                       "encarregado from registro where (Numero is not Null)")
        + employeeConditions(f, QString(), &values) + QStringLiteral(" and (Empresa = :vempresa)");
    // Keeps the columns to be printed apart from the two strings that form the employee's key for
    // the payments and the schedule.
    struct Emp {
        QVariantList row;
        QString numero, empresa;
    };
    QList<Emp> employees;
    {
        Statement q(sql, connection);
        q.bind(values);
        if (DbError e = q.exec(); !e.ok())
            return failed(e);
        while (q.next()) {
            const QDate admissao = q.value(5).toDate();
            const QDate desligamento = q.value(6).toDate();
            // Keeps those whose employment overlaps the period; an empty date sets no limit on its
            // side. For 1 to 31 March, someone who left on 1 March is listed, someone who left on
            // 28 February is not, and neither is someone admitted on 1 April.
            if (admissao.isValid() && admissao > f.end)
                continue;
            if (desligamento.isValid() && f.start > desligamento)
                continue;
            Emp e;
            e.numero = q.value(0).toString();
            e.empresa = q.value(1).toString();
            // Reordered to match ResumoFields: the admission date moves ahead of job and shift,
            // and the leaving date, needed only for the test above, is dropped. The supervisor
            // ends up at index 6 and is printed last.
            e.row = {q.value(0), q.value(1), q.value(2), q.value(5), q.value(3), q.value(4), q.value(7)};
            employees << e;
        }
    }
    // Payments of the company's employees, before and in the period, in one statement.
    QHash<QString, QPair<int, int>> paid;
    {
        // Both sums are in minutes, so 2 hours 30 counts as 150. The first takes payments before
        // the start, which belong to the previous balance, and the second those from start to end
        // inclusive. IFNULL keeps a row with only hours or only minutes from being lost to a null.
        Statement q(QStringLiteral("SELECT Matricula, Empresa, "
                                   "SUM(CASE WHEN Data < :vDat THEN IFNULL(Horas, 0) * 60 + IFNULL(Minutos, 0) ELSE 0 END), "
                                   "SUM(CASE WHEN Data >= :vDat AND Data <= :vDet THEN IFNULL(Horas, 0) * 60 + "
                                   "IFNULL(Minutos, 0) ELSE 0 END) FROM pagamentobanco WHERE Empresa = :vempresa "
                                   "GROUP BY Matricula, Empresa"),
                    connection);
        q.bind(QStringLiteral("vDat"), f.start).bind(QStringLiteral("vDet"), f.end).bind(QStringLiteral("vempresa"), f.empresa);
        if (DbError e = q.exec(); !e.ok())
            return failed(e);
        while (q.next())
            paid.insert(employeeKeyOf(q.value(0), q.value(1)), {q.value(2).toInt(), q.value(3).toInt()});
    }
    DayStore store(connection);
    store.setDetail(Detail::Sums);
    if (DbError e = store.loadCompany(f.empresa); !e.ok())
        return failed(e);
    // The company's schedule days, manual entries and stored differences up to the end, read once
    // and computed at once for every listed employee, the changed stored differences written in
    // batches: a few statements for the whole summary, not a few per employee.
    // The stored differences, as many rows as the schedule's, are read beside it on a connection
    // of their own.
    // Every reading must succeed before anything is computed: days computed without their entries
    // or stored differences would print wrong figures and write wrong differences back.
    DayStore::DayRows stored;
    DbError storedError;
    // The lambda fills stored and storedError by reference, so neither may be read before
    // side.wait() returns. Both are declared ahead of side and therefore outlive it.
    SideConnection side(connection, [&](const QString &sideConnection) {
        stored = DayStore(sideConnection).readCompanyRows(QStringLiteral("entradacredito"), f.empresa, f.end, &storedError);
    });
    CompanySchedule schedule;
    const DbError scheduleError = readCompanySchedule(connection, f.empresa, f.start, f.end, &schedule);
    DbError manualError;
    const DayStore::DayRows manual =
        store.readCompanyRows(QStringLiteral("entradahora"), f.empresa, f.end, &manualError);
    // When wait() answers false, the same reading is made here on the report's own connection,
    // into the same two variables.
    if (!side.wait())
        stored = store.readCompanyRows(QStringLiteral("entradacredito"), f.empresa, f.end, &storedError);
    // The errors are looked at only now, after the side reading has ended. If several readings
    // failed, the first in this order is the one reported.
    for (const DbError &e : {scheduleError, manualError, storedError})
        if (!e.ok())
            return failed(e);
    // Employees are computed a few dozen at a time: the days' figures of the whole company are
    // never held at once, and the stored differences go out in a few batches.
    constexpr int EmployeesPerPass = 10;
    QList<QVariantList> rows;
    // figures, offset and daysOf describe the current pass only and are replaced when the next one
    // starts. daysOf holds pointers to what schedule.of() returns, not copies, so schedule must
    // stay alive and unchanged during the loop.
    QList<DayFigures> figures;
    QList<int> offset;
    QList<const CompanySchedule::Employee *> daysOf;
    for (int k = 0; k < employees.size(); ++k) {
        // Every tenth employee opens a new pass: with 23 employees, passes start at k = 0, 10 and
        // 20, and the last covers three.
        if (k % EmployeesPerPass == 0) {
            QList<ScheduleDay> passDays;
            offset.clear();
            daysOf.clear();
            for (int j = k; j < std::min(int(employees.size()), k + EmployeesPerPass); ++j) {
                // Taken before the employee's days are appended, so it is the index of the first
                // of them. Employees with 31, 0 and 30 days get offsets 0, 31 and 31.
                offset << int(passDays.size());
                daysOf << &schedule.of(Attendance::employeeKey(employees[j].numero, employees[j].empresa));
                passDays << daysOf.constLast()->days;
            }
            DbError written;
            // The result is read as a list parallel to passDays, one figure per day in the same
            // order; the offsets above rely on that.
            figures = store.computeFull(passDays, manual, stored, true, &written);
            // The run also keeps the stored differences current: a refused write is told, not
            // printed over.
            if (!written.ok())
                return failed(written);
        }
        const Emp &e = employees[k];
        // An employee without payments has no entry and gets the default pair, 0 and 0.
        const QPair<int, int> p = paid.value(Attendance::employeeKey(e.numero, e.empresa));
        const CompanySchedule::Employee &days = *daysOf[k % EmployeesPerPass];
        // Only a pointer to the employee's first figure is passed, without a length, so the
        // figures from there on must match days.days in number and order.
        const PeriodFigures fig = sumDays(days.days, figures.constData() + offset[k % EmployeesPerPass], f.start, f.end,
                                          p.first, p.second, days.faltas, days.atrasos);
        // The hour columns show the size of a balance and the type column beside it comes from the
        // signed value. A previous balance of -90 prints 90 minutes as hours, with
        // balanceType(-90) next to it.
        const int antes = std::abs(fig.balance.previous), atual = std::abs(fig.balance.closing);
        // With the option set, an employee is dropped only if none of these figures is above zero.
        // Balances are tested by size, so one who merely owes hours from before the period stays
        // listed.
        if (f.onlyWithEntries
            && !(fig.faltas > 0 || fig.atrasos > 0 || fig.adicional > 0 || antes > 0 || atual > 0
                 || fig.sums.periodCredits > 0 || fig.sums.periodDebits > 0 || fig.sums.paidInPeriod > 0 || fig.tempo > 0))
            continue;
        // The sign is put in front by hand and the conversion gets the absolute value: -75 becomes
        // "-" followed by the text for 75 minutes.
        const QString sTempo = (fig.tempo < 0 ? QStringLiteral("-") : QString()) + MinutosEmHora(std::abs(fig.tempo));
        // Eighteen values in the order of ResumoFields: six columns of the employee, eleven
        // figures, then the supervisor.
        rows << QVariantList{e.row[0], e.row[1], e.row[2], e.row[3], e.row[4], e.row[5], fig.faltas,
                             MinutosEmHora(fig.atrasos), sTempo, MinutosEmHora(fig.adicional), MinutosEmHora(antes),
                             balanceType(fig.balance.previous), MinutosEmHora(fig.sums.periodCredits),
                             MinutosEmHora(fig.sums.periodDebits), MinutosEmHora(fig.sums.paidInPeriod),
                             MinutosEmHora(atual), balanceType(fig.balance.closing), e.row[6]};
    }
    // Index of the second sort key within a row: 2 is funcionario, 0 is numero.
    const int second = f.byName ? 2 : 0;
    // The statement has no order by, so the order is made here: by company first, then by the
    // chosen column. Rows equal in both keep the order in which they were read.
    std::stable_sort(rows.begin(), rows.end(), [second](const QVariantList &a, const QVariantList &b) {
        const int c = readerCompare(a[1].toString(), b[1].toString());
        if (c != 0)
            return c < 0;
        return readerLess(a[second].toString(), b[second].toString());
    });
    for (const QVariantList &r : rows)
        out->addRow(r);
    return out;
}

// The absence counts per employee and per job function (`TForm52.qEfetivoCalcFields`,
// `TForm52.qFunciCargoCalcFields`).
Headcount efetivo(const Filter &f, const QString &connection)
{
    Headcount h;
    h.efetivo = std::make_shared<Report::TableSource>(EfetivoFields);
    h.cargos = std::make_shared<Report::TableSource>(
        QStringList{QStringLiteral("cargo"), QStringLiteral("Total"), QStringLiteral("Faltosos"), QStringLiteral("Saldo")});
    if (!f.start.isValid() || !f.end.isValid())
        return h;
    // A failed count prints nothing: a headcount without some of its absences would look right.
    const auto failed = [&](const DbError &e) {
        // A fresh Headcount is returned instead of h, so counts already added to h do not reach
        // the caller. The tables keep their fields but have no rows.
        Headcount none;
        none.efetivo = std::make_shared<Report::TableSource>(EfetivoFields);
        none.cargos = std::make_shared<Report::TableSource>(h.cargos->fields());
        none.error = e;
        return none;
    };
    // Absence days per employee of the company in the period, one grouped statement.
    QHash<QString, int> faltas;
    {
        // Counts for the whole company, without the sector or supervisor filter. That does no
        // harm, since a count is used only when its employee is listed by the next statement.
        Statement q(QStringLiteral("select Numero, Empresa, count(*) from Escala where (DataDe >= :vDat) and "
                                   "(DataDe <= :vDet) and (Empresa = :vEmpresa) and (Falta = 'S') group by Numero, Empresa"),
                    connection);
        q.bind(QStringLiteral("vDat"), f.start).bind(QStringLiteral("vDet"), f.end).bind(QStringLiteral("vEmpresa"), f.empresa);
        if (DbError e = q.exec(); !e.ok())
            return failed(e);
        while (q.next())
            faltas.insert(employeeKeyOf(q.value(0), q.value(1)), q.value(2).toInt());
    }
    {
        // Lists those still employed after the last day: for a period ending 31 March, a leaving
        // date of 31 March is out and 1 April is in. resumo() differs here, as it also keeps
        // employees who left during the period.
        QVariantMap values{{QStringLiteral("vDet"), f.end}, {QStringLiteral("vempresa"), f.empresa}};
        const QString sql = QStringLiteral("Select numero, empresa, funcionario, cargo, turno, admissao, dtdesligamento, "
                                           "lotacao, encarregado from registro where ((dtdesligamento is null) or "
                                           "(dtdesligamento > :vDet)) and (empresa = :vempresa)")
            + employeeConditions(f, QString(), &values)
            + (f.byName ? QStringLiteral(" order by Empresa, funcionario") : QStringLiteral(" order by Empresa, Numero"));
        Statement q(sql, connection);
        q.bind(values);
        if (DbError e = q.exec(); !e.ok())
            return failed(e);
        while (q.next()) {
            const int n = faltas.value(employeeKeyOf(q.value(0), q.value(1)), 0);
            QVariantList row;
            // Copies the nine selected columns as they come; the select list, this bound and
            // EfetivoFields have to change together.
            for (int i = 0; i < 9; ++i)
                row << q.value(i);
            row << n;
            h.efetivo->addRow(row);
            // Both totals grow with the listed rows, so the summary's figures agree with the lines
            // printed above them.
            ++h.empregados;
            h.faltas += n;
        }
    }
    // Absence days per job function: days, not employees (three days of one employee count 3).
    QHash<QString, int> faltosos;
    {
        QVariantMap values{{QStringLiteral("vDat"), f.start}, {QStringLiteral("vDet"), f.end},
                           {QStringLiteral("vempresa"), f.empresa}};
        // The join brings in the job, which is taken from Registro, and lets the sector and
        // supervisor conditions apply to the employee's record; hence the "r." prefix.
        const QString sql = QStringLiteral("select r.cargo, count(*) from Escala e join Registro r on r.numero = e.Numero "
                                           "and r.Empresa = e.Empresa where (e.DataDe >= :vDat) and (e.DataDe <= :vDet) "
                                           "and (e.Empresa = :vempresa) and (e.Falta = 'S')")
            + employeeConditions(f, QStringLiteral("r."), &values) + QStringLiteral(" group by r.cargo");
        Statement q(sql, connection);
        q.bind(values);
        if (DbError e = q.exec(); !e.ok())
            return failed(e);
        // The job is lower-cased here and again at the lookup below, so two spellings that differ
        // only in case still meet.
        while (q.next())
            faltosos.insert(q.value(0).toString().toLower(), q.value(1).toInt());
    }
    {
        QVariantMap values{{QStringLiteral("vdet"), f.end}, {QStringLiteral("vempresa"), f.empresa}};
        const QString sql = QStringLiteral("select count(*) as Total, cargo FROM Registro where ((dtdesligamento is null) "
                                           "or (dtdesligamento > :vdet)) and (Empresa = :vempresa)")
            + employeeConditions(f, QString(), &values) + QStringLiteral(" group by cargo");
        Statement q(sql, connection);
        q.bind(values);
        if (DbError e = q.exec(); !e.ok())
            return failed(e);
        while (q.next()) {
            const qint64 total = q.value(0).toLongLong();
            // The lines come from this statement's jobs; the absences are only looked up. A job
            // without absence days gets 0, so its Saldo equals its Total.
            const int n = faltosos.value(q.value(1).toString().toLower(), 0);
            h.cargos->addRow({q.value(1), total, n, total - n});
        }
    }
    return h;
}

// Places header captions and detail fields in one loop over a column table, so a caption and its
// value share the same left edge, width and alignment. Texts that depend on the filter are left to
// applyRelato().
Report::Layout relato()
{
    Report::Builder b(QStringLiteral("RelatoFrequencia"), QStringLiteral("RESUMO DE FREQUÊNCIA"));
    b.landscape();
    b.margins(8);
    auto head = addListingHeader(b, QStringLiteral("RESUMO DE FREQUÊNCIA"), false, true);
    periodLegend(b);
    // The company and sector, both long, have the line to themselves; the supervisor stands at the
    // right of the period's, which is short.
    const double w = b.layout().page.bodyWidth();
    head.filled(QStringLiteral("EmpresaSetor"), QStringLiteral("Empresa/Setor: %1/%2"),
                {QStringLiteral("empresas.NomeEmpresa"), QStringLiteral("unidades.Unidade")}, {0, 15, w, 4}, SummarySmall);
    head.filled(QStringLiteral("Encarregado"), QStringLiteral("Encarregado: %1"), {QStringLiteral("encarregado.Encarregado")},
                {w / 2, 10, w / 2, 4}, SummarySmall, Report::Align::Right);
    struct Col {
        const char *cap1, *cap2, *field, *format;
        double width;
        Report::Align align;
    };
    using A = Report::Align;
    // The position in this table is the position on paper. The widths add up to 271, so widening
    // one column pushes all later ones to the right and lengthens the rule under the captions.
    const Col cols[] = {
        {"MATRÍC", "", "numero", "", 14, A::Center},       {"NOME", "", "funcionario", "", 52, A::Left},
        {"Admissão", "", "admissao", "dd/mm/yyyy", 16, A::Center}, {"CARGO", "", "cargo", "", 34, A::Left},
        {"TURNO", "", "turno", "", 16, A::Left},           {"Nº", "FALTAS", "Faltas", "", 12, A::Right},
        {"DÉBITO", "HORAS", "sAtrasos", "", 14, A::Right}, {"TEMPO", "TRABALHO", "sTempo", "", 16, A::Right},
        {"ADICIONAL", "NOTURNO", "sAdicionalN", "", 16, A::Right}, {"SALDO", "ANTERIOR", "sSaldoAntes", "", 14, A::Right},
        {"", "", "TipoAntes", "", 4, A::Center},           {"CRÉDITOS", "", "sCreditos", "", 15, A::Right},
        {"DÉBITOS", "", "sDebitos", "", 15, A::Right},     {"PAGAS", "", "sQuitadas", "", 15, A::Right},
        {"SALDO", "ATUAL", "sSaldoAtual", "", 14, A::Right}, {"", "", "Tipodepois", "", 4, A::Center},
    };
    auto detail = b.detail(4.5);
    double x = 0;
    for (const Col &c : cols) {
        // The captions of these three columns go on the second line, because the first carries
        // their common heading "NO PERÍODO".
        const bool inPeriod = QByteArray(c.field) == "sCreditos" || QByteArray(c.field) == "sDebitos"
            || QByteArray(c.field) == "sQuitadas";
        // An empty caption places no label, as for the two narrow type columns. Captions are read
        // as UTF-8 because of their accents; field names are plain ASCII.
        if (*c.cap1)
            head.label(QString::fromUtf8(c.cap1), {x, inPeriod ? 24.0 : 20.0, c.width, 4}, SummarySmallBold, c.align);
        if (*c.cap2)
            head.label(QString::fromUtf8(c.cap2), {x, 24, c.width, 4}, SummarySmallBold, c.align);
        // The common heading starts at the first of the three columns and is 45 wide, three times
        // 15. They must stay side by side in this order, and a changed width must be changed here
        // too.
        if (QByteArray(c.field) == "sCreditos")
            head.label(QStringLiteral("NO PERÍODO"), {x, 20, 45, 4}, SummarySmallBold, A::Center);
        Report::Element &value = detail.field(QString::fromLatin1(c.field), {x, 0.3, c.width, 4}, QString::fromLatin1(c.format), SummarySmall, c.align);
        // A long name or job goes on in lines under it, the line growing.
        value.wordWrap = value.grow = c.align == A::Left;
        x += c.width;
    }
    // After the loop x is the sum of the widths, so the rule ends where the last column ends.
    head.line({0, 28.5, x, 0});
    return b.layout();
}

// Lays out the employee lines, then a summary with three totals and an embedded list of job
// functions. Unlike in relato(), the column captions sit in a group header rather than in the page
// header.
Report::Layout sintese()
{
    Report::Builder b(QStringLiteral("Sintese"), QStringLiteral("RESUMO DE EFETIVO"));
    // Counts of schedule days and of employees (efetivo()).
    b.derive(QStringLiteral("TTFaltas"), {QStringLiteral("count:escala")});
    for (const char *count : {"Total", "Faltosos", "Saldo"})
        b.derive(QLatin1String(count), {QStringLiteral("count:registro")});
    b.landscape();
    b.margins(8);
    auto head = addListingHeader(b, QStringLiteral("RESUMO DE EFETIVO"), false, true);
    periodLegend(b);
    head.filled(QStringLiteral("EmpresaTexto"), QStringLiteral("Empresa: %1"), {QStringLiteral("empresas.NomeEmpresa")},
                {0, 15, b.layout().page.bodyWidth(), 4}, SummarySmall);
    // Ends the page header just under the company line, which runs from 15 to 19; the captions
    // follow in the group header.
    head.height(19.5);
    // The column captions head the employees' lines on every page they run on, and no page that
    // holds only the totals and the job functions.
    b.group(QStringLiteral("Efetivo"), {});
    b.repeatHeader();
    auto captions = b.groupHeader(0, 5.5);
    struct Col {
        const char *cap, *field, *format;
        double width;
        Report::Align align;
    };
    using A = Report::Align;
    const Col cols[] = {{"MATRÍC", "numero", "", 16, A::Center},       {"NOME", "funcionario", "", 70, A::Left},
                        {"Admissão", "admissao", "dd/mm/yyyy", 18, A::Center}, {"CARGO", "cargo", "", 50, A::Left},
                        {"SETOR", "lotacao", "", 50, A::Left},         {"ENCARREGADO", "encarregado", "", 50, A::Left},
                        {"FALTA", "TTFaltas", "", 14, A::Right}};
    auto detail = b.detail(4.5);
    double x = 0;
    for (const Col &c : cols) {
        captions.label(QString::fromUtf8(c.cap), {x, 0.5, c.width, 4}, SummarySmallBold, c.align);
        Report::Element &value = detail.field(QString::fromLatin1(c.field), {x, 0.3, c.width, 4}, QString::fromLatin1(c.format), SummarySmall, c.align);
        // A long name, job or sector goes on in lines under it, the line growing.
        value.wordWrap = value.grow = c.align == A::Left;
        x += c.width;
    }
    captions.line({0, 5, x, 0});
    // The height of 30 leaves room for the three totals at 3, 8 and 13 and for the job list's
    // area, which runs from 20 to 28.
    auto sum = b.summary(30);
    sum.label(QStringLiteral("Nº de empregados..."), {0, 3, 40, 4}, SummarySmallBold);
    // This element and the two like it below have an empty pattern; applySintese() supplies their
    // text by name.
    sum.filled(QStringLiteral("NEmpregados"), {}, {QStringLiteral("count:registro")}, {40, 3, 14, 4}, SummarySmall, A::Right);
    sum.label(QStringLiteral("Nº de faltas................."), {0, 8, 40, 4}, SummarySmallBold);
    sum.filled(QStringLiteral("NFaltas"), {}, {QStringLiteral("count:registro")}, {40, 8, 14, 4}, SummarySmall, A::Right);
    sum.label(QStringLiteral("Nº ativos......................"), {0, 13, 40, 4}, SummarySmallBold);
    sum.filled(QStringLiteral("NAtivos"), {}, {QStringLiteral("count:registro")}, {40, 13, 14, 4}, SummarySmall, A::Right);
    sum.subReport(QStringLiteral("FunciCargo"), {0, 20, 160, 8});
    // The name "FunciCargo" ties together the place in the summary, the sub-report, its two bands
    // and the source set in applySintese(); all have to use the same one.
    b.subReport(QStringLiteral("FunciCargo"), QStringLiteral("FunciCargo"));
    b.subReportHeader(QStringLiteral("FunciCargo"), 6).label(QStringLiteral("RELAÇÃO DE CARGOS"), {0, 1, 80, 4}, SummarySmallBold);
    auto line = b.subReportDetail(QStringLiteral("FunciCargo"), 4.5);
    // The four columns end at 140, inside the 160 reserved for the sub-report in the summary.
    line.field(QStringLiteral("cargo"), {0, 0.3, 80, 4}, {}, SummarySmall);
    line.field(QStringLiteral("Total"), {80, 0.3, 20, 4}, {}, SummarySmall, A::Right);
    line.field(QStringLiteral("Faltosos"), {100, 0.3, 20, 4}, {}, SummarySmall, A::Right);
    line.field(QStringLiteral("Saldo"), {120, 0.3, 20, 4}, {}, SummarySmall, A::Right);
    return b.layout();
}

void applyRelato(Report::Run &run, const Filter &f, std::shared_ptr<Report::TableSource> rows)
{
    run.setSource(std::move(rows));
    run.fill(QStringLiteral("Legenda"), period(f));
    // Company first, then sector, as the element's pattern expects. The sector's display text is
    // preferred, and the value used in the statements stands in when that text is empty; the
    // supervisor below follows the same rule.
    run.fill(QStringLiteral("EmpresaSetor"), {f.empresa.trimmed(), (f.setorText.isEmpty() ? f.setor : f.setorText).trimmed()});
    run.fill(QStringLiteral("Encarregado"), {(f.encarregadoText.isEmpty() ? f.encarregado : f.encarregadoText).trimmed()});
    applyHeader(run, headerFor(f.empresa));
}

// The active-employees figure (`TForm52.ppLabel33Print`) is set here.
void applySintese(Report::Run &run, const Filter &f, const Headcount &h)
{
    // The employees are the main source and the job functions go to the sub-report by its name.
    // Both tables are shared with h, not copied row by row.
    run.setSource(h.efetivo);
    run.setSource(QStringLiteral("FunciCargo"), h.cargos);
    run.fill(QStringLiteral("Legenda"), period(f));
    run.fill(QStringLiteral("EmpresaTexto"), {f.empresa.trimmed()});
    run.fill(QStringLiteral("NEmpregados"), {QString::number(h.empregados)});
    run.fill(QStringLiteral("NFaltas"), {QString::number(h.faltas)});
    run.fill(QStringLiteral("NAtivos"), {QString::number(h.empregados - h.faltas)});
    applyHeader(run, headerFor(f.empresa));
}

} // namespace AttendanceSummary
