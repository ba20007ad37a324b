/*
 * Builds the layout of a contract and fills it once per employee. contractLayout() fixes the bands
 * and names the elements; prepare() finds them again by those names to set merged texts, the
 * clause rows and what the options show. printEach() ties it together: for each employee it loads
 * the company if not yet known, prepares a fresh Run and hands it to `output`, stopping at the
 * first failure. A name changed in the layout has to change in prepare() too.
 */
#include "reports/contracts/contract_report.h"

#include "platform/report/engine/data_source.h"
#include "platform/report/layout/builder.h"

#include <QHash>
#include "platform/report/layout/catalogue.h"

namespace {
const Report::Catalogued contractReportPrinted{"RLReport1"};
} // namespace

namespace {

using namespace Report;

Font arial(double size, bool bold = false)
{
    Font f;
    f.family = QStringLiteral("Arial");
    f.size = size;
    f.bold = bold;
    return f;
}

// The elements of the closing block share names so that one tick shows or hides them together.
const QString Closing = QStringLiteral("Fechamento");

} // namespace

namespace Contracts {

Layout contractLayout()
{
    Builder b(QStringLiteral("RLReport1"), QStringLiteral("Contrato"));
    b.margins(15, 10, 15, 10);
    const double width = b.layout().page.bodyWidth();

    BandBuilder header = b.pageHeader(30);
    header.name(QStringLiteral("Cabecalho"));
    header.label(QStringLiteral("ACORDO DE COMPENSAÇÃO"), QRectF(0, 3, width, 6), arial(11, true), Align::Center).name =
        QStringLiteral("Titulo");
    // The place and date take the width right of the logo.
    const QStringList place{QStringLiteral("empresas.CidadeEmpresa"), QStringLiteral("empresas.EstadoEmpresa"),
                            QStringLiteral("date:") + PlaceDateFormat};
    // The box starts at 24, two units right of the 22 wide logo, and loses the same 24 from its
    // width, so it still ends at the body's right edge.
    header.filled(QStringLiteral("DataCabecalho"), PlacePattern, place, QRectF(24, 22, width - 24, 5), arial(10), Align::Right);
    header.picture(QStringLiteral("Logo"), QString(), QRectF(0, 0, 22, 24));

    // The opening, every clause and the closing text break across pages between their lines.
    BandBuilder title = b.title(6);
    title.name(QStringLiteral("Abertura"));
    title.band().breakable = true;
    Report::Element &caput = title.memo(QString(), QRectF(20, 1, width - 20, 5), arial(10), Align::Justify);
    caput.name = QStringLiteral("Caput");
    caput.sources = {QStringLiteral("caputcontrato.Caput")};

    BandBuilder detail = b.detail(13);
    detail.name(QStringLiteral("Clausulas"));
    detail.band().breakable = true;
    // Ordem, Titulo and Clausula are the columns of the source that prepare() builds; the element
    // names are separate, as TituloClausula shows, because Titulo already names the heading.
    detail.field(QStringLiteral("Ordem"), QRectF(0, 1, 12, 5), QString(), arial(10, true)).name = QStringLiteral("Ordem");
    // A long title goes on in a second line; its clause moves down under it.
    Element &titulo = detail.field(QStringLiteral("Titulo"), QRectF(14, 1, width - 14, 5), QString(), arial(10, true));
    titulo.name = QStringLiteral("TituloClausula");
    titulo.wordWrap = titulo.grow = true;
    detail.memo(QStringLiteral("Clausula"), QRectF(0, 7, width, 5), arial(10), Align::Justify).name =
        QStringLiteral("Clausula");

    BandBuilder summary = b.summary(8);
    summary.name(QStringLiteral("Encerramento"));
    summary.band().breakable = true;
    Report::Element &rodape = summary.memo(QString(), QRectF(0, 1, width, 5), arial(10), Align::Justify);
    rodape.name = QStringLiteral("Rodape");
    rodape.sources = {QStringLiteral("caputcontrato.Rodape")};
    // The fixed texts and lines can share one name because nothing is filled into them; the date
    // and the two names need their own, since prepare() fills each by name.
    auto closing = [&](Element &e) { e.name = Closing; };
    closing(summary.label(QStringLiteral("De acordo:"), QRectF(0, 12, 60, 5), arial(10)));
    summary.filled(QStringLiteral("FechamentoData"), PlacePattern, place, QRectF(0, 19, width, 5), arial(10));
    // Each name box has the left edge and width of its line and starts one unit below it: line at
    // 40, name at 41; line at 56, name at 57.
    closing(summary.line(QRectF(55, 40, 121, 0)));
    summary.filled(QStringLiteral("NomeEmpregado"), {}, {QStringLiteral("registro.funcionario")}, QRectF(55, 41, 121, 4), arial(8), Align::Center);
    closing(summary.line(QRectF(55, 56, 121, 0)));
    summary.filled(QStringLiteral("NomeEmpresa"), {}, {QStringLiteral("registro.Empresa")}, QRectF(55, 57, 121, 4), arial(8), Align::Center);
    closing(summary.label(QStringLiteral("Testemunhas:"), QRectF(0, 64, 60, 5), arial(10)));
    closing(summary.line(QRectF(0, 75, 84, 0)));
    closing(summary.line(QRectF(0, 84, 84, 0)));
    return b.layout();
}

void prepare(Run &run, const Template &t, const ContractMerge::Columns &employee, const std::optional<Company> &company,
             const PrintOptions &options, const QLocale &regional)
{
    const std::optional<ContractMerge::Columns> companyColumns =
        company ? std::optional<ContractMerge::Columns>(company->columns) : std::nullopt;
    auto merged = [&](const QString &block) { return ContractMerge::merge(block, employee, companyColumns, regional); };

    // The title is the template's description, never merged.
    run.setText(QStringLiteral("Titulo"), t.descricao);
    run.setElementVisible(QStringLiteral("Titulo"), options.title);
    // Without a company the city and state go in as empty texts, and the date is still given.
    const QStringList place = company ? placeParts(company->city, company->state, options.date)
                                      : placeParts(QString(), QString(), options.date);
    run.fill(QStringLiteral("DataCabecalho"), place);
    run.setElementVisible(QStringLiteral("DataCabecalho"), options.headingDate);
    run.setElementVisible(QStringLiteral("Logo"), options.logo && company && !company->logo.isNull());
    if (company && !company->logo.isNull())
        run.setPicture(QStringLiteral("Logo"), company->logo);

    run.setText(QStringLiteral("Caput"), merged(t.caput));
    run.setText(QStringLiteral("Rodape"), merged(t.rodape));

    for (const QString &name : {QStringLiteral("Ordem"), QStringLiteral("TituloClausula")})
        run.setElementVisible(name, options.numbering);
    // Column names have to match the fields of the detail band, and each row follows their order.
    // Ordem stays a variant so that a clause without a number remains null; the clause text is
    // merged, its title is not.
    auto clauses = std::make_shared<TableSource>(
        QStringList{QStringLiteral("Ordem"), QStringLiteral("Titulo"), QStringLiteral("Clausula")});
    for (const Clause &c : t.clauses)
        clauses->addRow({c.ordem, c.titulo, merged(c.clausula)});
    // Without clauses the report prints its bands once, without rows: no empty clause then.
    run.setBandVisible(QStringLiteral("Clausulas"), !t.clauses.isEmpty());
    if (!t.clauses.isEmpty())
        run.setSource(clauses);

    for (const QString &name : {Closing, QStringLiteral("FechamentoData"), QStringLiteral("NomeEmpregado"),
                                QStringLiteral("NomeEmpresa")})
        run.setElementVisible(name, options.closing);
    run.fill(QStringLiteral("FechamentoData"), place);
    run.fill(QStringLiteral("NomeEmpregado"), {columnValue(employee, QStringLiteral("funcionario")).toString()});
    run.fill(QStringLiteral("NomeEmpresa"), {columnValue(employee, QStringLiteral("Empresa")).toString()});
}

bool printEach(const Template &t, const QList<ContractMerge::Columns> &employees, const PrintOptions &options,
               const std::function<bool(Run &run)> &output, QString *error,
               const std::function<void(const ContractMerge::Columns &employee)> &before)
{
    // One layout serves all the documents; each employee gets a Run of its own, so no text or
    // visibility carries over from the one before.
    const Layout layout = contractLayout();
    QHash<QString, std::optional<Company>> companies;
    for (const ContractMerge::Columns &employee : employees) {
        // Called ahead of the company read, so the caller already knows which employee is meant
        // when that read fails.
        if (before)
            before(employee);
        const QString empresa = columnValue(employee, QStringLiteral("Empresa")).toString();
        // A missing company is kept as an empty entry too, so it is not looked up again: three
        // employees of one company cost one query.
        if (!companies.contains(empresa)) {
            std::optional<Company> company;
            if (DbError e = loadCompany(empresa, &company); !e.ok()) {
                if (error)
                    *error = e.message;
                return false;
            }
            companies.insert(empresa, company);
        }
        Run run(layout);
        prepare(run, t, employee, companies.value(empresa), options);
        // `error` stays untouched here, which lets the caller tell a stopped output from a company
        // that could not be read.
        if (!output(run))
            return false;
    }
    return true;
}

} // namespace Contracts
