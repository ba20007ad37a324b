/*
 * Selects one month's payroll rows of a company and describes the two printed listings made from
 * them, a short one with one line per employee and a full one with every payment and discount.
 * read() runs two queries, rounds the money columns to the cent and appends two computed columns
 * to each row. simpleLayout() and fullLayout() query nothing: they place labels and fields that
 * refer to the columns by name, so a column renamed in read() or in the table must be renamed in
 * the layouts too. Both start from the same header(), which also declares how the two computed
 * columns are derived. The texts of the selection serve twice, as filters in read() and as
 * captions in the layouts.
 */
#include "attendance/payroll/accounting_report.h"

#include "core/output/header_source.h"
#include "core/helpers/dates.h"
#include "core/output/document_formats.h"
#include "platform/dataset/statements/statement.h"
#include "platform/money/money.h"
#include "platform/report/layout/builder.h"

#include <QHash>
#include "platform/report/layout/catalogue.h"

namespace {
// These are the names the two layouts give their builders below; a name changed in one place has
// to change in the other.
const Report::Catalogued accountingReportPrinted{"Relatorio", "Resumo"};
} // namespace

namespace Accounting {

namespace {

// Small is for the captions that fullLayout() sets above its values, where narrow cells leave
// little room; the values themselves use Text or Bold.
const Report::Font Small{QStringLiteral("Arial"), 6};
const Report::Font Text{QStringLiteral("Arial"), 8};
const Report::Font Bold{QStringLiteral("Arial"), 8, true};

// The one-letter code that folha.tipoHM is compared with, from the text chosen in the selection.
// The match is exact, including case, and a text that is none of the four comes back unchanged, so
// a code such as "H" passes through as it is.
QString tipoOf(const QString &box)
{
    if (box == QLatin1String("Horista")) return QStringLiteral("H");
    if (box == QLatin1String("Diarista")) return QStringLiteral("D");
    if (box == QLatin1String("Mensalista")) return QStringLiteral("M");
    if (box == QLatin1String("Comissionado")) return QStringLiteral("C");
    return box;
}

// The column name of a numbered rubric: the number is padded with zeros to two digits, so "poutro"
// and 3 give "poutro03" and 12 gives "poutro12". Both the rounding list and the full layout build
// their names here, which keeps them the same.
QString rubric(const char *prefix, int i)
{
    return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, 2, 10, QLatin1Char('0'));
}

// The header both layouts share: logo, company name, title, print moment and page.
void header(Report::Builder &b, double width, const QString &title, const QStringList &captions)
{
    // What read() adds to each row: the month's expenses, and the net less the deposit.
    b.derive(QStringLiteral("descontosmes"), {QStringLiteral("sum:despesasmes.valor")});
    b.derive(QStringLiteral("receberfora"), {QStringLiteral("sum:folha.Liquido")});
    // The height leaves room for the rule at 30 that closes the header; simpleLayout() raises it
    // afterwards to fit its column captions.
    auto h = b.pageHeader(31);
    h.picture(QStringLiteral("Logo"), {}, {0, 0, 30, 15});
    Report::Element &companyName = h.label({}, {35, 0, width - 70, 6}, {QStringLiteral("Arial"), 12, true}, Report::Align::Center);
    companyName.name = QStringLiteral("NomeEmpresa");
    companyName.sources = headerNameSources();
    h.label(title, {35, 7, width - 70, 6}, {QStringLiteral("Arial"), 11, true}, Report::Align::Center);
    h.system(Report::SystemValue::DateTime, {width - 45, 0, 45, 4}, Text, Report::Align::Right);
    h.system(Report::SystemValue::PageOfPages, {width - 45, 5, 45, 4}, Text, Report::Align::Right);
    // Two lines of captions: the company and the unit, then the month, the period and the type.
    for (int i = 0; i < captions.size(); ++i) {
        // The first two captions stand 150 apart at height 18, the others 95 apart at height 24.
        // With five captions the last three begin at 0, 95 and 190. The order of the list
        // therefore decides the place of each text, and a sixth would begin at 285.
        const QRectF at = i < 2 ? QRectF(i * 150, 18, 148, 4) : QRectF((i - 2) * 95, 24, 93, 4);
        // A long company name or header goes on in lines under it; what is under it moves down.
        Report::Element &caption = h.label(captions[i], at, Bold);
        // Each caption gets a name of its own from its position, "Caption0" to "Caption4" for the
        // five that both layouts pass.
        caption.name = QStringLiteral("Caption%1").arg(i);
        caption.wordWrap = caption.grow = true;
    }
    h.line({0, 30, width, 0});
}

// The amounts the listings print and add: read to the cent, so every sum is the sum of its printed
// lines even for a month saved with more decimals.
bool isAmount(const QString &field)
{
    // Built on the first call and kept, since the same list serves every column of every report. A
    // money column that a layout newly adds up has to be entered here, or its printed lines may
    // differ from its total by a cent.
    static const QStringList amounts = [] {
        QStringList a{QStringLiteral("SalarioProporcional"), QStringLiteral("VHextra60"), QStringLiteral("VHextra100"),
                      QStringLiteral("AdicionalN"), QStringLiteral("salariofamilia"), QStringLiteral("Extra"),
                      QStringLiteral("Adiantado"), QStringLiteral("PlanoSaude"), QStringLiteral("Refeicao"),
                      QStringLiteral("ValeTransp"), QStringLiteral("DescontoFA"), QStringLiteral("inss"),
                      QStringLiteral("deposbanco"), QStringLiteral("Acrescimo"), QStringLiteral("Descontos"),
                      QStringLiteral("Liquido")};
        // The 13 rubrics of each kind are the same 13 that fullLayout() prints, poutro00 to
        // poutro12 and doutro00 to doutro12; the count must stay equal in both.
        for (int i = 0; i < 13; ++i)
            a << rubric("poutro", i) << rubric("doutro", i);
        return a;
    }();
    return amounts.contains(field, Qt::CaseInsensitive);
}

} // namespace

// The date of the last day of a month written "MM/yyyy": for "02/2024" the day "29" is joined to
// it and read as 29/02/2024. A null date means that the text is no month.
QDate lastDay(const QString &mes)
{
    const QString last = UltimoDiaMes(mes);
    if (last.isEmpty())
        return {};
    // The first day is read only as a test of the month's text; the result is the other date.
    const QDate first = QDate::fromString(QStringLiteral("01/") + mes, QStringLiteral("dd/MM/yyyy"));
    const QDate end = QDate::fromString(last + QLatin1Char('/') + mes, QStringLiteral("dd/MM/yyyy"));
    return first.isValid() ? end : QDate();
}

// The selection (`TForm70.Filtro`) with its two computed values (`TForm70.qRegistrosCalcFields`).
DbError read(const Selection &s, std::shared_ptr<Report::TableSource> *rows)
{
    *rows = std::make_shared<Report::TableSource>();
    // A month that does not read is no error: the caller gets success and a source with neither
    // rows nor fields. The source is created before this test, so `*rows` is set on every way out,
    // database errors included.
    const QDate uDia = lastDay(s.mes);
    if (!uDia.isValid())
        return {};
    // The employee's record is joined only to test employment on the last day of the month:
    // admitted by then, and either not dismissed or dismissed on that day or later. For March a
    // dismissal on 31/03 keeps the row and one on 15/03 leaves it out. The base period must equal
    // the saved one at both ends; a period that merely overlaps it finds nothing.
    QString sql = QStringLiteral(
        "SELECT folha.* FROM folha, registro WHERE (folha.Mes = :vMes) AND (folha.Empresa = :vEmpresa) "
        "AND (folha.Empresa = registro.Empresa) AND (folha.Matricula = registro.numero) "
        "AND (registro.admissao <= :udia) AND ((registro.DtDesligamento IS NULL) OR (registro.DtDesligamento >= :udia)) "
        "AND (folha.DataDe = :datade) AND (folha.DataAte = :dataate)");
    QVariantMap binds{{QStringLiteral("vMes"), s.mes}, {QStringLiteral("vEmpresa"), s.empresa},
                      {QStringLiteral("udia"), uDia}, {QStringLiteral("datade"), s.de}, {QStringLiteral("dataate"), s.ate}};
    // Any text that begins with "Todas" stands for all units, whatever follows it. The condition
    // and its value are added together, so the statement never names a parameter that has no
    // value.
    if (s.unidade.left(5) != QLatin1String("Todas")) {
        sql += QStringLiteral(" AND (folha.Unidade = :vUnidade)");
        binds.insert(QStringLiteral("vUnidade"), s.unidade);
    }
    if (s.tipo.left(5) != QLatin1String("Todos")) {
        sql += QStringLiteral(" AND (folha.tipoHM = :tipo)");
        binds.insert(QStringLiteral("tipo"), tipoOf(s.tipo));
    }
    // The id settles the order of rows with the same name or number, so a repeated print lists
    // them alike.
    sql += s.byName ? QStringLiteral(" ORDER BY folha.Nome, folha.id") : QStringLiteral(" ORDER BY folha.Matricula, folha.id");

    // The monthly discounts of every row at once.
    QHash<QString, Money::Exact> discounts;
    {
        // One query for the whole company replaces one per employee. It is narrowed by neither
        // unit nor period, so it may hold employees that the listing leaves out; their sums are
        // simply not looked up.
        Statement q(QStringLiteral("SELECT Matricula, valor FROM despesasmes WHERE Empresa = :vEmpresa AND mes = :vMes "
                                   "AND valor IS NOT NULL"));
        q.bind(QStringLiteral("vEmpresa"), s.empresa).bind(QStringLiteral("vMes"), s.mes);
        if (DbError e = q.exec(); !e.ok())
            return e;
        // Each discount is rounded to the cent before it is added: 10.004 and 5.004 add up to
        // 15.00, not to 15.01. The key is the Matricula as text, the form in which the rows look
        // it up below.
        while (q.next())
            discounts[q.value(0).toString()] += Money::exact(Money::cents(q.value(1).toDouble()));
    }
    Statement q(sql);
    q.bind(binds);
    if (DbError e = q.exec(); !e.ok())
        return e;
    // Counted once: the driver builds the column list again on every call.
    const int columns = q.columnCount();
    QStringList fields;
    for (int c = 0; c < columns; ++c)
        fields << q.columnName(c);
    // The row loop uses these positions without a test, so the table must have the three columns
    // in exactly this spelling; isAmount(), in contrast, ignores case.
    const int matricula = int(fields.indexOf(QStringLiteral("Matricula")));
    const int liquido = int(fields.indexOf(QStringLiteral("Liquido")));
    const int deposito = int(fields.indexOf(QStringLiteral("deposbanco")));
    // Decided once per column, so that the row loop does not search the list of names for each
    // value.
    QVector<bool> amount(columns);
    for (int c = 0; c < columns; ++c)
        amount[c] = isAmount(fields[c]);
    // The computed columns come last and in this order, because each row appends its two values in
    // the same order.
    fields << QStringLiteral("descontosmes") << QStringLiteral("receberfora");
    (*rows)->setFields(fields);
    while (q.next()) {
        QVariantList values;
        for (int c = 0; c < columns; ++c) {
            const QVariant v = q.value(c);
            // A null amount stays null instead of becoming 0, so the source can still tell an
            // empty field from a zero.
            values << (amount[c] && !v.isNull() ? QVariant(Money::cents(v.toDouble())) : v);
        }
        // An employee without discounts is not in the table and gets its default value. Several
        // rows of one Matricula each carry the full sum of the month.
        values << discounts.value(q.value(matricula).toString()).toDouble();
        // Both values were rounded above, so the difference is that of the printed figures: a net
        // of 1500.25 with a deposit of 1200.00 leaves 300.25 to be received in cash. A null
        // deposit counts as 0, and the whole net remains.
        values << (Money::exact(values[liquido].toDouble()) - Money::exact(values[deposito].toDouble())).toDouble();
        (*rows)->addRow(values);
    }
    return {};
}

Report::Layout simpleLayout(const Selection &s, const Header &h)
{
    Report::Builder b(QStringLiteral("Resumo"), QStringLiteral("RELATÓRIO DE PAGAMENTOS - SINTÉTICO"));
    b.landscape();
    // Read after the page is turned, since the width of the body depends on it.
    const double width = b.layout().page.bodyWidth();
    header(b, width, QStringLiteral("RELATÓRIO DE PAGAMENTOS - SINTÉTICO"),
           {QStringLiteral("Empresa: %1 - %2").arg(h.empresa, h.cabecalho), QStringLiteral("Lotação/unidade: %1").arg(s.unidade),
            QStringLiteral("Mês: %1").arg(s.mes),
            QStringLiteral("Período base: %1 até %2").arg(Formats::date(s.de), Formats::date(s.ate)),
            QStringLiteral("Tipo: %1").arg(s.tipo)});
    auto captions = b.pageHeader();
    // `money` decides everything that sets the amount column apart: right alignment, the number
    // format and no wrapping.
    struct C { const char *caption; const char *field; double x, w; bool money; };
    // Each column begins 1 after the end of the one before: NOME at 23 and 80 wide ends at 103,
    // and CPF begins at 104. A changed width moves all the columns to its right.
    const C cols[] = {{"MATRÍCULA", "Matricula", 0, 22, false}, {"NOME", "Nome", 23, 80, false},
                      {"CPF", "CIC", 104, 30, false},           {"BANCO", "banco", 135, 55, false},
                      {"AGÊNCIA", "agencia", 191, 20, false},   {"CONTA-CORRENTE", "contacorrente", 212, 35, false},
                      {"VALOR", "Liquido", 248, 35, true}};
    // The column captions stand at 31.5 and are 4 high, so they end at 35.5, beyond the 31 that
    // header() asked for.
    b.layout().pageHeader.height = 36;
    auto detail = b.detail(5);
    for (const C &c : cols) {
        captions.label(QString::fromUtf8(c.caption), {c.x, 31.5, c.w, 4}, Bold, c.money ? Report::Align::Right : Report::Align::Left);
        Report::Element &e = detail.field(QLatin1String(c.field), {c.x, 0.5, c.w, 4},
                                          c.money ? QStringLiteral("#,0.00;(#,0.00)") : QString(), Text,
                                          c.money ? Report::Align::Right : Report::Align::Left);
        // Long names and bank names go on in a second line; the rule moves under it.
        e.wordWrap = e.grow = !c.money;
    }
    detail.line({0, 4.8, width, 0}, 0.1);
    auto summary = b.summary(50);
    summary.label(QStringLiteral("Total...................................................................."), {150, 2, 90, 5}, Bold);
    // The total ends at 283, the right edge of the VALOR column (248 + 35), so that it stands
    // under the amounts it adds.
    summary.sum(QStringLiteral("Liquido"), -1, {240, 2, 43, 5}, Formats::Currency, Bold);
    const char *const signatures[] = {"ASSINATURA DEP. PESSOAL", "AUTORIZAÇÃO DE PAGAMENTO", "ASSINATURA DEP. FINANCEIRO"};
    for (int i = 0; i < 3; ++i) {
        // Three blocks 85 wide with gaps of 10, beginning at 0, 95 and 190.
        const double x = i * 95;
        summary.label(QStringLiteral("DATA: ____/____/_____"), {x, 16, 85, 4}, Text);
        summary.line({x, 30, 85, 0});
        summary.label(QString::fromUtf8(signatures[i]), {x, 31, 85, 4}, Text, Report::Align::Center);
    }
    summary.label(QStringLiteral("DATA DO DESPACHO: ____/____/_____"), {0, 40, 120, 4}, Text);
    return b.layout();
}

// The names are captions only and are matched by position: paymentNames[3] heads column poutro03
// and discountNames[3] heads doutro03.
Report::Layout fullLayout(const Selection &s, const Header &h, const std::array<QString, 13> &paymentNames,
                          const std::array<QString, 13> &discountNames)
{
    Report::Builder b(QStringLiteral("Relatorio"), QStringLiteral("RELATÓRIO DE CONTABILIDADE - ANALÍTICO"));
    b.landscape();
    b.margins(4, 6.35, 4, 6.35);
    // Read after the margins are set, because the steps of the payment and discount rows below
    // divide this width.
    const double width = b.layout().page.bodyWidth();
    header(b, width, QStringLiteral("RELATÓRIO DE CONTABILIDADE - ANALÍTICO"),
           {QStringLiteral("Empresa: %1").arg(h.empresa), QStringLiteral("Mês: %1").arg(s.mes),
            QStringLiteral("Período base: %1 até %2").arg(Formats::date(s.de), Formats::date(s.ate)),
            QStringLiteral("Lotação/unidade: %1").arg(s.unidade), QStringLiteral("Tipo: %1").arg(s.tipo)});

    auto detail = b.detail(32);
    // A value under its small caption.
    // `lead`: room the caption may take left of its cell, where nothing prints at its height.
    auto cell = [&](const QString &caption, const QString &field, double x, double y, double w, const QString &format,
                    bool bold = false, Report::Align align = Report::Align::Right, double lead = 0) {
        // A rubric's name longer than its cell goes on in a second line; the line moves down.
        Report::Element &c = detail.label(caption, {x - lead, y, w + lead, 2.8}, Small, align);
        c.wordWrap = c.grow = true;
        // The value begins where its caption's height ends, so a cell takes 6.4 in all and fits
        // the rows, which lie 8 apart at 0, 8, 16 and 24. A cell aligned right without a format,
        // such as FALTAS, neither wraps nor shrinks.
        Report::Element &value = detail.field(field, {x, y + 2.8, w, 3.6}, format, bold ? Bold : Text, align);
        // A long name, job or bank goes on in lines under it; the lines under it move down.
        if (format.isEmpty() && align == Report::Align::Left)
            value.wordWrap = value.grow = true;
        // An amount of six figures prints in a smaller letter rather than cut in the rubrics' narrow cells.
        else if (!format.isEmpty())
            value.fit = true;
    };
    const auto L = Report::Align::Left;
    double x = 0;
    struct F { const char *caption; const char *field; double w; QString format; Report::Align align; };
    const F line1[] = {{"MATRÍCULA", "Matricula", 16, {}, L},   {"NOME", "Nome", 62, {}, L},
                       {"CPF", "CIC", 26, {}, L},               {"CARGO", "Cargo", 40, {}, L},
                       {"ADMISSÃO", "Admissao", 17, Formats::Date, L}, {"SALÁRIO", "Salario", 20, Formats::Money, Report::Align::Right},
                       {"CH", "CargaHoraria", 10, Formats::Whole, Report::Align::Right},
                       {"DIAS", "DiasTrabalho", 10, Formats::Whole, Report::Align::Right},
                       {"FALTAS", "Faltas", 11, {}, Report::Align::Right}, {"ATRASOS", "Atraso", 14, {}, Report::Align::Right},
                       {"HEX", "Hextra60", 14, {}, Report::Align::Right}, {"HEX 100%", "Hextra100", 14, {}, Report::Align::Right},
                       {"H. NOT", "HoraNoturna", 14, {}, Report::Align::Right}};
    // Positions follow from the widths plus a gap of 1: MATRÍCULA at 0, NOME at 17, CPF at 80. The
    // last cell ends at 280, and a wider column pushes all that follow it to the right.
    for (const F &f : line1) {
        cell(QString::fromUtf8(f.caption), QLatin1String(f.field), x, 0, f.w, f.format, false, f.align);
        x += f.w + 1;
    }
    // The row holds 19 cells after the 22 kept for its title: 5 fixed payments, 13 rubrics and the
    // total. At a width of 289 a step is 267 / 19, about 14.05. Another payment needs a larger
    // divisor and another place for the total.
    const double step = (width - 22) / 19;
    detail.label(QStringLiteral("PAGAMENTOS"), {0, 9.2, 21, 3}, Bold);
    QStringList payCaptions{QStringLiteral("Sal. Proporc."), QStringLiteral("HEx Norm"), QStringLiteral("HEx 100%"),
                            QStringLiteral("Ad. Not"), QStringLiteral("Sal Fam")};
    QStringList payFields{QStringLiteral("SalarioProporcional"), QStringLiteral("VHextra60"), QStringLiteral("VHextra100"),
                          QStringLiteral("AdicionalN"), QStringLiteral("salariofamilia")};
    for (int i = 0; i < 13; ++i) {
        payCaptions << paymentNames[size_t(i)];
        payFields << rubric("poutro", i);
    }
    // Captions and fields are paired by index, so an entry added to one list must be added to the
    // other at the same place.
    for (int i = 0; i < payFields.size(); ++i)
        cell(payCaptions[i], payFields[i], 22 + i * step, 8, step - 0.5, Formats::Money);
    // The total takes the place after the 18 payments, index 18. It is the column saved with the
    // month, not a sum of the cells beside it.
    cell(QStringLiteral("TOTAL"), QStringLiteral("Acrescimo"), 22 + 18 * step, 8, step - 0.5, Formats::Money, true);

    // This row has 21 cells, 6 fixed discounts, 13 rubrics, the month's other discounts and the
    // total, so its step is smaller than that of the payments and the two rows do not line up.
    const double dstep = (width - 22) / 21;
    detail.label(QStringLiteral("DESCONTOS"), {0, 17.2, 21, 3}, Bold);
    QStringList discCaptions{QStringLiteral("ADIANTADO"), QStringLiteral("Plano Saúde"), QStringLiteral("Refeições"),
                             QStringLiteral("Vale Transp"), QStringLiteral("Faltas/Atras"), QStringLiteral("INSS")};
    QStringList discFields{QStringLiteral("Adiantado"), QStringLiteral("PlanoSaude"), QStringLiteral("Refeicao"),
                           QStringLiteral("ValeTransp"), QStringLiteral("DescontoFA"), QStringLiteral("inss")};
    for (int i = 0; i < 13; ++i) {
        discCaptions << discountNames[size_t(i)];
        discFields << rubric("doutro", i);
    }
    // Added after the rubrics, at index 19; its value is the column that read() computes from the
    // month's expenses.
    discCaptions << QStringLiteral("Outros desc");
    discFields << QStringLiteral("descontosmes");
    // The first caption, one long word, reaches over the gap after "DESCONTOS" to keep 6 pt.
    for (int i = 0; i < discFields.size(); ++i)
        cell(discCaptions[i], discFields[i], 22 + i * dstep, 16, dstep - 0.5, Formats::Money, false, Report::Align::Right,
             i == 0 ? 2 : 0);
    // Index 20, the last of the 21 cells; like the payments' total it prints a saved column.
    cell(QStringLiteral("TOT DESC"), QStringLiteral("Descontos"), 22 + 20 * dstep, 16, dstep - 0.5, Formats::Money, true);

    cell(QStringLiteral("BANCO"), QStringLiteral("banco"), 0, 24, 60, {}, false, L);
    cell(QStringLiteral("AGÊNCIA"), QStringLiteral("agencia"), 62, 24, 20, {}, false, L);
    cell(QStringLiteral("CONTA"), QStringLiteral("contacorrente"), 84, 24, 30, {}, false, L);
    cell(QStringLiteral("DEPÓSITO"), QStringLiteral("deposbanco"), 150, 24, 30, Formats::Money, true);
    cell(QStringLiteral("RECEBER ESPÉCIE"), QStringLiteral("receberfora"), 185, 24, 30, Formats::Money, true);
    cell(QStringLiteral("LÍQUIDO"), QStringLiteral("Liquido"), 220, 24, 30, Formats::Money, true);
    // The rule lies below the last row of cells, which ends at 30.4, and within the detail's
    // height of 32.
    detail.line({0, 31.5, width, 0});

    auto summary = b.summary(32);
    const char *const captions[] = {"Pagamentos.........", "Descontos.............", "Depósito banco.................",
                                    "Receber em espécie....", "Líquido........"};
    // Paired with the captions above by index. All five fields hold values in whole cents: four
    // are rounded as amounts by read(), and receberfora is the difference of two of them.
    const char *const fields[] = {"Acrescimo", "Descontos", "deposbanco", "receberfora", "Liquido"};
    // The lines are 5.5 apart, so the fifth begins at 24 and ends at 29, inside the summary's
    // height of 32.
    for (int i = 0; i < 5; ++i) {
        summary.label(QString::fromUtf8(captions[i]), {150, 2 + i * 5.5, 60, 5}, Bold);
        summary.sum(QLatin1String(fields[i]), -1, {210, 2 + i * 5.5, 45, 5}, Formats::Currency, Bold);
    }
    return b.layout();
}

} // namespace Accounting
