/*
 * Builds the layouts of three one-page request forms and the single row of data they print. Each
 * layout function fills a Form, whose y is a cursor down the page: helpers place elements at y and
 * next() lowers it, so the order of the calls is the order on paper. Layouts know their data only
 * by column name; source() supplies those columns, part from the employee row and part from
 * Values. print() joins a layout to that row, applies the company's header and passes the run to
 * ReportOutput. A column renamed in a layout has to be renamed in source() too.
 */
#include "events/movements/movement_forms.h"

#include "core/output/header_source.h"
#include "platform/dataset/dataset.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/report/layout/catalogue.h"

namespace {
// Carries the same name that Form gives its Builder; change the two together.
const Report::Catalogued movementFormsPrinted{"Movimentacao"};
} // namespace

namespace MovementForms {

namespace {

// The second section is for negative amounts, which print in parentheses instead of with a minus
// sign.
const QString Money = QStringLiteral("#,0.00;(#,0.00)");
const QString Date = QStringLiteral("dd/mm/yyyy");
const Report::Font Title{QStringLiteral("Arial"), 12, true};
const Report::Font Bold{QStringLiteral("Arial"), 9, true};
const Report::Font Plain{QStringLiteral("Arial"), 9};

// Every form prints its company's logo and name, then its title, on one A4 page.
struct Form {
    // b has to be declared before page: members are initialised in declaration order, and page is
    // made from b.detail().
    Report::Builder b;
    Report::BandBuilder page;
    // The title takes 22 to 29, so the first free line is at 30.
    double y = 30;

    explicit Form(const QString &title)
        : b(QStringLiteral("Movimentacao"), title), page(b.detail(270))
    {
        b.form();
        // What the window takes from the employee's row or offers from a register (source()).
        const auto derive = [this](const char *field, const char *from) {
            b.derive(QLatin1String(field), {QLatin1String(from)});
        };
        derive("FuncaoAnterior", "registro.cargo");
        derive("SalarioAnterior", "registro.salario");
        derive("UnidadeAnterior", "registro.lotacao");
        derive("UnidadeNova", "unidades.Unidade");
        derive("HorarioAnterior", "horarios.DescreveHorario");
        derive("HorarioNovo", "horarios.DescreveHorario");
        derive("Autorizacao", "remetentes.Remetente");
        // The employee's own currency symbol, not the currency register's name.
        derive("Moeda", "registro.Moeda");
        // source() writes each tick as "S" or "N", the two values named here; changing one side
        // means changing the other.
        for (const char *tick : {"CartaoExterno", "CartaoInterno", "FichaRegistro"})
            derive(tick, "oneof:S|N");
        // Neither Logo nor NomeEmpresa is a column of source()'s row; the company's header is
        // applied separately, in print().
        page.picture(QStringLiteral("Logo"), QString(), {0, 0, 30, 20});
        page.filled(QStringLiteral("NomeEmpresa"), QStringLiteral("%1"), headerNameSources(), {35, 2, 160, 6}, Bold);
        page.label(title, {0, 22, 197, 7}, Title, Report::Align::Center);
    }
    // Leaves y alone, as field() does, so several calls share one line until next(). Elements are
    // 5 high and the usual step is 7, which keeps 2 free between lines.
    void label(const QString &text, double x, double w = 60, const Report::Font &f = Bold)
    {
        page.label(text, {x, y, w, 5}, f);
    }
    void field(const QString &field, double x, double w = 90, const QString &format = {})
    {
        page.field(field, {x, y, w, 5}, format, Plain);
    }
    // Unlike label() and field(), moves the cursor itself: a memo of 14 lowers y by 16, so callers
    // don't add a next() after it.
    void memo(const QString &field, double h)
    {
        page.memo(field, {0, y, 197, h}, Plain).frame = true;
        y += h + 2;
    }
    void next(double step = 7) { y += step; }
    // The request's sender and date on one line, its addressee on the next.
    void fromTo()
    {
        // A sender's name runs up to the date.
        label(QStringLiteral("De:"), 0, 12);
        // Starts at 12 and is 126 wide, so it ends at 138, just short of the date's caption at
        // 140.
        field(QStringLiteral("De"), 12, 126);
        label(QStringLiteral("Data:"), 140, 12);
        field(QStringLiteral("Data"), 152, 40);
        next();
        // The cursor stays on this line on return; the caller chooses the gap with its own next(),
        // 10 in mudancaFuncao() and 7 in dispensa().
        label(QStringLiteral("Para:"), 0, 12);
        field(QStringLiteral("Para"), 12, 126);
    }
    // Leaves 18 to sign in, then splits the 197 of width evenly. With three captions each column
    // is about 65.67 wide and its line about 57.67, starting 4 in, so neighbouring lines stay 8
    // apart. The captions end 6 below the lines and y finishes 9 below them.
    void signatures(const QStringList &captions)
    {
        y += 18;
        const double w = 197.0 / captions.size();
        for (int i = 0; i < captions.size(); ++i) {
            page.line({i * w + 4, y, w - 8, 0});
            page.label(captions[i], {i * w, y + 1, w, 5}, Plain, Report::Align::Center);
        }
        next(9);
    }
    Report::Layout layout() { return b.layout(); }
};

} // namespace

// The old function and salary come from Values, the new ones from the employee row itself. The
// "Para" line therefore shows the new function only when source() reads the row after the change
// has been made in it.
Report::Layout mudancaFuncao()
{
    Form f(QStringLiteral("SOLICITAÇÃO DE MUDANÇA DE FUNÇÃO"));
    f.fromTo();
    f.next(10);
    f.label(QStringLiteral("Solicitamos a mudança de função para o funcionário abaixo:"), 0, 150, Plain);
    f.next();
    f.field(QStringLiteral("numero"), 0, 25);
    f.field(QStringLiteral("funcionario"), 28, 160);
    f.next(10);
    f.label(QStringLiteral("De:"), 0, 12);
    f.field(QStringLiteral("FuncaoAnterior"), 12, 110);
    f.field(QStringLiteral("SalarioAnterior"), 130, 40, Money);
    f.next();
    f.label(QStringLiteral("Para:"), 0, 12);
    f.field(QStringLiteral("cargo"), 12, 110);
    f.field(QStringLiteral("salario"), 130, 40, Money);
    f.next(10);
    f.label(QStringLiteral("Motivo da Mudança"), 0);
    f.next();
    f.memo(QStringLiteral("Motivo"), 14);
    f.label(QStringLiteral("Parecer do Responsável"), 0);
    f.next();
    // source() has no column for this opinion; the call gives a framed space and lowers the cursor
    // by 32.
    f.memo(QString(), 30);
    f.signatures({QStringLiteral("Encarregado ou Supervisor"), QStringLiteral("Responsável pela Unidade"),
                  QStringLiteral("Gerente")});
    return f.layout();
}

// The origin's half comes first, the destination's after the first signatures. Elements that need
// fitting, growing or centring go through f.page directly, because Form's own helpers return
// nothing to set such options on.
Report::Layout transferencia()
{
    Form f(QStringLiteral("TRANSFERÊNCIA DE FUNCIONÁRIO"));
    f.label(QStringLiteral("Dados do funcionário transferido"), 0, 120);
    f.next();
    f.label(QStringLiteral("Registro"), 0, 20);
    f.field(QStringLiteral("numero"), 20, 25);
    f.label(QStringLiteral("Nome"), 50, 12);
    f.field(QStringLiteral("funcionario"), 62, 130);
    f.next();
    f.label(QStringLiteral("Função"), 0, 20);
    f.field(QStringLiteral("cargo"), 20, 170);
    f.next();
    f.label(QStringLiteral("Unidade  - Origem"), 0, 35);
    // A sector of fifty characters shares its line with the date: it prints smaller, then in two
    // lines, rather than run under the date's caption.
    f.page.field(QStringLiteral("UnidadeAnterior"), {35, f.y, 95, 5}, {}, Plain).fit = true;
    f.label(QStringLiteral("Dt Transferência"), 135, 30);
    f.field(QStringLiteral("Data"), 165, 30);
    f.next();
    f.label(QStringLiteral("Motivo da Transferência"), 0, 45);
    // A long reason goes on in further lines; the rest of the form moves down under it.
    Report::Element &motivo = f.page.field(QStringLiteral("Motivo"), {45, f.y, 150, 5}, {}, Plain);
    motivo.wordWrap = motivo.grow = true;
    f.next();
    f.label(QStringLiteral("Horário de trabalho"), 0, 40);
    f.field(QStringLiteral("HorarioAnterior"), 40, 155);
    f.next();
    f.label(QStringLiteral("Documentos encaminhados"), 0, 50);
    // Each pair is a column of source() and its printed caption. The captions have accents, so
    // they are read as UTF-8, while the column names are plain ASCII.
    const char *boxes[][2] = {{"CartaoExterno", "Cartão de Ponto Externo"},
                              {"CartaoInterno", "Cartão de Ponto Interno"},
                              {"FichaRegistro", "Ficha de Registro"}};
    for (int i = 0; i < 3; ++i) {
        // Boxes fall at 52, 100 and 148. A caption starts 4 after its box and is 44 wide, so the
        // first ends at 100, exactly where the second box begins; a wider caption would run under
        // it.
        f.page.checkBox(QLatin1String(boxes[i][0]), {52.0 + i * 48, f.y + 1, 3, 3});
        f.page.label(QString::fromUtf8(boxes[i][1]), {56.0 + i * 48, f.y, 44, 5}, Plain);
    }
    f.signatures({QStringLiteral("Representante do Departamento de Pessoal"),
                  QStringLiteral("Supervisor da Unidade Operacional")});
    f.page.field(QStringLiteral("Empresa"), {0, f.y, 197, 5}, {}, Plain, Report::Align::Center);
    f.next(10);
    f.label(QStringLiteral("Unidade - Destino"), 0, 35);
    f.field(QStringLiteral("UnidadeNova"), 35, 150);
    f.next();
    f.label(QStringLiteral("Horário de trabalho"), 0, 40);
    f.field(QStringLiteral("HorarioNovo"), 40, 155);
    f.next();
    f.label(QStringLiteral("Dt  da Chegada"), 0, 30);
    f.label(QStringLiteral("____/____/________"), 30, 40, Plain);
    f.label(QStringLiteral("Documentos corretos"), 80, 40);
    // Plain boxes rather than checkBox(): these answers, like the arrival date, have no column in
    // source().
    f.page.box({122, f.y + 1, 3, 3});
    f.label(QStringLiteral("Sim"), 126, 10, Plain);
    f.page.box({140, f.y + 1, 3, 3});
    f.label(QStringLiteral("Não"), 144, 10, Plain);
    f.next();
    f.page.label(QStringLiteral("Ficha de transferência encaminhada ao Departamento de Pessoal Central em: ___/____/_____"),
                 {0, f.y, 197, 5}, Plain)
        .wordWrap = true;
    // The name placed below starts at 2 * 197 / 3, the left edge of the third of three columns.
    // Adding or removing a caption here would put it under the wrong signature.
    f.signatures({QStringLiteral("Representante do Departamento de Pessoal"), QStringLiteral("Supervisor da Unidade"),
                  QStringLiteral("Ciente do Funcinário")});
    // The employee's name under the last signature: a long one in two lines.
    Report::Element &name = f.page.field(QStringLiteral("funcionario"), {2.0 * 197 / 3, f.y, 197.0 / 3, 5}, {}, Plain,
                                         Report::Align::Center);
    name.wordWrap = name.grow = true;
    return f.layout();
}

// Function, salary and admission date are read from the employee row as it stands; sender,
// addressee, date, authoriser and reason come from Values.
Report::Layout dispensa()
{
    Form f(QStringLiteral("SOLICITAÇÃO DE DISPENSA"));
    f.fromTo();
    f.next();
    f.label(QStringLiteral("Autorização:"), 0, 25);
    // A sender's name of fifty characters: the rest of the line.
    f.field(QStringLiteral("Autorizacao"), 25, 172);
    f.next(10);
    f.label(QStringLiteral("Solicitamos a dispensa do colaborador abaixo:"), 0, 150, Plain);
    f.next();
    f.field(QStringLiteral("numero"), 0, 25);
    f.field(QStringLiteral("funcionario"), 28, 160);
    f.next();
    f.label(QStringLiteral("Cargo:"), 0, 15);
    f.field(QStringLiteral("cargo"), 15, 100);
    f.label(QStringLiteral("Dt admissão:"), 120, 25);
    // This date comes from the dataset and needs a format, whereas "Data" is text already and
    // prints as typed.
    f.field(QStringLiteral("admissao"), 145, 30, Date);
    f.next();
    f.label(QStringLiteral("Salário:"), 0, 15);
    f.field(QStringLiteral("Moeda"), 15, 10);
    f.field(QStringLiteral("salario"), 25, 30, QStringLiteral("#,0.00;(#,0.00)"));
    f.field(QStringLiteral("formarenumera"), 60, 40);
    f.next(10);
    f.label(QStringLiteral("Motivo da Dispensa"), 0);
    f.next();
    f.memo(QStringLiteral("Motivo"), 40);
    f.signatures({QStringLiteral("Responsável"), QStringLiteral("Supervisor da Unidade"), QStringLiteral("Gerente")});
    return f.layout();
}

// One row serves all three forms, so it has columns that a given form doesn't use. Names and
// values are matched by position: a column added to fields needs its value at the same place in
// row.
std::shared_ptr<Report::TableSource> source(const Dataset &registro, const Values &v)
{
    // print() reads the company at index 7 of the row, so "Empresa" has to stay eighth; new
    // employee columns go after it.
    const QStringList employee = {QStringLiteral("numero"),   QStringLiteral("funcionario"), QStringLiteral("cargo"),
                                  QStringLiteral("salario"),  QStringLiteral("admissao"),    QStringLiteral("Moeda"),
                                  QStringLiteral("formarenumera"), QStringLiteral("Empresa")};
    QStringList fields = employee;
    fields << QStringLiteral("De") << QStringLiteral("Para") << QStringLiteral("Data") << QStringLiteral("FuncaoAnterior")
           << QStringLiteral("SalarioAnterior") << QStringLiteral("Motivo") << QStringLiteral("UnidadeAnterior")
           << QStringLiteral("UnidadeNova") << QStringLiteral("HorarioAnterior") << QStringLiteral("HorarioNovo")
           << QStringLiteral("CartaoExterno") << QStringLiteral("CartaoInterno") << QStringLiteral("FichaRegistro")
           << QStringLiteral("Autorizacao");
    QVariantList row;
    for (const QString &f : employee)
        row << registro.value(f);
    const auto sn = [](bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); };
    row << v.de << v.para << v.data << v.funcaoAnterior << v.salarioAnterior << v.motivo << v.unidadeAnterior
        << v.unidadeNova << v.horarioAnterior << v.horarioNovo << sn(v.cartaoExterno) << sn(v.cartaoInterno)
        << sn(v.fichaRegistro) << v.autorizacao;
    auto source = std::make_shared<Report::TableSource>(fields);
    source->addRow(row);
    return source;
}

bool print(const Report::Layout &layout, std::shared_ptr<Report::TableSource> row, OutputKind kind, QWidget *parent)
{
    // Index 7 is "Empresa" in source()'s order. It is read here because row is moved into the run
    // below and can't be used afterwards; a source without rows gives an empty company name.
    const QString empresa = row->rowCount() ? row->rows().first().value(7).toString() : QString();
    Report::Run run(layout);
    run.setSource(std::move(row));
    applyHeader(run, headerFor(empresa));
    return ReportOutput::print(run, kind, parent);
}

} // namespace MovementForms
