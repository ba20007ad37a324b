/*
 * Describes three printed employee forms as layouts: the CTPS receipt, the registration form and
 * the DCT, beside small text helpers for dates, nationality, PIS and address. The layout functions
 * read no employee data; they place captions and name the fields whose values are filled in when
 * the report is printed. Each sets the derived fields and the page first, then takes the body
 * width from it and measures right-hand elements back from that width. Vertical positions are
 * fixed numbers or a running y, so moving one row means checking those below it.
 */
#include "reports/employee_documents/employee_reports.h"

#include "reports/employee_documents/employee_source.h"

#include "core/helpers/dates.h"
#include "core/output/document_formats.h"
#include "reports/employee_documents/layout_helpers.h"

#include "platform/report/layout/builder.h"

#include <QVariant>
#include "platform/report/layout/catalogue.h"

namespace {
// These are the names that the three functions below give to their builders; a renamed layout has
// to be changed in both places.
const Report::Catalogued employeeReportsPrinted{"DCT", "FichaCadastro", "ReciboCTPS"};
} // namespace

namespace EmployeeDocuments {

using namespace Report;

// The day has no leading zero: the 5th of a month in 2024 starts with "5 de " and ends with " de
// 2024". The date must be valid, since an invalid QDate has 0 as its day, month and year.
QString issueDateText(const QDate &date)
{
    return QString::number(date.day()) + QStringLiteral(" de ") + NomeMes(date.month()) + QStringLiteral(" de ")
        + QString::number(date.year());
}

// Six letters cover "Brasil", "brasileiro" and "Brasileira" alike. An empty nationality counts as
// foreign, and so does one with a leading space, because the text is not trimmed.
bool showsForeignerBlock(const QString &nacionalidade)
{
    return nacionalidade.left(6).toUpper() != QLatin1String("BRASIL");
}

// One digit is enough; neither length nor check digit is tested. A text of mask signs alone, such
// as "___.___", counts as no PIS, and so does an empty one.
bool hasPis(const QString &pis)
{
    for (const QChar c : pis)
        if (c.isDigit())
            return true;
    return false;
}

// "Rua A", 12 and "Ap 3" give "Rua A, 12 Ap 3". The house number must be a whole number: " 0012 "
// becomes 12, while an empty one or "12B" becomes 0. The complement is taken as it stands, so an
// empty one leaves a space at the end.
QString dctAddress(const QString &endereco, const QVariant &numcasa, const QString &complemento)
{
    bool ok = false;
    const qlonglong number = numcasa.toString().trimmed().toLongLong(&ok);
    return endereco.trimmed() + QStringLiteral(", ") + QString::number(ok ? number : 0) + QLatin1Char(' ') + complemento;
}

// The whole receipt sits in one page header band: the company's declaration with both signatures
// above, the employee's statement that he has the document back below. The last signature name
// starts at 139 and is 4 high, which leaves 7 of the band's 150 for a name that grows.
Report::Layout reciboCTPS()
{
    Builder b(QStringLiteral("ReciboCTPS"), QStringLiteral("Recibo de entrega de Carteira Profissional"));
    b.layout().derived = employeeFields();
    b.paper(Paper::Letter);
    // Taken after the paper is set, because the body width follows from the page.
    const double w = b.layout().page.bodyWidth();
    BandBuilder h = b.pageHeader(150);
    // The company's name over the whole line above the logo and the title.
    h.field(QStringLiteral("Empresa"), {0, 0, w, 3}, {}, arial(6));
    h.picture(QStringLiteral("Logo"), QStringLiteral("LogoEmpresa"), {0, 3, 25, 18});
    // Both title lines are centred between 50 and the right margin, not over the page, which keeps
    // them clear of the logo that ends at 25.
    h.label(QStringLiteral("Recibo de Entrega e Devolução de"), {50, 4, w - 50, 6}, arial(11, true), Align::Center);
    h.label(QStringLiteral("Carteira Profissional para Anotações"), {50, 10, w - 50, 6}, arial(11, true), Align::Center);
    h.box({0, 25, 125, 20});
    h.memo(QString(), {2, 27, 121, 16}, arial(11, true), Align::Left,
           QStringLiteral("DECRETO LEI Nº 229 de 28/02/67 (Alterando o art. 29 da Lei 5.452 - C.L.T."));
    // The left box ends at 125, so this one leaves a gap of 2 and runs to the right margin. Its
    // texts start at 129 and are w - 131 wide, ending at w - 2: a margin of 2 on both sides.
    h.box({127, 25, w - 127, 20});
    h.field(QStringLiteral("CidadeEmpresa"), {129, 28, w - 131, 5}, {}, arial(10));
    // The issue date in words (issueDateText).
    h.filled(QStringLiteral("ppLabel4"), {}, {QStringLiteral("date:d 'de' mmmm 'de' yyyy")}, {129, 35, w - 131, 5}, arial(10));
    h.label(QStringLiteral("Carteira de Trabalho"), {0, 50, 35, 5}, arial(10));
    h.field(QStringLiteral("CartTrabalho"), {35, 50, 64, 5}, {}, arial(10, true));
    h.label(QStringLiteral("Série"), {100, 50, 15, 5}, arial(10));
    h.field(QStringLiteral("SerieTrabalho"), {115, 50, 40, 5}, {}, arial(10, true), Align::Right);
    h.label(QStringLiteral("Funcionário"), {0, 57, 25, 5}, arial(10));
    h.field(QStringLiteral("funcionario"), {25, 57, w - 25, 5}, {}, arial(10, true));
    h.memo(QString(), {0, 66, w, 15}, arial(10), Align::Justify,
           QStringLiteral("Recebemos a Carteira Profissional discriminada acima, para atender as anotações necessárias, "
                          "declarando, para todos os efeitos, que a mesma será devolvida dentro do prazo de 48 horas, de "
                          "acordo com a Lei em vigor."));
    // One signature line starts at the left margin and the other ends at the right one. Each is 90
    // wide, so the body must be wider than 180 to keep them apart.
    h.line({0, 98, 90, 0});
    h.line({w - 90, 98, 90, 0});
    // Names under the signatures: a long one in two lines, what follows moves down.
    signatureName(h, QStringLiteral("Empresa"), {0, 99, 90, 4});
    signatureName(h, QStringLiteral("funcionario"), {w - 90, 99, 90, 4});
    // The date is left as blanks to be written by hand when the document is given back, so it
    // takes no field.
    h.memo(QString(), {0, 112, w, 10}, arial(10), Align::Left,
           QStringLiteral("Declaro ter recebido em ___/___/______ a minha Carteira Profissional com as anotações necessárias."));
    h.line({w - 90, 138, 90, 0});
    signatureName(h, QStringLiteral("funcionario"), {w - 90, 139, 90, 4});
    return b.layout();
}

// The form runs through three parts: a title band with the personal data, the subreports for
// children and foreigners placed inside it, and a summary with the remaining data and the
// signatures. The summary follows the title, so it begins lower when the subreports grow.
Report::Layout fichaCadastro()
{
    Builder b(QStringLiteral("FichaCadastro"), QStringLiteral("Ficha de Cadastro de Empregado"));
    b.layout().derived = employeeFields();
    b.paper(Paper::Letter);
    const double w = b.layout().page.bodyWidth();
    BandBuilder t = b.title(62);
    t.field(QStringLiteral("Empresa"), {0, 0, 110, 3}, {}, arial(6));
    t.picture(QStringLiteral("Logo"), QStringLiteral("LogoEmpresa"), {0, 3, 22, 16});
    t.label(QStringLiteral("Ficha de Cadastro de Empregado"), {30, 6, w - 30, 9}, arial(18, true));
    // Shared by reference with the two lambdas that hand out lines: each call uses the current y
    // and moves it on by 5. The six lines of the title start at 22 and leave y at 52, just above
    // the first subreport at 53. A line added here means moving the subreports and the band height
    // too.
    double y = 22;
    auto line = [&]() {
        Line l{t, y};
        y += 5;
        return l;
    };
    line().at(0, QStringLiteral("Nome:"), QStringLiteral("funcionario"), 150);
    {
        Line l = line();
        // at returns the x where the next caption may start, so the pairs of a line are chained
        // through x and a wider field pushes those after it to the right.
        double x = l.at(0, QStringLiteral("Data de nascimento:"), QStringLiteral("dtnascimento"), 20, Formats::Date);
        x = l.at(x, QStringLiteral("Cidade de nascimento:"), QStringLiteral("CidadeNatural"), 60);
        l.at(x, QStringLiteral("UF:"), QStringLiteral("naturalidade"), 10);
    }
    {
        Line l = line();
        double x = l.at(0, QStringLiteral("Etnia:"), QStringLiteral("cor"), 30);
        x = l.at(x, QStringLiteral("Sexo:"), QStringLiteral("sexo"), 20);
        l.at(x, QStringLiteral("Estado Civil:"), QStringLiteral("estadocivil"), 40);
    }
    line().at(0, QStringLiteral("Nome do pai:"), QStringLiteral("pai"), 150);
    line().at(0, QStringLiteral("Nome da mãe:"), QStringLiteral("mae"), 150);
    line().at(0, QStringLiteral("Qtos filhos menores de 14 anos ? "), QStringLiteral("numerofilhos"), 20);
    // Children, then the foreigner block: each grows the band by its own height.
    t.subReport(QStringLiteral("Filhos"), {0, 53, w, 1});
    t.subReport(QStringLiteral("Estrangeiro"), {0, 55, w, 1}).name = QStringLiteral("Estrangeiro");
    t.label(QString(), {0, 60, 1, 1});

    b.subReport(QStringLiteral("Filhos"), QStringLiteral("SalFamilia"));
    BandBuilder ch = b.subReportHeader(QStringLiteral("Filhos"), 4);
    // The captions and the detail fields share these column positions, so they stay aligned. A
    // caption with a slash stands for two fields, one above the other: N_Livro at height 0 and
    // N_Folha at 4 in the column at 150.
    const double cx[] = {0, 80, 105, 150, 175};
    const char *const captions[] = {"NOME/LOCAL DE NASCIMENTO", "DT NASCIMENTO", "CARTÓRIO", "Nº LIVRO/Nº FOLHA", "Nº REGISTRO"};
    // The captions are plain char literals in UTF-8 and hold accented letters, so they are
    // converted explicitly.
    for (int i = 0; i < 5; ++i)
        ch.label(QString::fromUtf8(captions[i]), {cx[i], 0.5, 40, 3}, arial(6));
    // Two rows of 4 and a gap of 0.5 before the next child.
    BandBuilder cd = b.subReportDetail(QStringLiteral("Filhos"), 8.5);
    // A long name or registry office goes on in a second line; the birthplace moves under it.
    Report::Element &filho = cd.field(QStringLiteral("Filho"), {cx[0], 0, 78, 4}, {}, arial(8, true));
    filho.wordWrap = filho.grow = true;
    cd.field(QStringLiteral("DtNascimento"), {cx[1], 0, 24, 4}, Formats::Date, arial(8, true));
    Report::Element &cartorio = cd.field(QStringLiteral("Cartorio"), {cx[2], 0, 44, 4}, {}, arial(8, true));
    cartorio.wordWrap = cartorio.grow = true;
    cd.field(QStringLiteral("N_Livro"), {cx[3], 0, 24, 4}, {}, arial(8, true));
    cd.field(QStringLiteral("N_Registro"), {cx[4], 0, 24, 4}, {}, arial(8, true));
    Report::Element &local = cd.field(QStringLiteral("LocalNasc"), {cx[0], 4, 78, 4}, {}, arial(8, true));
    local.wordWrap = local.grow = true;
    cd.field(QStringLiteral("N_Folha"), {cx[3], 4, 24, 4}, {}, arial(8, true));

    b.subReport(QStringLiteral("Estrangeiro"), QString());
    // Two lines of 5 starting at 1 and 6 fill the band to exactly 11.
    BandBuilder fd = b.subReportDetail(QStringLiteral("Estrangeiro"), 11);
    {
        Line l{fd, 1};
        double x = l.at(0, QStringLiteral("Nacionalidade:"), QStringLiteral("nacionalidade"), 40);
        x = l.at(x, QStringLiteral("Dt chegada:"), QStringLiteral("chegada"), 20, Formats::Date);
        l.at(x, QStringLiteral("Naturalizado (a) ?"), QStringLiteral("Naturalizado"), 10);
        Line m{fd, 6};
        x = m.at(0, QStringLiteral("Casado(a) brasileiro(a) ? "), QStringLiteral("CasadoBrasileira"), 10);
        x = m.at(x, QStringLiteral("Possui filho brasileiro?"), QStringLiteral("Filhosbrasileiros"), 10);
        m.at(x, QStringLiteral("Quantidade: "), QStringLiteral("QuantosFilhosBras"), 10);
    }

    // Begun with no height because its length is known only after the last row; the final y sets
    // it at the end.
    BandBuilder s = b.summary(0);
    BandBuilder *into = &s;
    // y starts again from the top of the summary. The line lambda shares this variable, so it must
    // not be used from here on: it would still write into the title band, at the summary's
    // heights.
    y = 1;
    auto row = [&]() {
        Line l{*into, y};
        y += 5;
        return l;
    };
    {
        Line l = row();
        l.at(0, QStringLiteral("Primeiro emprego:"), QStringLiteral("PrimeiroEmprego"), 10);
    }
    {
        Line l = row();
        const double x = l.at(0, QStringLiteral("Possui alguma deficiência:"), QStringLiteral("PossuiDefi"), 10);
        l.at(x, QStringLiteral("Tipo de deficiência:"), QStringLiteral("Deficiencia"), 60);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Identidade:"), QStringLiteral("Identidade"), 30);
        x = l.at(x, QStringLiteral("Expedidor:"), QStringLiteral("orgaoexpcarteira"), 20);
        l.at(x, QStringLiteral("Data Emissão:"), QStringLiteral("DtEmitRG"), 20, Formats::Date);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("CPF nº"), QStringLiteral("cic"), 25);
        x = l.at(x, QStringLiteral("PIS nº"), QStringLiteral("pis"), 25);
        x = l.at(x, QStringLiteral("CTPS nº"), QStringLiteral("CartTrabalho"), 20);
        x = l.at(x, QStringLiteral("Série:"), QStringLiteral("SerieTrabalho"), 12);
        l.at(x, QStringLiteral("UF:"), QStringLiteral("UFCtps"), 8);
    }
    {
        Line l = row();
        const double x = l.at(0, QStringLiteral("Documento habilitação profis.: "), QStringLiteral("RegistroConelho"), 30);
        // Printed without a caption, straight after the registration number it belongs to.
        l.at(x, QString(), QStringLiteral("ConselhoRegional"), 40);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Título de eleitor nº"), QStringLiteral("titeleitoral"), 30);
        x = l.at(x, QStringLiteral("Seção:"), QStringLiteral("secao"), 12);
        l.at(x, QStringLiteral("Zona:"), QStringLiteral("zona"), 12);
    }
    {
        Line l = row();
        const double x = l.at(0, QStringLiteral("Certificado de reservista nº"), QStringLiteral("Reservista"), 30);
        l.at(x, QStringLiteral("Categoria:"), QStringLiteral("categoria"), 20);
    }
    {
        Line l = row();
        const double x = l.at(0, QStringLiteral("Escolaridade:"), QStringLiteral("escolaridade"), 50);
        l.at(x, QStringLiteral("E-mail:"), QStringLiteral("Email"), 60);
    }
    {
        Line l = row();
        const double x = l.at(0, QStringLiteral("Telefone:"), QStringLiteral("Telefone"), 30);
        l.at(x, QStringLiteral("Celular:"), QStringLiteral("Celular"), 30);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Endereço:"), QStringLiteral("endereco"), 80);
        x = l.at(x, QStringLiteral("Nº"), QStringLiteral("numcasa"), 12);
        l.at(x, QStringLiteral("Compl.:"), QStringLiteral("Complemento"), 30);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Bairro:"), QStringLiteral("bairro"), 40);
        x = l.at(x, QStringLiteral("Cidade:"), QStringLiteral("cidade"), 40);
        x = l.at(x, QStringLiteral("UF:"), QStringLiteral("Estado"), 8);
        l.at(x, QStringLiteral("CEP:"), QStringLiteral("cep"), 18);
    }
    // The eleven rows above leave y at 56. The heading takes 57 to 61 and the step of 6 puts the
    // next row at 62, one unit clear above and below. The employer's heading further down is
    // spaced in the same way.
    s.label(QStringLiteral("CONTA BANCÁRIA"), {0, y + 1, 60, 4}, arial(8, true));
    y += 6;
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Banco:"), QStringLiteral("Banco"), 40);
        x = l.at(x, QStringLiteral("Agência:"), QStringLiteral("Agencia"), 20);
        x = l.at(x, QStringLiteral("Nº"), QStringLiteral("ContaCorrente"), 25);
        l.at(x, QStringLiteral("Tipo:"), QStringLiteral("ContaCCPoupe"), 10);
    }
    s.label(QStringLiteral("DADOS PREENCHIDOS PELO EMPREGADOR"), {0, y + 1, 100, 4}, arial(8, true));
    y += 6;
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Cargo:"), QStringLiteral("cargo"), 60);
        x = l.at(x, QStringLiteral("Salário:"), QStringLiteral("salario"), 30, Formats::Currency);
        l.at(x, QStringLiteral("CBO:"), QStringLiteral("cbo"), 20);
    }
    row().at(0, QStringLiteral("Adicionais: "), QStringLiteral("adicional"), 100);
    {
        Line l = row();
        const double x = l.at(0, QStringLiteral("Data da admissão:"), QStringLiteral("admissao"), 22, Formats::Date);
        l.at(x, QStringLiteral("Data da demissão:"), QStringLiteral("DtDesligamento"), 22, Formats::Date);
    }
    row().at(0, QStringLiteral("Convênio:"), QStringLiteral("Convenio"), 80);
    s.label(QStringLiteral("Horário de trabalho:"), {0, y, 40, 4}, arial(8));
    y += 5;
    const char *const days[] = {"Segunda-feira", "Terça-feira", "Quarta-feira", "Quinta-feira", "Sexta-feira", "Sábado", "Domingo"};
    for (int i = 0; i < 7; ++i) {
        // The fields count the week from Sunday as 1 while the form prints it from Monday: Monday
        // reads HD2, Saturday HD7 and Sunday HD1.
        const QString n = QString::number(i == 6 ? 1 : i + 2);
        s.label(QString::fromUtf8(days[i]) + QStringLiteral(" - das"), {4, y, 30, 4}, arial(8));
        // The four fields of a day follow the printed sentence: from HD to ID, and from IA to HA.
        // That order is not the order of their names, so a swap would print plausible but wrong
        // hours.
        s.field(QStringLiteral("HD") + n, {34, y, 12, 4}, {}, arial(8, true));
        s.label(QStringLiteral("às"), {47, y, 5, 4}, arial(8));
        s.field(QStringLiteral("ID") + n, {52, y, 12, 4}, {}, arial(8, true));
        s.label(QStringLiteral("e das"), {65, y, 9, 4}, arial(8));
        s.field(QStringLiteral("IA") + n, {74, y, 12, 4}, {}, arial(8, true));
        s.label(QStringLiteral("às"), {87, y, 5, 4}, arial(8));
        s.field(QStringLiteral("HA") + n, {92, y, 12, 4}, {}, arial(8, true));
        y += 4.5;
    }
    s.label(QStringLiteral("Carga horária semanal:"), {0, y + 1, 36, 4}, arial(8));
    // Hours and minutes are aligned to the right so that the digits stand next to the words that
    // follow them.
    s.field(QStringLiteral("HorasTrabalho"), {36, y + 1, 8, 4}, {}, arial(8, true), Align::Right);
    s.label(QStringLiteral("h"), {46, y + 1, 3, 4}, arial(8));
    s.field(QStringLiteral("MinutosTrabalho"), {49, y + 1, 6, 4}, {}, arial(8, true), Align::Right);
    s.label(QStringLiteral("minutos"), {56, y + 1, 15, 4}, arial(8));
    // The step of 18 leaves blank room for signing above the two lines.
    y += 18;
    s.line({0, y, 85, 0});
    s.line({w - 85, y, 85, 0});
    s.label(QStringLiteral("ASSINATURA DO EMPREGADOR"), {0, y + 0.5, 85, 3}, arial(6), Align::Center);
    s.label(QStringLiteral("ASSINATURA DO EMPREGADO"), {w - 85, y + 0.5, 85, 3}, arial(6), Align::Center);
    // Must stay after the last element. The schedule starts at 98 and its seven days of 4.5 bring
    // y to 129.5; the signature step makes it 147.5, so the band becomes 152.5 high and covers the
    // captions that end at 151.
    s.band().height = y + 5;
    return b.layout();
}

// One detail band holds the whole form, drawn as numbered boxes in rows that touch each other.
// Most boxes come from the cell lambda; those for stamps and official use are drawn directly and
// stay blank for the hand.
Report::Layout dct()
{
    Builder b(QStringLiteral("DCT"), QStringLiteral("DCT - Documento de Cadastramento do Trabalhador no PIS"));
    b.layout().derived = employeeFields();
    b.form(2, 148);
    const double w = b.layout().page.bodyWidth();
    BandBuilder p = b.detail(144);
    p.name(QStringLiteral("Via"));
    p.filled(QStringLiteral("Via"), {}, {QStringLiteral("oneof:") + DctCopies.join(QLatin1Char('|'))}, {w - 60, 0, 60, 3}, arial(6),
             Align::Right);
    // The two stamp boxes run from 73 to 135 and from 137 to the right margin, both down to 22,
    // which leaves room for the section heading at 24.
    p.box({0, 4, 14, 14});
    p.label(QStringLiteral("PIS"), {0, 8, 14, 6}, arial(12, true), Align::Center);
    p.label(QStringLiteral("DCT - Documento de"), {16, 4, 55, 5}, arial(12, true));
    p.label(QStringLiteral("Cadastramento do"), {16, 9, 55, 5}, arial(12, true));
    p.label(QStringLiteral("Trabalhador no PIS"), {16, 14, 55, 5}, arial(12, true));
    p.box({73, 4, 62, 18});
    p.label(QStringLiteral("01 - Carimbo padronizado do CGC ou"), {74, 5, 60, 3}, arial(7, true));
    p.label(QStringLiteral("matrícula no cadastro específico do INSS-CEI"), {74, 8, 60, 3}, arial(7, true));
    p.box({137, 4, w - 137, 18});
    p.label(QStringLiteral("Para uso exclusivo da CAIXA"), {138, 5, w - 139, 3}, arial(7, true));
    p.label(QStringLiteral("Carimbo da Agência receptora"), {138, 8, w - 139, 3}, arial(7, true));
    p.label(QStringLiteral("Norma CSA/CIEF nº 947"), {138, 11, w - 139, 3}, arial(7, true));
    // Names and addresses as long as their columns fit their boxes in a smaller letter.
    static const QStringList longNames{QStringLiteral("Empresa"), QStringLiteral("EnderecoEmpresa"), QStringLiteral("FaxEmpresa"),
                                       QStringLiteral("funcionario"),
                                       QStringLiteral("mae"), QStringLiteral("CidadeNatural")};
    // Draws one box 9 high with its caption from 0.5 to 3.5 and its value from 4 to 8.5, so rows
    // placed 9 apart share a border. A field in longNames is set in size 7 whatever size is
    // passed. Only dtnascimento gets a date format; another date field would have to be added to
    // that test.
    const auto cell = [&](const QString &caption, const QString &field, double x, double y, double width, double size = 10) {
        p.box({x, y, width, 9});
        p.label(caption, {x + 1, y + 0.5, width - 2, 3}, arial(7));
        // Without a field the box is left blank below its caption, or another element is placed
        // over it, as the worker's address is.
        if (!field.isEmpty())
            p.field(field, {x + 1, y + 4, width - 2, 4.5}, field == QLatin1String("dtnascimento") ? Formats::Date : QString(),
                    arial(longNames.contains(field) ? 7 : size));
    };
    p.label(QStringLiteral("02 - Identificação do Empregador/Sindicato"), {0, 24, 100, 3.5}, arial(7, true));
    cell(QStringLiteral("CGC/CEI"), QStringLiteral("CNPJ"), 0, 28, 45);
    cell(QStringLiteral("Nome"), QStringLiteral("Empresa"), 45, 28, w - 45);
    // The cells of a row must add up by hand: 110 and 44 put the last one at 154, and it takes
    // what is left of the width.
    cell(QStringLiteral("Endereço"), QStringLiteral("EnderecoEmpresa"), 0, 37, 110);
    cell(QStringLiteral("Telefone"), QStringLiteral("TelefoneEmpresa"), 110, 37, 44);
    cell(QStringLiteral("FAX"), QStringLiteral("FaxEmpresa"), 154, 37, w - 154);
    p.label(QStringLiteral("IDENTIFICAÇÃO DO TRABALHADOR"), {0, 47, 100, 3.5}, arial(7, true));
    cell(QStringLiteral("03 - Nome do trabalhador"), QStringLiteral("funcionario"), 0, 51, 110);
    cell(QStringLiteral("04 - Data de nascimento"), QStringLiteral("dtnascimento"), 110, 51, 44);
    cell(QStringLiteral("05 - Sexo"), QStringLiteral("sexo"), 154, 51, w - 154);
    cell(QStringLiteral("06 - Nome da mãe"), QStringLiteral("mae"), 0, 60, 110);
    cell(QStringLiteral("07 - Município de nascimento"), QStringLiteral("CidadeNatural"), 0, 69, 80);
    cell(QStringLiteral("UF"), QStringLiteral("naturalidade"), 80, 69, 10);
    cell(QStringLiteral("08 - Cód Nasc."), QString(), 90, 69, 20);
    // Two rows high, from 60 to 78, beside the mother's name and the birthplace row, whose cells
    // of 80, 10 and 20 end at 110 where this box starts.
    p.box({110, 60, w - 110, 18});
    p.label(QStringLiteral("Para uso exclusivo da CAIXA"), {111, 61, w - 112, 3}, arial(7, true));
    p.label(QStringLiteral("Solicitação atendida"), {116, 66, 60, 3}, arial(7));
    p.label(QStringLiteral("Preenchimento incorreto"), {116, 71, 60, 3}, arial(7));
    // The tick boxes stand at the same heights as the two captions drawn before them, 66 and 71,
    // and end at 114.5, just left of the text at 116.
    p.box({111.5, 66, 3, 3});
    p.box({111.5, 71, 3, 3});
    cell(QStringLiteral("09 - Carteira de trabalho nº"), QStringLiteral("CartTrabalho"), 0, 80, 50);
    cell(QStringLiteral("Série"), QStringLiteral("SerieTrabalho"), 50, 80, 25);
    cell(QStringLiteral("UF"), QStringLiteral("UFCtps"), 75, 80, 15);
    cell(QStringLiteral("10 - CPF nº"), QStringLiteral("cic"), 90, 80, 50);
    cell(QStringLiteral("11 - Carteira de identidade nº"), QStringLiteral("Identidade"), 0, 89, 60);
    cell(QStringLiteral("Emissor"), QStringLiteral("orgaoexpcarteira"), 60, 89, 30);
    cell(QStringLiteral("12 - Título de eleitor nº"), QStringLiteral("titeleitoral"), 90, 89, 50);
    cell(QStringLiteral("DV"), QStringLiteral("DVTitEleitor"), 140, 89, 15);
    cell(QStringLiteral("Inscrição"), QString(), 155, 89, w - 155);
    // The box is drawn without a field because its text joins three columns. The text is placed at
    // 102, 4 below the top, where cell would have put a value. Its pattern must keep the order and
    // separators of dctAddress.
    cell(QStringLiteral("13 - Endereço do trabalhador"), QString(), 0, 98, w);
    // dctAddress: street, number and complement.
    p.filled(QStringLiteral("Endereco"), QStringLiteral("%1, %2 %3"),
             {QStringLiteral("registro.endereco"), QStringLiteral("registro.numcasa"), QStringLiteral("registro.Complemento")},
             {1, 102, w - 2, 4.5}, arial(10));
    // Neighbourhood and town share the line: both as long as their columns.
    cell(QStringLiteral("Bairro"), QStringLiteral("bairro"), 0, 107, 78, 6);
    // Size 6 is passed because neither this field nor the neighbourhood is in longNames. The row
    // adds up as 78, 78 and 10, which puts the CEP at 166, and it ends at 116 within the band's
    // 144.
    cell(QStringLiteral("Município"), QStringLiteral("cidade"), 78, 107, 78, 6);
    cell(QStringLiteral("UF"), QStringLiteral("Estado"), 156, 107, 10);
    cell(QStringLiteral("CEP"), QStringLiteral("cep"), 166, 107, w - 166);
    return b.layout();
}

} // namespace EmployeeDocuments
