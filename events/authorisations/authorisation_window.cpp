/*
 * Lets a clerk write, browse, delete and print exit authorisations, one dataset row each, and copy
 * one into the employee's occurrence log. The editors are bound to the authorisation table through
 * one binder, while name, company and photo are looked up in the employee table by number and
 * company. Both tables come from the data module, so their current rows are shared state:
 * Sincroniza() moves the employee table to match the authorisation, and nova() takes its employee
 * from there. Moving to a neighbour, adding a row or logging an occurrence first goes through
 * postRow(), and a refusal stops the action.
 */
#include "events/authorisations/authorisation_window.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/output/header_source.h"
#include "employees/photo/photo_view.h"
#include "employees/pickers/employee_picker.h"
#include "events/authorisations/exit_authorisation.h"
#include "events/forms/employee_rows.h"
#include "events/occurrence_log/occurrence_log.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/dataset/views/dataset_grid.h"
#include "platform/dataset/views/row_closing.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/widgets/checks/event_watch.h"
#include "platform/widgets/checks/leave_watch.h"
#include "platform/widgets/choices/check_sn.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/time_edit.h"
#include "platform/widgets/text/text_room.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include "platform/report/layout/catalogue.h"

namespace {
// The same name is passed to the builder in formulario(); keep the two spellings equal.
const Report::Catalogued authorisationWindowPrinted{"AutorizacaoSaida"};
} // namespace

namespace {

Dataset &autorizacoes()
{
    return *DM().TblAutorizaSaida;
}

// A locate() on this table moves its current row, and later reads depend on where it was left.
Dataset &registro()
{
    return *DM().TblRegistro;
}

// Signals are blocked while the list is rebuilt, because clearing and adding items change the
// combo's text and would look like an edit of the subject. A failed query leaves the list empty
// but keeps the text.
void fillSubjects(QComboBox *combo)
{
    const QString text = combo->currentText();
    combo->blockSignals(true);
    combo->clear();
    Statement q(QStringLiteral("select distinct(assunto) from autorizasaida order by assunto"));
    if (q.exec().ok())
        while (q.next())
            combo->addItem(q.value(0).toString());
    // The combo is editable, so a subject that is not in the list, such as one still being typed,
    // is put back as well.
    combo->setCurrentText(text);
    combo->blockSignals(false);
}

} // namespace

// The binder is made before the editors because each of them is bound as it is created. The focus
// watches come last, once the widgets they observe exist.
TForm91::TForm91(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Autorização de saída"));
    // A failed read is reported and the window is still built.
    if (DbError e = autorizacoes().openFresh(); !e.ok())
        Dialogs::warning(errorText(e), this);
    m_binder = new DatasetBinder(&autorizacoes(), this);
    auto *v = new QVBoxLayout(this);
    auto *emp = new QHBoxLayout;
    emp->addWidget(new QLabel(QStringLiteral("Registro"), this));
    numero = new QLineEdit(this);
    // Eight characters is also the width saiNumero() pads to, so a padded number fits exactly.
    TextRoom::limit(numero, 8);
    numero->setFixedWidth(90);
    m_binder->bind(numero, QStringLiteral("Matricula"));
    emp->addWidget(numero);
    auto *pickButton = new QPushButton(QStringLiteral("..."), this);
    pickButton->setFixedWidth(30);
    emp->addWidget(pickButton);
    nome = new QLabel(this);
    empresa = new QLabel(this);
    emp->addWidget(nome, 2);
    emp->addWidget(empresa, 1);
    // Read for the authorisation's employee, as the name is: the employee table may stand
    // elsewhere while there is no authorisation.
    foto = new PhotoView(this, PhotoView::HeadingFrame);
    emp->addWidget(foto);
    v->addLayout(emp);

    auto *form = new QFormLayout;
    auto *data = new DateEdit(this);
    m_binder->bind(data, QStringLiteral("Data"));
    form->addRow(QStringLiteral("Data autorização"), data);
    assunto = new QComboBox(this);
    assunto->setEditable(true);
    TextRoom::limit(assunto, 60);
    m_binder->bind(assunto, QStringLiteral("Assunto"));
    form->addRow(QStringLiteral("Assunto"), assunto);
    auto *when = new QHBoxLayout;
    auto *dataDe = new DateEdit(this);
    auto *horaDe = new TimeEdit(this);
    auto *horaAte = new TimeEdit(this);
    m_binder->bind(dataDe, QStringLiteral("DataDe"));
    m_binder->bind(horaDe, QStringLiteral("HoraDe"));
    m_binder->bind(horaAte, QStringLiteral("HoraAte"));
    when->addWidget(dataDe);
    when->addWidget(new QLabel(QStringLiteral("das"), this));
    when->addWidget(horaDe);
    when->addWidget(new QLabel(QStringLiteral("às"), this));
    when->addWidget(horaAte);
    auto *abonaHoras = new CheckSN(QStringLiteral("Abona hora"), this);
    auto *abonaDia = new CheckSN(QStringLiteral("Abona dia"), this);
    // These are the stored letters; nova() writes the same "N" for an unticked box, so the two
    // places must agree.
    abonaHoras->setValues(QStringLiteral("S"), QStringLiteral("N"));
    abonaDia->setValues(QStringLiteral("S"), QStringLiteral("N"));
    m_binder->bind(abonaHoras, QStringLiteral("AbonaHoras"));
    m_binder->bind(abonaDia, QStringLiteral("AbonaDia"));
    when->addWidget(abonaHoras);
    when->addWidget(abonaDia);
    form->addRow(QStringLiteral("Data"), when);
    auto *obs = new QPlainTextEdit(this);
    obs->setMaximumHeight(50);
    m_binder->bind(obs, QStringLiteral("Observacao"));
    form->addRow(QStringLiteral("Observações"), obs);
    v->addLayout(form);

    grade = new QTableView(this);
    // Each pair is a field name and its column heading. The callback posts the pending row through
    // the same postRow() as the buttons.
    DatasetGrid::attach(grade, &autorizacoes(),
                        {{QStringLiteral("Data"), QStringLiteral("Data")},
                         {QStringLiteral("Assunto"), QStringLiteral("Assunto")},
                         {QStringLiteral("HoraDe"), QStringLiteral("das")},
                         {QStringLiteral("HoraAte"), QStringLiteral("até")},
                         {QStringLiteral("DataDe"), QStringLiteral("Dia")},
                         {QStringLiteral("AbonaHoras"), QStringLiteral("Ab Hora")},
                         {QStringLiteral("AbonaDia"), QStringLiteral("Abona Dia")}},
                        false, this, [this] { (void)postRow(); });
    grade->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(grade, 1);
    // The employee follows the authorisation whenever the current row changes.
    connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { Sincroniza(); });

    auto *buttons = new QHBoxLayout;
    auto *prior = new QPushButton(QStringLiteral("<"), this);
    auto *next = new QPushButton(QStringLiteral(">"), this);
    auto *novaButton = new QPushButton(QStringLiteral("Nova"), this);
    auto *excluiButton = new QPushButton(QStringLiteral("Exclui"), this);
    auto *ocorrencia = new QPushButton(QStringLiteral("Grava na ocorrência"), this);
    auto *imprime = new QPushButton(QStringLiteral("Imprimir"), this);
    geraPdf = new QPushButton(QStringLiteral("Gera PDF"), this);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), this);
    for (QPushButton *b : {prior, next, novaButton, excluiButton, ocorrencia, imprime, geraPdf, fecha})
        buttons->addWidget(b);
    v->addLayout(buttons);
    // The row is posted before the move, so a refused one stays current with what was typed.
    // Sincroniza() then shows the employee of the row arrived at.
    connect(prior, &QPushButton::clicked, this, [this] {
        if (postRow()) {
            autorizacoes().prior();
            Sincroniza();
        }
    });
    connect(next, &QPushButton::clicked, this, [this] {
        if (postRow()) {
            autorizacoes().next();
            Sincroniza();
        }
    });
    connect(pickButton, &QPushButton::clicked, this, &TForm91::pick);
    connect(novaButton, &QPushButton::clicked, this, &TForm91::nova);
    connect(excluiButton, &QPushButton::clicked, this, &TForm91::exclui);
    connect(ocorrencia, &QPushButton::clicked, this, &TForm91::gravaOcorrencia);
    connect(imprime, &QPushButton::clicked, this, [this] { imprimir(OutputKind::Screen); });
    connect(geraPdf, &QPushButton::clicked, this, [this] { imprimir(OutputKind::Pdf); });
    connect(fecha, &QPushButton::clicked, this, &QDialog::close);
    // Typing into an empty table starts a row, and the row's value written back into the box
    // clears the box's own flag of a change: the number left is compared with the one found on
    // entering, or a number typed there would be stored unpadded and without its company.
    watchEnter(numero, this, [this] { m_numeroOnEntry = numero->text(); });
    watchFocusOut(numero, [this] {
        if (numero->text() != m_numeroOnEntry) {
            saiNumero();
            m_numeroOnEntry = numero->text();
        }
    });
    // Refilled at each entry, so a subject stored a moment ago with another authorisation is
    // already offered.
    watchEvent(assunto, QEvent::FocusIn, [this] { fillSubjects(assunto); });
    EnterNavigation::install(this);
    resize(760, 560);
}

TForm91::~TForm91() = default;

// Qt sends a show event each time the window is shown again; m_shown keeps a later one from
// throwing the clerk back to the last row.
void TForm91::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // A negative index leaves the PDF button disabled; index 0 is a valid printer.
    geraPdf->setEnabled(context().IndiceImpressoraPDF >= 0);
    if (!autorizacoes().isEmpty()) {
        autorizacoes().last();
        fillSubjects(assunto);
    }
    Sincroniza();
}

// Brings the employee table, name, company and photo to the current authorisation. It may be
// called repeatedly, as it writes nothing to the authorisation.
void TForm91::Sincroniza()
{
    Dataset &a = autorizacoes();
    // A first row still being typed into an empty table counts as a row, hence the second test.
    if (a.isEmpty() && !a.isEditing())
        return;
    const QString matricula = a.value(QStringLiteral("Matricula")).toString();
    const QString emp = a.value(QStringLiteral("Empresa")).toString();
    // The number alone is not enough: two companies may each have an employee 00000123.
    if (registro().locate(QStringLiteral("numero;Empresa"), {matricula, emp})) {
        nome->setText(registro().value(QStringLiteral("funcionario")).toString());
        empresa->setText(emp);
        foto->showEmployee(matricula, emp);
        // saiNumero() hides these three when a number is unknown, so a successful lookup has to
        // show them again.
        nome->setVisible(true);
        empresa->setVisible(true);
        foto->setVisible(true);
    }
}

// Turns the typed number into a valid employee on the row: pad, put the row into edit, look the
// number up, settle the company, refresh the heading. pick() calls it too, after filling the row
// itself.
void TForm91::saiNumero()
{
    Dataset &a = autorizacoes();
    if (numero->text().isEmpty())
        return;
    // "123" becomes "00000123", the form in which the employee table is searched; a number of
    // eight characters is unchanged.
    const QString n = numero->text().rightJustified(8, QLatin1Char('0'));
    context().MatriculaAtual = n;
    numero->setText(n);
    // A row already in edit or being inserted is used as it is; when edit is refused, the row
    // keeps its stored employee.
    if (!a.isEditing() && !a.edit().ok())
        return;
    a.setValue(QStringLiteral("Matricula"), n);
    // The first search asks only whether the number exists in any company. The search with the
    // company follows, and if that one misses, the employee found here supplies the company.
    if (!registro().locate(QStringLiteral("numero"), n)) {
        Dialogs::information(QStringLiteral("Funcionário não encontrado"), this);
        nome->setVisible(false);
        empresa->setVisible(false);
        foto->setVisible(false);
        // The whole pending edit is dropped, not just the number, and then the binder takes the
        // editors back to the row's values. Reverting first would show the values about to be
        // discarded.
        a.cancel();
        m_binder->revert();
        return;
    }
    // An employee of another company with that number: the authorisation becomes that employee's,
    // so it always names an employee and prints.
    if (!registro().locate(QStringLiteral("numero;Empresa"), {n, a.value(QStringLiteral("Empresa"))}))
        a.setValue(QStringLiteral("Empresa"), registro().value(QStringLiteral("Empresa")));
    // By now the employee table stands on the person the row names, whichever of the two searches
    // found them, so the heading is read from there.
    nome->setText(registro().value(QStringLiteral("funcionario")).toString());
    empresa->setText(registro().value(QStringLiteral("Empresa")).toString());
    foto->showEmployee(n, registro().value(QStringLiteral("Empresa")).toString());
    nome->setVisible(true);
    empresa->setVisible(true);
    foto->setVisible(true);
}

// The working context carries data both ways: the company goes in before the picker opens, and the
// chosen number and company are read from it afterwards. A cancelled picker leaves the
// authorisation untouched.
void TForm91::pick()
{
    context().EmpresaAtual = registro().value(QStringLiteral("Empresa")).toString();
    if (!TForm53::escolhe(this))
        return;
    Dataset &a = autorizacoes();
    if (!a.isEditing() && !a.edit().ok())
        return;
    // Number and company are both set before saiNumero() runs. If 00000123 exists in companies A
    // and B and B was picked, its search for number and company finds B's employee; with A still
    // on the row it would settle on A's.
    a.setValue(QStringLiteral("Matricula"), context().MatriculaAtual);
    a.setValue(QStringLiteral("Empresa"), context().EmpresaAtual);
    numero->setText(context().MatriculaAtual);
    saiNumero();
}

// Starts an authorisation for the employee the register stands on, normally the one just
// displayed, dated today and with neither hours nor day excused.
void TForm91::nova()
{
    if (!postRow())
        return;
    Dataset &a = autorizacoes();
    if (DbError e = a.append(); !e.ok()) {
        Dialogs::warning(errorText(e), this);
        return;
    }
    // The employee is only a proposal: typing another number or using the picker replaces it.
    a.setValue(QStringLiteral("Matricula"), registro().value(QStringLiteral("numero")));
    a.setValue(QStringLiteral("Empresa"), registro().value(QStringLiteral("Empresa")));
    a.setValue(QStringLiteral("Data"), Clock::today());
    a.setValue(QStringLiteral("DataDe"), Clock::today());
    a.setValue(QStringLiteral("AbonaHoras"), QStringLiteral("N"));
    a.setValue(QStringLiteral("AbonaDia"), QStringLiteral("N"));
    numero->setFocus();
}

// The heading is refreshed only after a real deletion, since another authorisation is then
// current.
void TForm91::exclui()
{
    if (removeAfterAsking(
            autorizacoes(), [] { return QStringLiteral("Deseja apagar realmente esta autorização ?"); }, this))
        Sincroniza();
}

// Posting first makes the log entry describe the stored authorisation. The entry is filed under
// the row's own number and company and dated with the authorisation date, not the day of the exit.
void TForm91::gravaOcorrencia()
{
    if (!postRow())
        return;
    if (!Dialogs::confirm(QStringLiteral("Deseja realmente registrar esta autorização ?"), this))
        return;
    const Dataset &a = autorizacoes();
    // The name stays unset here, as the entry is already filed under the employee; imprimir()
    // fills the name but not the authorisation date.
    ExitAuthorisation::Values v;
    v.data = a.value(QStringLiteral("Data")).toDate();
    v.assunto = a.value(QStringLiteral("Assunto")).toString();
    v.dataDe = a.value(QStringLiteral("DataDe")).toDate();
    v.horaDe = a.value(QStringLiteral("HoraDe")).toTime();
    v.horaAte = a.value(QStringLiteral("HoraAte")).toTime();
    if (DbError e = OccurrenceLog::append(a.value(QStringLiteral("Matricula")).toString(),
                                          a.value(QStringLiteral("Empresa")).toString(), v.data,
                                          ExitAuthorisation::textoOcorrencia(v));
        !e.ok())
        Dialogs::warning(QStringLiteral("A ocorrência não foi gravada: %1").arg(errorText(e)), this);
}

// Builds the one-page form without reading any row. The field names Texto, Observacao, AbonaHoras
// and AbonaDia must match the columns of the source made in imprimir(). Rectangles are left, top,
// width and height: the line {120, 72, 77, 0} runs from 120 to 197, the right edge of the text.
Report::Layout TForm91::formulario()
{
    const Report::Font plain{QStringLiteral("Arial"), 10};
    const Report::Font bold{QStringLiteral("Arial"), 10, true};
    Report::Builder b(QStringLiteral("AutorizacaoSaida"), QStringLiteral("AUTORIZAÇÃO PARA SAÍDA"));
    b.form();
    Report::BandBuilder p = b.detail(200);
    p.picture(QStringLiteral("Logo"), QString(), {0, 0, 30, 20});
    // The label has no text of its own: the company name comes through its header sources, for the
    // company imprimir() passes to applyHeader().
    Report::Element &companyName = p.label(QString(), {35, 2, 160, 6}, bold);
    companyName.name = QStringLiteral("NomeEmpresa");
    companyName.sources = headerNameSources();
    p.label(QStringLiteral("AUTORIZAÇÃO PARA SAÍDA"), {0, 24, 197, 8}, {QStringLiteral("Arial"), 13, true},
            Report::Align::Center);
    p.memo(QStringLiteral("Texto"), {0, 38, 197, 20}, plain, Report::Align::Justify);
    p.line({120, 72, 77, 0});
    p.label(QStringLiteral("Departamento de Pessoal"), {120, 73, 77, 5}, plain, Report::Align::Center);
    p.label(QStringLiteral("Observações"), {0, 84, 60, 5}, bold);
    p.memo(QStringLiteral("Observacao"), {0, 90, 197, 15}, plain).frame = true;
    // The four captions stand at 112, 119, 126 and 133, and y leaves the loop at 140. A further
    // caption moves the signatures down by 7.
    double y = 112;
    for (const char *caption : {"Pontual", "Não falta", "Cumpre as normas de segurança", "Boa produção"}) {
        // A plain frame with no field behind it, unlike the two check boxes below, which show the
        // row's values. The offset of 1 centres it roughly on its caption.
        p.box({0, y + 1, 3.5, 3.5});
        // The captions hold accented letters as UTF-8 bytes; reading them as Latin-1 would garble
        // "Não".
        p.label(QString::fromUtf8(caption), {6, y, 80, 5}, plain);
        y += 7;
    }
    // 113 and 120 line up with the first two frames on the left, which sit at 112 + 1 and 119 + 1.
    // These positions are fixed and do not follow y.
    p.checkBox(QStringLiteral("AbonaHoras"), {110, 113, 3.5, 3.5});
    p.label(QStringLiteral("Abona hora"), {116, 112, 40, 5}, plain);
    p.checkBox(QStringLiteral("AbonaDia"), {110, 120, 3.5, 3.5});
    p.label(QStringLiteral("Abona dia"), {116, 119, 40, 5}, plain);
    // 140 + 18 puts both signature lines at 158 and their captions at 159.
    y += 18;
    p.line({0, y, 80, 0});
    p.label(QStringLiteral("Encarregado"), {0, y + 1, 80, 5}, plain, Report::Align::Center);
    p.line({117, y, 80, 0});
    p.label(QStringLiteral("Gerente"), {117, y + 1, 80, 5}, plain, Report::Align::Center);
    return b.layout();
}

// Prints the current authorisation to the screen or as PDF, depending on the kind. It returns
// false when there is no row or its employee is not found, otherwise the result of the print.
bool TForm91::imprimir(OutputKind kind)
{
    (void)postRow();
    const Dataset &a = autorizacoes();
    if (a.isEmpty())
        return false;
    const QString matricula = a.value(QStringLiteral("Matricula")).toString();
    const QString emp = a.value(QStringLiteral("Empresa")).toString();
    // The search also moves the employee table to the person whose name the text needs, so it must
    // come before the name is read.
    if (!registro().locate(QStringLiteral("numero;Empresa"), {matricula, emp}))
        return false;
    ExitAuthorisation::Values v;
    v.nome = registro().value(QStringLiteral("funcionario")).toString();
    v.assunto = a.value(QStringLiteral("Assunto")).toString();
    v.horaDe = a.value(QStringLiteral("HoraDe")).toTime();
    v.horaAte = a.value(QStringLiteral("HoraAte")).toTime();
    v.dataDe = a.value(QStringLiteral("DataDe")).toDate();
    // The report runs over a table of a single row. Values are matched to columns by position, so
    // addRow() must keep this order.
    auto source = std::make_shared<Report::TableSource>(
        QStringList{QStringLiteral("Texto"), QStringLiteral("Observacao"), QStringLiteral("AbonaHoras"),
                    QStringLiteral("AbonaDia")});
    source->addRow({ExitAuthorisation::textoAutorizacao(v), a.value(QStringLiteral("Observacao")),
                    a.value(QStringLiteral("AbonaHoras")), a.value(QStringLiteral("AbonaDia"))});
    Report::Run run(formulario());
    run.setSource(source);
    // The heading follows the authorisation's company, which may differ from the one in the
    // working context.
    applyHeader(run, headerFor(emp));
    return ReportOutput::print(run, kind, this);
}

// True means the caller may leave the row; callers that move or add stop on false.
bool TForm91::postRow()
{
    return postEditedRow(*m_binder, autorizacoes(), this);
}

// The close button, Esc and the title bar all arrive here through QDialog. Returning without
// calling the base keeps the window open, so a row that could be neither posted nor discarded is
// not lost.
void TForm91::done(int result)
{
    if (!postOrDiscardOnClose(*m_binder, autorizacoes(), QStringLiteral("A autorização não foi gravada"), this))
        return;
    QDialog::done(result);
}

namespace Authorisations {

// Only the opener is stored under the name; the window is created, and its table read, when the
// command runs. The widget handed to the opener is not used.
void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm91"), [](QWidget *) { Commands::openModal<TForm91>(); });
}

} // namespace Authorisations
