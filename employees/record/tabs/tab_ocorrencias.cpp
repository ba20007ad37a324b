/*
 * Builds the occurrences tab with its windows, its two record panels and its printed report. Most
 * buttons run a TabOpener, while the CIPA and accident buttons look up a RecordPanel that the
 * extend callback has created as a child of the tab. Printing passes the period through the shared
 * WorkingContext: imprimir clears both dates, runs the period window and then reads them back. The
 * object names link the parts, since buttons and panels are found by name.
 */
#include "employees/record/tabs/tab_ocorrencias.h"

#include "core/context/working_context.h"
#include "core/output/report_output.h"
#include "employees/record/documents/occurrence_record.h"
#include "employees/record/employee_record.h"
#include "employees/record/panels/record_panel.h"
#include "employees/record/tab_builder.h"
#include "employees/record/tab_opener.h"
#include "employees/record/tabs/detail_tab.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/widgets/choices/radio_choice.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {

using K = DetailField::Kind;

// A missing date gives an empty text, so the delete question then shows empty quotes. The fifth of
// March 2024 becomes "05/03/2024".
QString day(const Dataset &row, const char *field)
{
    return row.value(QLatin1String(field)).toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// "Ocorrência": the window gets the employee without the row being posted or located again.
TabOpener ocorrencia()
{
    TabOpener o;
    o.post = false;
    o.command = QStringLiteral("TForm28");
    o.relocate = false;
    o.editAgain = false;
    return o;
}

RecordPanelConfig cipaConfig()
{
    RecordPanelConfig p;
    // A reference, so that what is set on c ends up in the returned panel configuration; a copy
    // would be lost.
    DetailTabConfig &c = p.detail;
    c.objectName = QStringLiteral("PainelCipa");
    c.right = QStringLiteral("TabSheet9");
    c.title = QStringLiteral("Participações na CIPA");
    c.dataset = QStringLiteral("TblCipa");
    c.showsEmployee = false;
    c.grid = {{QStringLiteral("DataInicio"), QStringLiteral("Dt Início")},
              {QStringLiteral("DataTermino"), QStringLiteral("Dt Término")},
              {QStringLiteral("Tipo"), {}}};
    c.fields = {{QStringLiteral("Período"), QStringLiteral("DataInicio"), K::Date},
                {QStringLiteral("a"), QStringLiteral("DataTermino"), K::Date}};
    // Tipo is edited by a radio group instead of an entry in c.fields. It is built in this
    // callback because the tab and its dataset do not exist yet while the configuration is being
    // filled.
    c.extend = [](DetailTab &tab) {
        // The first letter of the stored code tells Titular from Suplente, the second the side
        // represented, empresa or funcionários. "Suplente repres. funcionários" is thus stored as
        // "SF". Rows already saved hold these codes, so captions may change but codes may not.
        auto *tipo = new RadioChoice(QStringLiteral("Tipo de participação"),
                                     {{QStringLiteral("Titular repres. empresa"), QStringLiteral("TE")},
                                      {QStringLiteral("Titular repres. funcionários"), QStringLiteral("TF")},
                                      {QStringLiteral("Suplente repres. empresa"), QStringLiteral("SE")},
                                      {QStringLiteral("Suplente repres. funcionários"), QStringLiteral("SF")}},
                                     2, &tab);
        // The group is bound to the panel's own dataset and not to the employee's row. The binder
        // has the tab as its parent and is deleted with it.
        tipo->setObjectName(QStringLiteral("Tipo"));
        (new DatasetBinder(tab.dataset(), &tab))->bind(tipo, QStringLiteral("Tipo"));
        tab.extraArea()->addWidget(tipo);
    };
    p.deleteQuestion = [](const Dataset &row) {
        return QStringLiteral("Deseja apagar o participação Cipa de \"%1\" ?").arg(day(row, "DataInicio"));
    };
    p.size = QSize(560, 360);
    return p;
}

// Built like cipaConfig, but plain fields cover every column, so no extend callback is needed.
RecordPanelConfig accidentConfig()
{
    RecordPanelConfig p;
    DetailTabConfig &c = p.detail;
    c.objectName = QStringLiteral("PainelAcidentes");
    c.right = QStringLiteral("TabSheet9");
    c.title = QStringLiteral("Registro de acidente no trabalho");
    c.dataset = QStringLiteral("TblAcidentes");
    c.showsEmployee = false;
    c.grid = {{QStringLiteral("Data"), {}}, {QStringLiteral("Local"), {}}, {QStringLiteral("Causa"), {}},
              {QStringLiteral("DataAlta"), QStringLiteral("Data da alta")}, {QStringLiteral("Resultado"), {}}};
    c.fields = {{QStringLiteral("Data"), QStringLiteral("Data"), K::Date},
                {QStringLiteral("Local"), QStringLiteral("Local"), K::Text, 50},
                {QStringLiteral("Causa"), QStringLiteral("Causa"), K::Text, 50},
                {QStringLiteral("Data da alta"), QStringLiteral("DataAlta"), K::Date},
                {QStringLiteral("Resultado"), QStringLiteral("Resultado"), K::Text, 15},
                // Kept as plain text; Enter types a line break in it.
                {QStringLiteral("Observações"), QStringLiteral("Observacao"), K::Memo}};
    p.deleteQuestion = [](const Dataset &row) {
        return QStringLiteral("Deseja o registro da data \"%1\" ?").arg(day(row, "Data"));
    };
    p.size = QSize(600, 400);
    return p;
}

} // namespace

// The name has to match the objectName in cipaConfig. The panel exists once the tab's extend
// callback has run; before that the result is null.
RecordPanel *OcorrenciasTab::cipaPanel(DetailTab &tab)
{
    return tab.findChild<RecordPanel *>(QStringLiteral("PainelCipa"));
}

// Tied in the same way to the objectName in accidentConfig.
RecordPanel *OcorrenciasTab::accidentPanel(DetailTab &tab)
{
    return tab.findChild<RecordPanel *>(QStringLiteral("PainelAcidentes"));
}

// Runs in three steps: ask for the period, build the document for the employee's number and
// company, show it on screen. Each step can end the call, and a failure to build the document is
// the one that shows a message.
void OcorrenciasTab::imprimir(EmployeeRecord &record, QWidget *parent)
{
    if (!record.hasEmployee())
        return;
    WorkingContext &ctx = context();
    // The context is shared and may still hold an earlier period. Without clearing it, closing the
    // window unanswered would print that old period again.
    ctx.DataInicialOcorrencia = QDateTime();
    ctx.DataFinalOcorrencia = QDateTime();
    TabOpener period;
    period.post = false;
    period.setContext = false;
    period.command = QStringLiteral("TForm30");
    period.relocate = false;
    period.editAgain = false;
    // The dates are read from the context as soon as run returns, so the period window must have
    // stored them by then.
    period.run(record, parent);
    // A period window closed without both dates prints nothing.
    const QDate de = ctx.DataInicialOcorrencia.date(), ate = ctx.DataFinalOcorrencia.date();
    if (!de.isValid() || !ate.isValid())
        return;
    Report::Document doc;
    QString why;
    if (!OccurrenceRecord::FichaOcorre(record.numero(), record.empresa(), de, ate, doc, &why)) {
        Dialogs::warning(QStringLiteral("Não foi possível gerar o relatório: ") + why, parent);
        return;
    }
    ReportOutput::print(doc, OutputKind::Screen, parent);
}

DetailTab *makeOcorrenciasTab(EmployeeRecord &record, QWidget *parent)
{
    DetailTabConfig c;
    c.objectName = QStringLiteral("TabSheet9");
    c.right = QStringLiteral("TabSheet9");
    c.title = QStringLiteral("Registro de Ocorrências funcionais...");
    c.dataset = QStringLiteral("TblOcorrencias");
    c.showsPhoto = true;
    c.newCaption.clear();
    c.deleteCaption.clear();
    c.grid = {{QStringLiteral("Data"), {}}, {QStringLiteral("Texto"), QStringLiteral("Ocorrência")}};
    EmployeeRecord *rec = &record;
    // The callbacks below copy this opener, so prepare has to be set before they are created; a
    // later change would not reach them.
    TabOpener nova = ocorrencia();
    // The name is fetched when the opener runs, so the context gets the employee shown at that
    // moment and not the one present when the tab was built.
    nova.prepare = [rec](QWidget *) {
        context().NomeEmpregadoAtual = rec->funcionario();
        return true;
    };
    // Unlike the opener from ocorrencia, this one leaves the post setting at its default.
    TabOpener advertencias;
    advertencias.command = QStringLiteral("TForm74");
    advertencias.relocate = false;
    advertencias.editAgain = false;
    // The panel buttons look up their panel at the click, because the panels are created later, in
    // extend.
    c.buttons = {{QStringLiteral("Ocorrência"), QStringLiteral("sButton42"), [rec, nova](DetailTab &t) { nova.run(*rec, &t); }},
                 {QStringLiteral("Imprimir"), QStringLiteral("sButton44"),
                  [rec](DetailTab &t) { OcorrenciasTab::imprimir(*rec, &t); }},
                 {QStringLiteral("Participação na CIPA"), QStringLiteral("sBitBtn12"),
                  [](DetailTab &t) { OcorrenciasTab::cipaPanel(t)->open(); }},
                 {QStringLiteral("Registro de acidentes no trabalho"), QStringLiteral("sBitBtn13"),
                  [](DetailTab &t) { OcorrenciasTab::accidentPanel(t)->open(); }},
                 {QStringLiteral("Advertências"), QStringLiteral("sBitBtn19"),
                  [rec, advertencias](DetailTab &t) { advertencias.run(*rec, &t); }}};
    // Uses the same opener as the button sButton42 and does nothing while that button is disabled.
    c.onDoubleClick = [rec, nova](DetailTab &t) {
        if (QPushButton *b = t.findChild<QPushButton *>(QStringLiteral("sButton42")); b && b->isEnabled())
            nova.run(*rec, &t);
    };
    c.extend = [rec, nova, advertencias](DetailTab &tab) {
        // These dates come from the employee's record and not from the occurrence rows, hence the
        // separate builder. Those added with date can be edited; those added with shown are for
        // display.
        auto *dates = new QWidget(&tab);
        TabBuilder b(dates, *rec, 3);
        b.date(QStringLiteral("Dt Ex admiss"), QStringLiteral("dataexame"));
        b.shown(QStringLiteral("Dt Últ ex Períodico"), QStringLiteral("DtUltExameMedico"));
        b.shown(QStringLiteral("Dt próx exame - ASO"), QStringLiteral("DtProxExame"));
        b.shown(QStringLiteral("Periodicidade ASO (ver função)"), QStringLiteral("TempoASO"));
        b.shown(QStringLiteral("Dt Últ mud função"), QStringLiteral("UltimaTF"));
        b.shown(QStringLiteral("Dt últ mud lotação"), QStringLiteral("UltimaTL"));
        b.section(QStringLiteral("ESTABILIDADE"));
        b.date(QStringLiteral("Início"), QStringLiteral("EstavelDE"));
        b.date(QStringLiteral("Término"), QStringLiteral("EstavelATE"));
        b.finish();
        tab.extraArea()->addWidget(dates);
        nova.follow(tab.findChild<QPushButton *>(QStringLiteral("sButton42")));
        advertencias.follow(tab.findChild<QPushButton *>(QStringLiteral("sBitBtn19")));
        // This opener serves only to tie the print button to the period window. imprimir sets up
        // its own to run it, so the command has to stay equal in both places.
        TabOpener period;
        period.command = QStringLiteral("TForm30");
        period.follow(tab.findChild<QPushButton *>(QStringLiteral("sButton44")));
        // No pointer is kept: the tab owns both panels as their parent, and cipaPanel and
        // accidentPanel find them again by name.
        new RecordPanel(cipaConfig(), *rec, &tab);
        new RecordPanel(accidentConfig(), *rec, &tab);
    };
    return new DetailTab(c, record, parent);
}
