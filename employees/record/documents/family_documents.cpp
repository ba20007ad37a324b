/*
 * Reads an employee together with the company, the children and the vaccination booklets, and lays
 * out two family allowance forms from them. read() fills one Employee, which both layout functions
 * take without changing it, so a successful read comes first. Each form has a title band for the
 * fixed data, a detail band repeated over a table, and a summary band for the signature. The
 * detail rows are booklets in RepSalFamilia and children in RepTermoResp.
 */
#include "employees/record/documents/family_documents.h"

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/statements/statement.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"

#include <QSqlRecord>
#include "platform/report/layout/catalogue.h"

namespace {
// Must stay equal to the names the two functions below give their builders, which are also the
// functions' own names.
const Report::Catalogued familyDocumentsPrinted{"RepSalFamilia", "RepTermoResp"};
} // namespace

namespace FamilyDocuments {

namespace {

using Report::Align;
using Report::Font;

const Font Bold{QStringLiteral("Arial"), 8, true};
const Font Title{QStringLiteral("Arial"), 12, true};
const Font Small{QStringLiteral("Arial"), 7};

// The type of the value decides, not the column, so date columns and text columns can be passed
// alike. An absent column gives an empty text.
QString text(const QVariantMap &m, const char *key)
{
    const QVariant v = m.value(QLatin1String(key));
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

// Collects the remaining rows of an executed statement, one map per row keyed by column name. It
// leaves the statement past its last row, so the result has to be kept: a second call would find
// nothing.
QList<QVariantMap> rows(Statement &q)
{
    QList<QVariantMap> out;
    const QSqlRecord r = q.record();
    while (q.next()) {
        QVariantMap m;
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i), q.value(i));
        out << m;
    }
    return out;
}

// Caption in bold followed by its value; a value longer than its place goes on in further lines
// and what lies under it moves down.
void pair(Report::BandBuilder &band, const QString &caption, const QString &value, double x, double y, double w)
{
    // The caption takes 3.5 and the value 4 under it, 7.5 in all. Callers place their rows 8
    // apart, which leaves 0.5 between rows while the values fit on one line.
    band.label(caption, {x, y, w, 3.5}, Small);
    Report::Element &e = band.label(value, {x, y + 3.5, w, 4}, Bold);
    e.wordWrap = e.grow = true;
}

// The employee's name under the signature line, centred, in two lines when long.
void signatureName(Report::BandBuilder &band, const QString &name, const QRectF &rect)
{
    Report::Element &e = band.label(name, rect, Small, Align::Center);
    e.wordWrap = e.grow = true;
}

} // namespace

// Returns false when a query fails or the employee does not exist, with the reason in *error if
// the caller gave one. *out is written after those checks, so a failed read leaves it untouched.
// Children and booklets are appended, so `out` has to arrive with empty lists.
bool read(const QString &numero, const QString &empresa, Employee *out, QString *error)
{
    const QVariantMap key{{QStringLiteral("vNumero"), numero}, {QStringLiteral("vEmpresa"), empresa}};
    Statement e(QStringLiteral("SELECT * FROM registro WHERE numero = :vNumero AND Empresa = :vEmpresa"));
    e.bind(key);
    Statement c(QStringLiteral("SELECT * FROM empresas WHERE NomeEmpresa = :vEmpresa"));
    c.bind(QStringLiteral("vEmpresa"), empresa);
    // The id breaks ties between rows with the same child's name, so the printed order is the same
    // each time.
    Statement f(QStringLiteral("SELECT * FROM salariofamilia WHERE Numero = :vNumero AND Empresa = :vEmpresa ORDER BY Filho, id"));
    f.bind(key);
    Statement v(QStringLiteral("SELECT * FROM cadernetavacina WHERE Numero = :vNumero AND Empresa = :vEmpresa "
                               "ORDER BY Filho, DtApresentacao, id"));
    v.bind(key);
    // All four statements run before a row is read; the first failure stops the loop and its text
    // is the one reported.
    for (Statement *s : {&e, &c, &f, &v})
        if (const DbError err = s->exec(); !err.ok()) {
            if (error)
                *error = errorText(err);
            return false;
        }
    // The employee is the one row that must exist. A missing company or an employee without
    // children is no error.
    const QList<QVariantMap> employee = rows(e);
    if (employee.isEmpty()) {
        if (error)
            *error = QStringLiteral("Empregado não encontrado");
        return false;
    }
    out->row = employee.first();
    const QList<QVariantMap> company = rows(c);
    // value(0) gives an empty map when the company has no row; its fields then print blank.
    out->company = company.value(0);
    // Taken out of the map, so the image bytes do not travel on among the text values.
    out->logo = QImage::fromData(out->company.take(QStringLiteral("Logo")).toByteArray());
    // The server's collation ignores case; the key does not.
    const auto mine = [&](const QVariantMap &m) {
        // A query for the company Alfa may also deliver rows stored under ALFA. This exact
        // comparison drops them, so another key's children are not printed on this form.
        return m.value(QStringLiteral("Numero")).toString() == numero && m.value(QStringLiteral("Empresa")).toString() == empresa;
    };
    for (const QVariantMap &m : rows(f))
        if (mine(m))
            out->children << m;
    for (const QVariantMap &m : rows(v))
        if (mine(m))
            out->booklets << m;
    return true;
}

bool RepSalFamilia(const Employee &e, Report::Document &doc, QString *error)
{
    Report::Builder b(QStringLiteral("RepSalFamilia"), QStringLiteral("Ficha de Salário Família"));
    const double w = 190;
    // The form shows at least seven lines: two children give two filled rows and five empty ones,
    // nine children give nine rows.
    const int lines = std::max<int>(7, int(e.children.size()));
    // The height is not known yet because it depends on the number of children; t.height sets it
    // once the table has been laid out.
    auto t = b.title(0);
    t.label(QStringLiteral("Ficha de Salário Família"), {0, 0, w, 7}, Title, Align::Center);
    const QVariantMap &r = e.row;
    const QVariantMap &c = e.company;
    // The employer's name comes from the employee's own row, so it prints even when the company's
    // row is missing; the other company fields come from that row.
    pair(t, QStringLiteral("Empregador"), text(r, "Empresa"), 0, 9, 120);
    pair(t, QStringLiteral("CNPJ"), text(c, "CNPJEmpresa"), 125, 9, 65);
    pair(t, QStringLiteral("Endereço"), text(c, "EnderecoEmpresa"), 0, 17, 80);
    pair(t, QStringLiteral("Bairro"), text(c, "BairroEmpresa"), 82, 17, 40);
    pair(t, QStringLiteral("Cidade"), text(c, "CidadeEmpresa"), 124, 17, 40);
    pair(t, QStringLiteral("UF"), text(c, "EstadoEmpresa"), 166, 17, 10);
    pair(t, QStringLiteral("Telefone"), text(c, "Telefone"), 0, 25, 40);
    pair(t, QStringLiteral("CEP"), text(c, "CEP"), 42, 25, 30);
    pair(t, QStringLiteral("Empregado"), text(r, "funcionario"), 0, 33, 110);
    pair(t, QStringLiteral("Admissão"), text(r, "admissao"), 112, 33, 35);
    pair(t, QStringLiteral("Demissão"), text(r, "DtDesligamento"), 150, 33, 35);
    pair(t, QStringLiteral("C.T.P.S."), text(r, "CartTrabalho"), 0, 41, 30);
    pair(t, QStringLiteral("Série"), text(r, "SerieTrabalho"), 32, 41, 20);
    pair(t, QStringLiteral("Emissão"), text(r, "emissaocarteira"), 54, 41, 25);
    pair(t, QStringLiteral("CPF nº"), text(r, "cic"), 81, 41, 35);
    pair(t, QStringLiteral("RG nº"), text(r, "Identidade"), 118, 41, 35);
    pair(t, QStringLiteral("Telefone"), text(r, "telefone"), 155, 41, 35);
    pair(t, QStringLiteral("Endereço"), text(r, "endereco"), 0, 49, 80);
    pair(t, QStringLiteral("Bairro"), text(r, "bairro"), 82, 49, 40);
    pair(t, QStringLiteral("Cidade"), text(r, "cidade"), 124, 49, 35);
    pair(t, QStringLiteral("CEP"), text(r, "cep"), 161, 49, 20);
    pair(t, QStringLiteral("UF"), text(r, "Estado"), 183, 49, 7);
    t.label(QStringLiteral("Filhos Menores de 14 anos (dados extraídos das certidões)"), {0, 59, w, 5}, Bold);
    // A null `field` marks a column with no data behind it: the ordinal, which is computed, and
    // the INSS column, which stays blank.
    struct Column {
        const char *head;
        const char *field;
        double x, w;
    };
    // Each x is the one before plus its width, and the last column ends at 177 + 13 = 190, the
    // page width. Widening a column means moving those to its right and taking the space from
    // another.
    const Column cols[] = {{"Nº", nullptr, 0, 5},          {"Nome do Filho", "Filho", 5, 40},
                           {"Dt Nascimento", "DtNascimento", 45, 15}, {"Local nascimento", "LocalNasc", 60, 27},
                           {"Cartório", "Cartorio", 87, 27},  {"Livro", "N_Livro", 114, 11},
                           {"Registro", "N_Registro", 125, 12}, {"Folha", "N_Folha", 137, 10},
                           {"Dt Entrega", "DtEntrega", 147, 15}, {"Dt Baixa", "DtBaixa", 162, 15},
                           {"Visto INSS", nullptr, 177, 13}};
    double y = 65;
    // Captions break into two lines inside their columns; the rows under them keep the form's grid,
    // so a long value prints smaller, then in two lines of its cell, clear of the cell's frame. A row
    // holds two lines of 6 pt, the least letter a clerk reads without effort.
    const double row = 5;
    const Font captionFont{QStringLiteral("Arial"), 7, true};
    for (const Column &col : cols) {
        Report::Element &caption = t.label(QString::fromUtf8(col.head), {col.x, y, col.w, 7}, captionFont);
        caption.frame = caption.wordWrap = true;
    }
    // Moves to one row above the first, because the loop steps down before it draws. The captions
    // end at 65 + 7 = 72, so y becomes 67 and the first row lands on 72.
    y += 7 - row;
    for (int k = 0; k < lines; ++k) {
        y += row;
        const bool child = k < e.children.size();
        for (const Column &col : cols) {
            QString value;
            // Recognised by its address, since a null field alone would also match the INSS
            // column.
            const bool ordinal = &col == &cols[0];
            // Rows with a child count from 1; the filler rows carry a 0 here and nothing in their
            // other cells.
            if (ordinal)
                value = child ? QString::number(k + 1) : QStringLiteral("0");
            else if (col.field && child)
                value = text(e.children[k], col.field);
            // The frame is an element of its own, at the full cell size, so adjoining cells share
            // their edges while the text keeps 0.6 of room on both sides.
            t.box({col.x, y, col.w, row});
            t.label(value, {col.x + 0.6, y, col.w - 1.2, row}, Small).fit = true;
        }
    }
    // y is still the top of the last row: 5 for that row and 2 of gap. With seven lines the last
    // row is at 102, so this section starts at 109.
    y += 7;
    t.label(QStringLiteral("Caderneta de Vacinação (dados extraídos das certidões)"), {0, y, w, 5}, Bold);
    t.label(QStringLiteral("Filho"), {0, y + 5, 60, 4}, Bold);
    t.label(QStringLiteral("Dt Apresentação"), {62, y + 5, 25, 4}, Bold);
    t.label(QStringLiteral("Observação"), {89, y + 5, 100, 4}, Bold);
    // Closes the band 1 below the headings, which end at y + 9. With seven lines the height is
    // 119; each further child adds 5.
    t.height(y + 10);

    auto d = b.detail(4.5);
    // A long name or remark goes on in further lines of its row.
    const auto wrapping = [&d](const QString &field, const QRectF &r) {
        Report::Element &e = d.field(field, r);
        e.wordWrap = e.grow = true;
    };
    wrapping(QStringLiteral("Filho"), {0, 0, 60, 4.5});
    // The source carries the date itself, not a text; this format gives the day-first form that
    // text() produces elsewhere.
    d.field(QStringLiteral("DtApresentacao"), {62, 0, 25, 4.5}, QStringLiteral("dd/mm/yyyy"));
    wrapping(QStringLiteral("Observacao"), {89, 0, 100, 4.5});

    auto s = b.summary(70);
    s.label(QStringLiteral("OBS: (Anotações relativas aos atestados de invalidez dos filhos maiores de 14 anos e outras informações)"),
            {0, 3, w, 4}, Bold);
    // The remark is a fixed text of the employee's row, not a field of the detail source, so it is
    // passed in while the layout is built.
    Report::Element &obs = s.memo(QString(), {0, 8, w, 12}, Small, Align::Left, text(r, "ObsFilho"));
    // The box runs from 8 to 20 and the next text starts at 24; a longer remark makes the box
    // taller instead of being cut.
    obs.grow = true;
    s.label(QStringLiteral("Recebi do Empregador a devolução de minha documentação relativa ao salário família no ato de meu "
                           "desligamento."),
            {0, 24, w, 4}, Small);
    s.label(QStringLiteral("Firmo o presente para que se produzam todos os efeitos legais."), {0, 29, w, 4}, Small);
    s.label(QStringLiteral("Local  ______________________________   Data ____/____/_____"), {0, 38, w, 4}, Small);
    s.line({60, 55, 80, 0});
    signatureName(s, text(r, "funcionario"), {60, 56, 80, 4});

    Report::Run run(b.layout());
    // The values in addRow go by position, so they must follow the order of these column names,
    // which the detail fields use.
    auto booklets = std::make_shared<Report::TableSource>(
        QStringList{QStringLiteral("Filho"), QStringLiteral("DtApresentacao"), QStringLiteral("Observacao")});
    for (const QVariantMap &m : e.booklets)
        booklets->addRow({m.value(QStringLiteral("Filho")), m.value(QStringLiteral("DtApresentacao")),
                          m.value(QStringLiteral("Observacao"))});
    // Set without a name, the source feeds the main detail band: one row per booklet. The children
    // are not a source here, as their table was drawn in the title.
    run.setSource(booklets);
    return run.build(doc, error);
}

bool RepTermoResp(const Employee &e, Report::Document &doc, QString *error)
{
    Report::Builder b(QStringLiteral("RepTermoResp"), QStringLiteral("Termo de Responsabilidade"));
    const double w = 190;
    const QVariantMap &r = e.row;
    // A fixed height is enough here, unlike on the card: the children go to the detail band, and
    // the last headings end at 57.
    auto t = b.title(62);
    t.picture(QStringLiteral("Logo"), QString(), {0, 0, 30, 18});
    t.label(QStringLiteral("Termo de Responsabilidade"), {32, 0, w - 32, 7}, Title, Align::Center);
    t.label(QStringLiteral("(Concessão de Salário-família Portaria nº  M.P.A.S. 3.040/82"), {32, 8, w - 32, 4}, Small,
            Align::Center);
    // Employer, insured person and documents all come from the employee's row; this form takes
    // nothing from the company but its logo.
    pair(t, QStringLiteral("Empregador"), text(r, "Empresa"), 0, 20, w);
    pair(t, QStringLiteral("Segurado"), text(r, "funcionario"), 0, 28, 140);
    pair(t, QStringLiteral("Matrícula"), text(r, "numero"), 145, 28, 45);
    pair(t, QStringLiteral("C.T.P.S."), text(r, "CartTrabalho"), 0, 36, 25);
    pair(t, QStringLiteral("Série"), text(r, "SerieTrabalho"), 27, 36, 15);
    pair(t, QStringLiteral("UF"), text(r, "UFCtps"), 44, 36, 10);
    pair(t, QStringLiteral("Emissão"), text(r, "emissaocarteira"), 56, 36, 22);
    pair(t, QStringLiteral("Identidade"), text(r, "identidade"), 80, 36, 35);
    pair(t, QStringLiteral("Órgão expedidor"), text(r, "orgaoexpcarteira"), 117, 36, 40);
    pair(t, QStringLiteral("Emissão"), text(r, "DtEmitRG"), 159, 36, 31);
    t.label(QStringLiteral("Beneficiários"), {0, 47, w, 5}, Bold);
    t.label(QStringLiteral("Nome do filho"), {0, 53, 120, 4}, Bold);
    t.label(QStringLiteral("Dt de Nascimento"), {125, 53, 40, 4}, Bold);

    auto d = b.detail(5);
    Report::Element &filho = d.field(QStringLiteral("Filho"), {0, 0, 120, 5});
    // A long name continues on further lines of its own row, so the row grows with it.
    filho.wordWrap = filho.grow = true;
    d.field(QStringLiteral("DtNascimento"), {125, 0, 40, 5}, QStringLiteral("dd/mm/yyyy"));

    auto s = b.summary(95);
    Report::Element &declaration = s.memo(
        QString(), {0, 4, w, 40}, Small, Align::Justify,
        QStringLiteral("Pelo presente TERMO DE RESPONSABILIDADE declaro estar ciente de que deverei comunicar de imediato "
                       "a ocorrência dos seguintes fatos ou ocorrências que determinam a perda do direito ao "
                       "salário-família: ÓBITO DE FILHO; CESSAÇÃO DA INVALIDEZ DE FILHO INVÁLIDO; SENTENÇA JUDICIAL QUE "
                       "DETERMINE O PAGAMENTO A OUTREM. Estou ciente, ainda, de que a falta de cumprimento do compromisso ora "
                       "assumido, além de obrigar a devolução das importâncias recebidas indevidamente, sujeitar-me-á às "
                       "penalidades previstas no art. 171 do Código Penal e à rescisão do contrato de trabalho, por justa "
                       "causa, nos termos do art. 482 da Consolidação das Leis do Trabalho."));
    // The text has from 4 to 44 before the place and date at 50; it grows if the letter needs more
    // lines than that.
    declaration.grow = true;
    s.label(QStringLiteral("Local ____________________________  Data ____/_____/_______"), {0, 50, w, 4}, Small);
    s.line({40, 70, 90, 0});
    signatureName(s, text(r, "funcionario"), {40, 71, 90, 4});
    // The frame for the fingerprint spans 150 to 185 across and 52 to 77 down, clear of the
    // signature line that ends at 130; its caption follows at 78.
    s.box({150, 52, 35, 25});
    s.label(QStringLiteral("Impressão digital"), {150, 78, 35, 4}, Small, Align::Center);
    s.label(QStringLiteral("ORDEM DE SERVIÇO CONJUNTA Nº INSS - 1 de 4/ago/1982"), {0, 86, w, 4}, Small);

    Report::Run run(b.layout());
    // Fills the picture place reserved in the title under the same name.
    run.setPicture(QStringLiteral("Logo"), e.logo);
    // Just the two columns the detail band prints; the other data of a child is left out of this
    // form.
    auto children = std::make_shared<Report::TableSource>(QStringList{QStringLiteral("Filho"), QStringLiteral("DtNascimento")});
    for (const QVariantMap &m : e.children)
        children->addRow({m.value(QStringLiteral("Filho")), m.value(QStringLiteral("DtNascimento"))});
    run.setSource(children);
    return run.build(doc, error);
}

} // namespace FamilyDocuments
