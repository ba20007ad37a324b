/*
 * Builds the printed forms of an employee's registration card and supplies the texts that are not
 * plain fields of the employee. standardCard, front and backLayout return layouts that hold
 * positions, captions and field names but no values. For the back, GeraVerso first reads four
 * tables into a Back, and fillBack then hands those rows to the Run; fillFront does the same job
 * for the yes or no boxes and the photograph of the front. Layouts and fillers meet through
 * element, field and list names, so a name changed on one side must change on the other. The back
 * also relies on one block order, 0 to 3, shared by the blocks table, BackCapacity, the queries
 * and fillBack.
 */
#include "reports/employee_documents/record_card.h"

#include "reports/employee_documents/employee_source.h"
#include "reports/employee_documents/layout_helpers.h"

#include "core/helpers/dates.h"
#include "core/output/document_formats.h"
#include "platform/dataset/statements/statement.h"
#include "platform/format/formats.h"
#include "platform/report/engine/engine.h"

#include <functional>
#include "platform/report/layout/catalogue.h"

namespace {
// The same four names are given to Builder further down: two by front, one by standardCard and one
// by backLayout. A layout renamed there has to be renamed here too.
const Report::Catalogued recordCardPrinted{"Frente", "FrenteR", "TFichaRegistroP", "Verso"};
} // namespace

namespace EmployeeDocuments {

using namespace Report;

namespace {

// A null or unreadable date becomes an empty text, so the cell stays blank. 5 March 2024 gives
// 05/03/2024.
QString dateText(const QVariant &v) { return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
// Null and zero differ here: null leaves the cell blank, while 0 is still printed as an amount.
QString moneyText(const QVariant &v) { return v.isNull() ? QString() : Format::currency(v.toDouble()); }

// One table on the back of the card. The three lists run in parallel: loops count the captions and
// use the same index for widths and sources, so a column added to one must be added to the others
// and to the cells GeraVerso returns.
struct Block {
    const char *prefix;
    QStringList captions;
    QVector<double> widths;
    QStringList sources; // what fillBack puts in each column (readBack's statements)
};

// A suffix for the source descriptions in blocks, not a pattern for QDate, where lower-case mm
// would mean minutes; dateText does the real formatting. It must stay above blocks, because
// objects of one source file are initialised from top to bottom and blocks copies its text.
const QString BackDate = QStringLiteral(":dd/mm/yyyy");
// Position matters: 0 is vacations, 1 union contributions, 2 accidents, 3 salary changes. The
// widths of the first two add up to 132 each (4 x 33, and 25 + 75 + 32), those of the last two to
// 274 each. backLayout repeats the 132 as a number when it places the second block.
const Block blocks[] = {
    {"F", {"DE", "ATÉ", "DE", "ATÉ"}, {33, 33, 33, 33},
     {"ferias.RelatoDe" + BackDate, "ferias.RelatoAte" + BackDate, "ferias.DataDe" + BackDate, "ferias.DataAte" + BackDate}},
    {"C", {"PERÍODO", "SINDICATO", "IMPORTÂNCIA"}, {25, 75, 32},
     {"contribsindicais.Referencia", "contribsindicais.Sindicato", "contribsindicais.Valor:#,0.00"}},
    {"A", {"DATA", "LOCAL", "CAUSA", "DATA DA ALTA", "RESULTADO", "OBSERVAÇÕES"}, {22, 45, 50, 22, 45, 90},
     {"acidentes.Data" + BackDate, "acidentes.Local", "acidentes.Causa", "acidentes.DataAlta" + BackDate, "acidentes.Resultado",
      "acidentes.Observacao"}},
    {"S", {"DATA", "MOTIVO", "CARGO OU FUNÇÃO", "SALÁRIO", "HORÁRIO", "ASSINATURA DO EMPREGADO"}, {22, 55, 60, 30, 40, 67},
     {"aumentossalariais.Data" + BackDate, "aumentossalariais.Motivo", "aumentossalariais.Cargo", "aumentossalariais.Valor:#,0.00",
      "aumentossalariais.Horario", "oneof: "}},
};

} // namespace

// The day, the month's name and the year of the registration (registrationDateLine()).
const QString RegistrationDatePattern = QStringLiteral("%1       %2 de %3");

// The registration date line of the standard card (`TFichaRegistroP.QRLabel2Print`).

QString registrationDateLine(const QDate &date)
{
    // Without this test an invalid date would reach NomeMes with month 0.
    if (!date.isValid())
        return QString();
    // The fixed dd/MM/yyyy form is what makes the cuts below right: characters 0 and 1 are the
    // day, 6 to 9 the year. 05/03/2024 yields 05 and 2024, and the month's name comes from
    // NomeMes(3).
    const QString text = date.toString(QStringLiteral("dd/MM/yyyy"));
    return Report::composeText(RegistrationDatePattern, {text.left(2), NomeMes(date.month()), text.mid(6, 4)});
}

// Builds the whole card as one title band on Legal paper. The variable y is the running vertical
// position: the row lambda advances it, and the signatures and the height of the band are worked
// out from where it ends.
Report::Layout standardCard()
{
    Builder b(QStringLiteral("TFichaRegistroP"), QStringLiteral("Ficha de registro de empregado"));
    b.layout().derived = employeeFields();
    b.paper(Paper::Legal);
    const double w = b.layout().page.bodyWidth();
    BandBuilder t = b.title(0);
    // Nothing is placed above this position, so the upper part of the band stays blank.
    double y = 123;
    t.label(QStringLiteral("FICHA DE REGISTRO DE EMPREGADO"), {0, y, w, 7}, arial(12, true), Align::Center);
    y += 10;
    // Hands out a line at the current y and moves y on at once. While a line is being filled, y
    // already belongs to the next one: the first line sits at 133 and y is then 139. Anything
    // placed beside a line's items must therefore use l.y.
    const auto row = [&]() {
        Line l{t, y, arial(9), arial(9)};
        y += 6;
        return l;
    };
    {
        Line l = row();
        // Each call to at returns the x where the next item may start, so the items of a line
        // chain from left to right and widening one moves those after it.
        const double x = l.at(0, QStringLiteral("Empresa:"), QStringLiteral("Empresa"), 100);
        l.at(x, QStringLiteral("CNPJ nº"), QStringLiteral("CNPJ"), 40);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Endereço:"), QStringLiteral("EnderecoEmpresa"), 80);
        x = l.at(x, QString(), QStringLiteral("CidadeEmpresa"), 40);
        l.at(x, QString(), QStringLiteral("EstadoEmpresa"), 8);
    }
    row().at(0, QStringLiteral("Funcionário (a):"), QStringLiteral("funcionario"), 140);
    {
        Line l = row();
        // A caption with no field and no width: it only leads in the two parents' names that
        // follow on the same line.
        double x = l.at(0, QStringLiteral("Filiação:"), QString(), 0);
        x = l.at(x, QStringLiteral("Pai:"), QStringLiteral("pai"), 70);
        l.at(x, QStringLiteral("Mãe:"), QStringLiteral("mae"), 70);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Endereço:"), QStringLiteral("endereco"), 80);
        x = l.at(x, QStringLiteral("Nº "), QStringLiteral("numcasa"), 12);
        l.at(x, QStringLiteral("Bairro:"), QStringLiteral("bairro"), 40);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Cidade:"), QStringLiteral("cidade"), 40);
        x = l.at(x, QStringLiteral("CEP:"), QStringLiteral("cep"), 20);
        x = l.at(x, QStringLiteral("Tel.:"), QStringLiteral("telefone"), 28);
        l.at(x, QStringLiteral("Registro nº:"), QStringLiteral("numero"), 20);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("CTPS:"), QStringLiteral("CartTrabalho"), 20);
        x = l.at(x, QStringLiteral("Série:"), QStringLiteral("SerieTrabalho"), 12);
        x = l.at(x, QStringLiteral("Emissão:"), QStringLiteral("emissaocarteira"), 20, Formats::Date);
        x = l.at(x, QStringLiteral("RG:"), QStringLiteral("identidade"), 22);
        x = l.at(x, QStringLiteral("Emissão:"), QString(), 14);
        l.at(x, QStringLiteral("Órgão Exp.:"), QStringLiteral("orgaoexpcarteira"), 14);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("CPF nº:"), QStringLiteral("cic"), 28);
        x = l.at(x, QStringLiteral("Título Eleitoral:"), QStringLiteral("titeleitoral"), 28);
        x = l.at(x, QStringLiteral("Zona:"), QStringLiteral("zona"), 12);
        l.at(x, QStringLiteral("Seção:"), QStringLiteral("secao"), 12);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("PIS/PASEP:"), QStringLiteral("pis"), 28);
        x = l.at(x, QStringLiteral("DT Cadastr.:"), QStringLiteral("datacadastrapis"), 20, Formats::Date);
        x = l.at(x, QStringLiteral("Cart. Habilit.:"), QStringLiteral("habilitacao"), 22);
        x = l.at(x, QStringLiteral("Cat.:"), QStringLiteral("categoria"), 6);
        l.at(x, QStringLiteral("Validade:"), QStringLiteral("validadehabilitacao"), 20, Formats::Date);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Grupo sangüíneo:"), QStringLiteral("gruposangue"), 8);
        x = l.at(x, QStringLiteral("Dt nasc.:"), QStringLiteral("dtnascimento"), 20, Formats::Date);
        x = l.at(x, QStringLiteral("Naturalidade:"), QStringLiteral("naturalidade"), 25);
        l.at(x, QStringLiteral("Nacionalidade: "), QStringLiteral("nacionalidade"), 25);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Cert. reservista:"), QStringLiteral("reservista"), 22);
        x = l.at(x, QStringLiteral("Se estrangeiro (a), data chegada ao Brasil:"), QStringLiteral("chegada"), 20, Formats::Date);
        l.at(x, QStringLiteral("Estado civil:"), QStringLiteral("estadocivil"), 22);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Escolaridade:"), QStringLiteral("escolaridade"), 35);
        x = l.at(x, QStringLiteral("Admissão:"), QStringLiteral("admissao"), 20, Formats::Date);
        x = l.at(x, QStringLiteral("Cargo:"), QStringLiteral("cargo"), 40);
        l.at(x, QStringLiteral("C.B.O.:"), QStringLiteral("CBO"), 15);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Salário:"), QStringLiteral("salario"), 28, Formats::Money);
        x = l.at(x, QStringLiteral("Outros:"), QStringLiteral("adicional"), 45);
        l.at(x, QStringLiteral("Forma de remuneração:"), QStringLiteral("formarenumera"), 25);
    }
    {
        Line l = row();
        // HD6 to HA6 is the working day, and ID6 to IA6 the break inside it. The order differs
        // from the front's boxes, which list the four times as they follow one another.
        double x = l.at(0, QStringLiteral("Horário de trabalho:"), QStringLiteral("HD6"), 10);
        x = l.at(x, QStringLiteral("às"), QStringLiteral("HA6"), 10);
        // The unit is set by hand just before the x that at returned, and on l.y because y has
        // already moved on. The 3 added to x below keeps the next caption clear of it.
        t.label(QStringLiteral("h"), {x - 2, l.y, 4, 4}, arial(9));
        x = l.at(x + 3, QStringLiteral("Intervalo p/ almoço e descanso:"), QStringLiteral("ID6"), 10);
        x = l.at(x, QStringLiteral("às"), QStringLiteral("IA6"), 10);
        t.label(QStringLiteral("h"), {x - 2, l.y, 4, 4}, arial(9));
    }
    // Leaves a blank line after the rows. Fourteen rows of 6 from 133 end at 217, so the town and
    // the date start at 223.
    y += 6;
    // A long town's name goes on in a second line; the signatures move down under it.
    Element &town = t.field(QStringLiteral("CidadeEmpresa"), {0, y, 40, 5}, {}, arial(9));
    town.wordWrap = town.grow = true;
    // The day, the month's name and the year are three separate sources put into the pattern that
    // registrationDateLine also uses, so a change of its spacing reaches both.
    t.filled(QStringLiteral("DataRegistro"), RegistrationDatePattern,
             {QStringLiteral("date:dd"), QStringLiteral("date:mmmm"), QStringLiteral("date:yyyy")}, {40, y, 60, 5}, arial(9));
    t.label(QStringLiteral("Data da dispensa: _____ de ____________ de _____"), {105, y, w - 105, 5}, arial(9));
    // Room to sign above the two rules, which land at 248.
    y += 25;
    t.line({0, y, 85, 0});
    t.line({w - 85, y, 85, 0});
    t.label(QStringLiteral("Assinatura"), {0, y + 1, 85, 4}, arial(9), Align::Center);
    t.label(QStringLiteral("Assinatura"), {w - 85, y + 1, 85, 4}, arial(9), Align::Center);
    // The band was opened with height 0 and gets its real one here, once y is final: 248 + 6 =
    // 254, enough for the captions under the rules.
    t.band().height = y + 6;
    return b.layout();
}

// Builds both fronts from one run of code: Frente in two columns on a landscape page, FrenteR in a
// single column. The lambdas read y, colX and colW by reference, so a section lands wherever these
// stand when it is called, and the order of the calls is the order on paper.
Report::Layout front(bool landscape)
{
    Builder b(landscape ? QStringLiteral("Frente") : QStringLiteral("FrenteR"), QStringLiteral("Ficha de registro de empregado"));
    b.layout().derived = employeeFields();
    if (landscape)
        b.landscape();
    b.margins(10, 6.35, 6.35, 6.35);
    const double w = b.layout().page.bodyWidth();
    BandBuilder t = b.title(0);
    const Font caption = arial(6), value = arial(8);
    const double h = 7.5;
    double y = 0;
    // Landscape lays the card out in two columns, portrait in one.
    double colX = 0, colW = landscape ? w / 2 - 2 : w;
    // A row of boxes, each a caption over its value, widths as parts of the line.
    struct Cell {
        QString caption, field;
        // A share of the line, not a length. Only the proportion to the other cells of the same
        // row counts.
        double part;
        // The default values let a cell be written with just caption, field and part. A cell with
        // a name must still pass an empty format before it, since the members are filled in order.
        QString format{};
        QString name{}; // a yes or no set at print time instead of a field
    };
    // Draws one row at y and then moves y down by the height of a box. Without x0 and width it
    // fills the current column; the rows beside the photograph pass both, to stop short of it.
    const auto row = [&](const QList<Cell> &cells, double x0 = -1, double width = -1) {
        if (x0 < 0)
            x0 = colX;
        const double span = width < 0 ? colW : width;
        // The parts are summed first so that the cells fill the span exactly. Parts 3 and 1 over a
        // span of 111 give cells of 83.25 and 27.75.
        double total = 0;
        for (const Cell &c : cells)
            total += c.part;
        double x = x0;
        for (const Cell &c : cells) {
            const double cw = span * c.part / total;
            t.box({x, y, cw, h});
            t.label(c.caption, {x + 0.7, y + 0.3, cw - 1.4, 2.5}, caption);
            // The value takes the rest of the cell, room for two lines of its least letter.
            const QRectF valueBox{x + 0.7, y + 2.6, cw - 1.4, h - 2.6};
            // A name wins over a field, and it is the name that fillFront uses to set the text. A
            // cell with neither, such as AUTENTICAÇÃO, keeps only its box and caption.
            if (!c.name.isEmpty())
                t.filled(c.name, {}, {QStringLiteral("oneof:Sim|Não")}, valueBox, value);
            else if (!c.field.isEmpty())
                t.field(c.field, valueBox, c.format, value);
            x += cw;
        }
        y += h;
    };
    // Takes 4 units of height in the current column. The portrait PIS heading further down is
    // drawn by hand and has to advance y by the same amount.
    const auto heading = [&](const QString &text) {
        t.label(text, {colX, y + 0.5, colW, 3.5}, arial(6.5, true));
        y += 4;
    };
    t.label(QStringLiteral("FICHA DE REGISTRO DE EMPREGADO"), {0, 0, w, 6}, arial(11, true), Align::Center);
    t.field(QStringLiteral("Empresa"), {0, 7, w * 0.6, 4}, {}, arial(8, true));
    t.label(QStringLiteral("CNPJ nº"), {w * 0.6, 7, 12, 4}, arial(7));
    t.field(QStringLiteral("CNPJ"), {w * 0.6 + 12, 7, w * 0.4 - 12, 4}, {}, arial(8));
    t.field(QStringLiteral("EnderecoEmpresa"), {0, 11, w * 0.5, 4}, {}, arial(7));
    t.field(QStringLiteral("BairroEmpresa"), {w * 0.5, 11, w * 0.5, 4}, {}, arial(7));
    t.field(QStringLiteral("CidadeEmpresa"), {0, 15, w * 0.4, 4}, {}, arial(7));
    t.field(QStringLiteral("EstadoEmpresa"), {w * 0.4, 15, 10, 4}, {}, arial(7));
    t.label(QStringLiteral("CEP:"), {w * 0.4 + 12, 15, 8, 4}, arial(7));
    t.field(QStringLiteral("CEPEmpresa"), {w * 0.4 + 20, 15, 25, 4}, {}, arial(7));
    y = 21;
    const double photoWidth = 25;
    // Placed against the right edge of the first column, from y = 21 down to 51.
    Element &photo = t.picture(QStringLiteral("Foto"), QStringLiteral("Fotografia"), {colW - photoWidth, y, photoWidth, 30});
    // Hidden until fillFront decides, so a card printed without a photograph does not show the
    // picture element.
    photo.visible = false;
    // The width left for the rows beside the photograph, with a gap of 2 before it.
    const double left = colW - photoWidth - 2;
    // The height of the first heading, 21 + 6 = 27. The second landscape column starts here, level
    // with FILIAÇÃO.
    const double top = y + 6;
    t.label(QStringLiteral("Nº"), {0, y, 6, 5}, arial(7));
    t.field(QStringLiteral("numero"), {6, y, 30, 5}, {}, arial(11, true));
    t.label(QStringLiteral("NOME"), {38, y, 10, 5}, arial(7));
    // A long name goes on in a second line of its least letter, above the first heading.
    t.field(QStringLiteral("funcionario"), {48, y, left - 48, 6.2}, {}, arial(10, true));
    y += 6;
    heading(QStringLiteral("FILIAÇÃO"));
    // This row and the next two pass 0 and left so that their boxes end before the photograph.
    row({{QStringLiteral("PAI"), QStringLiteral("pai"), 3}, {QStringLiteral("NACIONALIDADE DO PAI"), QStringLiteral("NacionalidadePai"), 1}}, 0, left);
    row({{QStringLiteral("MÃE"), QStringLiteral("mae"), 3}, {QStringLiteral("NACIONALIDADE DA MÃE"), QStringLiteral("NacionalidadeMae"), 1}}, 0, left);
    row({{QStringLiteral("DATA DO NASCIMENTO"), QStringLiteral("dtnascimento"), 2, Formats::Date},
         {QStringLiteral("IDADE"), QStringLiteral("Idade"), 1},
         {QStringLiteral("NACIONALIDADE"), QStringLiteral("nacionalidade"), 2},
         {QStringLiteral("ESTADO CIVIL"), QStringLiteral("estadocivil"), 2}}, 0, left);
    // Full-width rows may start only below the photograph, which ends at 51. The heading and three
    // rows already bring y to 27 + 4 + 3 x 7.5 = 53.5, so the limit of 52 takes effect only if
    // those rows get shorter.
    y = std::max(y, 21 + 31.0);
    row({{QStringLiteral("LOCAL DE NASCIMENTO"), QStringLiteral("CidadeNatural"), 3},
         {QStringLiteral("CÉDULA DE IDENTIDADE"), QStringLiteral("identidade"), 2},
         {QString(), QStringLiteral("orgaoexpcarteira"), 1},
         {QString(), QStringLiteral("DtEmitRG"), 1, Formats::ShortDate}});
    row({{QStringLiteral("CART PROFISSIONAL"), QStringLiteral("CartTrabalho"), 2},
         {QStringLiteral("SÉRIE"), QStringLiteral("SerieTrabalho"), 1},
         {QStringLiteral("DT EMISSÃO"), QStringLiteral("emissaocarteira"), 1.5, Formats::Date},
         {QStringLiteral("UF"), QStringLiteral("UFCtps"), 0.6},
         {QStringLiteral("CARTEIRA RESERVISTA"), QStringLiteral("reservista"), 2},
         {landscape ? QStringLiteral("CATEG") : QStringLiteral("CATEGORIA"), QStringLiteral("categoriareservista"), 1}});
    row({{QStringLiteral("CPF/CIC"), QStringLiteral("cic"), 2},
         {QStringLiteral("TÍTULO DE ELEITOR"), QStringLiteral("titeleitoral"), 2},
         {QString(), QStringLiteral("zona"), 1},
         {QString(), QStringLiteral("secao"), 1}});
    heading(QStringLiteral("QUANDO ESTRANGEIRO(A)"));
    row({{QStringLiteral("DATA QUE CHEGOU AO BRASIL"), QStringLiteral("chegada"), 2, Formats::Date},
         {QStringLiteral("CART. MÓD. 19"), QStringLiteral("CartTrabEstrang"), 1.6},
         {QStringLiteral("Nº REGISTRO GERAL"), QStringLiteral("CartTrabEstrang"), 2},
         {QStringLiteral("É CASADO(A) COM BRASILEIRA(O) ?"), QString(), 2.4, {}, QStringLiteral("Casado")}});
    row({{QStringLiteral("NOME DO CÔNJUGE"), QStringLiteral("esposa"), 2.8},
         {QStringLiteral("É NATURALIZADO(A) ?"), QString(), 1.5, {}, QStringLiteral("Naturalizado")},
         {QStringLiteral("TEM FILHOS(AS) BRASILEIROS(AS) ?"), QString(), 2.3, {}, QStringLiteral("Filhos")},
         {QStringLiteral("QUANTOS ?"), QStringLiteral("QuantosFilhosBras"), 0.9}});
    row({{QStringLiteral("CARTEIRA DE SAÚDE"), QStringLiteral("CarteiraSaude"), 2},
         {QStringLiteral("ESCOLARIDADE"), QStringLiteral("escolaridade"), 3},
         {QStringLiteral("AUTENTICAÇÃO"), QString(), 2}});
    row({{QStringLiteral("ENDEREÇO"), QStringLiteral("endereco"), 4}, {QStringLiteral("Nº"), QStringLiteral("numcasa"), 1},
         {QStringLiteral("BAIRRO"), QStringLiteral("bairro"), 2}});
    row({{QStringLiteral("CIDADE"), QStringLiteral("cidade"), 3}, {QStringLiteral("UF"), QStringLiteral("Estado"), 0.6},
         {QStringLiteral("CEP"), QStringLiteral("cep"), 1.5}, {QStringLiteral("TELEFONE"), QStringLiteral("telefone"), 2}});
    // An empty box that exists on the landscape card alone; in portrait the next heading follows
    // the city row directly.
    if (landscape)
        row({{QStringLiteral("MUDANÇA DE ENDEREÇO"), QString(), 1}});
    heading(QStringLiteral("CARACTERÍSTICAS FÍSICAS"));
    row({{QStringLiteral("COR"), QStringLiteral("cor"), 1}, {QStringLiteral("ALTURA"), QStringLiteral("Altura"), 1},
         {QStringLiteral("PESO"), QStringLiteral("Peso"), 1}, {QStringLiteral("CABELOS"), QStringLiteral("Cabelos"), 1},
         {QStringLiteral("OLHOS"), QStringLiteral("Olhos"), 1}, {QStringLiteral("SINAIS"), QStringLiteral("Sinais"), 2}});
    // Moves to the second column. The lambdas see the new colX, so the same calls below fill the
    // right half in landscape and carry on downwards in portrait. With w = 280 the columns run
    // from 0 to 138 and from 142 to 280.
    if (landscape) {
        colX = w / 2 + 2;
        y = top;
    }
    heading(QStringLiteral("BENEFICIÁRIOS"));
    t.label(QStringLiteral("NOME"), {colX, y, colW * 0.6, 3}, caption);
    t.label(QStringLiteral("PARENTESCO"), {colX + colW * 0.6, y, colW * 0.2, 3}, caption);
    t.label(QStringLiteral("NASCIMENTO"), {colX + colW * 0.8, y, colW * 0.2, 3}, caption);
    y += 3;
    // Six ruled lines with no fields in them. The dividers at 60% and 80% of the column must match
    // the captions placed above.
    for (int i = 0; i < 6; ++i) {
        t.box({colX, y, colW, 4.5});
        t.line({colX + colW * 0.6, y, 0, 4.5});
        t.line({colX + colW * 0.8, y, 0, 4.5});
        y += 4.5;
    }
    // The PIS number is a cell of the row in landscape, but stands beside the heading in portrait,
    // where the row has one cell less. Both branches use 4 + 7.5 of height, so what follows is not
    // affected by the choice.
    if (landscape) {
        heading(QStringLiteral("PROGRAMA DE INTEGRAÇÃO SOCIAL - PIS"));
        row({{QStringLiteral("CADASTRO EM"), QStringLiteral("datacadastrapis"), 1.5, Formats::Date},
             {QStringLiteral("SOB O Nº"), QStringLiteral("pis"), 2}, {QStringLiteral("ENDEREÇO"), QStringLiteral("EnderecoBcPIS"), 3},
             {QStringLiteral("BANCO"), QStringLiteral("BancoPIS"), 2}, {QStringLiteral("AGÊNCIA"), QStringLiteral("AgenciaPIS"), 1}});
    } else {
        t.label(QStringLiteral("PROGRAMA DE INTEGRAÇÃO SOCIAL - PIS nº"), {colX, y + 0.5, 60, 3.5}, arial(6.5, true));
        t.field(QStringLiteral("pis"), {colX + 60, y + 0.5, 40, 3.5}, {}, arial(7));
        y += 4;
        row({{QStringLiteral("CADASTRO EM"), QStringLiteral("datacadastrapis"), 1.5, Formats::Date},
             {QStringLiteral("ENDEREÇO:"), QStringLiteral("EnderecoBcPIS"), 3}, {QStringLiteral("BANCO:"), QStringLiteral("BancoPIS"), 2},
             {QStringLiteral("AGÊNCIA:"), QStringLiteral("AgenciaPIS"), 1}});
    }
    // The dates leave the section room for its longest name in two lines, and their captions their
    // 6 pt on the landscape card's half of the page.
    row({{QStringLiteral("DATA DA ADMISSÃO"), QStringLiteral("admissao"), 1.4, Formats::Date},
         {QStringLiteral("DATA DO REGISTRO"), QStringLiteral("dataregistro"), 1.4, Formats::Date},
         {QStringLiteral("CARGO"), QStringLiteral("cargo"), 3}, {QStringLiteral("SEÇÃO"), QStringLiteral("lotacao"), 2.6}});
    row({{QStringLiteral("SALÁRIO INICIAL"), QStringLiteral("salario"), 2, Formats::Currency},
         {QStringLiteral("OUTROS"), QStringLiteral("adicional"), 3}, {QStringLiteral("TAREFA"), QStringLiteral("tarefa"), 2},
         {QStringLiteral("FORMA DE PAGTO"), QStringLiteral("formarenumera"), 2}});
    heading(QStringLiteral("SITUAÇÃO PERANTE O FUNDO DE GARANTIA POR TEMPO DE SERVIÇO"));
    row({{QStringLiteral("É optante ?"), QString(), 1, {}, QStringLiteral("Optante")},
         {QStringLiteral("Data da opção"), QStringLiteral("DataOpcao"), 1.5, Formats::Date},
         {QStringLiteral("Data da retratação"), QStringLiteral("DataRetratacao"), 1.5, Formats::Date},
         {QStringLiteral("Banco depositário"), QStringLiteral("BancoDepositoFGTS"), 3}});
    heading(QStringLiteral("HORÁRIO DE TRABALHO (base)"));
    // The times are in the order of the day: start HD6, break from ID6 to IA6, end HA6. Hence the
    // captions alternate between entry and exit.
    row({{QStringLiteral("ENTRADA"), QStringLiteral("HD6"), 1}, {QStringLiteral("SAÍDA"), QStringLiteral("ID6"), 1},
         {QStringLiteral("ENTRADA"), QStringLiteral("IA6"), 1}, {QStringLiteral("SAÍDA"), QStringLiteral("HA6"), 1},
         {QStringLiteral("DESCANSO SEMANAL"), QStringLiteral("Descanso"), 2}});
    t.label(QStringLiteral("Estou de pleno acordo com as declarações acima que exprimem a verdade."), {colX, y + 1, colW, 3.5},
            arial(7));
    // From here y is the signature line and the foot is placed around it. The thumbprint box
    // starts 12 above the line and, being 14 high, ends 2 below it; the dismissal date also stands
    // above the line.
    y += 16;
    const double cx = colX, cw = colW;
    t.line({cx, y, cw * 0.33, 0});
    t.label(QStringLiteral("ASSINATURA DO EMPREGADO"), {cx, y + 0.5, cw * 0.33, 3}, caption, Align::Center);
    t.label(QStringLiteral("Carimbo da Empresa"), {cx + cw * 0.34, y + 0.5, cw * 0.2, 3}, caption, Align::Center);
    t.box({cx + cw * 0.57, y - 12, 16, 14});
    t.label(QStringLiteral("POLEGAR DIREITO"), {cx + cw * 0.57 - 4, y + 2.5, 24, 3}, caption, Align::Center);
    t.label(QStringLiteral("DESLIGAMENTO"), {cx + cw * 0.7, y - 12, cw * 0.3, 3}, arial(6.5, true));
    t.label(QStringLiteral("Data:"), {cx + cw * 0.7, y - 8, 8, 4}, arial(7));
    t.field(QStringLiteral("DtDesligamento"), {cx + cw * 0.7 + 8, y - 8, 25, 4}, Formats::Date, arial(8, true));
    t.line({cx + cw * 0.7, y, cw * 0.3, 0});
    t.label(QStringLiteral("ASSINATURA DO EMPREGADO"), {cx + cw * 0.7, y + 0.5, cw * 0.3, 3}, caption, Align::Center);
    t.band().height = y + 6;
    // The card's grid is fixed: a long value prints smaller, or in the lines its box holds.
    for (Element &e : t.band().elements) {
        // The loop has to come after the last element is added, because it visits what the band
        // already holds; an element added later would miss both settings. Boxes, rules and the
        // picture are left without fitting.
        e.fit = e.type == ElementType::Label || e.type == ElementType::Field;
        // A task's description runs to lines no cell of the card holds: the cell shows its start.
        e.cut = e.field == QLatin1String("tarefa");
    }
    return b.layout();
}

// The print-time texts of both fronts (`TForm11.ppLabel79Print`, `TForm11.ppLabel80Print`,
// `TForm11.ppLabel81Print`, `TForm11.ppLabel82Print`).
void fillFront(Report::Run &run, const QVariant &casadoBrasileira, const QVariant &naturalizado, const QVariant &filhosBrasileiros,
               const QVariant &optante, bool photo)
{
    // "0" prints nothing in these three boxes; only the FGTS option says "Não".
    const auto yes = [](const QVariant &v) { return v.toString().trimmed() == QLatin1String("1") ? QStringLiteral("Sim") : QString(); };
    // These names must equal those given to the cells in front. The value is compared as trimmed
    // text, so the number 1 and the text 1 with spaces both print Sim, while null or any other
    // value leaves the box empty.
    run.setText(QStringLiteral("Casado"), yes(casadoBrasileira));
    run.setText(QStringLiteral("Naturalizado"), yes(naturalizado));
    run.setText(QStringLiteral("Filhos"), yes(filhosBrasileiros));
    // Has two outcomes instead of a blank: null and empty values also print Não.
    run.setText(QStringLiteral("Optante"), optante.toString().trimmed() == QLatin1String("1") ? QStringLiteral("Sim") : QStringLiteral("Não"));
    run.setElementVisible(QStringLiteral("Foto"), photo);
}

// Fills back with the rows of the four tables for one employee of one company. It stops at the
// first query that fails, sets error and returns false; back may then already hold the rows of
// earlier queries, so use it only after true. An employee with no rows is a success with empty
// lists. Both pointers must be valid, as neither is tested.
bool GeraVerso(const QString &numero, const QString &empresa, Back *back, QString *error)
{
    *back = Back();
    // One set of values serves the four statements, since each of them uses both names. The
    // accidents table is matched through its Numero column, the others through Matricula.
    const QVariantMap key{{QStringLiteral("vmatricula"), numero}, {QStringLiteral("vEmpresa"), empresa}};
    // One query, the list it fills, the most rows that list takes, and the conversion of the
    // current record into cell texts.
    struct Read {
        const char *sql;
        QVector<QStringList> *into;
        int capacity;
        std::function<QStringList(const Statement &)> cells;
    };
    // The entries follow the order of blocks, which is how each gets its BackCapacity. The lambdas
    // read columns by position, so the select list, the lambda and the captions of the block must
    // change together.
    const Read reads[] = {
        {"select RelatoDe, RelatoAte, DataDe, DataAte from ferias where (Matricula = :vmatricula) and (Empresa = :vEmpresa) "
         "order by DataDe, Registro",
         &back->ferias, BackCapacity[0],
         [](const Statement &q) {
             return QStringList{dateText(q.value(0)), dateText(q.value(1)), dateText(q.value(2)), dateText(q.value(3))};
         }},
        {"select Referencia, Sindicato, Valor from contribsindicais where (Matricula = :vmatricula) and (Empresa = :vEmpresa) "
         "order by Numero",
         &back->contribuicoes, BackCapacity[1],
         [](const Statement &q) { return QStringList{q.value(0).toString(), q.value(1).toString(), moneyText(q.value(2))}; }},
        {"select Data, Local, Causa, DataAlta, Resultado, Observacao from acidentes where (Numero = :vmatricula) and "
         "(Empresa = :vEmpresa) order by id",
         &back->acidentes, BackCapacity[2],
         [](const Statement &q) {
             return QStringList{dateText(q.value(0)), q.value(1).toString(), q.value(2).toString(), dateText(q.value(3)),
                                q.value(4).toString(), q.value(5).toString()};
         }},
        {"select Data, Motivo, Cargo, Valor, Horario from aumentossalariais where (Matricula = :vmatricula) and "
         "(Empresa = :vEmpresa) order by id",
         &back->alteracoes, BackCapacity[3],
         [](const Statement &q) {
             // The query selects five columns but the block has six captions; the last cell is an
             // empty text for the employee's signature.
             return QStringList{dateText(q.value(0)), q.value(1).toString(), q.value(2).toString(), moneyText(q.value(3)),
                                q.value(4).toString(), QString()};
         }},
    };
    for (const Read &r : reads) {
        Statement q{QString::fromUtf8(r.sql)};
        q.bind(key);
        if (const DbError e = q.exec(); !e.ok()) {
            *error = errorText(e);
            return false;
        }
        // Rows beyond the capacity are still fetched but not kept, so the card shows the first
        // ones in the query's order. With a capacity of 10 and 13 rows found, the last 3 are left
        // out.
        while (q.next())
            if (r.into->size() < r.capacity)
                r.into->append(r.cells(q));
    }
    return true;
}

// The blocks after the first two run the page's width, one under the other: their rows are the
// rows of a list of their own, so that a long place, cause or remark goes on in lines and its
// row grows with it. The first two stand side by side in fixed cells, fitted to them.
namespace {

// Divides the blocks for fillBack: below it cells are set by name, from it on rows go into a list.
// backLayout makes the same division by calling fixedBlock with 0 and 1 and listedBlock with 2 and
// 3, so both must be changed together.
constexpr int FirstListedBlock = 2;

// Gives VersoA and VersoS for the two lists. backLayout names the sub-report with it and fillBack
// the source of its rows.
QString backListName(int which)
{
    return QStringLiteral("Verso") + QLatin1String(blocks[which].prefix);
}

// A column of a listed block, for example A1 for the place of an accident. The fixed cells carry a
// row number as well, as in F0_1.
QString backCellField(int which, int column)
{
    return QLatin1String(blocks[which].prefix) + QString::number(column);
}

} // namespace

// Draws the back in landscape: two fixed tables side by side, then two lists across the page. The
// employee's name and number are ordinary fields, while the contents of the tables arrive through
// fillBack.
Report::Layout backLayout()
{
    Builder b(QStringLiteral("Verso"), QStringLiteral("Ficha de registro - verso"));
    b.layout().derived = employeeFields();
    b.landscape();
    b.margins(15, 6.35, 6.35, 6.35);
    const double w = b.layout().page.bodyWidth();
    BandBuilder t = b.title(0);
    t.label(QStringLiteral("Nome: "), {0, 0, 12, 5}, arial(9));
    t.field(QStringLiteral("funcionario"), {12, 0, 150, 5}, {}, arial(9, true));
    t.label(QStringLiteral("Nº:"), {w - 40, 0, 8, 5}, arial(9));
    t.field(QStringLiteral("numero"), {w - 32, 0, 32, 5}, {}, arial(9, true));
    const Font caption = arial(7, true), cell = arial(7);
    const double rowHeight = 4.2;
    const auto alignOf = [](int which, const QString &caption) {
        // Captions with accents compare as the text they are (a Latin-1 view of this file's UTF-8
        // would never match them).
        const bool amount = caption == QStringLiteral("IMPORTÂNCIA") || caption == QStringLiteral("SALÁRIO");
        // The vacation block needs its own test: its four columns hold dates, yet their captions
        // are just DE and ATÉ. Captions such as DATA DA ALTA are caught by their beginning.
        const bool date = caption.startsWith(QLatin1String("DATA")) || which == 0 || caption == QStringLiteral("PERÍODO");
        return amount ? Align::Right : (date ? Align::Center : Align::Left);
    };
    // A block's title and captions, from `y` in `band`; returns where its rows start.
    const auto heading = [&](BandBuilder band, int which, const QString &title, double x, double y,
                             const QVector<QPair<QString, int>> &spans) {
        const Block &bl = blocks[which];
        double total = 0;
        for (double width : bl.widths)
            total += width;
        band.label(title, {x, y, total, 4.5}, arial(8, true), Align::Center);
        // Group captions over columns (vacations), then the column captions.
        double gx = x;
        // Runs through the columns as the groups use them up, so the counts in spans may not add
        // up to more than the block has. For vacations, two groups of 2 columns are each 66 wide.
        int column = 0;
        for (const auto &[text, count] : spans) {
            double span = 0;
            for (int i = 0; i < count; ++i)
                span += bl.widths[column + i];
            band.label(text, {gx, y + 4.5, span, 3.5}, caption, Align::Center);
            gx += span;
            column += count;
        }
        // Group captions take a further 3.5 of height. From y = 7 the vacation rows start at 7 + 8
        // + 4 = 19, and the contribution rows, which have no groups, at 7 + 4.5 + 4 = 15.5.
        const double cy = y + (spans.isEmpty() ? 4.5 : 8);
        double cx = x;
        for (int c = 0; c < bl.captions.size(); ++c) {
            band.box({cx, cy, bl.widths[c], 4});
            band.label(bl.captions[c], {cx, cy + 0.3, bl.widths[c], 3.5}, caption, Align::Center);
            cx += bl.widths[c];
        }
        return cy + 4;
    };
    // The first blocks: named cells the window fills (fillBack).
    const auto fixedBlock = [&](int which, const QString &title, double x, double y, const QVector<QPair<QString, int>> &spans) {
        const Block &bl = blocks[which];
        const double cy = heading(t, which, title, x, y, spans);
        for (int r = 0; r < BackCapacity[which]; ++r) {
            double cx = x;
            for (int c = 0; c < bl.captions.size(); ++c) {
                const double ry = cy + r * rowHeight;
                t.box({cx, ry, bl.widths[c], rowHeight});
                // The label is created empty. It gets its text from fillBack, through the name set
                // below.
                Element &e = t.label(QString(), {cx + 0.5, ry + 0.4, bl.widths[c] - 1, 3.5}, cell, alignOf(which, bl.captions[c]));
                // Prefix, row and column, so F0_2 is the third column of the first vacation row.
                // fillBack builds the same text, and the two patterns must stay alike.
                e.name = QStringLiteral("%1%2_%3").arg(QLatin1String(bl.prefix)).arg(r).arg(c);
                e.sources = {bl.sources.value(c)};
                e.fit = true;
                cx += bl.widths[c];
            }
        }
        return cy + BackCapacity[which] * rowHeight;
    };
    // The others: a list each, its rows as tall as their longest text.
    const auto listedBlock = [&](int which, const QString &title, double y) {
        const Block &bl = blocks[which];
        const QString name = backListName(which);
        // The sub-report must carry the name that fillBack passes to setSource, or its rows would
        // not find it.
        b.subReport(name, name);
        // Here last() means the sub-report added just above, so these settings belong before any
        // other is added.
        b.layout().subreports.last().headerWithoutRows = true;
        // A list that runs on to the next page shows its captions again there.
        b.layout().subreports.last().repeatHeader = true;
        BandBuilder head = b.subReportHeader(name);
        // The heading is drawn at the top of its own band, and the position it returns serves as
        // the height: 4.5 + 4 = 8.5 without group captions.
        head.height(heading(head, which, title, 0, 0, {}));
        BandBuilder row = b.subReportDetail(name, rowHeight);
        double cx = 0;
        for (int c = 0; c < bl.captions.size(); ++c) {
            // The frame has to stretch because the text in it may grow; each cell of a row then
            // keeps the same height as its neighbours.
            row.box({cx, 0, bl.widths[c], rowHeight}).stretch = true;
            Element &e = row.field(backCellField(which, c), {cx + 0.5, 0.4, bl.widths[c] - 1, 3.5}, {}, cell,
                                   alignOf(which, bl.captions[c]));
            e.wordWrap = e.grow = true;
            // Links a made-up field name to the table column behind it, for example A1 to
            // acidentes.Local, as sources does for the fixed cells.
            b.derive(e.field, {bl.sources.value(c)});
            cx += bl.widths[c];
        }
        // The height of 1 only marks the place, since the real one depends on the texts that
        // arrive at print time. The next block is laid out from this nominal bottom.
        t.subReport(name, {0, y, w, 1});
        return y + 1;
    };
    const double top = 7;
    const double left = fixedBlock(0, QStringLiteral("FÉRIAS"), 0, top,
                                   {{QStringLiteral("REFERENTE AO PERÍODO"), 2}, {QStringLiteral("GOZADAS"), 2}});
    // Set against the right edge: 132 is the sum of this block's widths and must follow them if
    // they change.
    const double right = fixedBlock(1, QStringLiteral("CONTRIBUIÇÃO SINDICAL"), w - 132, top, {});
    // The two tables end at different heights, depending on their capacities and on the group
    // captions of the first, so the lists start 3 below the lower one.
    const double accidents = listedBlock(2, QStringLiteral("ACIDENTES DO TRABALHO"), std::max(left, right) + 3);
    const double end = listedBlock(3, QStringLiteral("ALTERAÇÕES DE CARGOS E SALÁRIOS"), accidents + 3);
    t.band().height = end + 2;
    return b.layout();
}

// Passes what GeraVerso read to a run of the layout from backLayout. A default Back is valid too
// and gives an empty form.
void fillBack(Report::Run &run, const Back &back)
{
    // In the order of blocks, because the same index picks the table, its capacity and its
    // captions.
    const QVector<QStringList> *tables[] = {&back.ferias, &back.contribuicoes, &back.acidentes, &back.alteracoes};
    // Sets each cell up to the capacity, including those without data: value() returns an empty
    // text past the end of a list, so neither a missing row nor a short one needs a test.
    for (int which = 0; which < FirstListedBlock; ++which)
        for (int r = 0; r < BackCapacity[which]; ++r)
            for (int c = 0; c < blocks[which].captions.size(); ++c)
                run.setText(QStringLiteral("%1%2_%3").arg(QLatin1String(blocks[which].prefix)).arg(r).arg(c),
                            tables[which]->value(r).value(c));
    // Every row of the card's capacity prints, empty or not: the clerk writes in the empty ones.
    for (int which = FirstListedBlock; which < 4; ++which) {
        // The field names come from the function that backLayout uses for the row's elements,
        // which is how a column finds its cell.
        QStringList fields;
        for (int c = 0; c < blocks[which].captions.size(); ++c)
            fields << backCellField(which, c);
        auto rows = std::make_shared<TableSource>(fields);
        // Counts up to the capacity, not the number of rows read. With 2 accidents and a capacity
        // of 8, rows 2 to 7 are added with empty texts.
        for (int r = 0; r < BackCapacity[which]; ++r) {
            QVariantList row;
            for (int c = 0; c < fields.size(); ++c)
                row << tables[which]->value(r).value(c);
            rows->addRow(row);
        }
        run.setSource(backListName(which), rows);
    }
}

} // namespace EmployeeDocuments
