/*
 * Gives a listing window a choice between all employees and a single one, and runs the picker for
 * the latter. The employee taken is not kept in the window: number and company travel through the
 * shared working context, which is written before the picker opens and read again after it closes.
 * The window holds only the radio choice, found again by object name, and the label with the name.
 */
#include "reports/listings/employee_pick.h"

#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "employees/pickers/employee_picker.h"
#include "platform/dataset/dataset.h"

#include "core/listing/listing_window.h"
#include "platform/widgets/layout/value_label.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

void pickEmployee(QWidget *window, const QComboBox *companyList, QLabel *name, bool fromCurrent)
{
    WorkingContext &ctx = context();
    // Stays null without a data module; the uses below test for that, and the lookup then ends in
    // the not-found text.
    Dataset *employees = hasDM() ? DM().TblRegistro : nullptr;
    if (fromCurrent && employees && employees->isOpen())
        ctx.MatriculaAtual = employees->value(QStringLiteral("numero")).toString();
    // The company has to be in the context before the picker opens, since the picker gets only the
    // window as an argument.
    ctx.EmpresaAtual = companyList->currentText();
    TForm53::escolhe(window);
    // The context is read afresh here, after the picker has run. locate moves the shared dataset
    // to the row it finds, which is where the name is then read from.
    if (employees && employees->locate(QStringLiteral("Numero;Empresa"), {ctx.MatriculaAtual, ctx.EmpresaAtual}))
        name->setText(employees->value(QStringLiteral("funcionario")).toString());
    else
        name->setText(QStringLiteral("Empregado não encontrado"));
}

void addEmployeeChoice(ListingWindow &w, bool fromCurrent)
{
    auto *box = new QGroupBox(QStringLiteral("Empregado"), &w);
    auto *row = new QHBoxLayout(box);
    auto *group = new QButtonGroup(box);
    group->setObjectName(QStringLiteral("Empregado"));
    for (const QString &caption : {QStringLiteral("Todos"), QStringLiteral("Selecionado")}) {
        auto *b = new QRadioButton(caption, box);
        group->addButton(b, int(group->buttons().size()));
        row->addWidget(b);
    }
    group->button(0)->setChecked(true);
    auto *picker = new QPushButton(QStringLiteral("..."), box);
    picker->setObjectName(QStringLiteral("EscolheEmpregado"));
    picker->setAutoDefault(false);
    auto *name = new ValueLabel(200, box);
    name->setObjectName(QStringLiteral("NomeEmpregado"));
    row->addWidget(picker);
    row->addWidget(name);
    row->addStretch();
    const auto follow = [group, picker, name] {
        picker->setEnabled(group->checkedId() == 1);
        name->setEnabled(group->checkedId() == 1);
    };
    QObject::connect(group, &QButtonGroup::idClicked, box, follow);
    follow();
    QObject::connect(picker, &QPushButton::clicked, &w,
                     [&w, name, fromCurrent] { pickEmployee(&w, w.companyList(), name, fromCurrent); });
    w.filterArea()->addRow(box);
}

bool employeeSelected(const ListingWindow &w)
{
    const auto *group = w.findChild<QButtonGroup *>(QStringLiteral("Empregado"));
    // A window without this choice has no such group and counts as not selected.
    return group && group->checkedId() == 1;
}
