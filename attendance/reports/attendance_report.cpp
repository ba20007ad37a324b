/*
 * Builds one employee's attendance report for a period in three steps that share element and field
 * names. prepare() reads the employee, the schedule and the hour-bank sums, has the days computed,
 * and returns one row per day plus the header and footer texts. layout() describes the page, with
 * or without the hour-bank columns and footer lines. apply() then joins the two in a run, matching
 * texts to elements by name. A failed reading or computation ends prepare() early with an error
 * and no rows, so callers must check the error before they print.
 */
#include "attendance/reports/attendance_report.h"

#include "attendance/schedule/bank_sums.h"
#include "attendance/schedule/day_calculation.h"
#include "core/helpers/clock_times.h"
#include "core/helpers/dates.h"
#include "core/output/header_source.h"
#include "core/output/listing_layout.h"
#include "platform/dataset/statements/statement.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/report/layout/catalogue.h"

namespace {
// The two names must stay the ones layout() gives its builder, the second being the layout with
// the hour bank.
const Report::Catalogued attendanceReportPrinted{"Frequencia", "FrequenciaBH"};
} // namespace

namespace AttendanceReport {

namespace {

using namespace Attendance;

// The order is that of the values prepare() passes to addRow, 21 in both places. A field added or
// moved here has to be added or moved there too, or values land under the wrong column.
const QStringList Fields{"Numero", "Funcionario", "cargo", "lotacao", "DataDe", "diaextenso", "HoraDe",
                         "HoraIntervaloDe", "HoraIntervaloAte", "HoraAte", "HTempo", "HAdicional", "Observacao",
                         "ExtraDe", "ExtraAte", "HTempoExtra", "HCreditadas", "HDebitadas", "HTotal", "Tipo",
                         "Descricao"};

const Report::Font Small{QStringLiteral("Arial"), 7};
const Report::Font SmallBold{QStringLiteral("Arial"), 7, true};

// The footer's lines: caption, the element holding the value, whether only the hour-bank layout
// prints it.
struct FooterLine {
    const char *caption;
    // Has to equal a key that prepare() inserts in texts, since apply() finds the element by this
    // name.
    const char *element;
    bool bank;
    const char *source; // the figure as the attendance summary stores it, or the column it is read from
};
// Lines print in this order. The hour-bank lines come last and begin with SaldoAnterior, because
// layout() puts the "BANCO DE HORAS" heading just before that element.
constexpr FooterLine Footer[] = {
    {"Total de horas no período...............................", "TotalHoras", false, "hours:resumofreq.sTempo"},
    {"Adicional noturno ..................................", "AdicionalNoturno", false, "hours:resumofreq.sAdicionalN"},
    {"Horas debitadas (faltas/atrasos/saídas antec)..", "HorasDebito", false, "hours:resumofreq.sAtrasos"},
    {"Nº de faltas no período...........................", "Faltas", false, "resumofreq.Faltas"},
    {"Tolerância considerada..................................", "Tolerancia", false, "registro.Tolerancia"},
    {"Saldo de horas anterior...........................", "SaldoAnterior", true, "hours:resumofreq.sSaldoAntes"},
    {"Horas creditadas no período........................", "Creditadas", true, "hours:resumofreq.sCreditos"},
    {"Horas debitadas no período..........................", "Debitadas", true, "hours:resumofreq.sDebitos"},
    {"Saldo de horas no período......................", "SaldoPeriodo", true, "hours:resumofreq.sSaldoAtual"},
    {"Horas quitadas no período...........................", "Quitadas", true, "hours:resumofreq.sQuitadas"},
    {"Saldo no banco de horas.........................", "SaldoBanco", true, "hours:resumofreq.sSaldoAtual"},
};

} // namespace

QString placeAndDate(const QString &city, QDate end)
{
    // The day goes without a leading zero, so the 5th gives "5 de", in step with the single d in
    // the date source layout() gives LocalData.
    return city + QLatin1Char(',') + QString::number(end.day()) + QStringLiteral(" de ") + NomeMes(end.month())
        + QStringLiteral(" de ") + QString::number(end.year());
}

// The report's period query (`TForm49.filtro`) and its days computed in full (`TForm49.qEscalaCalcFields`).
Prepared prepare(const QString &numero, const QString &empresa, QDate start, QDate end, const QString &connection)
{
    Prepared p;
    p.rows = std::make_shared<Report::TableSource>(Fields);
    // A report with days or payments missing would print totals and a balance that look right.
    const auto failed = [](const DbError &e) {
        // Starts from a fresh Prepared instead of p, so nothing gathered before the failure gets
        // out. The rows are an empty table and not a null pointer.
        Prepared none;
        none.rows = std::make_shared<Report::TableSource>(Fields);
        none.error = e;
        return none;
    };
    QString nome, cargo, lotacao;
    QVariant tolerancia;
    {
        Statement q(QStringLiteral("SELECT funcionario, cargo, lotacao, Tolerancia FROM registro WHERE numero = :vNumero "
                                   "AND Empresa = :vEmpresa"),
                    connection);
        q.bind(QStringLiteral("vNumero"), numero).bind(QStringLiteral("vEmpresa"), empresa);
        if (DbError e = q.exec(); !e.ok())
            return failed(e);
        // With no matching record the names stay empty and the tolerance null, and the report
        // still goes on with whatever days the schedule holds.
        if (q.next()) {
            nome = q.value(0).toString();
            cargo = q.value(1).toString();
            lotacao = q.value(2).toString();
            tolerancia = q.value(3);
        }
    }
    QList<ScheduleRow> rows;
    // An invalid date at either end skips the schedule without an error, which leaves a report
    // with no day rows and day totals of zero.
    if (start.isValid() && end.isValid()) {
        if (DbError e = readSchedule(connection, numero, empresa, start, end, &rows); !e.ok())
            return failed(e);
    }
    // The payments and the earlier days are read before the period's days are computed, since
    // computing them rewrites their stored differences.
    DbError summed;
    BankSums sums = reportSums(connection, numero, empresa, start, end, 0, 0, &summed);
    if (!summed.ok())
        return failed(summed);
    // Kept in the order and length of rows, because the loop below pairs rows[i] with figures[i].
    QList<ScheduleDay> days;
    for (const ScheduleRow &r : rows)
        days << r.day;
    DayStore store(connection);
    DbError computed;
    const QList<DayFigures> figures = store.computeFull(days, true, &computed);
    if (!computed.ok())
        return failed(computed);
    int tempo = 0, adicional = 0, debito = 0, faltas = 0, creditadas = 0, debitadas = 0, total = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const ScheduleRow &r = rows[i];
        const DayFigures &f = figures[i];
        p.rows->addRow({r.day.numero, nome, cargo, lotacao, r.day.data, f.diaextenso, r.day.horaDe, r.day.horaIntervaloDe,
                        r.day.horaIntervaloAte, r.day.horaAte, f.HTempo, f.HAdicional, r.observacao, r.day.extraDe,
                        r.day.extraAte, f.HTempoExtra, f.HCreditadas, f.HDebitadas, f.HTotal, f.Tipo, f.Descricao});
        // The totals are added up in minutes and turned into clock text only at the end. Two days
        // of 480 and 475 minutes give 955, that is 15 hours and 55 minutes. A figure that does not
        // convert to a number counts as 0.
        tempo += f.Tempo.toInt();
        adicional += f.Adicional.toInt();
        creditadas += f.Creditadas.toInt();
        debitadas += f.Debitadas.toInt();
        total += f.Total.toInt();
        // This total comes from the clock text stored in the schedule row, unlike debitadas above,
        // which adds up the figures just computed. The two feed different footer lines,
        // HorasDebito and Debitadas, and may differ.
        if (!r.horasdebito.isEmpty())
            debito += HoraEmMinutos(r.horasdebito);
        if (r.falta == QLatin1String("S"))
            ++faltas;
    }
    // The period's own credits and debits are known only after the loop, and must be in sums
    // before SaldoBancoHoras works out the previous and closing balances from it.
    sums.periodCredits = creditadas;
    sums.periodDebits = debitadas;
    const BankBalance balance = SaldoBancoHoras(sums);

    // The outcome of this query is dropped on purpose of the cast to void: a missing city does not
    // stop the report, and the place line then begins with its comma.
    QVariant city;
    (void)Statement::scalar(QStringLiteral("SELECT CidadeEmpresa FROM empresas WHERE NomeEmpresa = :vEmpresa"),
                            {{QStringLiteral("vEmpresa"), empresa}}, &city, connection);
    const QString period = QStringLiteral("Período: ") + start.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ")
        + end.toString(QStringLiteral("dd/MM/yyyy"));
    // The keys from here on are element names. Legenda belongs to the page header that
    // addListingHeader builds; the others are placed by layout() in the group footer.
    p.texts.insert(QStringLiteral("Legenda"), period);
    p.texts.insert(QStringLiteral("LocalData"), placeAndDate(city.toString(), end));
    p.texts.insert(QStringLiteral("TotalHoras"), signedClock(tempo));
    p.texts.insert(QStringLiteral("AdicionalNoturno"), MinutosEmHora(adicional));
    // A total of zero is written out as "00:00" here, and zero absences as "0" below, so neither
    // line depends on how a helper renders zero.
    p.texts.insert(QStringLiteral("HorasDebito"), debito > 0 ? MinutosEmHora(debito) : QStringLiteral("00:00"));
    p.texts.insert(QStringLiteral("Faltas"), faltas > 0 ? QString::number(faltas) : QStringLiteral("0"));
    p.texts.insert(QStringLiteral("Tolerancia"), tolerancia.toString());
    p.texts.insert(QStringLiteral("SaldoAnterior"), signedClock(balance.previous));
    p.texts.insert(QStringLiteral("Creditadas"), MinutosEmHora(creditadas));
    p.texts.insert(QStringLiteral("Debitadas"), MinutosEmHora(debitadas));
    // SaldoPeriodo is the sum of the days' own totals, while SaldoBanco below is the closing
    // balance that SaldoBancoHoras returns.
    p.texts.insert(QStringLiteral("SaldoPeriodo"), signedClock(total));
    p.texts.insert(QStringLiteral("Quitadas"), MinutosEmHora(sums.paidInPeriod));
    p.texts.insert(QStringLiteral("SaldoBanco"), signedClock(balance.closing));
    p.texts.insert(QStringLiteral("Assinatura"), nome);
    return p;
}

// Builds the page from top to bottom: listing header, employee header with the column captions,
// one line per day, then the footer with totals and signature. Only the arrangement is set here;
// the values arrive through apply(). Positions are in millimetres and grow from the left and top
// of their own band, with the rule's 190 as the full width.
Report::Layout layout(bool bh)
{
    Report::Builder b(bh ? QStringLiteral("FrequenciaBH") : QStringLiteral("Frequencia"), QStringLiteral("FREQUÊNCIA"));
    b.margins(10, 8, 10, 8);
    // A day's figures (calculaDiaSaldo): its weekday's name, and clock times within the day.
    b.derive(QStringLiteral("diaextenso"), {QStringLiteral("oneof:") + weekDayNames().join(QLatin1Char('|'))});
    // 24 * 60 - 1 is 1439 minutes, the last minute of a day, 23:59.
    for (const char *hours : {"HTempo", "HTempoExtra", "HAdicional", "HCreditadas", "HDebitadas", "HTotal"})
        b.derive(QLatin1String(hours), {QStringLiteral("oneof:") + clockTime(24 * 60 - 1).toString()});
    // The balance's sign: credit, debit or none.
    b.derive(QStringLiteral("Tipo"), {QStringLiteral("oneof:C|D| ")});
    addListingHeader(b, QStringLiteral("FREQUÊNCIA"), false, true);
    // Has to follow addListingHeader, which creates the elements searched here. The pattern
    // matches the period text that prepare() builds.
    for (Report::Element &e : b.layout().pageHeader.elements)
        if (e.name == QLatin1String("Legenda")) {
            e.pattern = QStringLiteral("Período: %1 a %2");
            e.sources = {QStringLiteral("date:dd/mm/yyyy"), QStringLiteral("date:dd/mm/yyyy")};
        }
    // The rows from prepare() belong to a single employee, so there is one group and its footer
    // comes once, after the last day.
    b.group(QStringLiteral("Numero"), {QStringLiteral("Numero")});
    b.repeatHeader(); // the column captions
    // The height of 22 leaves room for the second caption line, which runs from 17 to 21.
    auto head = b.groupHeader(0, 22);
    head.label(QStringLiteral("MATRÍCULA"), {0, 1, 20, 4}, SmallBold);
    head.field(QStringLiteral("Numero"), {20, 1, 20, 4}, {}, Small);
    head.label(QStringLiteral("EMPREGADO"), {42, 1, 20, 4}, SmallBold);
    // Long names go on in lines under them; the captions and rule under them move down.
    const auto wrapped = [&head](const QString &field, const QRectF &rect) {
        Report::Element &e = head.field(field, rect, {}, Small);
        e.wordWrap = e.grow = true;
    };
    wrapped(QStringLiteral("Funcionario"), {62, 1, 120, 4});
    head.label(QStringLiteral("CARGO"), {0, 6, 20, 4}, SmallBold);
    wrapped(QStringLiteral("cargo"), {20, 6, 70, 4});
    head.label(QStringLiteral("LOTAÇÃO"), {92, 6, 20, 4}, SmallBold);
    wrapped(QStringLiteral("lotacao"), {112, 6, 70, 4});
    head.line({0, 12, 190, 0});
    auto detail = b.detail(4.5);
    struct Col {
        const char *cap1, *cap2, *field, *format;
        double width;
    };
    // An empty cap1 means the column shares the caption to its left. The widths add up to 189 with
    // the hour bank and 172 without it, both inside the 190 of the rule, so a wider column has to
    // take its space from another.
    QList<Col> cols;
    if (bh)
        cols = {{"DATA", "", "DataDe", "dd/mm", 9},         {"DIA DA", "SEMANA", "diaextenso", "", 13},
                {"1º  PERÍODO", "", "HoraDe", "", 9},       {"", "", "HoraIntervaloDe", "", 9},
                {"2º PERÍODO", "", "HoraIntervaloAte", "", 9}, {"", "", "HoraAte", "", 9},
                {"TEMPO", "", "HTempo", "", 10},            {"PERÍODO", "EXTRA", "ExtraDe", "", 9},
                {"", "", "ExtraAte", "", 9},                {"TOTAL", "EXTRA", "HTempoExtra", "", 10},
                {"Adicional", "Noturno", "HAdicional", "", 12}, {"EVENTO", "", "Observacao", "", 21},
                {"CRÉDITO", "", "HCreditadas", "", 13},     {"DÉBITO", "", "HDebitadas", "", 13},
                {"SALDO", "", "HTotal", "", 9},             {"", "", "Tipo", "", 4},
                {"DESCRIÇÃO", "", "Descricao", "", 21}};
    else
        cols = {{"DATA", "", "DataDe", "dd/mm", 12},        {"DIA DA SEMANA", "", "diaextenso", "", 22},
                {"1º  PERÍODO", "", "HoraDe", "", 12},      {"", "", "HoraIntervaloDe", "", 12},
                {"2º PERÍODO", "", "HoraIntervaloAte", "", 12}, {"", "", "HoraAte", "", 12},
                {"TEMPO", "", "HTempo", "", 14},            {"Adicional", "Noturno", "HAdicional", "", 16},
                {"EVENTO", "", "Observacao", "", 60}};
    double x = 0;
    for (int i = 0; i < cols.size(); ++i) {
        const Col &c = cols[i];
        // Held as a QByteArray so that == compares the text; on the bare const char pointers it
        // would compare addresses.
        const QByteArray field(c.field);
        // These four captions go down to the second line, at 17, because the first, at 13, holds
        // the "BANCO DE HORAS" heading. Its width of 39 is that of the four columns together: 13 +
        // 13 + 9 + 4.
        const bool bankColumn = field == "HCreditadas" || field == "HDebitadas" || field == "HTotal" || field == "Tipo";
        if (bh && field == "HCreditadas")
            head.label(QStringLiteral("BANCO DE HORAS"), {x, 13, 39, 4}, SmallBold, Report::Align::Center);
        // A caption spans the columns after it that have none (a period's two times).
        double span = c.width;
        // With the hour bank, "1º  PERÍODO" starts at 9 and the next column has no caption, so its
        // span is 9 + 9 = 18; the loop stops at "2º PERÍODO". Likewise "SALDO" covers Tipo with 9
        // + 4 = 13.
        for (int next = i + 1; next < cols.size() && !*cols[next].cap1; ++next)
            span += cols[next].width;
        if (*c.cap1)
            head.label(QString::fromUtf8(c.cap1), {x, bankColumn ? 17.0 : 13.0, span, 4}, SmallBold);
        if (*c.cap2)
            head.label(QString::fromUtf8(c.cap2), {x, 17, span, 4}, SmallBold);
        Report::Element &value = detail.field(QString::fromLatin1(c.field), {x, 0.3, c.width, 4}, QString::fromLatin1(c.format), Small);
        // A day's event or description longer than its column goes on in lines under it.
        if (field == "Observacao" || field == "Descricao")
            value.wordWrap = value.grow = true;
        // Captions and values share x, which keeps each value under its caption.
        x += c.width;
    }
    // With the bank, eleven lines of 4.5 and a heading of 5 bring y from 3 to 57.5, and the
    // signature ends at 80.5, within 92. Without it, five lines bring y to 25.5 and the signature
    // ends at 48.5, within 58. A new footer line uses up part of that spare room.
    auto foot = b.groupFooter(0, bh ? 92 : 58);
    double y = 3;
    for (const FooterLine &l : Footer) {
        if (l.bank && !bh)
            continue;
        if (l.bank && QByteArray(l.element) == "SaldoAnterior") {
            foot.label(QStringLiteral("BANCO DE HORAS"), {0, y, 80, 4}, SmallBold);
            y += 5;
        }
        foot.label(QString::fromUtf8(l.caption), {0, y, 80, 4}, Small);
        foot.filled(QString::fromLatin1(l.element), {}, {QString::fromLatin1(l.source)}, {80, y, 18, 4}, Small, Report::Align::Right);
        foot.label(QStringLiteral("h"), {99, y, 4, 4}, Small);
        y += 4.5;
    }
    y += 8;
    // The blanks are only the label's initial text; the name given below lets apply() put the city
    // and date in their place.
    Report::Element &place = foot.label(QStringLiteral("___________________________, ___/___/___"), {60, y, 80, 4}, Small,
                                        Report::Align::Center);
    place.name = QStringLiteral("LocalData");
    place.pattern = QStringLiteral("%1,%2"); // placeAndDate
    place.sources = {QStringLiteral("empresas.CidadeEmpresa"), QStringLiteral("date:d 'de' mmmm 'de' yyyy")};
    y += 10;
    foot.line({50, y, 90, 0});
    foot.filled(QStringLiteral("Assinatura"), {}, {QStringLiteral("registro.funcionario")}, {50, y + 1, 90, 4}, Small,
                Report::Align::Center);
    return b.layout();
}

void apply(Report::Run &run, const Prepared &p)
{
    run.setSource(p.rows);
    // The same texts are set for both layouts; in the one without the hour bank, the six bank
    // figures have no element of their own.
    for (auto it = p.texts.cbegin(); it != p.texts.cend(); ++it)
        run.setText(it.key(), it.value());
    applyHeader(run, headerFor(QStringLiteral("Todas")));
}

} // namespace AttendanceReport
