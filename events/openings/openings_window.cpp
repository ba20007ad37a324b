/*
 * Shows a dialog in which the job-opening requests of one company and date are entered, changed,
 * deleted and printed. The date and company fields are the parameters of m_list: Verifica()
 * reopens it with them, and Sincroniza() copies the row under the cursor into the fields. Adding
 * and changing go the other way, gathering the fields into a JobOpenings::Request for JobOpenings
 * to store, after which Verifica() reloads the list. Printing walks the same m_list through
 * linhas() and lays the rows out with formulario().
 */
#include "events/openings/openings_window.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/output/header_source.h"
#include "events/openings/job_openings.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/dataset_grid.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/widgets/checks/event_watch.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/money_edit.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include "platform/report/layout/catalogue.h"

namespace {
// The name of the layout that formulario() builds.
const Report::Catalogued openingsWindowPrinted{"AberturaVaga"};
} // namespace

namespace {

// Adds the first column of the query's rows as items; a failed query adds none. The index is reset
// at the end because a QComboBox selects the first item added to an empty list, which would look
// like a choice made by the clerk.
void fill(QComboBox *combo, const QString &sql)
{
    Statement q(sql);
    if (q.exec().ok())
        while (q.next())
            combo->addItem(q.value(0).toString());
    combo->setCurrentIndex(-1);
}

// Index -1 means nothing is chosen and gives an empty string, which confere() reports as missing
// for the company and the job function.
QString chosen(const QComboBox *c)
{
    return c->currentIndex() < 0 ? QString() : c->currentText();
}

} // namespace

TForm81::TForm81(QWidget *parent) : QDialog(parent), m_list(std::make_unique<Dataset>())
{
    setWindowTitle(QStringLiteral("Solicitação de abertura de vaga"));
    // Data is cast to a date so that a time of day stored with it does not keep a row from
    // matching the chosen day. Verifica() supplies both parameters.
    m_list->setSql(QStringLiteral("Select * from Vagas where (cast(Data as date) = :vdat) and (Empresa = :vempresa) "
                                  "order By Cargo"));
    // These two belong to the data module, not to this window: escolheEmpresa() positions
    // TblEmpresas, and the right-hand grid shows TblVagas.
    for (Dataset *ds : {DM().TblEmpresas, DM().TblVagas})
        (void)ds->openFresh();
    auto *v = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    data = new DateEdit(this);
    empresa = new QComboBox(this);
    fill(empresa, QStringLiteral("select NomeEmpresa from empresas order by NomeEmpresa"));
    cargo = new QComboBox(this);
    fill(cargo, QStringLiteral("select Funcao from funcao order by Funcao"));
    quantidade = new MoneyEdit(this);
    // One decimal can be typed, but quantidadeInteira() rounds it when the request is stored: 1.5
    // is saved as 2, and so is 2.5.
    quantidade->setDecimals(1);
    salario = new MoneyEdit(this);
    motivo = new QPlainTextEdit(this);
    motivo->setMaximumHeight(60);
    de = new QComboBox(this);
    para = new QComboBox(this);
    fill(de, QStringLiteral("select Remetente from remetentes order by Remetente"));
    fill(para, QStringLiteral("select Remetente from remetentes order by Remetente"));
    form->addRow(QStringLiteral("Data"), data);
    form->addRow(QStringLiteral("Empresa"), empresa);
    form->addRow(QStringLiteral("Cargo"), cargo);
    form->addRow(QStringLiteral("Qtdade"), quantidade);
    form->addRow(QStringLiteral("Salário"), salario);
    form->addRow(QStringLiteral("Motivo"), motivo);
    form->addRow(QStringLiteral("De"), de);
    form->addRow(QStringLiteral("Para"), para);
    v->addLayout(form);
    auto *grids = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Solicitações registradas nessa data/empresa"), this));
    lista = new QTableView(this);
    left->addWidget(lista);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Selicitações Registradas"), this));
    todas = new QTableView(this);
    right->addWidget(todas);
    grids->addLayout(left);
    grids->addLayout(right);
    v->addLayout(grids, 1);
    (void)m_list->open();
    // `lista` needs its model before the connect on selectionModel() further down, because a view
    // without a model returns null there.
    DatasetGrid::attach(lista, m_list.get(),
                        {{QStringLiteral("Cargo"), QStringLiteral("Cargo")},
                         {QStringLiteral("Quantidade"), QStringLiteral("Qtdade")},
                         {QStringLiteral("Salario"), QStringLiteral("Salário")}},
                        false, this, {});
    // Bound to the data module's TblVagas, which Verifica() does not reopen; it reloads m_list
    // alone.
    DatasetGrid::attach(todas, DM().TblVagas,
                        {{QStringLiteral("Data"), QStringLiteral("Data")},
                         {QStringLiteral("Cargo"), QStringLiteral("Cargo")},
                         {QStringLiteral("Quantidade"), QStringLiteral("Qtdade")},
                         {QStringLiteral("Salario"), QStringLiteral("Salário")}},
                        false, this, {});
    // Every column in sight: the two grids share the window's width.
    for (QTableView *t : {lista, todas})
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The fields follow the request under the cursor whenever it changes.
    connect(lista->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { Sincroniza(); });

    auto *buttons = new QHBoxLayout;
    auto *adicionaButton = new QPushButton(QStringLiteral("Adiciona"), this);
    auto *alteraButton = new QPushButton(QStringLiteral("Altera"), this);
    auto *removeButton = new QPushButton(QStringLiteral("Remove"), this);
    auto *imprimeButton = new QPushButton(QStringLiteral("Imprime"), this);
    geraPdf = new QPushButton(QStringLiteral("Gera PDF"), this);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), this);
    for (QPushButton *b : {adicionaButton, alteraButton, removeButton, imprimeButton, geraPdf, fecha})
        buttons->addWidget(b);
    v->addLayout(buttons);
    connect(adicionaButton, &QPushButton::clicked, this, &TForm81::adiciona);
    connect(alteraButton, &QPushButton::clicked, this, &TForm81::altera);
    connect(removeButton, &QPushButton::clicked, this, &TForm81::remove);
    connect(imprimeButton, &QPushButton::clicked, this, [this] { imprime(OutputKind::Screen); });
    connect(geraPdf, &QPushButton::clicked, this, [this] { imprime(OutputKind::Pdf); });
    connect(fecha, &QPushButton::clicked, this, &QDialog::close);
    connect(empresa, qOverload<int>(&QComboBox::activated), this, [this] { escolheEmpresa(); });
    // activated() is emitted for a choice by the user and not for setCurrentIndex(), so
    // Sincroniza() can set the job function without setting off a salary suggestion.
    connect(cargo, qOverload<int>(&QComboBox::activated), this, [this] { sugereSalario(); });
    // No change signal of the date is connected, so the list is requeried when the focus leaves
    // the field.
    watchFocusOut(data, [this] { Verifica(); });
    watchFocusOut(empresa, [this] { escolheEmpresa(); });
    watchFocusOut(cargo, [this] { sugereSalario(); });
    // Leaving the salary at 0 brings the suggestion in; an amount above 0 stays as typed.
    watchFocusOut(salario, [this] { sugereSalario(); });
    EnterNavigation::install(this);
    resize(760, 600);
}

TForm81::~TForm81() = default;

// The defaults are set on the first showing only. Without m_shown, a dialog hidden and shown again
// would go back to today's date and lose the one the clerk had picked.
void TForm81::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // A negative index turns the PDF button off.
    geraPdf->setEnabled(context().IndiceImpressoraPDF >= 0);
    data->setDate(Clock::today());
    Verifica();
}

// Moves TblEmpresas to the chosen company before the list is requeried. With nothing chosen its
// cursor stays where it is, but the list is still reloaded, with an empty company name.
void TForm81::escolheEmpresa()
{
    const QString name = chosen(empresa);
    if (!name.isEmpty())
        DM().TblEmpresas->locate(QStringLiteral("NomeEmpresa"), name);
    Verifica();
}

// `TForm81.Verifica`.
void TForm81::Verifica()
{
    // Closed first so that the reopened query runs with the new parameters. If opening fails,
    // Sincroniza() finds the list closed and leaves the fields alone.
    m_list->close();
    m_list->setParam(QStringLiteral("vdat"), data->date());
    m_list->setParam(QStringLiteral("vempresa"), chosen(empresa));
    (void)m_list->open();
    Sincroniza();
}

// `TForm81.Sincroniza`.
void TForm81::Sincroniza()
{
    // With no row to show, the fields keep their contents, so a request typed before the date or
    // company is changed to an empty combination is not lost.
    if (!m_list->isOpen() || m_list->isEmpty())
        return;
    // findText() returns -1 for a job function that is not in the combo, which leaves nothing
    // chosen instead of the previous row's function.
    cargo->setCurrentIndex(cargo->findText(m_list->value(QStringLiteral("Cargo")).toString()));
    quantidade->setValue(m_list->value(QStringLiteral("Quantidade")));
    salario->setValue(m_list->value(QStringLiteral("Salario")));
    motivo->setPlainText(m_list->value(QStringLiteral("Motivo")).toString());
}

// The amount in the field decides: with 0 and a function paid 1500, the field becomes 1500; with
// 1200 typed, salarioSugerido() returns nothing and 1200 stays.
void TForm81::sugereSalario()
{
    if (const auto s = JobOpenings::salarioSugerido(salario->value().toDouble(), chosen(cargo)))
        salario->setValue(*s);
}

namespace {

// Reads the window's public widgets as they stand. The quantity is passed on unrounded, since
// rounding belongs to the write in JobOpenings.
JobOpenings::Request fromWindow(const TForm81 &w)
{
    JobOpenings::Request r;
    r.data = w.data->date();
    r.empresa = chosen(w.empresa);
    r.cargo = chosen(w.cargo);
    r.quantidade = w.quantidade->value().toDouble();
    r.salario = w.salario->value().toDouble();
    r.motivo = w.motivo->toPlainText();
    r.de = chosen(w.de);
    r.para = chosen(w.para);
    return r;
}

} // namespace

// confere() stops at the first field that fails, so the clerk hears of one at a time, and nothing
// is written until it returns an empty text.
void TForm81::adiciona()
{
    const JobOpenings::Request r = fromWindow(*this);
    if (const QString falta = JobOpenings::confere(r); !falta.isEmpty()) {
        Dialogs::information(falta, this);
        return;
    }
    if (DbError e = JobOpenings::adiciona(r); !e.ok())
        Dialogs::warning(QStringLiteral("A solicitação não foi gravada: %1").arg(errorText(e)), this);
    // Runs after a failed write as well, so the grid shows what is stored in either case.
    Verifica();
}

// The cursor of m_list picks the request by its Numero, while the new values come from the fields.
// Moving to another row before pressing the button therefore replaces what was typed, through
// Sincroniza().
void TForm81::altera()
{
    if (m_list->isEmpty())
        return;
    if (DbError e = JobOpenings::altera(m_list->value(QStringLiteral("Numero")).toInt(), fromWindow(*this)); !e.ok())
        Dialogs::warning(QStringLiteral("A solicitação não foi alterada: %1").arg(errorText(e)), this);
    Verifica();
}

void TForm81::remove()
{
    const QString key = m_list->isEmpty() ? QString() : m_list->value(QStringLiteral("Cargo")).toString();
    // The question names the job function, but the deletion goes by Numero, so of two requests for
    // the same function only the one under the cursor is removed.
    if (!Dialogs::confirm(QStringLiteral("Deseja apagar realmente \"%1\" ?").arg(key), this))
        return;
    if (!m_list->isEmpty())
        if (DbError e = JobOpenings::remove(m_list->value(QStringLiteral("Numero")).toInt()); !e.ok())
            Dialogs::warning(QStringLiteral("A solicitação não foi removida: %1").arg(errorText(e)), this);
    Verifica();
}

// The title band carries what the rows have in common, the detail band prints one row per request,
// and the summary holds the manager's box and the signatures. Field names must match the columns
// listed in linhas(). Rectangles are left, top, width and height: the `Data:` label at 140 is 12
// wide, so its field starts at 152.
Report::Layout TForm81::formulario()
{
    const Report::Font plain{QStringLiteral("Arial"), 9};
    const Report::Font bold{QStringLiteral("Arial"), 9, true};
    Report::Builder b(QStringLiteral("AberturaVaga"), QStringLiteral("SOLICITAÇÃO DE ABERTURA DE VAGA"));
    Report::BandBuilder t = b.title(62);
    t.picture(QStringLiteral("Logo"), QString(), {0, 0, 30, 18});
    Report::Element &companyName = t.label(QString(), {35, 2, 160, 6}, bold);
    companyName.name = QStringLiteral("NomeEmpresa");
    companyName.sources = headerNameSources();
    t.label(QStringLiteral("SOLICITAÇÃO DE ABERTURA DE VAGA"), {0, 20, 197, 7}, {QStringLiteral("Arial"), 12, true},
            Report::Align::Center);
    t.label(QStringLiteral("Empresa:"), {0, 30, 18, 5}, bold);
    t.field(QStringLiteral("Empresa"), {18, 30, 100, 5}, {}, plain);
    t.label(QStringLiteral("Data:"), {140, 30, 12, 5}, bold);
    t.field(QStringLiteral("Data"), {152, 30, 30, 5}, QStringLiteral("dd/mm/yyyy"), plain);
    t.label(QStringLiteral("De:"), {0, 36, 18, 5}, bold);
    t.field(QStringLiteral("De"), {18, 36, 100, 5}, {}, plain);
    t.label(QStringLiteral("Para:"), {0, 42, 18, 5}, bold);
    t.field(QStringLiteral("Para"), {18, 42, 100, 5}, {}, plain);
    t.label(QStringLiteral("Solicitamos abertura de vaga para os seguintes cargos:"), {0, 49, 150, 5}, plain);
    t.label(QStringLiteral("CARGO"), {0, 56, 70, 5}, bold);
    t.label(QStringLiteral("QTDADE"), {70, 56, 18, 5}, bold, Report::Align::Right);
    t.label(QStringLiteral("SALÁRIO"), {90, 56, 28, 5}, bold, Report::Align::Right);
    t.label(QStringLiteral("MOTIVO"), {122, 56, 75, 5}, bold);
    Report::BandBuilder d = b.detail(6);
    // A long job function goes on in a second line of its row, as the reason does.
    Report::Element &cargo = d.field(QStringLiteral("Cargo"), {0, 0, 70, 5}, {}, plain);
    cargo.wordWrap = cargo.grow = true;
    d.field(QStringLiteral("Quantidade"), {70, 0, 18, 5}, QStringLiteral("#,0;-#,0"), plain, Report::Align::Right);
    d.field(QStringLiteral("Salario"), {90, 0, 28, 5}, QStringLiteral("#,0.00;(#,0.00)"), plain, Report::Align::Right);
    d.memo(QStringLiteral("Motivo"), {122, 0, 75, 5}, plain).grow = true;
    Report::BandBuilder s = b.summary(70);
    s.label(QStringLiteral("PARECER DO GERENTE"), {0, 6, 100, 5}, bold);
    s.box({0, 12, 197, 30});
    const QStringList captions = {QStringLiteral("RESPONSÁVEL SETOR/DEPTº"), QStringLiteral("SUPERVISOR"),
                                  QStringLiteral("GERENTE")};
    for (int i = 0; i < 3; ++i) {
        s.line({i * 66.0 + 4, 58, 58, 0});
        s.label(captions[i], {i * 66.0, 59, 66, 5}, plain, Report::Align::Center);
    }
    return b.layout();
}

// Copies the rows into a table of its own, values in the order of `fields`; an empty list gives a
// table with columns and no rows. The walk moves the cursor of m_list even though the method is
// const, because constness does not reach through the unique_ptr.
std::shared_ptr<Report::TableSource> TForm81::linhas() const
{
    const QStringList fields = {QStringLiteral("Empresa"), QStringLiteral("Data"), QStringLiteral("De"),
                                QStringLiteral("Para"),    QStringLiteral("Cargo"), QStringLiteral("Quantidade"),
                                QStringLiteral("Salario"), QStringLiteral("Motivo")};
    auto source = std::make_shared<Report::TableSource>(fields);
    for (bool ok = m_list->first(); ok && !m_list->eof(); ok = m_list->next()) {
        QVariantList row;
        for (const QString &f : fields)
            row << m_list->value(f);
        source->addRow(row);
    }
    return source;
}

// Requeries first, so that the paper shows the rows stored for the date and company now in the
// fields and not an older list. The order matters: linhas() reads whatever m_list holds at that
// moment.
bool TForm81::imprime(OutputKind kind)
{
    Verifica();
    Report::Run run(formulario());
    run.setSource(linhas());
    applyHeader(run, headerFor(chosen(empresa)));
    return ReportOutput::print(run, kind, this);
}

namespace Openings {

// Has to run before the command is used. The opener ignores the widget it is handed and shows the
// dialog modally.
void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm81"), [](QWidget *) { Commands::openModal<TForm81>(); });
}

} // namespace Openings
