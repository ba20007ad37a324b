/*
 * Lets the clerk choose a period and print or export the attendance report of the employee
 * selected in the main window. Showing the window copies the employee's number and company from
 * the current record into the working context, and imprime() reads them from there. The output
 * buttons all lead to imprime(), which prepares the data, builds the layout and hands the run to
 * the output.
 */
#include "attendance/reports/attendance_report_window.h"

#include "attendance/reports/attendance_report.h"
#include "attendance/reports/output_buttons.h"
#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/output/listing_filter.h"
#include "core/output/report_output.h"
#include "employees/photo/photo_view.h"
#include "platform/base/dialogs.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/report/engine/engine.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/layout/value_label.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TForm49::TForm49(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm49"));
    setWindowTitle(QStringLiteral("Escala e frequência"));
    auto *v = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Relação de frequência e escala de trabalho"), this);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    v->addWidget(heading);
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Registro"), this), 0, 0);
    Numero = new QLabel(this);
    Numero->setFrameShape(QFrame::StyledPanel);
    g->addWidget(Numero, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Nome"), this), 0, 2);
    Nome = new ValueLabel(240, this);
    Nome->setFrameShape(QFrame::StyledPanel);
    g->addWidget(Nome, 0, 3, 1, 3);
    g->addWidget(PhotoView::ofCurrentEmployee(this), 0, 6, 3, 1, Qt::AlignTop);
    g->addWidget(new QLabel(QStringLiteral("Período"), this), 1, 0);
    De = new DateEdit(this);
    De->setObjectName(QStringLiteral("De"));
    g->addWidget(De, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("até"), this), 1, 2);
    Ate = new DateEdit(this);
    Ate->setObjectName(QStringLiteral("Ate"));
    g->addWidget(Ate, 1, 3);
    BancoHoras = new QCheckBox(QStringLiteral("Frequência com banco de horas"), this);
    BancoHoras->setObjectName(QStringLiteral("BancoHoras"));
    g->addWidget(BancoHoras, 2, 0, 1, 4);
    v->addLayout(g);
    // One handler serves the output kinds; the kind is passed through unchanged to
    // ReportOutput::print.
    const OutputButtons out = addOutputButtons(this, v, [this](OutputKind kind) { imprime(kind); });
    Imprimir = out.print;
    GeraPDF = out.pdf;
    Fecha = out.close;
    EnterNavigation::install(this);
}

// The context has to be filled here, before a button can be pressed, because imprime() takes the
// employee from it and not from the labels.
void TForm49::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    WorkingContext &ctx = context();
    Dataset &r = *DM().TblRegistro;
    ctx.MatriculaAtual = r.value(QStringLiteral("numero")).toString();
    ctx.EmpresaAtual = r.value(QStringLiteral("Empresa")).toString();
    Numero->setText(ctx.MatriculaAtual);
    Nome->setText(r.value(QStringLiteral("funcionario")).toString());
    GeraPDF->setEnabled(ReportOutput::pdfAvailable());
    De->setFocus();
}

void TForm49::imprime(OutputKind kind)
{
    // An unaccepted period ends the call before anything is read or the stored day figures are
    // rewritten.
    if (!periodGiven(De, Ate, this))
        return;
    const WorkingContext &ctx = context();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const AttendanceReport::Prepared p =
        AttendanceReport::prepare(ctx.MatriculaAtual, ctx.EmpresaAtual, De->date(), Ate->date());
    // Restored before the error check, so the warning appears with the normal cursor. Qt stacks
    // override cursors, so each set needs its restore.
    QGuiApplication::restoreOverrideCursor();
    if (!p.error.ok()) {
        Dialogs::warning(listingFailureMessage(errorText(p.error)), this);
        return;
    }
    // The check box chooses the layout only; prepare() works out the hour-bank figures either way.
    Report::Run run(AttendanceReport::layout(BancoHoras->isChecked()));
    AttendanceReport::apply(run, p);
    ReportOutput::print(run, kind, this);
}

namespace AttendanceReportWindow {

void registraJanelas()
{
    // The text is the key by which the window is asked for.
    Commands::registerOpener(QStringLiteral("TForm49"), [](QWidget *) { Commands::openModal<TForm49>(); });
}

} // namespace AttendanceReportWindow
