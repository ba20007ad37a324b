/*
 * Builds the printed delivery protocol and the receipt of a single delivery, and deletes a
 * delivery together with its documents. The two build functions work alike: they read a head row,
 * collect the detail rows in Report::TableSource tables, and join both to a layout in a
 * Report::Run that produces the document. Texts are matched by element name and fields by column
 * name, so a rename in a layout has to be repeated in the query or the setText() call. Reading
 * errors come back through the `error` string, while deleteDelivery() returns a DbError and tells
 * the rest of the program about the change once it is committed.
 */
#include "events/protocols/protocol_documents.h"

#include "core/output/document_formats.h"
#include "core/output/header_source.h"
#include "platform/base/clock.h"
#include "platform/dataset/connections/main_connection.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/dataset/views/change_notice.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/report/pages/document.h"

#include <QSqlDatabase>
#include "platform/report/layout/catalogue.h"

namespace {
// The names of the layouts built by protocolLayout() and receiptLayout().
const Report::Catalogued protocolDocumentsPrinted{"Protocolo", "ReciboProtocolo"};
} // namespace

namespace ProtocolDocuments {

namespace {

const Report::Font Small{QStringLiteral("Arial"), 9};
const Report::Font Bold{QStringLiteral("Arial"), 9, true};

// Runs a statement whose parameters the caller has already bound and copies the result, so the
// table outlives the statement. The columns take their names from the select list, which decides
// what a layout can refer to. Null means failure, with `error` set; a query without rows gives an
// empty table.
std::shared_ptr<Report::TableSource> rowsOf(Statement &s, QString *error)
{
    if (DbError e = s.exec(); !e.ok()) {
        *error = e.message;
        return nullptr;
    }
    QStringList fields;
    for (int c = 0; c < s.columnCount(); ++c)
        fields << s.columnName(c);
    auto out = std::make_shared<Report::TableSource>(fields);
    while (s.next()) {
        QVariantList row;
        for (int c = 0; c < s.columnCount(); ++c)
            row << s.value(c);
        out->addRow(row);
    }
    return out;
}

// Page header shared by both kinds of protocol. The elements made with filled() are named places
// whose text buildProtocol() sets by that name, among them Numero and Assunto.
void addHeader(Report::Builder &b, const QString &title)
{
    Report::BandBuilder head = b.pageHeader(40);
    head.picture(QStringLiteral("Logo"), QString(), {0, 0, 30, 18});
    Report::Element &companyName = head.label(QString(), {35, 0, 160, 6}, {QStringLiteral("Arial"), 11, true});
    companyName.name = QStringLiteral("NomeEmpresa");
    companyName.sources = headerNameSources();
    head.label(title, {35, 8, 160, 7}, {QStringLiteral("Arial"), 12, true});
    head.label(QStringLiteral("Número"), {150, 17, 20, 5}, Bold);
    head.filled(QStringLiteral("Numero"), QStringLiteral("%1"), {QStringLiteral("encprotocolo.Numero")},
                {171, 17, 26, 5}, Bold);
    head.label(QStringLiteral("Data:"), {0, 22, 12, 5}, Bold);
    head.filled(QStringLiteral("Data"), QStringLiteral("%1"), {QStringLiteral("encprotocolo.Data:dd/mm/yyyy")},
                {13, 22, 40, 5}, Small);
    head.label(QStringLiteral("Para:"), {0, 28, 12, 5}, Bold);
    head.filled(QStringLiteral("Para"), QStringLiteral("%1"), {QStringLiteral("encprotocolo.Destinatario")},
                {13, 28, 180, 5}, Small);
    head.label(QStringLiteral("Assunto:"), {0, 34, 18, 5}, Bold);
    head.filled(QStringLiteral("Assunto"), QStringLiteral("%1"), {QStringLiteral("protocolo.Assunto")},
                {19, 34, 178, 5}, Small);
    head.fitTexts();
}

// Closing part shared by both kinds; the caption for the date of receipt is a parameter because
// the blanks to fill in differ between them.
void addEnd(Report::Builder &b, const QString &receivedOn)
{
    Report::BandBuilder end = b.summary(40);
    end.label(QStringLiteral("Observações:"), {0, 3, 25, 5}, Bold);
    // Remarks of any length go on in lines; what is under them moves down.
    Report::Element &remarks = end.filled(QStringLiteral("Observacao"), QStringLiteral("%1"),
                                          {QStringLiteral("encprotocolo.Observacao")}, {26, 3, 171, 5}, Small);
    remarks.type = Report::ElementType::Memo;
    remarks.grow = true;
    end.label(receivedOn, {0, 14, 90, 5}, Small);
    end.line({100, 30, 90, 0});
    end.label(QStringLiteral("ASSINATURA"), {100, 31, 90, 5}, Small, Report::Align::Center);
    end.fitTexts();
}

} // namespace

// The left join keeps a delivery whose employee has no `registro` row, with a null Nome. It
// matches number and company together, so the same number in another company is not mixed in.
// Registro is selected although the block does not print it, because the sub-report of documents
// is linked through it.
std::shared_ptr<Report::TableSource> linkedDeliveries(int protocol, QString *error)
{
    // Read as a report reads its rows: the grid and the printed protocol show the same ones.
    Report::SqlSource source(QSqlDatabase::database(mainConnection()),
                             QStringLiteral("select p.Matricula, r.funcionario as Nome, p.Empresa, p.Data, p.Assunto, "
                                            "p.Encaminhapor, p.Registro from protocolo p left join registro r "
                                            "on (r.numero = p.Matricula) and (r.Empresa = p.Empresa) "
                                            "where (p.Vinculo = :vnum) order by p.Matricula, p.Registro"),
                             QVariantMap{{QStringLiteral("vnum"), protocol}});
    return Report::TableSource::copyOf(source, error);
}

// The documents of a delivery (`TForm78.VerDocumentos`).
std::shared_ptr<Report::TableSource> documents(int delivery, int protocol, QString *error)
{
    // A delivery above 0 lists its own documents and `protocol` is not read. Otherwise the
    // documents of all deliveries linked to the protocol are gathered: documents(0, 12) takes
    // those whose `protocolo` row has Vinculo 12.
    if (delivery > 0) {
        Statement s(QStringLiteral("select Registro, Documento from docprotocolo where (Registro = :vnum) "
                                   "order by Documento"));
        s.bind(QStringLiteral("vnum"), delivery);
        return rowsOf(s, error);
    }
    // Returns the same two columns as the query above; Registro tells which delivery each document
    // belongs to once several are mixed in one list.
    Statement s(QStringLiteral("select d.Registro, d.Documento from docprotocolo d join protocolo p "
                               "on p.Registro = d.Registro where (p.Vinculo = :vnum) order by d.Documento"));
    s.bind(QStringLiteral("vnum"), protocol);
    return rowsOf(s, error);
}

// Both kinds share the name, the header and the closing part. Simple prints one line of free text
// per row; the other prints a block per delivery with its documents beneath.
Report::Layout protocolLayout(Kind kind)
{
    Report::Builder b(QStringLiteral("Protocolo"), QStringLiteral("PROTOCOLO DE ENTREGA DE DOCUMENTOS"));
    b.margins(6.35);
    addHeader(b, QStringLiteral("PROTOCOLO DE ENTREGA DE DOCUMENTOS"));
    if (kind == Kind::Simple) {
        Report::BandBuilder line = b.detail(7);
        line.field(QStringLiteral("Texto"), {0, 1, 197, 5}, {}, Small);
        // Drawn at 6.5, between the end of the text at 1 + 5 = 6 and the end of the band at 7, so
        // it rules off each row.
        line.line({0, 6.5, 197, 0});
        line.wrapTexts();
        addEnd(b, QStringLiteral("Recebido em, ___/____/________"));
        return b.layout();
    }
    Report::BandBuilder block = b.detail(31);
    block.label(QStringLiteral("Data:"), {0, 2, 12, 5}, Bold);
    block.field(QStringLiteral("Data"), {13, 2, 25, 5}, Formats::Date, Small);
    block.label(QStringLiteral("Empresa:"), {40, 2, 18, 5}, Bold);
    block.field(QStringLiteral("Empresa"), {59, 2, 138, 5}, {}, Small);
    block.label(QStringLiteral("Empregado:"), {0, 8, 22, 5}, Bold);
    block.field(QStringLiteral("Matricula"), {23, 8, 20, 5}, {}, Small);
    block.field(QStringLiteral("Nome"), {44, 8, 150, 5}, {}, Small);
    block.label(QStringLiteral("Assunto:"), {0, 14, 18, 5}, Bold);
    block.field(QStringLiteral("Assunto"), {19, 14, 178, 5}, {}, Small);
    block.label(QStringLiteral("Observações:"), {0, 20, 25, 5}, Bold);
    block.field(QStringLiteral("Encaminhapor"), {26, 20, 171, 5}, {}, Small);
    const QString sub = QStringLiteral("Documentos");
    // Ties the documents to the block by Registro on both sides, so each delivery shows its own.
    // buildProtocol() has to supply a source under this same name, `Documentos`.
    b.subReport(sub, sub, {QStringLiteral("Registro")}, {QStringLiteral("Registro")});
    Report::BandBuilder docLine = b.subReportDetail(sub, 7);
    docLine.field(QStringLiteral("Documento"), {5, 1, 190, 5}, {}, Small);
    docLine.line({5, 6.5, 190, 0});
    // Placed at 27, clear of the last fields, which end at 20 + 5 = 25.
    block.subReport(sub, {0, 27, 197, 0});
    block.wrapTexts();
    docLine.wrapTexts();
    addEnd(b, QStringLiteral("Recebido em, ____/____/_______"));
    return b.layout();
}

// `kind` selects both the query and the layout, and the two must agree: the Simple layout reads
// Texto, which linkedDeliveries() does not return. The subject comes from the caller, since the
// head query does not read one.
bool buildProtocol(int number, Kind kind, const QString &subject, Report::Document &doc, QString *error)
{
    Statement head(QStringLiteral("select Data, Destinatario, Observacao from encprotocolo where Numero = :vnum"));
    head.bind(QStringLiteral("vnum"), number);
    if (DbError e = head.exec(); !e.ok()) {
        *error = e.message;
        return false;
    }
    QDate date;
    QString to, remarks;
    // A number without a head row is not an error: the date, recipient and remarks stay empty and
    // the protocol is still built.
    if (head.next()) {
        date = head.value(0).toDate();
        to = head.value(1).toString();
        remarks = head.value(2).toString();
    }
    std::shared_ptr<Report::TableSource> rows, docs;
    if (kind == Kind::Simple) {
        Statement lines(QStringLiteral("select Texto from docvinculado where (Vinculo = :vnum) order by Registro"));
        lines.bind(QStringLiteral("vnum"), number);
        rows = rowsOf(lines, error);
    } else {
        rows = linkedDeliveries(number, error);
        if (rows)
            docs = documents(0, number, error);
    }
    // Missing documents are normal for Simple, which never reads them, so a null `docs` counts as
    // a failure for Employees alone.
    if (!rows || (kind == Kind::Employees && !docs))
        return false;
    Report::Run run(protocolLayout(kind));
    run.setSource(rows);
    if (docs)
        run.setSource(QStringLiteral("Documentos"), docs);
    run.setText(QStringLiteral("Numero"), QString::number(number));
    // In Qt's format strings MM is the month and mm the minutes, unlike the `dd/mm/yyyy` used in
    // the layouts. An invalid date gives an empty text.
    run.setText(QStringLiteral("Data"), date.toString(QStringLiteral("dd/MM/yyyy")));
    run.setText(QStringLiteral("Para"), to);
    run.setText(QStringLiteral("Assunto"), subject);
    run.setText(QStringLiteral("Observacao"), remarks);
    // Each linked delivery carries its own company, so the header is asked for with `Todas` and
    // not with a company's name.
    applyHeader(run, headerFor(QStringLiteral("Todas")));
    return run.build(doc, error);
}

// The header describes the delivery, the detail band prints one row per document, and the summary
// holds the remarks and the signature. The names given to filled() must stay the same as in the
// setText() calls of buildReceipt().
Report::Layout receiptLayout()
{
    Report::Builder b(QStringLiteral("ReciboProtocolo"), QStringLiteral("REGISTRO DE ENTREGA DE DOCUMENTOS"));
    b.margins(6.35);
    Report::BandBuilder top = b.pageHeader(52);
    top.picture(QStringLiteral("Logo"), QString(), {0, 0, 30, 18});
    top.label(QStringLiteral("REGISTRO DE ENTREGA DE DOCUMENTOS"), {35, 6, 160, 7}, {QStringLiteral("Arial"), 12, true});
    top.label(QStringLiteral("Empresa:"), {0, 22, 20, 5}, Bold);
    top.filled(QStringLiteral("Empresa"), QStringLiteral("%1"), {QStringLiteral("protocolo.Empresa")},
               {21, 22, 176, 5}, Small);
    top.label(QStringLiteral("Para:"), {0, 28, 20, 5}, Bold);
    // The pattern takes two values, the name and then the number in brackets; buildReceipt() sets
    // the finished text in the same form.
    top.filled(QStringLiteral("Para"), QStringLiteral("%1 (%2)"), {QStringLiteral("registro.funcionario"), QStringLiteral("protocolo.Matricula")},
               {21, 28, 176, 5}, Small);
    top.label(QStringLiteral("Assunto:"), {0, 34, 20, 5}, Bold);
    top.filled(QStringLiteral("Assunto"), QStringLiteral("%1"), {QStringLiteral("protocolo.Assunto")},
               {21, 34, 176, 5}, Small);
    top.label(QStringLiteral("Setor:"), {0, 40, 20, 5}, Bold);
    top.filled(QStringLiteral("lotacao"), QStringLiteral("%1"), {QStringLiteral("registro.lotacao")},
               {21, 40, 176, 5}, Small);
    top.label(QStringLiteral("DOCUMENTO(S)"), {0, 46, 60, 5}, Bold);
    top.fitTexts();
    Report::BandBuilder line = b.detail(7);
    // A square of 4 by 4 in front of each document, which starts at 9 to leave it room.
    line.box({2, 1.5, 4, 4});
    line.field(QStringLiteral("Documento"), {9, 1, 180, 5}, {}, Small);
    line.wrapTexts();
    Report::BandBuilder end = b.summary(50);
    end.label(QStringLiteral("Observações:"), {0, 4, 25, 5}, Bold);
    end.filled(QStringLiteral("Encaminhapor"), QStringLiteral("%1"), {QStringLiteral("protocolo.Encaminhapor")},
               {26, 4, 171, 5}, Small);
    // Taken when the layout is built, so a receipt printed again on a later day carries that later
    // date.
    end.label(Formats::longDate(Clock::today()), {0, 14, 197, 5}, Small, Report::Align::Right);
    end.label(QStringLiteral("Recebido em,"), {0, 22, 40, 5}, Small);
    end.line({100, 38, 90, 0});
    end.filled(QStringLiteral("funcionario"), QStringLiteral("%1"), {QStringLiteral("registro.funcionario")},
               {100, 39, 90, 5}, Small, Report::Align::Center);
    end.fitTexts();
    return b.layout();
}

bool buildReceipt(int registro, Report::Document &doc, QString *error)
{
    // With the left join, a delivery whose employee is not in `registro` still gets its receipt,
    // with the name and the sector empty.
    Statement head(QStringLiteral(
        "select p.Matricula, p.Empresa, p.Assunto, p.Encaminhapor, r.funcionario, r.lotacao from protocolo p "
        "left join registro r on (r.numero = p.Matricula) and (r.Empresa = p.Empresa) where p.Registro = :vnum"));
    head.bind(QStringLiteral("vnum"), registro);
    if (DbError e = head.exec(); !e.ok()) {
        *error = e.message;
        return false;
    }
    // Here a missing row is an error, unlike in buildProtocol(), because without the delivery
    // there is no employee or company to make the receipt out to.
    if (!head.next()) {
        *error = QStringLiteral("Registro não encontrado");
        return false;
    }
    const QString number = head.value(0).toString(), company = head.value(1).toString(), name = head.value(4).toString();
    // With a registro above 0, documents() takes its first query and the 0 given as protocol has
    // no effect.
    auto docs = documents(registro, 0, error);
    if (!docs)
        return false;
    Report::Run run(receiptLayout());
    run.setSource(docs);
    run.setText(QStringLiteral("Empresa"), company);
    // arg() with two strings replaces both places in one pass, so a `%2` that happened to be in
    // the name would stay plain text. Chained calls would put the number into it.
    run.setText(QStringLiteral("Para"), QStringLiteral("%1 (%2)").arg(name, number));
    run.setText(QStringLiteral("Assunto"), head.value(2).toString());
    run.setText(QStringLiteral("lotacao"), head.value(5).toString());
    run.setText(QStringLiteral("Encaminhapor"), head.value(3).toString());
    run.setText(QStringLiteral("funcionario"), name);
    applyHeader(run, headerFor(company));
    return run.build(doc, error);
}

DbError deleteDelivery(int registro)
{
    // Deletes by number only: while another clerk holds the rows it is waited for closed and run
    // again whole.
    const DbError deleted = RowWait::again(mainConnection(), [registro]() -> DbError {
        // Created inside the lambda so that every attempt starts a transaction of its own. The
        // deletions take effect together at commit(); an error on the way returns before reaching
        // it.
        Transaction t;
        if (!t.isActive())
            return t.error();
        const QVariantMap key{{QStringLiteral("vnum"), registro}};
        // Documents go before the delivery they refer to, so at no step do they point to a row
        // already deleted. A number that matches nothing deletes nothing and is not an error.
        if (DbError e = Statement::run(QStringLiteral("delete from docprotocolo where Registro = :vnum"), key); !e.ok())
            return e;
        if (DbError e = Statement::run(QStringLiteral("delete from protocolo where Registro = :vnum"), key); !e.ok())
            return e;
        return t.commit();
    });
    if (!deleted.ok())
        return deleted;
    // The rows were removed by plain SQL and not through a Dataset, so the change is announced
    // here for both tables. Doing it after the commit and outside the retried lambda means that
    // listeners hear of it once and find the rows gone when they read again.
    ChangeNotices::instance().announce(mainConnection(), QStringLiteral("docprotocolo"),
                                       Dataset::UpdateKind::Delete);
    ChangeNotices::instance().announce(mainConnection(), QStringLiteral("protocolo"),
                                       Dataset::UpdateKind::Delete);
    return {};
}

} // namespace ProtocolDocuments
