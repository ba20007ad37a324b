/*
 * Prints the job functions, either as a plain list or with the raises each one has had. The two
 * radio buttons choose between two listing configurations, which hold the select, the columns and
 * the titles. prepare turns the chosen one into a document by laying it out, copying its rows and
 * adding the header, and imprime sends that document to the screen or to PDF. Nothing is sent when
 * prepare fails.
 */
#include "events/raises/functions_listing.h"

#include "core/commands/command_registry.h"
#include "core/listing/listing_layout_builder.h"
#include "core/output/all_entry.h"
#include "core/output/document_formats.h"
#include "core/output/header_source.h"
#include "core/output/listing_filter.h"
#include "platform/base/dialogs.h"
#include "platform/report/engine/engine.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include "platform/report/layout/catalogue.h"

namespace {
// Carries the same name that both configurations give as className; keep the three alike.
const Report::Catalogued functionsListingPrinted{"TForm95"};
} // namespace

TForm95::TForm95(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Relação de funções/cargos"));
    auto *v = new QVBoxLayout(this);
    simples = new QRadioButton(QStringLiteral("Relação simples"), this);
    comDissidios = new QRadioButton(QStringLiteral("Relação com dissídios anteriores"), this);
    // Radio buttons with the same parent exclude one another, so with one checked from the start
    // there is always a choice, and prepare needs to test only the other button.
    simples->setChecked(true);
    v->addWidget(simples);
    v->addWidget(comDissidios);
    auto *buttons = new QHBoxLayout;
    auto *imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    auto *pdf = new QPushButton(QStringLiteral("Gera PDF"), this);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), this);
    // Without PDF support the button stays visible but cannot be pressed, so the PDF path is not
    // started from here.
    pdf->setEnabled(ReportOutput::pdfAvailable());
    buttons->addWidget(imprimir);
    buttons->addWidget(pdf);
    buttons->addWidget(fecha);
    v->addLayout(buttons);
    connect(imprimir, &QPushButton::clicked, this, [this] { imprime(OutputKind::Screen); });
    connect(pdf, &QPushButton::clicked, this, [this] { imprime(OutputKind::Pdf); });
    connect(fecha, &QPushButton::clicked, this, &QDialog::close);
}

// One line per function, in name order. Each column names a field of the select, so a renamed
// database column has to be changed here as well.
ListingConfig TForm95::relacaoSimples()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm95");
    c.title = QStringLiteral("RELAÇÃO DE FUNÇÕES/CARGOS");
    c.printTime = true;
    c.baseSelect = QStringLiteral("select * from funcao order by funcao");
    c.columns = {{QStringLiteral("Funcao"), QStringLiteral("FUNÇÃO"), 70},
                 {QStringLiteral("CBOAntes"), QStringLiteral("CBO 94/2"), 22},
                 {QStringLiteral("CBO"), QStringLiteral("CBO"), 22},
                 {QStringLiteral("salario"), QStringLiteral("SALÁRIO"), 28, Formats::Money, Report::Align::Right},
                 {QStringLiteral("tempoaso"), QStringLiteral("PRAZO"), 18, {}, Report::Align::Right},
                 {QStringLiteral("PrazoASO"), QStringLiteral("PRAZO DESLG"), 24, {}, Report::Align::Right}};
    c.summaryCaption.clear();
    return c;
}

// One line per raise, gathered under its function and running from the oldest to the newest.
ListingConfig TForm95::relacaoDissidios()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm95");
    c.title = QStringLiteral("RELAÇÃO DE CARGOS X DISSÍDIOS");
    c.printTime = true;
    // The previous salary as the raise's own calculated field gives it: the latest other raise of
    // the function dated on or before it, else the function's starting salary.
    c.baseSelect = QStringLiteral(
        "select h.*, coalesce((select h2.Salario from historicodissidios h2 where h2.Cargo = h.Cargo and "
        "cast(h2.Data as date) <= cast(h.Data as date) and h2.Vinculo <> h.Vinculo order by h2.Data desc, "
        "h2.Vinculo desc limit 1), f.SalarioInicial, 0) as SalarioAnterior from historicodissidios h "
        "left join funcao f on f.Funcao = h.Cargo order by h.Cargo, h.Data ASC");
    // SalarioAnterior is worked out by the select, so its possible source columns are named here,
    // in the same order as in the coalesce: another raise first, then the starting salary. A
    // change to that expression needs the same change here.
    c.derived = {{QStringLiteral("SalarioAnterior"), {QStringLiteral("either:historicodissidios.Salario|funcao.SalarioInicial")}},
                 {QStringLiteral("Percentual"), {QStringLiteral("historicodissidios.Percentual")}}};
    // Relies on the select ordering by Cargo first, which keeps the raises of one function
    // together under a single heading.
    c.groups = {{QStringLiteral("Cargo"), QStringLiteral("FUNÇÃO:")}};
    c.columns = {{QStringLiteral("Sindicato"), QStringLiteral("SINDICATO"), 45},
                 {QStringLiteral("SalarioAnterior"), QStringLiteral("SAL ANTERIOR"), 25, Formats::Money, Report::Align::Right},
                 {QStringLiteral("Data"), QStringLiteral("DATA"), 24, QStringLiteral("dd/mm/yyyy"), Report::Align::Center},
                 {QStringLiteral("Motivo"), QStringLiteral("MOTIVO"), 39},
                 {QStringLiteral("Tipo"), QStringLiteral("TIPO"), 20},
                 {QStringLiteral("Percentual"), QStringLiteral("PERC"), 22, QStringLiteral("0.00 %"), Report::Align::Right},
                 {QStringLiteral("Salario"), QStringLiteral("SALÁRIO"), 25, Formats::Money, Report::Align::Right}};
    c.summaryCaption.clear();
    return c;
}

// Fills doc from the chosen listing and returns false when the rows cannot be read, after telling
// the user why.
bool TForm95::prepare(Report::Document &doc)
{
    const ListingConfig config = comDissidios->isChecked() ? relacaoDissidios() : relacaoSimples();
    Report::Run run(Listing::layoutOf(config));
    ListingQuery q(config.baseSelect);
    QString why;
    // The rows are copied out of the query before the run uses them; a null result means the read
    // failed and leaves the reason in why.
    const auto rows = Report::TableSource::copyOf(*q.source(), &why);
    if (!rows) {
        Dialogs::warning(listingFailureMessage(why), this);
        return false;
    }
    run.setSource(rows);
    // Neither select filters by company, so the header is the one for all companies.
    applyHeader(run, headerFor(AllEntry::AllCompanies));
    return ReportOutput::build(run, doc, this);
}

// Both buttons come through here and differ only in kind, so screen and PDF are built from the
// same rows and layout.
bool TForm95::imprime(OutputKind kind)
{
    Report::Document doc;
    if (!prepare(doc))
        return false;
    return ReportOutput::print(doc, kind, this);
}

namespace Raises {

void registraTForm95()
{
    // The opener receives a widget but does not use it.
    Commands::registerOpener(QStringLiteral("TForm95"), [](QWidget *) { Commands::openModal<TForm95>(); });
}

} // namespace Raises
