/*
 * Assembles the rights tab from five ready-made sub-tabs under a common heading, and ties the two
 * generators to named commands. The hooks set here let the walk over employees reach the open
 * record without knowing its window: one posts it, the other places it on a given employee.
 */
#include "employees/record/tabs/tab_direitos.h"

#include "core/commands/command_registry.h"
#include "employees/generators/employee_walk.h"
#include "employees/generators/exam_due.h"
#include "employees/generators/vacation_periods.h"
#include "employees/record/employee_record.h"
#include "employees/record/employee_record_area.h"
#include "employees/record/tab_builder.h"
#include "employees/record/tabs/detail_tab.h"
#include "employees/record/tabs/tab_aso.h"
#include "employees/record/tabs/tab_event_lists.h"
#include "employees/record/tabs/tab_ferias.h"
#include "platform/dataset/dataset.h"

#include <QTabWidget>
#include <QVBoxLayout>

DireitosTab::DireitosTab(EmployeeRecord &record, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet8"));
    auto *layout = new QVBoxLayout(this);
    TabBuilder::listHeading(layout, record, {});
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControlDireitos"));
    // The pages are made without a parent here; addTab below hands each one to the page control,
    // which then owns it.
    ferias = makeFeriasTab(record);
    aso = makeAsoTab(record);
    sindical = makeSindicalTab(record);
    aumentos = makeAumentosTab(record);
    licencas = makeLicencasTab(record);
    pages->addTab(ferias, QStringLiteral("Férias"));
    pages->addTab(aso, QStringLiteral("ASO"));
    pages->addTab(sindical, QStringLiteral("Contribuições Sindicais"));
    pages->addTab(aumentos, QStringLiteral("Aumentos Salariais"));
    pages->addTab(licencas, QStringLiteral("Licenças"));
    layout->addWidget(pages, 1);
}

void instalaGeradores()
{
    EmployeeWalk::setHooks({[] {
                                EmployeeRecordArea *a = EmployeeRecordArea::current();
                                // No open record area counts as success, since there is nothing to
                                // post. Otherwise the answer is the result of the post.
                                return !a || a->record().post();
                            },
                            [](const QString &numero, const QString &empresa) {
                                EmployeeRecordArea *a = EmployeeRecordArea::current();
                                if (!a || numero.isEmpty())
                                    return;
                                // The walk ends on the last employee of the list, as moving
                                // through the list would leave it.
                                Dataset &d = a->record().dataset();
                                // An employee who is not in the list leaves the cursor on the last
                                // row, and edit() then opens whichever row was reached.
                                if (!d.locate(QStringLiteral("numero;Empresa"), {numero, empresa}))
                                    d.last();
                                a->record().edit();
                            }});
    // The texts are keys: a command finds its opener by exactly this name, so a change here has to
    // be made at the caller too.
    Commands::registerOpener(QStringLiteral("GeraPeriodosFerias"),
                             [](QWidget *main) { VacationPeriods::Geradireitoafrias1Click(main); });
    Commands::registerOpener(QStringLiteral("geraaso"), [](QWidget *main) { ExamDue::geraaso(main); });
}
