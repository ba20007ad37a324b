/*
 * Prints the occurrences of one employee within a period. FichaOcorre reads the heading values and
 * the logo, then the dated rows, and copies these into an in-memory table that feeds the run. The
 * layout takes the heading values as plain text at construction, while the logo and rows are
 * attached afterwards by name. Both queries must succeed before anything is laid out.
 */
#include "employees/record/documents/occurrence_record.h"

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/statements/statement.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"

#include <QImage>
#include "platform/report/layout/catalogue.h"

namespace {
const Report::Catalogued occurrenceRecordPrinted{"FichaOcorre"};
} // namespace

namespace OccurrenceRecord {

bool FichaOcorre(const QString &numero, const QString &empresa, const QDate &de, const QDate &ate, Report::Document &doc,
                 QString *error)
{
    // Returns false so that each failed query can be left with one statement; the text is written
    // only if the caller passed a place for it.
    const auto fail = [error](const DbError &e) {
        if (error)
            *error = errorText(e);
        return false;
    };
    Statement emp(QStringLiteral("SELECT r.numero, r.funcionario, r.Chapa, r.Codigofunci, r.RI, e.NomeEmpresa, e.Logo "
                                 "FROM registro r LEFT JOIN empresas e ON e.NomeEmpresa = r.Empresa "
                                 "WHERE r.numero = :vNumero AND r.Empresa = :vEmpresa"));
    emp.bind(QStringLiteral("vNumero"), numero).bind(QStringLiteral("vEmpresa"), empresa);
    if (const DbError e = emp.exec(); !e.ok())
        return fail(e);
    // Six empty strings up front, because layout() reads entries 0 to 5 without checking. An
    // employee who is not found therefore gives a blank heading instead of an index out of range.
    QStringList head(6);
    QImage logo;
    if (emp.next()) {
        // Follows the SELECT's column order: 0 to 4 are the captioned values, 5 is the company's
        // name. Column 6 is the logo, read apart as image bytes; without a company row both it and
        // the name are empty.
        for (int i = 0; i < 6; ++i)
            head[i] = emp.value(i).toString();
        logo = QImage::fromData(emp.value(6).toByteArray());
    }
    // By number and company: the same number in another company is another employee.
    Statement q(QStringLiteral("SELECT Numero, Empresa, Data, Ocorrencia FROM ocorrencias WHERE Numero = :vNumero "
                               "AND Empresa = :vEmpresa AND Data >= :vDe AND Data <= :vAte ORDER BY Data, id"));
    q.bind(QStringLiteral("vNumero"), numero).bind(QStringLiteral("vEmpresa"), empresa);
    // Both dates are included, and rows of the same day follow their id.
    q.bind(QStringLiteral("vDe"), de).bind(QStringLiteral("vAte"), ate);
    if (const DbError e = q.exec(); !e.ok())
        return fail(e);
    auto rows = std::make_shared<Report::TableSource>(QStringList{QStringLiteral("Data"), QStringLiteral("Ocorrencia")});
    // The database may compare text without regard to case, so "Acme" could also bring rows of
    // "ACME"; this exact comparison drops them. The date is passed on as a value, not as text, so
    // the layout's format can be applied to it.
    while (q.next())
        if (q.value(0).toString() == numero && q.value(1).toString() == empresa)
            rows->addRow({q.value(2), q.value(3)});

    Report::Run run(layout(head));
    run.setPicture(QStringLiteral("Logo"), logo);
    run.setSource(rows);
    return run.build(doc, error);
}

// `head` needs at least six entries, in the order FichaOcorre reads them.
Report::Layout layout(const QStringList &head)
{
    using Report::Align;
    using Report::Font;
    const Font bold{QStringLiteral("Arial"), 9, true};
    const Font small{QStringLiteral("Arial"), 8};
    Report::Builder b(QStringLiteral("FichaOcorre"), QStringLiteral("FICHA DE OCORRÊNCIAS"));
    auto h = b.pageHeader(42);
    h.picture(QStringLiteral("Logo"), QString(), {0, 0, 30, 16});
    h.label(head[5], {32, 0, 110, 5}, bold);
    h.label(QStringLiteral("FICHA DE OCORRÊNCIAS"), {32, 7, 110, 7}, Font{QStringLiteral("Arial"), 12, true});
    h.system(Report::SystemValue::DateTime, {145, 0, 45, 4}, small, Align::Right);
    h.system(Report::SystemValue::PageOfPages, {145, 5, 45, 4}, small, Align::Right, QStringLiteral("Página %1 de %2"));
    const QStringList heads{QStringLiteral("Registro"), QStringLiteral("Nome"), QStringLiteral("Chapa"), QStringLiteral("Código"),
                            QStringLiteral("Reg. Livro")};
    // Starts and widths of the five heading columns, with a gap of 1 between them: 0 + 24 leaves 1
    // before 25. The last one ends at 165 + 25 = 190, the length of the rule below.
    const double xs[] = {0, 25, 120, 145, 165};
    const double ws[] = {24, 94, 24, 19, 25};
    for (int i = 0; i < 5; ++i) {
        h.label(heads[i], {xs[i], 20, ws[i], 4}, small);
        // A long name goes on in a second line; the rule and the captions move under it.
        Report::Element &value = h.label(head[i], {xs[i], 24, ws[i], 5}, bold);
        value.wordWrap = value.grow = true;
    }
    h.line({0, 31, 190, 0});
    h.label(QStringLiteral("DATA"), {0, 33, 25, 5}, bold);
    h.label(QStringLiteral("OCORRÊNCIA"), {27, 33, 160, 5}, bold);
    auto d = b.detail(6);
    d.field(QStringLiteral("Data"), {0, 0, 25, 5}, QStringLiteral("dd/mm/yyyy"), bold);
    // Grows with its text, so a long occurrence is not limited to the row's height of 6.
    d.memo(QStringLiteral("Ocorrencia"), {27, 0, 163, 5}, small).grow = true;
    return b.layout();
}

} // namespace OccurrenceRecord
