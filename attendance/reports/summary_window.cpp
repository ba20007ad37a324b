/*
 * Collects period, company, sector, supervisor, order and report kind, then prints either the
 * attendance summary or the headcount from the same filter. The chosen branch of `imprime`
 * computes its rows under a wait cursor, stops with a warning when a statement failed, and only
 * then lays out the run and hands it to the output. The lists are read from the database whenever
 * the window is shown, so the constructor only builds and connects the controls.
 */
#include "attendance/reports/summary_window.h"

#include "attendance/reports/attendance_summary.h"
#include "attendance/reports/output_buttons.h"
#include "core/commands/command_registry.h"
#include "core/output/filter_lists.h"
#include "core/output/listing_filter.h"
#include "core/output/report_output.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/report/engine/engine.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TForm52::TForm52(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm52"));
    setWindowTitle(QStringLiteral("Relação de frequência de empregados"));
    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Período"), this), 0, 0);
    De = new DateEdit(this);
    Ate = new DateEdit(this);
    auto *dates = new QHBoxLayout;
    dates->addWidget(De);
    dates->addWidget(new QLabel(QStringLiteral("a"), this));
    dates->addWidget(Ate);
    dates->addStretch(1);
    g->addLayout(dates, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Empresa"), this), 1, 0);
    Empresa = new QComboBox(this);
    Empresa->setObjectName(QStringLiteral("Empresa"));
    g->addWidget(Empresa, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Local de trabalho/setor"), this), 2, 0);
    Local = new QComboBox(this);
    Local->setObjectName(QStringLiteral("Local"));
    g->addWidget(Local, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Encarregado"), this), 3, 0);
    Encarregado = new QComboBox(this);
    Encarregado->setObjectName(QStringLiteral("Encarregado"));
    g->addWidget(Encarregado, 3, 1);
    // The three lists accept typed text, and printing reads the text rather than the index, so a
    // name missing from a list reaches the filter as typed.
    for (QComboBox *c : {Empresa, Local, Encarregado}) {
        c->setEditable(true);
        c->setMinimumWidth(320);
    }
    v->addLayout(g);
    auto *order = new QGroupBox(QStringLiteral("Ordenar por ..."), this);
    auto *oh = new QHBoxLayout(order);
    PorMatricula = new QRadioButton(QStringLiteral("Empresa/Matrícula"), order);
    PorNome = new QRadioButton(QStringLiteral("Empresa/Nome empregado"), order);
    PorMatricula->setChecked(true);
    oh->addWidget(PorMatricula);
    oh->addWidget(PorNome);
    v->addWidget(order);
    SomenteComApontamento = new QCheckBox(QStringLiteral("Somente com apontamento no período"), this);
    v->addWidget(SomenteComApontamento);
    auto *kind = new QGroupBox(QStringLiteral("Tipo de relatório  "), this);
    auto *kh = new QHBoxLayout(kind);
    Resumo = new QRadioButton(QStringLiteral("Resumo de Frequência"), kind);
    Efetivo = new QRadioButton(QStringLiteral("Relatório de Efetivo"), kind);
    Resumo->setChecked(true);
    kh->addWidget(Resumo);
    kh->addWidget(Efetivo);
    v->addWidget(kind);
    // Both output buttons end in `imprime`. The lambda's `kind` is the output kind and hides the
    // group box of the same name above.
    const OutputButtons out = addOutputButtons(this, v, [this](OutputKind kind) { imprime(kind); });
    Imprimir = out.print;
    GeraPDF = out.pdf;
    Fecha = out.close;
    EnterNavigation::install(this);
}

void TForm52::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fillFilterList(Empresa, QStringLiteral("SELECT NomeEmpresa FROM empresas ORDER BY NomeEmpresa"), QString());
    // A first line without text is taken out: this list has no entry for all companies, unlike the
    // two lists below.
    if (Empresa->count() > 0 && Empresa->itemText(0).isEmpty())
        Empresa->removeItem(0);
    // The first company is preselected, or nothing (-1) when the list came back empty.
    Empresa->setCurrentIndex(Empresa->count() > 0 ? 0 : -1);
    fillFilterList(Local, QStringLiteral("SELECT unidade FROM unidades ORDER BY unidade"),
                   QStringLiteral("Todos os locais de trabalho"));
    fillFilterList(Encarregado, QStringLiteral("SELECT Encarregado FROM encarregado ORDER BY Encarregado"),
                   QStringLiteral("Todos os encarregados"));
    GeraPDF->setEnabled(ReportOutput::pdfAvailable());
    De->setFocus();
}

// "Imprimir" (`TForm52.sButton1Click`) and "Gera PDF" (`TForm52.sButton3Click`).
void TForm52::imprime(OutputKind kind)
{
    // The period is checked first, so without one no statement is run.
    if (!periodGiven(De, Ate, this))
        return;
    AttendanceSummary::Filter f;
    f.start = De->date();
    f.end = Ate->date();
    f.empresa = Empresa->currentText();
    f.setor = AttendanceSummary::chosen(Local->currentText());
    f.encarregado = AttendanceSummary::chosen(Encarregado->currentText());
    // The shown texts are kept beside the filters, because an emptied filter could no longer tell
    // the header what was chosen.
    f.setorText = Local->currentText();
    f.encarregadoText = Encarregado->currentText();
    f.byName = PorNome->isChecked();
    f.onlyWithEntries = SomenteComApontamento->isChecked();
    // A summary whose rows could not all be read is not printed: its figures would look right.
    const auto refused = [this](const DbError &e) {
        if (e.ok())
            return false;
        Dialogs::warning(listingFailureMessage(errorText(e)), this);
        return true;
    };
    if (Resumo->isChecked()) {
        DbError error;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // This does more than read: `resumo` also writes the stored differences, so printing the
        // summary can change the database.
        auto rows = AttendanceSummary::resumo(f, mainConnection(), &error);
        // Restored before the check, since the warning waits for the clerk and would otherwise
        // show the wait cursor.
        QGuiApplication::restoreOverrideCursor();
        if (refused(error))
            return;
        Report::Run run(AttendanceSummary::relato());
        // The layout holds the form alone; rows and header texts must be applied before the run is
        // printed.
        AttendanceSummary::applyRelato(run, f, rows);
        ReportOutput::print(run, kind, this);
    } else {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The headcount carries its failure inside the result instead of an extra parameter. A
        // failed one has no rows and no counts, so it is checked before it is laid out.
        const AttendanceSummary::Headcount h = AttendanceSummary::efetivo(f);
        QGuiApplication::restoreOverrideCursor();
        if (refused(h.error))
            return;
        Report::Run run(AttendanceSummary::sintese());
        AttendanceSummary::applySintese(run, f, h);
        ReportOutput::print(run, kind, this);
    }
}

namespace SummaryWindow {

// The window is opened by name through the command registry, so this has to run before that
// command is used.
void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm52"), [](QWidget *) { Commands::openModal<TForm52>(); });
}

} // namespace SummaryWindow
