/*
 * Builds the layouts of the admission forms, declarations and memos: positions, captions, and the
 * field or named text that goes into each place. Each function starts a Builder, declares the
 * derived fields of the employee's row, draws into its bands and returns the finished layout; no
 * data is read here. Values that are columns of the source are fields, while those computed or
 * fetched at print time are named texts, which form_output.cpp fills by name. Line puts captioned
 * fields side by side, each call to at giving the position where the next may start.
 */
#include "reports/employee_documents/forms.h"

#include "reports/employee_documents/employee_source.h"

#include "reports/employee_documents/layout_helpers.h"

#include "core/output/document_formats.h"
#include "platform/money/money.h"

#include <tuple>
#include <utility>
#include "platform/report/layout/catalogue.h"

namespace {
// These names repeat the ones each layout gives its Builder, the three memos having one each; a
// form added or renamed below has to be changed here as well.
const Report::Catalogued formsPrinted{"TComprovante", "TDeclaraNaoVale", "TEncaminhaMemoSeguranca", "TEncaminhaMemoFerramenta", "TEncaminhaMemoTreinamento", "TFichaAdmissao", "TFichaSindicato", "TValeTransporte"};
} // namespace

namespace EmployeeDocuments {

using namespace Report;

namespace {

// A named text filled at print time.
Element &text(BandBuilder &b, const QString &name, const QRectF &r, const Font &f, Align a = Align::Left)
{
    // The label starts empty, so a text that is not set at print time prints as blank. The callers
    // finish setting up the returned element before they add the next one to the band.
    Element &e = b.label(QString(), r, f, a);
    e.name = name;
    return e;
}

// The name starts at 25, clear of the logo's width of 22, and its width of w - 25 takes it to the
// right edge of the body.
void companyHeading(BandBuilder &b, double w)
{
    b.picture(QStringLiteral("Logo"), QStringLiteral("LogoEmpresa"), {0, 0, 22, 16});
    b.field(QStringLiteral("NomeEmpresa"), {25, 1, w - 25, 5}, {}, arial(10, true));
}

} // namespace

// Two per cent of the salary, worked out in exact decimals: 1500 gives 1500 * 2 / 100 = 30,
// printed after "R$ ".
QString unionFee(double salario)
{
    try {
        return QStringLiteral("R$ ") + (Money::exact(salario) * Money::Exact(2) / Money::Exact(100)).text(1, 2);
    } catch (const Money::Error &) {
        // An amount that Money cannot handle does not stop the form. The text then comes without
        // the currency sign, the same as the one fichaSindicato starts with.
        return QStringLiteral("0,00");
    }
}

// One title band holds the whole form: the employee on top, the two directions of travel side by
// side, then the statements and the signature.
Report::Layout valeTransporte()
{
    Builder b(QStringLiteral("TValeTransporte"), QStringLiteral("Ficha para concessão de vale transporte"));
    // The route totals printed below are columns that no table holds, so the layout has to carry
    // their origins.
    b.layout().derived = employeeFields();
    b.paper(Paper::Letter);
    // Read after the paper is chosen, because the positions on the right and the two halves are
    // worked out from this width.
    const double w = b.layout().page.bodyWidth();
    BandBuilder t = b.title(150);
    t.label(QStringLiteral("FICHA PARA CONCESSÃO DE VALE TRANSPORTE"), {0, 2, w, 7}, arial(14, true), Align::Center);
    Line{t, 15}.at(0, QStringLiteral("BENEFICIÁRIO"), QStringLiteral("funcionario"), 120);
    // A second Line at the same height puts the number at a fixed 150, however far the name's
    // field reaches.
    Line{t, 15}.at(150, QStringLiteral("MATRÍCULA"), QStringLiteral("numero"), 30);
    {
        Line l{t, 21};
        const double x = l.at(0, QStringLiteral("ENDEREÇO"), QStringLiteral("endereco"), 90);
        // With no caption, the district reads on from the street as one address.
        l.at(x, QString(), QStringLiteral("bairro"), 60);
        Line m{t, 26};
        // In this block y is a horizontal position, the place where the next field starts; the
        // height stays the 26 given to the Line.
        double y = m.at(17, QString(), QStringLiteral("cidade"), 60);
        y = m.at(y, QString(), QStringLiteral("Estado"), 10);
        m.at(y, QStringLiteral("CEP"), QStringLiteral("cep"), 25);
    }
    const double half = w / 2;
    // Each route has three lines: the way, the carrier (a long name, in a smaller letter) and the
    // fare.
    const double pitch = 13;
    // Side 0 is the way to work in the left half, side 1 the way back in the right half. Both are
    // drawn by the same code, moved by x.
    for (int side = 0; side < 2; ++side) {
        const double x = side * half;
        t.box({x, 34, half - 2, 52});
        t.label(side == 0 ? QStringLiteral("DESLOCAMENTO - RESIDÊNCIA / EMPRESA") : QStringLiteral("DESLOCAMENTO -  EMPRESA/RESIDÊNCIA"),
                {x + 1, 35, half - 4, 4}, arial(8, true));
        for (int i = 0; i < 3; ++i) {
            // Routes are numbered across both halves: side 0 has 1 to 3 and side 1 has 4 to 6, so
            // the last pass gives 1 * 3 + 2 + 1 = 6. readEmployee splits its two sums in the same
            // way.
            const int route = side * 3 + i + 1;
            // The routes start at 40, 53 and 66. The last fare ends at 66 + 8 + 4 = 78, just above
            // the total at 80, and the box closes at 34 + 52 = 86. A larger pitch needs both moved
            // down.
            const double y = 40 + i * pitch;
            t.label(QStringLiteral("Trajeto %1").arg(i + 1), {x + 1, y, 16, 4}, arial(8));
            t.field(QStringLiteral("trajeto%1").arg(route), {x + 17, y, half - 20, 4}, {}, arial(8, true));
            t.label(QStringLiteral("Empresa"), {x + 1, y + 4, 16, 4}, arial(8));
            t.field(QStringLiteral("empresa%1").arg(route), {x + 17, y + 4, half - 20, 4}, {}, arial(7, true));
            t.label(QStringLiteral("Valor"), {x + half - 40, y + 8, 9, 4}, arial(8));
            // The fare ends at half - 31 + 27 = half - 4, and the total below at half - 37 + 33 =
            // half - 4, so the right-aligned amounts stand in one column.
            t.field(QStringLiteral("vale%1").arg(route), {x + half - 31, y + 8, 27, 4}, Formats::Money, arial(8, true), Align::Right);
        }
        t.label(QStringLiteral("TOTAL"), {x + half - 52, 80, 15, 4}, arial(8, true));
        // The total must belong to the same side as the routes above it: Valeresidehpee adds fares
        // 1 to 3, Valehpeereside fares 4 to 6.
        t.field(side == 0 ? QStringLiteral("Valeresidehpee") : QStringLiteral("Valehpeereside"), {x + half - 37, 80, 33, 4},
                Formats::Money, arial(8, true), Align::Right);
    }
    t.memo(QString(), {0, 90, w, 14}, arial(9), Align::Justify,
           QStringLiteral("De acordo com a legislação em vigor, estou ciente que a empresa poderá descontar até 6%  (seis porcento)  "
                          "do meu salário base, com meus gastos de deslocamento no percurso residência - trabalho e vice-versa."));
    t.memo(QString(), {0, 105, w, 10}, arial(9), Align::Justify,
           QStringLiteral("Também estou ciente que, na falta do VALE TRANSPORTE, a mesma irá me ressarcir na folha de pagamento os "
                          "gastos que eu tenha efetuado, desde que devidamente autorizado."));
    t.label(QStringLiteral("Data, ____/____/___."), {0, 126, 60, 5}, arial(9));
    t.line({w - 90, 133, 90, 0});
    // The name has the same left edge and width as the line above it, so the two have to be moved
    // together.
    signatureName(t, QStringLiteral("funcionario"), {w - 90, 134, 90, 4}, arial(8, true));
    return b.layout();
}

// A declaration to be completed by hand: the company's and the employee's data are printed, while
// the reasons, the place and the date are left open.
Report::Layout declaraNaoVale()
{
    Builder b(QStringLiteral("TDeclaraNaoVale"), QStringLiteral("Declaração de não beneficiário do vale transporte"));
    b.layout().derived = employeeFields();
    b.paper(Paper::Letter);
    const double w = b.layout().page.bodyWidth();
    BandBuilder t = b.title(170);
    t.picture(QStringLiteral("Logo"), QStringLiteral("LogoEmpresa"), {0, 0, 22, 16});
    t.label(QStringLiteral("DECLARAÇÃO DE NÃO BENEFICIÁRIO DE VALE TRANSPORTE"), {25, 2, w - 25, 6}, arial(12, true));
    t.memo(QString(), {25, 9, w - 25, 8}, arial(7), Align::Left,
           QStringLiteral("PARA O EMPREGADO MANIFESTAR O DESEJO DE NÃO USUFRUIR DO BENEFÍCIO DO VALE TRANSPORTE, NA FORMA DA "
                          "LEGISLAÇÃO ESPECÍFICA"));
    {
        Line l{t, 22};
        l.at(0, QStringLiteral("EMPRESA"), QStringLiteral("Empresa"), 100);
        // The CNPJ has its own Line at a fixed 135, so it does not depend on the width given to
        // the company's name.
        Line{t, 22}.at(135, QStringLiteral("CNPJ Nº"), QStringLiteral("CNPJ"), 45);
        Line m{t, 27};
        // x carries the end of one field to the start of the next; widening a field moves
        // everything to its right on the same line.
        double x = m.at(0, QStringLiteral("ENDEREÇO"), QStringLiteral("EnderecoEmpresa"), 90);
        x = m.at(x, QString(), QStringLiteral("CidadeEmpresa"), 50);
        m.at(x, QString(), QStringLiteral("EstadoEmpresa"), 10);
        Line{t, 35}.at(0, QStringLiteral("EMPREGADO"), QStringLiteral("funcionario"), 120);
        Line n{t, 40};
        // x is used again from line to line, but each first call starts from 0, so no position is
        // carried over from the line above.
        x = n.at(0, QStringLiteral("CTPS Nº"), QStringLiteral("CartTrabalho"), 30);
        x = n.at(x, QStringLiteral("SÉRIE"), QStringLiteral("SerieTrabalho"), 20);
        n.at(x, QStringLiteral("EMISSÃO"), QStringLiteral("emissaocarteira"), 22, Formats::Date);
        Line o{t, 45};
        x = o.at(0, QStringLiteral("ENDEREÇO"), QStringLiteral("endereco"), 70);
        x = o.at(x, QString(), QStringLiteral("bairro"), 35);
        x = o.at(x, QString(), QStringLiteral("cidade"), 35);
        x = o.at(x, QString(), QStringLiteral("Estado"), 8);
        o.at(x, QString(), QStringLiteral("cep"), 20);
    }
    t.memo(QString(), {0, 55, w, 20}, arial(10), Align::Justify,
           QStringLiteral("Declaro, para os devidos fins, que não desejo usufruir dos benefícios do vale transporte, instituído pela "
                          "Lei nº 7.418/85 e alterações da Lei nº 7.619/87, conforme motivo (s) abaixo assinalado (s), "
                          "comprometendo- me a comunicar à empresa se houver, no futuro, qualquer modificação nas razões que "
                          "determinaram esta minha decisão."));
    t.label(QStringLiteral("MOTIVO (S) DESTA DECLARAÇÃO"), {0, 80, 100, 5}, arial(9, true));
    // The captions hold accented letters in plain char arrays and are therefore decoded as UTF-8
    // below; reading them as Latin-1 would garble them.
    const char *const reasons[] = {"(    )  RESIDÊNCIA PRÓXIMA AO LOCAL DETRABALHO", "(    )  MEIO DE TRANSPORTE PRÓPRIO",
                                   "(    )  CUSTO DO TRANSPORTE INFERIOR A 6% DO SALÁRIO BASE",
                                   "(    )  ____________________________________________________"};
    // The four reasons stand at 87, 93, 99 and 105, and the last ends at 110, above the date line
    // at 120. A fifth would start at 111 and still fit, a sixth would not.
    for (int i = 0; i < 4; ++i)
        t.label(QString::fromUtf8(reasons[i]), {4, 87 + i * 6.0, w - 4, 5}, arial(9));
    t.label(QStringLiteral("______________, ____ DE ______________ DE ______"), {0, 120, 120, 5}, arial(9));
    t.line({w - 90, 140, 90, 0});
    signatureName(t, QStringLiteral("funcionario"), {w - 90, 141, 90, 4}, arial(8, true));
    return b.layout();
}

// The union's membership proposal, laid out from top to bottom with a running height: y is where
// the next line goes, and what follows moves by itself when a line is added.
Report::Layout fichaSindicato()
{
    Builder b(QStringLiteral("TFichaSindicato"), QStringLiteral("Proposta de admissão de sócio"));
    b.layout().derived = employeeFields();
    b.paper(Paper::Letter);
    const double w = b.layout().page.bodyWidth();
    BandBuilder t = b.title(170);
    t.label(QStringLiteral("PROPOSTA DE ADMISSÃO DE SÓCIO"), {0, 2, w, 7}, arial(14, true), Align::Center);
    Line{t, 12}.at(0, QStringLiteral("Registro"), QStringLiteral("numero"), 30);
    t.label(QStringLiteral("Mensalidade:"), {120, 12, 20, 4}, arial(8));
    // A part of the salary (unionFee), never longer than the salary itself.
    Element &fee = text(t, QStringLiteral("Mensalidade"), {140, 12, 30, 4}, arial(8, true));
    // printForm replaces this with the result of unionFee, finding the element by its name
    // Mensalidade.
    fee.text = QStringLiteral("0,00");
    fee.pattern = QStringLiteral("R$ %1");
    fee.sources = {QStringLiteral("registro.salario:") + Formats::Money};
    t.label(QStringLiteral("(2% do piso salarial)"), {170, 12, w - 170, 4}, arial(7));
    double y = 20;
    // Gives a line at the current height and then moves y down by 6, so the first call returns 20
    // and the next 26. Fields meant for the same line have to share one returned Line, as a second
    // call would start a new one.
    const auto row = [&]() {
        Line l{t, y};
        y += 6;
        return l;
    };
    row().at(0, QStringLiteral("PROPONHO para sócio deste SINDICATO o Sr."), QStringLiteral("funcionario"), 110);
    {
        // Held in a variable because three fields share this line.
        Line l = row();
        double x = l.at(0, QStringLiteral("Carteira Profissional nº "), QStringLiteral("CartTrabalho"), 30);
        x = l.at(x, QStringLiteral("Série"), QStringLiteral("SerieTrabalho"), 20);
        l.at(x, QStringLiteral("CPF nº"), QStringLiteral("cic"), 30);
    }
    row().at(0, QStringLiteral("Profissão"), QStringLiteral("cargo"), 80);
    row().at(0, QStringLiteral("Data de Nascimento"), QStringLiteral("dtnascimento"), 25, Formats::Date);
    row().at(0, QStringLiteral("Estado Civil"), QStringLiteral("estadocivil"), 40);
    {
        Line l = row();
        const double x = l.at(0, QStringLiteral("Nacionalidade"), QStringLiteral("nacionalidade"), 40);
        l.at(x, QStringLiteral("Naturalidade"), QStringLiteral("naturalidade"), 40);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Residência"), QStringLiteral("endereco"), 70);
        x = l.at(x, QString(), QStringLiteral("bairro"), 35);
        x = l.at(x, QString(), QStringLiteral("cidade"), 35);
        l.at(x, QString(), QStringLiteral("Estado"), 8);
    }
    t.label(QStringLiteral("Sabe ler e escrever ?"), {0, y, 35, 4}, arial(8));
    // A fixed answer, printed alike for every employee and not read from his row.
    t.label(QStringLiteral("Sim"), {35, y, 10, 4}, arial(8, true));
    // The question is drawn with plain labels instead of row(), so y has to be moved by hand, or
    // the next line would print over it.
    y += 6;
    row().at(0, QStringLiteral("Firma onde trabalha"), QStringLiteral("Empresa"), 100);
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Endereço"), QStringLiteral("EnderecoEmpresa"), 60);
        x = l.at(x, QString(), QStringLiteral("BairroEmpresa"), 30);
        x = l.at(x, QString(), QStringLiteral("CidadeEmpresa"), 30);
        x = l.at(x, QString(), QStringLiteral("EstadoEmpresa"), 8);
        l.at(x, QString(), QStringLiteral("CEPEmpresa"), 20);
    }
    row().at(0, QStringLiteral("Data de admissão na firma"), QStringLiteral("admissao"), 25, Formats::Date);
    row().at(0, QStringLiteral("Já pertenceu a algum sindicato ?"), QStringLiteral("japertenceusindicato"), 20);
    {
        Line l = row();
        const double x = l.at(0, QStringLiteral("Filiação:   Pai"), QStringLiteral("pai"), 70);
        l.at(x, QStringLiteral("Mãe"), QStringLiteral("mae"), 70);
    }
    row().at(0, QStringLiteral("Dependentes"), QStringLiteral("dependentes"), 20);
    // By now y is 104: thirteen lines from row() and the question above, at 6 each, from a start
    // of 20. The gap takes it to 114, so the closing words at y + 20 end at 138, within the band's
    // 170.
    y += 10;
    t.label(QStringLiteral("Assinatura do preposto:"), {0, y, 40, 4}, arial(8));
    t.line({40, y + 4, 60, 0});
    t.label(QStringLiteral("Assinatura do proponente:"), {105, y, 40, 4}, arial(8));
    t.line({145, y + 4, w - 145, 0});
    t.label(QStringLiteral("A presente proposta deverá vir acompanhada de 2 (duas) fotos tipo carteira (3/4)"), {0, y + 10, w, 4},
            arial(8));
    t.label(QStringLiteral("PRESIDENTE,"), {0, y + 20, 40, 4}, arial(8, true));
    return b.layout();
}

// A checklist with one detail row for each document. The source is the list of documents, so the
// employee's name, post and company are named texts that printForm fills, and not fields.
Report::Layout comprovante()
{
    Builder b(QStringLiteral("TComprovante"), QStringLiteral("Comprovante de documentos para admissão"));
    b.layout().derived = employeeFields();
    const double w = b.layout().page.bodyWidth();
    BandBuilder t = b.title(46);
    // A named text has no field to tell what it holds, so its origin in the register is given
    // here.
    text(t, QStringLiteral("NomeEmpresa"), {0, 0, w, 6}, arial(11, true)).sources = {QStringLiteral("registro.Empresa")};
    t.label(QStringLiteral("SETOR DE PESSOAL"), {0, 6, w, 5}, arial(9));
    t.label(QStringLiteral("COMPROVANTE DE RECEBIMENTO E DEVOLUÇÃO DE DOCUMENTOS PARA ADMISSÃO"), {0, 13, w, 6}, arial(10, true),
            Align::Center);
    t.label(QStringLiteral("NOME"), {0, 22, 15, 5}, arial(9));
    text(t, QStringLiteral("Nome"), {15, 22, 120, 5}, arial(9)).sources = {QStringLiteral("registro.funcionario")};
    t.label(QStringLiteral("CARGO PRETENDIDO"), {0, 28, 35, 5}, arial(9));
    text(t, QStringLiteral("Cargo"), {36, 28, 120, 5}, arial(9)).sources = {QStringLiteral("registro.cargo")};
    // The column header under the title.
    t.box({0, 36, w, 10});
    t.label(QStringLiteral("DOCUMENTOS"), {2, 39, 80, 4}, arial(9, true));
    // The two answer columns are 35 wide each, from w - 70 and from w - 35; the upright lines in
    // the detail band use the same positions and have to move with them.
    t.label(QStringLiteral("ENTREGUES"), {w - 70, 36.5, 35, 4}, arial(8, true), Align::Center);
    t.label(QStringLiteral("SIM          NÃO"), {w - 70, 41, 35, 4}, arial(8), Align::Center);
    t.label(QStringLiteral("DEVOLVIDOS"), {w - 35, 36.5, 35, 4}, arial(8, true), Align::Center);
    t.label(QStringLiteral("SIM          NÃO"), {w - 35, 41, 35, 4}, arial(8), Align::Center);
    BandBuilder d = b.detail(6);
    // The box is as high as the band, so that the rows stack into one closed grid.
    d.box({0, 0, w, 6});
    // The name ends at 2 + w - 75 = w - 73, three short of the first upright line.
    d.field(QStringLiteral("Documento"), {2, 1, w - 75, 4}, {}, arial(9));
    d.line({w - 70, 0, 0, 6});
    d.line({w - 35, 0, 0, 6});
    // Comes after the last document, however many there are. The first statement and signature are
    // for handing the documents in, the second for getting them back.
    BandBuilder s = b.summary(60);
    s.memo(QString(), {0, 4, w, 10}, arial(9), Align::Left,
           QStringLiteral("Recebemos, nesta data, os documentos acima relacionados, para fins de registro de empregado e anotações "
                          "na forma da Lei."));
    s.label(QStringLiteral("___ /_____/______"), {0, 18, 40, 5}, arial(9));
    s.line({w - 90, 22, 90, 0});
    s.memo(QString(), {0, 32, w, 10}, arial(9), Align::Left,
           QStringLiteral("Recebi, nesta data, em devolução, os documentos acima relacionados, entregues por ocasião de minha "
                          "admissão na empresa."));
    s.label(QStringLiteral("___ /_____/______"), {0, 46, 40, 5}, arial(9));
    s.line({w - 90, 50, 90, 0});
    return b.layout();
}

// One layout for three memos, chosen by sector: 0 for safety, 1 for the tool store, 2 for
// training. The first two print as two copies from a detail band; the third has a list of courses
// and uses title, sub-report and summary instead.
Report::Layout memo(int sector)
{
    static const char *const addressees[] = {"Ao Setor de Segurança do Trabalho", "Ao Almoxarifado de Ferramentas",
                                             "Ao Centro de Treinamento de Pessoal"};
    static const char *const sectors[] = {"Setor de Segurança do Trabalho", "Almoxarifado de Ferramentas",
                                          "Centro de Treinamento de Pessoal -  CTP"};
    // These are the names listed in formsPrinted, and they follow the same order as the addressees
    // and sectors above.
    static const char *const names[] = {"TEncaminhaMemoSeguranca", "TEncaminhaMemoFerramenta", "TEncaminhaMemoTreinamento"};
    // sector is the index into the three arrays above, so a number outside them is brought to the
    // nearest end: -1 becomes 0 and 5 becomes 2.
    sector = std::clamp(sector, 0, 2);
    Builder b(QLatin1String(names[sector]), QStringLiteral("Comunicação de admissão"));
    b.layout().derived = employeeFields();
    b.paper(Paper::Letter);
    const double w = b.layout().page.bodyWidth();
    const bool twoCopies = sector < 2;
    // Each copy has 132 and its band takes 128, which leaves 4 between the copies.
    if (twoCopies)
        b.form(2, 132);
    // t is the detail band or the title band, and the common part below is drawn into it either
    // way. A change there must fit both heights, and in the training memo stay above the courses
    // heading at 53.
    BandBuilder t = twoCopies ? b.detail(128) : b.title(62);
    companyHeading(t, w);
    t.label(QStringLiteral("Setor de Pessoal"), {25, 6, 80, 4}, arial(8));
    t.label(QString::fromUtf8(addressees[sector]), {25, 10, w - 25, 4}, arial(9, true));
    t.label(QStringLiteral("FICHA DE COMUNICAÇÃO DE ADMISSÃO DE FUNCIONÁRIO"), {0, 18, w, 6}, arial(11, true), Align::Center);
    // The sector's name goes into the sentence after "desse", which is why it is kept apart from
    // the addressee, who begins with "Ao".
    t.memo(QString(), {0, 26, w, 10}, arial(9), Align::Justify,
           QStringLiteral("Comunicamos, para as devidas providências por parte desse %1, que  o (a) funcionário (a) abaixo "
                          "identificado será/foi admitido para o quadro da empresa na data indicada.")
               .arg(QString::fromUtf8(sectors[sector])));
    {
        Line l{t, 38};
        double x = l.at(0, sector == 1 ? QStringLiteral("Registro. :") : QStringLiteral("Registro:"), QStringLiteral("numero"), 25);
        l.at(x, QStringLiteral("Nome:"), QStringLiteral("funcionario"), 110);
        Line m{t, 44};
        x = m.at(0, QStringLiteral("Dt admissão:"), QStringLiteral("admissao"), 22, Formats::Date);
        x = m.at(x, QStringLiteral("Lotação"), QStringLiteral("lotacao"), 50);
        m.at(x, QStringLiteral("Função:"), QStringLiteral("cargo"), 60);
    }
    // Only the safety memo lists the uniform and boot sizes.
    if (sector == 0) {
        t.box({0, 52, 60, 20});
        t.label(QStringLiteral("Item"), {2, 53, 30, 4}, arial(8, true));
        t.label(QStringLiteral("Nº"), {35, 53, 20, 4}, arial(8, true));
        const char *const items[] = {"Botina", "Calça", "Camisa"};
        const char *const fields[] = {"botina", "NCalca", "NCamisa"};
        // items and fields are read in step. The rows stand at 58, 62.5 and 67, and the last ends
        // at 71, inside the box that closes at 52 + 20 = 72.
        for (int i = 0; i < 3; ++i) {
            t.label(QString::fromUtf8(items[i]), {2, 58 + i * 4.5, 30, 4}, arial(8));
            t.field(QLatin1String(fields[i]), {35, 58 + i * 4.5, 20, 4}, {}, arial(8, true));
        }
    }
    if (twoCopies) {
        // The receipt part starts below the sizes box, which ends at 72, or moves up to 56 where
        // there is no box. Its last caption ends at y + 27, so at 107 or 83, within the band's
        // 128.
        const double y = sector == 0 ? 80 : 56;
        t.label(QStringLiteral("Recebido em:"), {0, y, 30, 4}, arial(8));
        t.label(QStringLiteral("___/___/______"), {0, y + 5, 30, 4}, arial(8));
        t.label(QStringLiteral("___/___/______"), {70, y + 18, 30, 4}, arial(8));
        t.label(QStringLiteral("Data"), {70, y + 22, 30, 4}, arial(8));
        t.line({w - 80, y + 22, 80, 0});
        t.label(sector == 0 ? QStringLiteral("Setor de pessoal") : QStringLiteral("Setor de Pessoal"), {w - 80, y + 23, 80, 4},
                arial(8), Align::Center);
        // The two-copy memos are complete here; what follows is for the training memo alone.
        return b.layout();
    }
    t.label(QStringLiteral("TREINAMENTOS NECESSÁRIOS"), {0, 53, 80, 5}, arial(9, true));
    // Marks where the list of courses goes. The same name is used for the sub-report, its source
    // and its detail band below, and again by printForm when it attaches the query.
    t.subReport(QStringLiteral("Cursos"), {0, 59, w, 1});
    // An empty label below the sub-report; it ends at 62, the height given to the title band.
    t.label(QString(), {0, 61, 1, 1});
    b.subReport(QStringLiteral("Cursos"), QStringLiteral("Cursos"));
    b.subReportDetail(QStringLiteral("Cursos"), 5).field(QStringLiteral("Curso"), {4, 0.5, w - 4, 4}, {}, arial(9));
    // As a summary, the receipt part comes after the courses and does not need to know how many
    // there are.
    BandBuilder s = b.summary(40);
    s.label(QStringLiteral("Recebido em:"), {0, 6, 30, 4}, arial(8));
    s.label(QStringLiteral("Data: ___/_____/____"), {0, 12, 40, 4}, arial(8));
    s.label(QStringLiteral("Data: ___/_____/____"), {70, 24, 40, 4}, arial(8));
    s.line({w - 80, 28, 80, 0});
    s.label(QStringLiteral("Setor de Pessoal"), {w - 80, 29, 80, 4}, arial(8), Align::Center);
    return b.layout();
}

// The admission form, a single title band filled from top to bottom with the running height y. Its
// fields come from the employee's row; sender, addressee, last union contribution and the fare
// voucher answer are named texts set by printAdmissionForm.
Report::Layout fichaAdmissao()
{
    Builder b(QStringLiteral("TFichaAdmissao"), QStringLiteral("Admissão de empregado"));
    b.layout().derived = employeeFields();
    const double w = b.layout().page.bodyWidth();
    // The height is not known yet; it is set at the end, once y has passed the last line.
    BandBuilder t = b.title(0);
    t.picture(QStringLiteral("Logo"), QStringLiteral("LogoEmpresa"), {0, 0, 22, 16});
    t.label(QStringLiteral("ADMISSÃO DE EMPREGADO"), {25, 0, w - 25, 7}, arial(13, true));
    t.label(QStringLiteral("De:"), {25, 8, 8, 4}, arial(8));
    // A long sender or addressee goes on in a second line.
    for (const auto &[name, x, width] : {std::tuple{"De", 33.0, 80.0}, std::tuple{"Para", 124.0, w - 124}}) {
        Element &e = text(t, QLatin1String(name), {x, 8, width, 4}, arial(8, true));
        e.sources = {QStringLiteral("remetentes.Remetente")};
        e.wordWrap = e.grow = true;
    }
    t.label(QStringLiteral("Para:"), {115, 8, 9, 4}, arial(8));
    // Starts below the logo, which ends at 16.
    double y = 19;
    // The same scheme as in fichaSindicato, but with a step of 5: the first line is at 19 and the
    // next at 24.
    const auto row = [&]() {
        Line l{t, y};
        y += 5;
        return l;
    };
    // A heading takes the same step of 5 as a line and sits half a unit lower in it, a little
    // nearer to the fields it introduces.
    const auto heading = [&](const QString &caption) {
        t.label(caption, {0, y + 0.5, w, 4}, arial(8, true));
        y += 5;
    };
    row().at(0, QStringLiteral("Nome do candidato à admissão:"), QStringLiteral("funcionario"), 120);
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Data de Nascimento"), QStringLiteral("dtnascimento"), 20, Formats::Date);
        x = l.at(x, QStringLiteral("Cargo"), QStringLiteral("cargo"), 45);
        // This is the CBO of the employee's function, which readEmployee has written over the
        // column of his own row.
        x = l.at(x, QStringLiteral("C.B.O."), QStringLiteral("CBO"), 16);
        l.at(x, QStringLiteral("Salário"), QStringLiteral("salario"), 24, Formats::Money);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Admissão"), QStringLiteral("admissao"), 20, Formats::Date);
        x = l.at(x, QStringLiteral("Data exame admissional"), QStringLiteral("dataexame"), 20, Formats::Date);
        l.at(x, QStringLiteral("Lotação"), QStringLiteral("lotacao"), 60);
    }
    heading(QStringLiteral("DADOS PESSOAIS DO CANDIDATO À ADMISSÃO"));
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("PIS Nº"), QStringLiteral("pis"), 30);
        x = l.at(x, QStringLiteral("Data cadastramento"), QStringLiteral("datacadastrapis"), 20, Formats::Date);
        l.at(x, QStringLiteral("CPF nº"), QStringLiteral("cic"), 30);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("TÍTULO ELEITOR Nº "), QStringLiteral("titeleitoral"), 30);
        x = l.at(x, QStringLiteral("Zona"), QStringLiteral("zona"), 12);
        l.at(x, QStringLiteral("Seção"), QStringLiteral("secao"), 12);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("CERT .RESERV. Categoria"), QStringLiteral("categoriareservista"), 15);
        l.at(x, QStringLiteral("Nº"), QStringLiteral("reservista"), 30);
    }
    // Drawn by hand at the current y, since its values are named texts from another table and not
    // fields of the row. y is moved on only after the last of them.
    t.label(QStringLiteral("ÚLT. CONTR. SINDICAL"), {0, y, 36, 4}, arial(8));
    // The employee's last union contribution.
    text(t, QStringLiteral("UltData"), {36, y, 20, 4}, arial(8, true)).sources = {QStringLiteral("contribsindicais.DataGuia:") + Formats::Date};
    // A long union name goes on in a second line; the lines under it move down.
    Element &union_ = text(t, QStringLiteral("UltSindicato"), {57, y, 80, 4}, arial(8, true));
    union_.sources = {QStringLiteral("contribsindicais.Sindicato")};
    union_.wordWrap = union_.grow = true;
    text(t, QStringLiteral("UltReferencia"), {138, y, 12, 4}, arial(8, true)).sources = {QStringLiteral("contribsindicais.Referencia")};
    t.label(QStringLiteral("R$"), {152, y, 6, 4}, arial(8));
    // Stays blank when the contribution has no amount or there is none at all, though the "R$"
    // before it is a fixed label and prints anyway.
    text(t, QStringLiteral("UltValor"), {158, y, 25, 4}, arial(8, true)).sources = {QStringLiteral("contribsindicais.Valor:") + Formats::Money};
    y += 5;
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("CARTEIRA IDENTIDADE Nº "), QStringLiteral("Identidade"), 30);
        x = l.at(x, QStringLiteral("Emissão"), QStringLiteral("DtEmitRG"), 20, Formats::Date);
        l.at(x, QStringLiteral("Órgão Exp."), QStringLiteral("orgaoexpcarteira"), 20);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("CARTEIRA PROFISSIONAL Nº"), QStringLiteral("CartTrabalho"), 25);
        x = l.at(x, QStringLiteral("Série"), QStringLiteral("SerieTrabalho"), 15);
        x = l.at(x, QStringLiteral("Emissão"), QStringLiteral("emissaocarteira"), 20, Formats::Date);
        l.at(x, QStringLiteral("uf"), QStringLiteral("UFCtps"), 8);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("CARTEIRA DE HABILITAÇÃO Nº "), QStringLiteral("habilitacao"), 25);
        // The licence's category, while the one two blocks above is that of the reservist
        // certificate; the two columns have similar names.
        x = l.at(x, QStringLiteral("Categoria"), QStringLiteral("categoria"), 8);
        x = l.at(x, QStringLiteral("Emissão"), QStringLiteral("datacarthabilitacao"), 20, Formats::Date);
        l.at(x, QStringLiteral("Validade"), QStringLiteral("validadehabilitacao"), 20, Formats::Date);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("APOSENTADO"), QStringLiteral("aposentado"), 8);
        x = l.at(x, QStringLiteral("COR"), QStringLiteral("cor"), 18);
        l.at(x, QStringLiteral("INSTRUÇÃO"), QStringLiteral("escolaridade"), 80);
    }
    {
        // The line above has no room left on the sheet for these two.
        Line l = row();
        const double x = l.at(0, QStringLiteral("CARTEIRA DE SAÚDE"), QStringLiteral("CarteiraSaude"), 30);
        l.at(x, QStringLiteral("TIPO SANGÜÍNEO"), QStringLiteral("gruposangue"), 10);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Data de Nascimento"), QStringLiteral("dtnascimento"), 20, Formats::Date);
        x = l.at(x, QStringLiteral("Telefone"), QStringLiteral("telefone"), 30);
        l.at(x, QStringLiteral("Estado Civil"), QStringLiteral("estadocivil"), 30);
    }
    {
        Line l = row();
        const double x = l.at(0, QStringLiteral("FILIAÇÃO Pai"), QStringLiteral("pai"), 70);
        l.at(x, QStringLiteral("Mãe"), QStringLiteral("mae"), 70);
    }
    t.label(QStringLiteral("VALE TRANSPORTE"), {0, y + 0.5, 30, 4}, arial(8, true));
    // Set from the day's total fares; its origin names both possible answers because no column
    // holds them.
    text(t, QStringLiteral("VT"), {31, y + 0.5, 15, 4}, arial(8, true)).sources = {QStringLiteral("oneof:Sim|Não")};
    y += 5;
    // Pairs each way out with its way back: route 1 is followed by 4, 2 by 5 and 3 by 6. In
    // numeric order the three ways to work would come first.
    for (int route : {1, 4, 2, 5, 3, 6}) {
        // A long carrier or route goes on in a second line; the routes under it move down.
        for (const auto &[field, x] : {std::pair{"empresa%1", 4.0}, std::pair{"trajeto%1", 76.0}}) {
            // Carrier and route are 70 wide each, at 4 and 76, so they end at 74 and 146 and leave
            // the fare at 150 clear. Text that is too long wraps downwards, not into the next
            // column.
            Element &e = t.field(QString::fromLatin1(field).arg(route), {x, y, 70, 4}, {}, arial(8, true));
            e.wordWrap = e.grow = true;
        }
        t.field(QStringLiteral("vale%1").arg(route), {150, y, 20, 4}, Formats::Money, arial(8, true), Align::Right);
        // The routes are set closer than the other lines: six steps of 4 take 24 in all.
        y += 4;
    }
    t.label(QStringLiteral("Valor Total R$"), {120, y, 28, 4}, arial(8));
    // Has the same position and width as the fares above, so the amounts line up. It covers both
    // directions, which this form does not total apart.
    t.field(QStringLiteral("TotalTransp"), {150, y, 20, 4}, Formats::Money, arial(8, true), Align::Right);
    y += 5;
    {
        Line l = row();
        const double x = l.at(0, QStringLiteral("CARGA HORÁRIA"), QStringLiteral("CargaMes"), 10);
        // Uses l.y, since row() has already moved y to the next line; with y the unit would print
        // 5 too low. x places it right after the number.
        t.label(QStringLiteral("horas/mês"), {x, l.y, 20, 4}, arial(8));
    }
    row().at(0, QStringLiteral("HORÁRIO DE TRABALHO"), QStringLiteral("DescreveHorario"), 140);
    row().at(0, QStringLiteral("DESCANSO SEMANAL"), QStringLiteral("Descanso"), 60);
    heading(QStringLiteral("ÚLTIMO EMPREGO"));
    {
        Line l = row();
        const double x = l.at(0, QStringLiteral("Função"), QStringLiteral("ultimafuncao"), 60);
        l.at(x, QStringLiteral("Empresa"), QStringLiteral("ultimoemprego"), 80);
    }
    {
        // The two dates form one phrase, "Período ... a ...", so the second has only a short
        // caption.
        Line l = row();
        double x = l.at(0, QStringLiteral("Período"), QStringLiteral("empregode"), 20, Formats::Date);
        x = l.at(x, QStringLiteral("a"), QStringLiteral("empregoate"), 20, Formats::Date);
        l.at(x, QStringLiteral("Salário"), QStringLiteral("ultimosalario"), 25, Formats::Money);
    }
    heading(QStringLiteral("DADOS PARA UNIFORME"));
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Botina nº"), QStringLiteral("botina"), 10);
        x = l.at(x, QStringLiteral("Calça nº"), QStringLiteral("NCalca"), 10);
        x = l.at(x, QStringLiteral("Camisa nº"), QStringLiteral("NCamisa"), 10);
        l.at(x, QStringLiteral("Guarda pó: "), QStringLiteral("GuardaPO"), 10);
    }
    row().at(0, QStringLiteral("REFERÊNCIAS PESSOAIS"), QStringLiteral("referenciapessoal"), 140);
    row().at(0, QStringLiteral("REFERÊNCIAS PROFISSIONAL"), QStringLiteral("referenciaprofissional"), 140);
    {
        Line l = row();
        const double x = l.at(0, QStringLiteral("INDICAÇÃO"), QStringLiteral("indicacao"), 80);
        l.at(x, QStringLiteral("TELEFONE REFERÊNCIA"), QStringLiteral("telefonereferencia"), 30);
    }
    row().at(0, QStringLiteral("1 - Carta de referência ou atestado de bons antecedentes"), QStringLiteral("cartareferencia"), 10);
    row().at(0, QStringLiteral("2- Certidão de registro civil (nascimento"), QStringLiteral("certidaonascimento"), 10);
    row().at(0, QStringLiteral("3 - Certidão de nascimento de filhos menores de 14 anos, ou inválidos de qualquer idade"),
             QStringLiteral("certidaofilhos"), 10);
    // Starts one unit below the last line and is 8 high, so the step of 10 after it leaves a
    // little space before the date.
    t.memo(QString(), {0, y + 1, w, 8}, arial(8, true), Align::Left,
           QStringLiteral("DECLARO QUE AS INFORMAÇÕES SUPRA SÃO A EXPRESSÃO DA VERDADE E QUE SÃO DE MEU CONHECIMENTO E "
                          "RESPONSABILIDADE"));
    y += 10;
    // The form is dated with the day of admission, not the day it is printed. The signature line
    // stands at the same height on the right, so y is not moved between them.
    Line{t, y}.at(0, QStringLiteral("Data, "), QStringLiteral("admissao"), 20, Formats::Date);
    t.line({w - 90, y + 4, 90, 0});
    signatureName(t, QStringLiteral("funcionario"), {w - 90, y + 5, 90, 4});
    y += 11;
    t.label(QStringLiteral("APROVAÇÃO "), {0, y, 40, 4}, arial(8, true));
    y += 5;
    t.label(QStringLiteral("Data, ___/___/___"), {0, y, 40, 4}, arial(8));
    // The right half repeats the date and line of the left one from w / 2, for the second of the
    // two approvals.
    t.label(QStringLiteral("Data, ___/___/___"), {w / 2, y, 40, 4}, arial(8));
    t.line({0, y + 10, 80, 0});
    t.line({w / 2, y + 10, 80, 0});
    // The text under the left line is the employee's place of work from the row, while the right
    // one has a fixed caption.
    signatureName(t, QStringLiteral("lotacao"), {0, y + 11, 80, 4});
    t.label(QStringLiteral("Gerente"), {w / 2, y + 11, 80, 4}, arial(8), Align::Center);
    // The last captions end at y + 15, so this leaves 1 below them. With the present lines y is
    // 224 here and the band 240 high; lines added with row() are counted by themselves.
    t.band().height = y + 16;
    return b.layout();
}

} // namespace EmployeeDocuments
