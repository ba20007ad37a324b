/*
 * Lets the clerk choose company, period, workplace, employee and order, then prepares the
 * attendance sheets and sends them to the screen or to a PDF. The four note lines are bound to the
 * first row of the data module's `TblTitular`; edits are saved when a line loses the focus and
 * again before printing, so the sheets carry what is stored there. The employee picker hands its
 * choice over through the working context, which `imprime` reads when it fills the filter. The
 * company and workplace lists are filled at showing, not at building.
 */
#include "attendance/reports/sheet_window.h"

#include "attendance/reports/attendance_sheet.h"
#include "attendance/reports/output_buttons.h"
#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/output/filter_lists.h"
#include "core/output/listing_filter.h"
#include "core/output/report_output.h"
#include "employees/pickers/employee_picker.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/report/engine/engine.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/layout/value_label.h"
#include "platform/widgets/text/text_room.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The dataset belongs to the data module, not to this window, so a moved cursor or an open edit is
// seen by other users of it too.
Dataset &titular() { return *DM().TblTitular; }

} // namespace

TForm60::TForm60(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm60"));
    setWindowTitle(QStringLiteral("Planilha de frequencia"));
    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Empresa"), this), 0, 0);
    Empresa = new QComboBox(this);
    Empresa->setObjectName(QStringLiteral("Empresa"));
    Empresa->setEditable(true);
    Empresa->setMinimumWidth(320);
    g->addWidget(Empresa, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Período da frequencia"), this), 1, 0);
    De = new DateEdit(this);
    Ate = new DateEdit(this);
    g->addWidget(De, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("a"), this), 1, 2);
    g->addWidget(Ate, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Local de trabalho"), this), 2, 0);
    Local = new QComboBox(this);
    Local->setObjectName(QStringLiteral("Local"));
    Local->setEditable(true);
    g->addWidget(Local, 2, 1, 1, 3);
    v->addLayout(g);
    auto *who = new QGroupBox(QStringLiteral("Empregado"), this);
    auto *wh = new QHBoxLayout(who);
    Todos = new QRadioButton(QStringLiteral("Todos"), who);
    Selecionado = new QRadioButton(QStringLiteral("Selecionado"), who);
    Todos->setChecked(true);
    EscolheEmpregado = new QPushButton(QStringLiteral("..."), who);
    NomeEmpregado = new ValueLabel(220, who);
    wh->addWidget(Todos);
    wh->addWidget(Selecionado);
    wh->addWidget(EscolheEmpregado);
    wh->addWidget(NomeEmpregado, 1);
    v->addWidget(who);
    auto *order = new QGroupBox(QStringLiteral("Ordenação do relatório"), this);
    auto *oh = new QHBoxLayout(order);
    PorMatricula = new QRadioButton(QStringLiteral("Empresa, Local, Matrícula"), order);
    PorNome = new QRadioButton(QStringLiteral("Empresa, Local, Nome"), order);
    PorMatricula->setChecked(true);
    oh->addWidget(PorMatricula);
    oh->addWidget(PorNome);
    v->addWidget(order);
    auto *notes = new QGroupBox(QStringLiteral("Observações"), this);
    auto *nv = new QVBoxLayout(notes);
    (void)titular().openFresh();
    // The notes live in the first row, so the cursor goes there before the editors are bound.
    titular().first();
    m_notes = new DatasetBinder(&titular(), this);
    for (int i = 0; i < 4; ++i) {
        Linhas[i] = new QLineEdit(notes);
        Linhas[i]->setObjectName(QStringLiteral("Linha%1").arg(i + 1));
        TextRoom::limit(Linhas[i], 148);
        // The filter is what triggers the save on leaving a line; without it the text would wait
        // for another line to lose the focus or for the printing.
        Linhas[i]->installEventFilter(this);
        // Editors count from 0 and columns from 1: `Linhas[0]` is bound to Linha1 and `Linhas[3]`
        // to Linha4.
        m_notes->bind(Linhas[i], QStringLiteral("Linha%1").arg(i + 1));
        nv->addWidget(Linhas[i]);
    }
    v->addWidget(notes);
    const OutputButtons out = addOutputButtons(this, v, [this](OutputKind kind) { imprime(kind); });
    Imprimir = out.print;
    GeraPDF = out.pdf;
    Fecha = out.close;
    auto enable = [this] {
        EscolheEmpregado->setEnabled(Selecionado->isChecked());
        NomeEmpregado->setEnabled(Selecionado->isChecked());
    };
    // The two radio buttons exclude each other, so watching one is enough. The direct call below
    // sets the opening state, as the default was checked before this connection existed.
    connect(Selecionado, &QRadioButton::toggled, this, enable);
    enable();
    connect(EscolheEmpregado, &QPushButton::clicked, this, &TForm60::escolheEmpregado);
    EnterNavigation::install(this);
    resize(640, 480);
}

void TForm60::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fillFilterList(Empresa, QStringLiteral("SELECT NomeEmpresa FROM empresas ORDER BY NomeEmpresa"), QString());
    // Index and text are both cleared, so the window opens with no company chosen; the workplace
    // list is given an entry for all instead.
    Empresa->setCurrentIndex(-1);
    Empresa->setEditText(QString());
    fillFilterList(Local, QStringLiteral("SELECT Unidade FROM unidades ORDER BY Unidade"),
                   QStringLiteral("Todos os locais de trabalho"));
    GeraPDF->setEnabled(ReportOutput::pdfAvailable());
    Empresa->setFocus();
}

bool TForm60::eventFilter(QObject *watched, QEvent *event)
{
    // A note left is saved at once, for every later sheet; a refusal is shown, never dropped.
    if (event->type() == QEvent::FocusOut && std::find(Linhas.begin(), Linhas.end(), watched) != Linhas.end())
        QTimer::singleShot(0, this, [this] {
            // This runs from the event loop, after the focus change is over, so a message cannot
            // open in the middle of it. With `this` as context the call is dropped if the window
            // is gone by then.
            m_notes->submit();
            // When the submit leaves the row out of edit state there is nothing to write, and no
            // save is made.
            if (titular().isEditing())
                (void)DM().grava(titular(), this);
        });
    return QDialog::eventFilter(watched, event);
}

void TForm60::escolheEmpregado()
{
    WorkingContext &ctx = context();
    // The company goes into the context before the picker opens, and number and company are both
    // read back from there afterwards.
    ctx.EmpresaAtual = Empresa->currentText();
    TForm53::escolhe(this);
    Dataset &r = *DM().TblRegistro;
    // The number is looked up together with the company, the pair that identifies an employee
    // here.
    if (r.locate(QStringLiteral("numero;Empresa"), {ctx.MatriculaAtual, ctx.EmpresaAtual}))
        NomeEmpregado->setText(r.value(QStringLiteral("funcionario")).toString());
    else
        Dialogs::information(QStringLiteral("Empregado não encontrado"), this);
}

// "Imprimir" (`TForm60.sButton1Click`) and "Gera PDF" (`TForm60.sButton3Click`).
void TForm60::imprime(OutputKind kind)
{
    // A line just left may still be waiting for its delayed save, so the notes are submitted and
    // saved first. A refused save cancels the printing, because the notes are read back from the
    // dataset further down.
    m_notes->submit();
    if (titular().isEditing() && !DM().grava(titular(), this).ok())
        return;
    if (!periodGiven(De, Ate, this))
        return;
    const WorkingContext &ctx = context();
    AttendanceSheet::Filter f;
    f.empresa = Empresa->currentText();
    f.local = Local->currentText();
    f.start = De->date();
    f.end = Ate->date();
    f.selected = Selecionado->isChecked();
    f.numero = ctx.MatriculaAtual;
    f.empresaSelecionada = ctx.EmpresaAtual;
    f.byName = PorNome->isChecked();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const AttendanceSheet::Sheets sheets = AttendanceSheet::prepare(f);
    // The cursor is restored before the error check, so the warning does not open under the wait
    // cursor.
    QGuiApplication::restoreOverrideCursor();
    if (!sheets.error.ok()) {
        Dialogs::warning(listingFailureMessage(errorText(sheets.error)), this);
        return;
    }
    // The notes are taken from the dataset's row rather than from the editors, so the cursor is
    // put back on the first row in case it was moved.
    titular().first();
    std::array<QString, 4> notes;
    for (int i = 0; i < 4; ++i)
        notes[i] = titular().value(QStringLiteral("Linha%1").arg(i + 1)).toString();
    Report::Run run(AttendanceSheet::layout());
    AttendanceSheet::apply(run, f, sheets, notes);
    ReportOutput::print(run, kind, this);
}

namespace SheetWindow {

// The lambda builds nothing until it is called, so the dataset opened by the constructor waits
// until the window is asked for. The parent passed in is not used.
void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm60"), [](QWidget *) { Commands::openModal<TForm60>(); });
}

} // namespace SheetWindow
