/*
 * Builds blank monthly time sheets for signing by hand, one page per employee. prepare() reads the
 * companies, then the employees the filter lets through, and fills two tables: one row per
 * employee with the company's data, and one row per employee and day. The two are linked by number
 * and company, so the sub-report "Folha" prints just the days of the employee on the page.
 * layout() draws the page, and apply() attaches both tables and fills in the period and the notes.
 * A failed query leaves an error in the result, to be checked before printing.
 */
#include "attendance/reports/attendance_sheet.h"

#include "core/helpers/dates.h"
#include "platform/dataset/statements/statement.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/report/layout/catalogue.h"

namespace {
const Report::Catalogued attendanceSheetPrinted{"RelatorioPonto"};
} // namespace

namespace AttendanceSheet {

namespace {

// The first six come from Registro and the last six from the company; prepare() joins two lists in
// this same order.
const QStringList EmployeeFields{"numero", "Empresa", "funcionario", "lotacao", "cargo", "cic", "NomeEmpresa",
                                 "EnderecoEmpresa", "Endereco2", "CNPJEmpresa", "TelFax", "Logo"};
const QStringList DayFields{"Matricula", "Empresa", "data", "Nome", "Lotacao", "Cargo", "CIC", "DiaSemana"};

const Report::Font SheetSmall{QStringLiteral("Arial"), 8};
const Report::Font Bold{QStringLiteral("Arial"), 8, true};
const Report::Font Big{QStringLiteral("Arial"), 11, true};

} // namespace

// The employees (`TForm60.Filtro`) and each one's day table (`TForm60.ppDetailBand1BeforePrint`), the
// weekday names included (`TForm60.TblAuxFrequenciaCalcFields`).
Sheets prepare(const Filter &f, const QString &connection)
{
    Sheets s;
    s.employees = std::make_shared<Report::TableSource>(EmployeeFields);
    s.days = std::make_shared<Report::TableSource>(DayFields);
    // Both fields are needed: with the number alone, employees of two companies who share a number
    // would get each other's days.
    s.days->setLink({QStringLiteral("numero"), QStringLiteral("Empresa")},
                    {QStringLiteral("Matricula"), QStringLiteral("Empresa")});
    QVariantMap values;
    QString sql;
    if (f.empresa.left(5) == QLatin1String("Todas")) {
        sql = QStringLiteral("Select * From Registro where (DtDesligamento is Null) ");
    } else {
        sql = QStringLiteral("Select * From Registro where (DtDesligamento is null) and (Empresa = :vEmpresa) ");
        values.insert(QStringLiteral("vEmpresa"), f.empresa);
    }
    if (f.local.left(5) != QLatin1String("Todos")) {
        sql += QStringLiteral(" and (Lotacao = :vLocal)");
        values.insert(QStringLiteral("vLocal"), f.local);
    }
    // Has its own placeholder, vEmpresa2, because vEmpresa may already hold the company from the
    // list. Both conditions then apply, so a selected employee of another company yields no sheet.
    if (f.selected) {
        sql += QStringLiteral(" and (Numero = :vMatr) and (Empresa = :vEmpresa2)");
        values.insert(QStringLiteral("vMatr"), f.numero);
        values.insert(QStringLiteral("vEmpresa2"), f.empresaSelecionada);
    }
    sql += f.byName ? QStringLiteral(" Order By Empresa, Lotacao, Funcionario") : QStringLiteral(" Order By Empresa, Lotacao, Numero");
    struct Company {
        QVariantList values; // NomeEmpresa .. Logo
    };
    // Keyed by the name in lower case, so an employee's company is found whatever its capitals. Of
    // two companies whose names differ only in capitals, the one read last stays.
    QHash<QString, Company> companies;
    {
        Statement q(QStringLiteral("SELECT NomeEmpresa, EnderecoEmpresa, BairroEmpresa, CidadeEmpresa, EstadoEmpresa, "
                                   "CNPJEmpresa, Telefone, FAX, Logo FROM empresas"),
                    connection);
        // Without the companies every sheet would print without its employer's data, as if it
        // had none.
        if (DbError e = q.exec(); !e.ok()) {
            s.error = e;
            return s;
        }
        while (q.next()) {
            // Bairro "Centro", city "Santos" and state "SP" give "Centro Santos/SP", the form
            // layout() declares for Endereco2.
            const QString endereco = q.value(2).toString().trimmed() + QLatin1Char(' ') + q.value(3).toString().trimmed()
                + QLatin1Char('/') + q.value(4).toString();
            const QString tel = q.value(6).toString().trimmed() + QLatin1Char(' ') + q.value(7).toString().trimmed();
            companies.insert(q.value(0).toString().toLower(),
                             {{q.value(0), q.value(1), endereco, q.value(5), tel, q.value(8)}});
        }
    }
    Statement q(sql, connection);
    q.bind(values);
    if (DbError e = q.exec(); !e.ok()) {
        s.error = e;
        return s;
    }
    while (q.next()) {
        const QVariant numero = q.value(QStringLiteral("numero"));
        // An employee without a number gets neither a page nor days, as the number is half of the
        // link between the tables.
        if (numero.toString().isEmpty())
            continue;
        const QVariant empresa = q.value(QStringLiteral("Empresa"));
        // An employee of a company that is not registered prints its name and nothing else of it,
        // never the data of the company printed before.
        QVariantList company = companies.value(empresa.toString().toLower()).values;
        // Six values, like a registered company's list, so the row keeps its twelve fields.
        if (company.isEmpty())
            company = {empresa, {}, {}, {}, {}, {}};
        s.employees->addRow(QVariantList{numero, empresa, q.value(QStringLiteral("funcionario")),
                                         q.value(QStringLiteral("lotacao")), q.value(QStringLiteral("cargo")),
                                         q.value(QStringLiteral("cic"))}
                            + company);
        // Both ends are included: the 1st to the 31st gives 31 rows. An invalid date, or an end
        // before the start, gives none, and the employee's page is printed without day lines.
        for (QDate d = f.start; d.isValid() && f.end.isValid() && d <= f.end; d = d.addDays(1))
            s.days->addRow({numero, empresa, d, q.value(QStringLiteral("funcionario")), q.value(QStringLiteral("lotacao")),
                            q.value(QStringLiteral("cargo")), q.value(QStringLiteral("cic")), DiaSemana(d)});
    }
    return s;
}

// The page is a group header with company, employee and captions, a sub-report with the day lines,
// and a group footer with notes and signatures. Positions are in millimetres within each band.
Report::Layout layout()
{
    Report::Builder b(QStringLiteral("RelatorioPonto"), QStringLiteral("FOLHA DE PONTO"));
    b.margins(10, 8, 10, 8);
    // The company's lines as the sheet's statement puts them together.
    b.derive(QStringLiteral("Endereco2"),
             {QStringLiteral("empresas.BairroEmpresa"), QStringLiteral("empresas.CidadeEmpresa"), QStringLiteral("empresas.EstadoEmpresa")},
             QStringLiteral("%1 %2/%3"));
    b.derive(QStringLiteral("TelFax"), {QStringLiteral("empresas.Telefone"), QStringLiteral("empresas.FAX")}, QStringLiteral("%1 %2"));
    b.derive(QStringLiteral("DiaSemana"), {QStringLiteral("oneof:") + weekDayNames().join(QLatin1Char('|'))});
    // A page per employee; two employees of one name still get a page each.
    b.group(QStringLiteral("Empregado"), {QStringLiteral("numero"), QStringLiteral("Empresa")}, false, true);
    // The caption boxes start at 40 and are 12 high, which makes up the 52.
    auto t = b.groupHeader(0, 52);
    t.picture(QStringLiteral("Logo"), QStringLiteral("Logo"), {0, 0, 18, 18});
    // Long names go on in lines under them; what is under them moves down.
    const auto wrapped = [&t](const QString &field, const QRectF &rect, const Report::Font &font,
                              Report::Align align = Report::Align::Left) {
        Report::Element &e = t.field(field, rect, {}, font, align);
        e.wordWrap = e.grow = true;
    };
    // The company's name has the line up to "FOLHA DE PONTO"; the employee's data the rest of theirs.
    wrapped(QStringLiteral("NomeEmpresa"), {20, 0, 133, 5}, Big);
    t.label(QStringLiteral("FOLHA DE PONTO"), {135, 0, 55, 6}, Big, Report::Align::Right);
    t.field(QStringLiteral("EnderecoEmpresa"), {20, 6, 110, 4}, {}, SheetSmall);
    wrapped(QStringLiteral("funcionario"), {120, 7, 70, 4}, SheetSmall, Report::Align::Right);
    t.field(QStringLiteral("Endereco2"), {20, 10, 110, 4}, {}, SheetSmall);
    t.filled(QStringLiteral("Periodo"), QStringLiteral("Período: %1 a %2"),
             {QStringLiteral("date:dd/mm/yyyy"), QStringLiteral("date:dd/mm/yyyy")}, {120, 11, 70, 4}, SheetSmall,
             Report::Align::Right);
    t.label(QStringLiteral("CNPJ nº"), {20, 14, 14, 4}, SheetSmall);
    t.field(QStringLiteral("CNPJEmpresa"), {34, 14, 50, 4}, {}, SheetSmall);
    t.label(QStringLiteral("Tel.Fax: "), {90, 14, 14, 4}, SheetSmall);
    // A telephone and a fax of twenty characters side by side: the line's width up to the rule's end.
    t.field(QStringLiteral("TelFax"), {104, 14, 86, 4}, {}, SheetSmall);
    t.line({0, 20, 190, 0});
    t.label(QStringLiteral("Funcionário:"), {0, 22, 22, 4}, Bold);
    t.field(QStringLiteral("numero"), {22, 22, 18, 4}, {}, SheetSmall);
    wrapped(QStringLiteral("funcionario"), {40, 22, 150, 4}, SheetSmall);
    t.label(QStringLiteral("Função:"), {0, 27, 22, 4}, Bold);
    wrapped(QStringLiteral("cargo"), {22, 27, 97, 4}, SheetSmall);
    t.label(QStringLiteral("Setor:"), {0, 32, 22, 4}, Bold);
    wrapped(QStringLiteral("lotacao"), {22, 32, 168, 4}, SheetSmall);
    t.label(QStringLiteral("CPF nº"), {120, 27, 14, 4}, Bold);
    t.field(QStringLiteral("cic"), {134, 27, 50, 4}, {}, SheetSmall);
    struct Col {
        const char *cap1, *cap2;
        double width;
    };
    // The widths add up to 190, the length of the rules: 26, five times 22, and 54. The same array
    // draws the caption boxes and the day boxes, so they stay in line.
    const Col cols[] = {{"DIA DA SEMANA", "", 26}, {"DATA", "", 22},     {"ENTRADA", "", 22}, {"SAÍDA", "INTERVALO", 22},
                        {"ENTRADA", "INTERVALO", 22}, {"SAÍDA", "", 22}, {"ASSINATURA", "", 54}};
    double x = 0;
    for (const Col &c : cols) {
        t.box({x, 40, c.width, 12});
        // A single caption sits at 44, the middle of its box: 40 + (12 - 4) / 2. One with a second
        // line moves up to 41.5 to make room for it at 46.
        t.label(QString::fromUtf8(c.cap1), {x, *c.cap2 ? 41.5 : 44, c.width, 4}, Bold, Report::Align::Center);
        if (*c.cap2)
            t.label(QString::fromUtf8(c.cap2), {x, 46, c.width, 4}, Bold, Report::Align::Center);
        x += c.width;
    }
    // This band only carries the sub-report, so it is kept almost without height. The name "Folha"
    // must be the same here, in the sub-report's detail and in apply().
    b.detail(0.1).subReport(QStringLiteral("Folha"), {0, 0, 190, 0.1});
    b.subReport(QStringLiteral("Folha"), QStringLiteral("Folha"));
    // A month of 31 days fits the employee's page with the header and the notes: 52 mm, 31 lines
    // of 5.5 mm and 50 mm in 278 mm.
    constexpr double dayHeight = 5.5;
    auto day = b.subReportDetail(QStringLiteral("Folha"), dayHeight);
    x = 0;
    for (const Col &c : cols) {
        day.box({x, 0, c.width, dayHeight});
        x += c.width;
    }
    // Only the weekday and the date are printed; the other five boxes stay empty to be filled in
    // by hand.
    day.field(QStringLiteral("DiaSemana"), {1, 1, 24, 4}, {}, SheetSmall);
    day.field(QStringLiteral("data"), {26, 1, 22, 4}, QStringLiteral("dd/mm/yyyy"), SheetSmall, Report::Align::Center);
    auto foot = b.groupFooter(0, 50);
    foot.label(QStringLiteral("OBSERVAÇÕES IMPORTANTES"), {0, 3, 100, 4}, Bold);
    // The four lines of notes, each up to two printed lines, in the room above the signatures.
    Report::Element &notes = foot.label(QString(), {0, 8, 190, 35}, SheetSmall);
    notes.name = QStringLiteral("Observacoes");
    // The head office's four lines of notes, one under the other.
    notes.pattern = QStringLiteral("%1\n%2\n%3\n%4");
    notes.sources = {QStringLiteral("titular.Linha1"), QStringLiteral("titular.Linha2"), QStringLiteral("titular.Linha3"),
                     QStringLiteral("titular.Linha4")};
    notes.wordWrap = true;
    foot.line({0, 44, 85, 0});
    foot.label(QStringLiteral("ASSINATURA DO FUNCIONÁRIO"), {0, 45, 60, 4}, SheetSmall);
    foot.label(QStringLiteral("DATA"), {65, 45, 20, 4}, SheetSmall);
    foot.line({100, 44, 90, 0});
    foot.label(QStringLiteral("ASSINATURA DO ENCARREGADO/SUPERVISOR"), {100, 45, 70, 4}, SheetSmall);
    foot.label(QStringLiteral("DATA"), {172, 45, 18, 4}, SheetSmall);
    b.pageFooter(3).line({0, 1, 190, 0});
    return b.layout();
}

// Expects the filter that prepare() was given, since the printed period comes from f and the day
// lines from s. The four notes go to the placeholders %1 to %4 in order.
void apply(Report::Run &run, const Filter &f, const Sheets &s, const std::array<QString, 4> &notes)
{
    run.setSource(s.employees);
    run.setSource(QStringLiteral("Folha"), s.days);
    // Qt writes the month as MM, whereas the layout's own formats above write it as mm.
    run.fill(QStringLiteral("Periodo"), {f.start.toString(QStringLiteral("dd/MM/yyyy")), f.end.toString(QStringLiteral("dd/MM/yyyy"))});
    run.fill(QStringLiteral("Observacoes"), QStringList(notes.begin(), notes.end()));
}

} // namespace AttendanceSheet
