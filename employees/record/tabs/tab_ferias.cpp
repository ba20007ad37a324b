/*
 * Shows the employee's vacation rows and starts the generation of vacation periods. The tab is
 * described by a DetailTabConfig whose callbacks either run the opener from registroDeFerias or
 * call geraFerias. That function first submits what is being typed, then reads the dates from the
 * employee's dataset and hands them to VacationPeriods. The amounts are displayed as stored;
 * nothing is added up here.
 */
#include "employees/record/tabs/tab_ferias.h"

#include "employees/generators/vacation_periods.h"
#include "employees/record/employee_record.h"
#include "employees/record/tab_opener.h"
#include "employees/record/tabs/detail_tab.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/dataset_binder.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The button, the double click and follow each take a new opener from here, so the window command
// is written once and cannot differ between them.
TabOpener registroDeFerias()
{
    TabOpener o;
    o.command = QStringLiteral("TForm16");
    return o;
}

} // namespace

// Stops silently without an employee and with a message without an admission date. Otherwise the
// generator gets the employee's number and company, both dates and today's date, and its outcome
// decides which warning appears, if there is one.
void FeriasTab::geraFerias(EmployeeRecord &record, QWidget *parent)
{
    if (!record.hasEmployee())
        return;
    // The values being typed count, not those last stored.
    record.binder().submit();
    // Read after the submit above; the other way round, a date just typed would be missed.
    const Dataset &d = record.dataset();
    const QDate admissao = d.value(QStringLiteral("admissao")).toDate();
    // An empty column gives an invalid QDate, so this one test covers a missing date and an
    // unreadable one.
    if (!admissao.isValid()) {
        Dialogs::information(QStringLiteral("Não pode gerar férias automática,\rpois a data de admissão não foi informada."),
                             parent);
        return;
    }
    // DtDesligamento is passed on unchecked: for an employee who has not left it is an invalid
    // date, which the generator receives as such.
    const VacationPeriods::Outcome out = VacationPeriods::generate(
        {record.numero(), record.empresa(), admissao, d.value(QStringLiteral("DtDesligamento")).toDate()}, Clock::today());
    // An error hides the refusals, since one message at most is shown. With no error and refused
    // at 2, the text in refusals appears; with refused at 0 the call ends without a message.
    if (!out.error.ok())
        Dialogs::warning(errorText(out.error), parent);
    else if (out.refused > 0)
        Dialogs::warning(out.refusals, parent);
}

DetailTab *makeFeriasTab(EmployeeRecord &record, QWidget *parent)
{
    using K = DetailField::Kind;
    DetailTabConfig c;
    c.objectName = QStringLiteral("TabFerias");
    c.right = QStringLiteral("TabSheet8");
    c.title = QStringLiteral("Registro de Férias");
    c.dataset = QStringLiteral("Tblferias");
    c.showsEmployee = false;
    c.newCaption.clear();
    c.deleteCaption.clear();
    c.navigator = true;
    c.grid = {{QStringLiteral("Referencia"), QStringLiteral("Ref.")},
              {QStringLiteral("RelatoDe"), QStringLiteral("Relativa (de)")},
              {QStringLiteral("RelatoAte"), QStringLiteral("Relativa (até)")},
              {QStringLiteral("DataDe"), QStringLiteral("Gozada de")},
              {QStringLiteral("DataAte"), QStringLiteral("Gozada até")},
              {QStringLiteral("NumDias"), QStringLiteral("Nº dias")},
              {QStringLiteral("Situa"), QStringLiteral("Sit")}};
    const auto shown = [](const char *label, const char *field) {
        return DetailField{QString::fromUtf8(label), QLatin1String(field), K::Shown};
    };
    // The plus and minus signs and the dots are part of the label text. They have no effect on the
    // values.
    c.fields = {shown("Referência", "Referencia"),
                shown("Período aquisitivo", "RelatoDe"), shown("a", "RelatoAte"),
                shown("Gozadas de...", "DataDe"), shown("a", "DataAte"),
                shown("Dias", "NumDias"), shown("Dias  abono", "DiasAbono"),
                shown("Período concessão", "DataConDE"), shown("a", "DataConATE"),
                shown("Limite aviso", "DataLimite"), shown("Férias solicitadas para...", "Solicitacao"),
                shown("+ Valor da  remuneração...........", "VlRemunera"),
                shown("+ 1/3 Constitucional..................", "Cosntitu"),
                shown("+ Média de hora extra...............", "VlMediaExtra"),
                shown("+ Adicional noturno....................", "AdNoturno"),
                shown("+ Periculosidade........................", "Periculosidade"),
                shown("- Descontos..............................", "Descontos"),
                shown("- Adiantamentos.......................", "Adiantamentos"),
                shown("- INSS s/ férias..........................", "InssFerias"),
                shown("- Desconto IRPF.......................", "DescontoIR"),
                shown("Valor líquido................", "VlLiquido"),
                {QStringLiteral("Observações"), QStringLiteral("Observa"), K::Memo}};
    // The callbacks run after this function has returned and keep this pointer, so the record must
    // outlive the tab.
    EmployeeRecord *rec = &record;
    // "Registro de férias" (`TForm1.sBitBtn8Click`) and a double click on the list (`TForm1.DBGrid5DblClick`).
    c.buttons = {{QStringLiteral("Registro de férias"), QStringLiteral("sBitBtn8"),
                  [rec](DetailTab &tab) { registroDeFerias().run(*rec, &tab); }},
                 {QStringLiteral("Gera férias"), QStringLiteral("sBitBtn15"),
                  [rec](DetailTab &tab) { FeriasTab::geraFerias(*rec, &tab); }}};
    // Follows the state of the button: while sBitBtn8 is disabled or cannot be found, a double
    // click does nothing.
    c.onDoubleClick = [rec](DetailTab &tab) {
        if (QPushButton *b = tab.findChild<QPushButton *>(QStringLiteral("sBitBtn8")); b && b->isEnabled())
            registroDeFerias().run(*rec, &tab);
    };
    // The memo is the one field that is not of the Shown kind, so it has to be locked separately.
    // The cast gives null if the editor is missing or of another class, and the step is then
    // skipped.
    c.extend = [](DetailTab &tab) {
        if (auto *memo = qobject_cast<QPlainTextEdit *>(tab.editor(QStringLiteral("Observa"))))
            memo->setReadOnly(true);
        registroDeFerias().follow(tab.findChild<QPushButton *>(QStringLiteral("sBitBtn8")));
    };
    return new DetailTab(c, record, parent);
}
