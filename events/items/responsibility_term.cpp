/*
 * Lays out and fills the protocol an employee signs for the items received. The layout draws the
 * employee in the page header, one line per delivery, the responsibility sentence after the last
 * line, and a footer to be completed by hand. The build reads the sentence, then the deliveries,
 * and puts both into one table, since the layout takes its fields from the rows. An employee with
 * no deliveries is not an error: the build succeeds and reports it through a separate flag.
 */
#include "events/items/responsibility_term.h"

#include "core/output/document_formats.h"
#include "core/output/header_source.h"
#include "platform/dataset/statements/statement.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/report/pages/document.h"
#include "platform/report/layout/catalogue.h"

namespace {
// The name is the same one that layout() gives to its builder, so the two have to be changed
// together.
const Report::Catalogued responsibilityTermPrinted{"TermoItens"};
} // namespace

namespace ResponsibilityTerm {

namespace {

const Report::Font Small{QStringLiteral("Arial"), 8};
const Report::Font Bold{QStringLiteral("Arial"), 9, true};
const Report::Font Caption{QStringLiteral("Arial"), 7, true};

} // namespace

// Positions are counted within a width of 197: the last column starts at 187 and is 10 wide, which
// ends exactly there. A wider column has to take its room from a neighbour.
Report::Layout layout()
{
    Report::Builder b(QStringLiteral("TermoItens"), QStringLiteral("PROTOCOLO DE ENTREGA DE UNIFORMES, EPIS E ITENS DIVERSOS "));
    b.margins(6.35);
    Report::BandBuilder head = b.pageHeader(52);
    head.picture(QStringLiteral("Logo"), QString(), {0, 0, 25, 16});
    Report::Element &companyName = head.label(QString(), {28, 0, 169, 6}, {QStringLiteral("Arial"), 11, true});
    companyName.name = QStringLiteral("NomeEmpresa");
    companyName.sources = headerNameSources();
    head.label(QStringLiteral("PROTOCOLO DE ENTREGA DE UNIFORMES, EPIS E ITENS DIVERSOS "), {28, 8, 169, 6},
               {QStringLiteral("Arial"), 11, true});
    head.label(QStringLiteral("EMPREGADO"), {0, 19, 25, 5}, Caption);
    // The employee's fields stand in the page header yet come from the delivery rows. The query
    // repeats them on each row, so whichever row a page begins with can supply them.
    head.field(QStringLiteral("numero"), {26, 19, 20, 5}, {}, Bold);
    head.field(QStringLiteral("funcionario"), {47, 19, 110, 5}, {}, Bold);
    head.label(QStringLiteral("CPF nº"), {0, 25, 12, 5}, Caption);
    head.field(QStringLiteral("cic"), {13, 25, 35, 5}, {}, Small);
    head.label(QStringLiteral("CARGO"), {50, 25, 12, 5}, Caption);
    head.field(QStringLiteral("cargo"), {63, 25, 70, 5}, {}, Small);
    head.label(QStringLiteral("RG"), {135, 25, 8, 5}, Caption);
    head.field(QStringLiteral("Identidade"), {144, 25, 50, 5}, {}, Small);
    head.label(QStringLiteral("DECLARO, PARA OS DEVIDOS FINS, QUE NAS DATAS ASSINALADAS RECEBI DA EMPRESA OS SEGUINTES ITENS:"),
               {0, 33, 197, 5}, Bold);
    // Headings and detail fields share their horizontal places and widths, for instance 30 and 60
    // for the description, so a column has to be moved in both bands. The headings end at 49, just
    // above the line at 50.
    const double y = 45;
    head.label(QStringLiteral("DATA"), {0, y, 18, 4}, Caption);
    head.label(QStringLiteral("HORA"), {19, y, 10, 4}, Caption);
    head.label(QStringLiteral("DESCRIÇÃO"), {30, y, 60, 4}, Caption);
    head.label(QStringLiteral("QTDADE"), {91, y, 16, 4}, Caption, Report::Align::Right);
    head.label(QStringLiteral("TAMANHO"), {109, y, 15, 4}, Caption);
    head.label(QStringLiteral("EST"), {125, y, 8, 4}, Caption);
    head.label(QStringLiteral("OBSERVAÇÕES"), {134, y, 52, 4}, Caption);
    head.label(QStringLiteral("COM"), {187, y, 10, 4}, Caption);
    head.line({0, 50, 197, 0});
    head.fitTexts();

    Report::BandBuilder line = b.detail(4.5);
    line.field(QStringLiteral("DATA"), {0, 0, 18, 4}, Formats::Date, Small);
    line.field(QStringLiteral("HORA"), {19, 0, 10, 4}, Formats::ClockTime, Small);
    line.field(QStringLiteral("Descricao"), {30, 0, 60, 4}, {}, Small);
    line.field(QStringLiteral("QUANTIDADE"), {91, 0, 16, 4}, Formats::ThreeDecimals, Small, Report::Align::Right);
    line.field(QStringLiteral("Tamanho"), {109, 0, 15, 4}, {}, Small);
    line.field(QStringLiteral("ESTADO"), {125, 0, 8, 4}, {}, Small);
    line.field(QStringLiteral("OBSERVACAO"), {134, 0, 52, 4}, {}, Small);
    line.field(QStringLiteral("Comodato"), {187, 0, 10, 4}, {}, Small);
    line.wrapTexts();

    Report::BandBuilder end = b.summary(12);
    // The sentence is read as a field like the others, which is why build() adds it to each row
    // instead of setting it apart.
    end.memo(QStringLiteral("Termo"), {0, 4, 197, 5}, Small, Report::Align::Justify);
    // The boxes, the date and the lines are printed blank, to be filled in with a pen. Only the
    // employee's name comes from the data; it is centred under the signature line, with the same
    // start of 100 and width of 90.
    Report::BandBuilder check = b.pageFooter(62);
    check.label(QStringLiteral("Declaro ter verificado, antes da retirada, que o item encontrava-se:"), {0, 0, 197, 5}, Bold);
    check.box({2, 7, 3.5, 3.5});
    check.label(QStringLiteral("Novo"), {7, 6.5, 60, 5}, Small);
    check.box({2, 13, 3.5, 3.5});
    check.label(QStringLiteral("Em perfeitas condições de uso e bom estado de conservação"), {7, 12.5, 150, 5}, Small);
    check.box({2, 19, 3.5, 3.5});
    check.label(QStringLiteral("Com os seguintes defeitos:"), {7, 18.5, 60, 5}, Small);
    check.line({7, 28, 190, 0});
    check.line({7, 34, 190, 0});
    check.label(QStringLiteral("Em, ____/____/_____"), {0, 40, 80, 5}, Small);
    check.line({100, 52, 90, 0});
    check.field(QStringLiteral("funcionario"), {100, 53, 90, 5}, {}, Small, Report::Align::Center);
    check.fitTexts();
    return b.layout();
}

QString defaultSentence()
{
    return QStringLiteral("Assumo total responsabilidade por extravio ou danos verificados após a retirada do item "
                          "acima citado. Neste caso, providenciarei o reparo ou a reposição do item no prazo máximo "
                          "de (5) cinco dias.");
}

// Callers look at the result first: a failed query returns false while *empty is still true. True
// with *empty set means that there was nothing to lay out and `doc` was not touched.
bool build(const QString &number, const QString &company, const QDate &since, Report::Document &doc, bool *empty,
           QString *error)
{
    *empty = true;
    QVariant sentence;
    // One sentence serves all companies: it comes from the first row in this order, whichever
    // company the term is for.
    if (DbError e = Statement::scalar(QStringLiteral("select Termo from titular order by Empresa, IdTitular limit 1"), {},
                                      &sentence);
        !e.ok()) {
        *error = e.message;
        return false;
    }
    // Trimming serves only the test for a blank sentence; a sentence that has text is printed with
    // its own spacing.
    const QString termo = sentence.toString().trimmed().isEmpty() ? defaultSentence() : sentence.toString();
    // The deliveries with the item's description and size; the date restriction is a bound date.
    QString sql = QStringLiteral(
        "select r.numero, r.funcionario, r.cic, r.cargo, r.Identidade, e.DATA, e.HORA, i.Descricao, e.QUANTIDADE, "
        "i.Tamanho, e.ESTADO, e.OBSERVACAO, e.Comodato from emprestado e "
        "join registro r on (r.numero = e.MATRICULA) and (r.Empresa = e.EMPRESA) "
        "left join itens i on i.Codigo = e.Codigo where (e.MATRICULA = :vNumero) and (e.EMPRESA = :vEmpresa)");
    // The placeholder is added under the same condition that binds it below; the two tests must
    // agree or the statement and its values no longer match. Since the item is left-joined, a
    // delivery whose item is no longer registered still prints, without description and size.
    if (since.isValid())
        sql += QStringLiteral(" and (e.DATA >= :vDesde)");
    // The id settles the order of deliveries with the same date and hour, so that a reprint lists
    // them alike.
    sql += QStringLiteral(" order by e.DATA, e.HORA, e.id");
    Statement s(sql);
    s.bind(QStringLiteral("vNumero"), number).bind(QStringLiteral("vEmpresa"), company);
    if (since.isValid())
        s.bind(QStringLiteral("vDesde"), since);
    if (DbError e = s.exec(); !e.ok()) {
        *error = e.message;
        return false;
    }
    // The first thirteen names follow the order of the select, because cells are copied by
    // position. A column added to the query needs its name at the same place here and a higher
    // limit in the loop below.
    auto rows = std::make_shared<Report::TableSource>(
        QStringList{QStringLiteral("numero"), QStringLiteral("funcionario"), QStringLiteral("cic"), QStringLiteral("cargo"),
                    QStringLiteral("Identidade"), QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("Descricao"),
                    QStringLiteral("QUANTIDADE"), QStringLiteral("Tamanho"), QStringLiteral("ESTADO"),
                    QStringLiteral("OBSERVACAO"), QStringLiteral("Comodato"), QStringLiteral("Termo")});
    while (s.next()) {
        QVariantList row;
        for (int c = 0; c < 13; ++c)
            row << s.value(c);
        // Lands at index 13, after the selected columns 0 to 12, where the table's last name,
        // `Termo`, expects it.
        row << termo;
        rows->addRow(row);
    }
    if (rows->rowCount() == 0)
        return true;
    *empty = false;
    Report::Run run(layout());
    run.setSource(rows);
    applyHeader(run, headerFor(company));
    return run.build(doc, error);
}

} // namespace ResponsibilityTerm
