/*
 * Lets the clerk choose between all employees and one, and keeps the chosen one. A search writes a
 * starting employee into the shared working context, runs the picker, reads the context back and
 * hands the result to `choose`, which confirms it in the database. The chosen number and company
 * change only there, after a successful look-up.
 */
#include "events/choice/employee_choice.h"

#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "employees/pickers/employee_picker.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/statement.h"
#include "platform/widgets/layout/value_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

EmployeeChoice::EmployeeChoice(std::function<QString()> company, QWidget *parent)
    : QGroupBox(QStringLiteral("Empregado"), parent), m_companyText(std::move(company))
{
    auto *row = new QHBoxLayout(this);
    m_all = new QRadioButton(QStringLiteral("Todos"), this);
    m_one = new QRadioButton(QStringLiteral("Selecionado"), this);
    m_search = new QPushButton(QStringLiteral("..."), this);
    m_search->setObjectName(QStringLiteral("BuscaEmpregado"));
    m_search->setMaximumWidth(32);
    m_name = new ValueLabel(220, this);
    row->addWidget(m_all);
    row->addWidget(m_one);
    row->addWidget(m_search);
    row->addWidget(m_name, 1);
    m_all->setChecked(true);
    // Watching one button is enough: the two exclude each other, so any change of choice toggles
    // this one.
    connect(m_one, &QRadioButton::toggled, this, [this] { follow(); });
    connect(m_search, &QPushButton::clicked, this, [this] { search(); });
    // "Selecionado" starts unchecked and has sent no signal yet, so the first enabled state is set
    // by hand.
    follow();
}

bool EmployeeChoice::selected() const
{
    return m_one->isChecked();
}

// Checks the wanted button instead of unchecking the other, because an exclusive group does not
// let its checked button be cleared directly.
void EmployeeChoice::setSelected(bool selected)
{
    (selected ? m_one : m_all)->setChecked(true);
}

void EmployeeChoice::follow()
{
    m_search->setEnabled(selected());
    m_name->setEnabled(selected());
}

void EmployeeChoice::search()
{
    WorkingContext &ctx = context();
    if (hasDM() && DM().TblRegistro->isOpen())
        ctx.MatriculaAtual = DM().TblRegistro->value(QStringLiteral("numero")).toString();
    ctx.EmpresaAtual = m_companyText ? m_companyText() : QString();
    TForm53::escolhe(this);
    // The context is read after the picker closes; the values set above are its starting point.
    choose(ctx.MatriculaAtual, ctx.EmpresaAtual);
}

bool EmployeeChoice::choose(const QString &number, const QString &company)
{
    QVariant name;
    const DbError e = Statement::scalar(
        QStringLiteral("select funcionario from registro where (numero = :vNumero) and (Empresa = :vEmpresa)"),
        {{QStringLiteral("vNumero"), number}, {QStringLiteral("vEmpresa"), company}}, &name);
    // A query that runs but finds no row leaves `name` invalid, which gives the "not found"
    // message; a failed query shows its own error. Either way the employee chosen before is kept.
    if (!e.ok() || !name.isValid()) {
        Dialogs::information(e.ok() ? QStringLiteral("Empregado não encontrado") : e.message, this);
        return false;
    }
    m_number = number;
    m_company = company;
    m_name->setText(name.toString());
    // Number and company are located together, as the look-up above does, so that an equal number
    // in another company is not taken.
    if (hasDM() && DM().TblRegistro->isOpen())
        DM().TblRegistro->locate(QStringLiteral("numero;Empresa"), {number, company});
    return true;
}
