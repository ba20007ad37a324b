/*
 * Produces the stock report: one line per item with entries, deliveries, balance and mean value
 * and, on request, the item's acquisitions beneath it. The rows are read completely into memory
 * first, where the figures that need exact arithmetic are added to them. The layout is then chosen
 * to match, the tables are attached to a run, and the finished document goes to the output. The
 * item table and the acquisition table are joined by the item's code inside the report, not in
 * SQL.
 */
#include "events/items/stock_report.h"

#include "core/output/document_formats.h"
#include "core/output/header_source.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/main_connection.h"
#include "platform/dataset/statements/statement.h"
#include "platform/money/money.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/report/pages/document.h"

#include <QSqlDatabase>
#include "platform/report/layout/catalogue.h"

namespace {
// Carries the same name as the builder in layout(); one cannot be renamed without the other.
const Report::Catalogued stockReportPrinted{"Estoque"};
} // namespace

namespace StockReport {

namespace {

const Report::Font StockSmall{QStringLiteral("Arial"), 8};
const Report::Font StockCaption{QStringLiteral("Arial"), 7, true};

// Copies all the columns the statement gives and then lets `complete` append the computed ones.
// Together they must fill `fields`: the acquisitions select six columns, name seven and append
// one. A null result means that the statement failed and `error` holds the message.
std::shared_ptr<Report::TableSource> read(Statement &s, const QStringList &fields, QString *error,
                                          const std::function<void(QVariantList &row)> &complete)
{
    if (DbError e = s.exec(); !e.ok()) {
        *error = e.message;
        return nullptr;
    }
    auto out = std::make_shared<Report::TableSource>(fields);
    while (s.next()) {
        QVariantList row;
        for (int c = 0; c < s.columnCount(); ++c)
            row << s.value(c);
        complete(row);
        out->addRow(row);
    }
    return out;
}

} // namespace

// The flag must agree with the sources given to the run: only the layout with acquisitions has a
// sub-report, and build() attaches its table in that same case.
Report::Layout layout(bool withAcquisitions)
{
    Report::Builder b(QStringLiteral("Estoque"), QStringLiteral("RELAÇÃO DE ITENS EM ESTOQUE"));
    // The statements' sums of an item's entries and loans, and the figures worked out from them.
    b.derive(QStringLiteral("QtEntrada"), {QStringLiteral("sum:entradaitens.Quantidade")});
    b.derive(QStringLiteral("QtEntregue"), {QStringLiteral("sum:emprestado.QUANTIDADE")});
    b.derive(QStringLiteral("SaldoEstoque"), {QStringLiteral("sum:entradaitens.Quantidade")});
    b.derive(QStringLiteral("ValorMedio"), {QStringLiteral("sum:entradaitens.Valor")});
    b.derive(QStringLiteral("NomeFornece"), {QStringLiteral("fornecedores.Fornecedor")});
    b.derive(QStringLiteral("Total"), {QStringLiteral("sum:entradaitens.Valor")});
    b.margins(6.35);
    Report::BandBuilder head = b.pageHeader(34);
    head.picture(QStringLiteral("Logo"), QString(), {0, 0, 25, 16});
    Report::Element &companyName = head.label(QString(), {28, 0, 120, 6}, {QStringLiteral("Arial"), 11, true});
    companyName.name = QStringLiteral("NomeEmpresa");
    companyName.sources = headerNameSources();
    head.label(QStringLiteral("RELAÇÃO DE ITENS EM ESTOQUE"), {28, 8, 120, 6}, {QStringLiteral("Arial"), 12, true});
    head.system(Report::SystemValue::DateTime, {150, 0, 47, 5}, StockSmall, Report::Align::Right);
    head.system(Report::SystemValue::PageOfPages, {150, 6, 47, 5}, StockSmall, Report::Align::Right,
                QStringLiteral("Página %1 de %2"));
    // The longer of its two forms ("Período: TODO").
    head.filled(QStringLiteral("Periodo"), QStringLiteral("Período: %1 a %2"),
                {QStringLiteral("date:dd/mm/yyyy"), QStringLiteral("date:dd/mm/yyyy")}, {28, 16, 120, 5}, StockSmall);
    // These places and widths are repeated by the detail fields below, so a column has to be moved
    // in both. The headings end at 32, just above the line at 33.
    const double y = 28;
    head.label(QStringLiteral("CÓDIGO"), {0, y, 15, 4}, StockCaption);
    head.label(QStringLiteral("ITEM"), {17, y, 70, 4}, StockCaption);
    head.label(QStringLiteral("TAMANHO"), {89, y, 16, 4}, StockCaption);
    head.label(QStringLiteral("VL MÉDIO"), {106, y, 22, 4}, StockCaption, Report::Align::Right);
    head.label(QStringLiteral("ENTRADAS"), {130, y, 22, 4}, StockCaption, Report::Align::Right);
    head.label(QStringLiteral("SAÍDAS"), {153, y, 22, 4}, StockCaption, Report::Align::Right);
    head.label(QStringLiteral("SALDO"), {176, y, 21, 4}, StockCaption, Report::Align::Right);
    head.line({0, 33, 197, 0});
    head.fitTexts();

    // The taller band makes room for the sub-report, which is placed at 5, right below fields that
    // end at 4. Without acquisitions the lines can stand closer together.
    Report::BandBuilder line = b.detail(withAcquisitions ? 5 : 4.5);
    line.field(QStringLiteral("Codigo"), {0, 0, 15, 4}, {}, StockSmall);
    line.field(QStringLiteral("Descricao"), {17, 0, 70, 4}, {}, StockSmall);
    line.field(QStringLiteral("Tamanho"), {89, 0, 16, 4}, {}, StockSmall);
    line.field(QStringLiteral("ValorMedio"), {106, 0, 22, 4}, Formats::Money, StockSmall, Report::Align::Right);
    line.field(QStringLiteral("QtEntrada"), {130, 0, 22, 4}, Formats::ThreeDecimals, StockSmall, Report::Align::Right);
    line.field(QStringLiteral("QtEntregue"), {153, 0, 22, 4}, Formats::ThreeDecimals, StockSmall, Report::Align::Right);
    line.field(QStringLiteral("SaldoEstoque"), {176, 0, 21, 4}, Formats::ThreeDecimals, StockSmall, Report::Align::Right);
    line.wrapTexts();
    if (!withAcquisitions)
        return b.layout();

    // Names both the sub-report and its source, and build() attaches the acquisitions under this
    // same name. The two key lists tie the acquisitions to the item with the same `Codigo`.
    const QString sub = QStringLiteral("Aquisicoes");
    b.subReport(sub, sub, {QStringLiteral("Codigo")}, {QStringLiteral("Codigo")});
    Report::BandBuilder subHead = b.subReportHeader(sub, 9);
    subHead.label(QStringLiteral("REGISTRO DE AQUISIÇÕES DO ITEM"), {10, 0, 100, 4}, StockCaption);
    subHead.label(QStringLiteral("DATA"), {10, 4.5, 20, 4}, StockCaption);
    subHead.label(QStringLiteral("CÓDIGO"), {31, 4.5, 15, 4}, StockCaption);
    subHead.label(QStringLiteral("FORNECEDOR"), {47, 4.5, 60, 4}, StockCaption);
    subHead.label(QStringLiteral("QTDADE"), {108, 4.5, 22, 4}, StockCaption, Report::Align::Right);
    subHead.label(QStringLiteral("VL UNITÁRIO"), {131, 4.5, 30, 4}, StockCaption, Report::Align::Right);
    subHead.label(QStringLiteral("TOTAL"), {162, 4.5, 35, 4}, StockCaption, Report::Align::Right);
    Report::BandBuilder subLine = b.subReportDetail(sub, 4);
    subLine.field(QStringLiteral("Data"), {10, 0, 20, 4}, Formats::Date, StockSmall);
    subLine.field(QStringLiteral("Fornecedor"), {31, 0, 15, 4}, {}, StockSmall);
    subLine.field(QStringLiteral("NomeFornece"), {47, 0, 60, 4}, {}, StockSmall);
    subLine.field(QStringLiteral("Quantidade"), {108, 0, 22, 4}, Formats::ThreeDecimals, StockSmall, Report::Align::Right);
    subLine.field(QStringLiteral("Valor"), {131, 0, 30, 4}, Formats::Currency, StockSmall, Report::Align::Right);
    subLine.field(QStringLiteral("Total"), {162, 0, 35, 4}, Formats::Currency, StockSmall, Report::Align::Right);
    subLine.wrapTexts();
    Report::BandBuilder subFoot = b.subReportFooter(sub, 6);
    subFoot.label(QStringLiteral("Total............................"), {108, 0, 50, 4}, StockCaption);
    // Adds up the `Total` that acquisitions() worked out for each row, so the sum covers the
    // acquisitions listed: with a period chosen it can be less than all that was paid for the
    // item.
    subFoot.sum(QStringLiteral("Total"), -1, {162, 0, 35, 4}, Formats::Currency, StockSmall);
    line.subReport(sub, {0, 5, 197, 0});
    return b.layout();
}

// Entries and loans are summed in separate subqueries before the join. Joined row by row, an item
// with 2 entries and 3 loans would give 6 rows, counting its entries three times and its loans
// twice. The left joins keep items without any movement, with 0 for both quantities. No period
// applies here: the figures cover all entries and loans even when the acquisitions listed are
// limited by date.
std::shared_ptr<Report::TableSource> items(QString *error)
{
    // Read as a report reads its rows; the balance and the mean value are worked out here.
    Report::SqlSource source(
        QSqlDatabase::database(mainConnection()),
        QStringLiteral("select i.Codigo, i.Descricao, i.Tamanho, coalesce(e.q, 0) as QtEntrada, coalesce(s.q, 0) as "
                       "QtEntregue, e.v as ValorTotal from itens i "
                       "left join (select Codigo, sum(Quantidade) as q, sum(Quantidade * Valor) as v from entradaitens "
                       "group by Codigo) e on e.Codigo = i.Codigo "
                       "left join (select Codigo, sum(QUANTIDADE) as q from emprestado group by Codigo) s "
                       "on s.Codigo = i.Codigo order by i.Codigo"),
        QVariantMap{});
    const auto read = Report::TableSource::copyOf(source, error);
    if (!read)
        return nullptr;
    QStringList fields = read->fields();
    fields << QStringLiteral("SaldoEstoque") << QStringLiteral("ValorMedio");
    auto out = std::make_shared<Report::TableSource>(fields);
    // Each row is taken as a copy because two cells are added to it. Cells 3, 4 and 5 are the
    // quantity in, the quantity out and the total paid, as the select orders them.
    for (QVariantList row : read->rows()) {
        const double entrou = row[3].toDouble(), saiu = row[4].toDouble();
        double saldo = 0, medio = 0;
        // With 10 bought at 5.00 and 5 at 8.00, the quantity in is 15 and the total paid 90, so
        // the mean is 6.00; with 4 delivered the balance is 11. The mean is thus weighted by
        // quantity. A figure that raises Money::Error stays 0 and the item is still listed.
        try {
            saldo = (Money::exact(entrou) - Money::exact(saiu)).toDouble();
            // Without entries there is nothing to divide by and the total is null, so the mean
            // stays 0.
            if (entrou > 0)
                medio = (Money::exact(row[5].toDouble()) / Money::exact(entrou)).toDouble();
        } catch (const Money::Error &) {
        }
        // The order must follow the names appended to `fields`, balance first and mean second.
        row << saldo << medio;
        out->addRow(row);
    }
    return out;
}

// Rows come sorted by item, then by date, with `Sequencia` settling equal dates. A supplier that
// is not registered leaves the name blank but does not drop the acquisition.
std::shared_ptr<Report::TableSource> acquisitions(const Choice &choice, QString *error)
{
    QString sql = QStringLiteral("select a.Codigo, a.Data, a.Fornecedor, f.Fornecedor as NomeFornece, a.Quantidade, "
                                 "a.Valor from entradaitens a left join fornecedores f on f.Codigo = a.Fornecedor");
    // The limits count as inside the period. Their placeholders exist only in this case, so the
    // binding below repeats the test.
    if (!choice.allPeriod)
        sql += QStringLiteral(" where (a.Data between :vDe and :vAte)");
    sql += QStringLiteral(" order by a.Codigo, a.Data, a.Sequencia");
    Statement s(sql);
    if (!choice.allPeriod)
        s.bind(QStringLiteral("vDe"), choice.from).bind(QStringLiteral("vAte"), choice.to);
    // Seven names stand against six selected columns; the lambda supplies the seventh. Cells 4 and
    // 5 are quantity and unit value, so 3 units at 2.50 give a total of 7.50.
    return read(s,
                {QStringLiteral("Codigo"), QStringLiteral("Data"), QStringLiteral("Fornecedor"),
                 QStringLiteral("NomeFornece"), QStringLiteral("Quantidade"), QStringLiteral("Valor"),
                 QStringLiteral("Total")},
                error, [](QVariantList &row) {
                    double total = 0;
                    try {
                        total = (Money::exact(row[4].toDouble()) * Money::exact(row[5].toDouble())).toDouble();
                    } catch (const Money::Error &) {
                    }
                    row << total;
                });
}

// Without acquisitions the line is blank, since the stock figures themselves are not limited by a
// period.
QString periodLine(const Choice &choice)
{
    if (!choice.acquisitions)
        return {};
    if (choice.allPeriod)
        return QStringLiteral("Período: TODO");
    // Qt reads capital MM as the month and small mm as minutes, so the case of these patterns
    // matters.
    return QStringLiteral("Período: %1 a %2")
        .arg(choice.from.toString(QStringLiteral("dd/MM/yyyy")), choice.to.toString(QStringLiteral("dd/MM/yyyy")));
}

// Reading failures of either table end in one warning here, and the acquisitions are not read once
// the items have failed. The caller gets false and need not report these again.
bool build(const Choice &choice, const QString &company, Report::Document &doc, QWidget *parent)
{
    QString error;
    auto rows = items(&error);
    std::shared_ptr<Report::TableSource> bought;
    if (rows && choice.acquisitions)
        bought = acquisitions(choice, &error);
    // A null `bought` is an error only when acquisitions were asked for; otherwise it was simply
    // not read.
    if (!rows || (choice.acquisitions && !bought)) {
        Dialogs::warning(QStringLiteral("Não foi possível gerar o relatório: ") + error, parent);
        return false;
    }
    Report::Run run(layout(choice.acquisitions));
    // The items are the main source and carry no name; the acquisitions are attached under the
    // name the sub-report looks for.
    run.setSource(rows);
    if (bought)
        run.setSource(QStringLiteral("Aquisicoes"), bought);
    run.setText(QStringLiteral("Periodo"), periodLine(choice));
    applyHeader(run, headerFor(company));
    return ReportOutput::build(run, doc, parent);
}

// When the build fails, the right side is not evaluated, so no unfinished document reaches the
// output.
bool print(const Choice &choice, const QString &company, OutputKind kind, QWidget *parent)
{
    Report::Document doc;
    return build(choice, company, doc, parent) && ReportOutput::print(doc, kind, parent);
}

} // namespace StockReport
