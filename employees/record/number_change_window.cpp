/*
 * Gives the current employee another number within the same company. The dialog shows who is being
 * changed, normalises the number typed, and has the key cascade move the employee. The number to
 * leave and the company come from the working context, not from the labels. After a successful
 * move the context is switched to the new number and the datasets are told to read again, in that
 * order.
 */
#include "record/number_change_window.h"

#include "base/dialogs.h"
#include "cascade/key_cascade.h"
#include "context/working_context.h"
#include "data/data_module.h"
#include "dataset/dataset.h"
#include "record/employee_record.h"
#include "rules/employee_key.h"
#include "wait/wait_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TForm9::TForm9(EmployeeRecord &record, QWidget *parent)
    : QDialog(parent)
    , m_record(record)
{
    setWindowTitle(QStringLiteral("Alteração matrícula"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Alteração do número de registro"), this);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);
    auto *middle = new QHBoxLayout;
    auto *form = new QFormLayout;
    Dataset &d = record.dataset();
    form->addRow(QStringLiteral("Registro"), new QLabel(d.value(QStringLiteral("numero")).toString(), this));
    form->addRow(QStringLiteral("Nome"), new QLabel(d.value(QStringLiteral("funcionario")).toString(), this));
    form->addRow(QStringLiteral("Empresa"), new QLabel(d.value(QStringLiteral("Empresa")).toString(), this));
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(8);
    form->addRow(QStringLiteral("Número "), Edit1);
    middle->addLayout(form, 1);
    auto *foto = new QLabel(this);
    foto->setFixedSize(92, 116);
    foto->setScaledContents(true);
    QPixmap pix;
    // The photo label stays blank when the field is empty or holds no readable image.
    if (pix.loadFromData(d.value(QStringLiteral("Fotografia")).toByteArray()))
        foto->setPixmap(pix);
    middle->addWidget(foto);
    layout->addLayout(middle);
    auto *buttons = new QHBoxLayout;
    Alterar = new QPushButton(QStringLiteral("Alterar"), this);
    Fecha = new QPushButton(QStringLiteral("Fecha"), this);
    // With auto-default off, Enter in the number field does not press a button, so it cannot start
    // the change.
    Alterar->setAutoDefault(false);
    Fecha->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(Alterar);
    buttons->addWidget(Fecha);
    layout->addLayout(buttons);

    connect(Edit1, &QLineEdit::editingFinished, this, &TForm9::Edit1Exit);
    connect(Alterar, &QPushButton::clicked, this, &TForm9::sButton1Click);
    connect(Fecha, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->setFocus();
}

// Shows the padded form as soon as the field is left. It is only an early notice, as the button
// handler repeats the checks before anything is changed.
void TForm9::Edit1Exit()
{
    if (Edit1->text().isEmpty())
        return;
    const QString n = padMatricula(Edit1->text());
    if (!matriculaNumerica(n)) {
        Dialogs::information(QStringLiteral("Matrícula obrigatoriamente numérica"), this);
        Edit1->setFocus();
    }
    Edit1->setText(n);
}

void TForm9::sButton1Click()
{
    if (Edit1->text().isEmpty())
        return;
    const QString novo = padMatricula(Edit1->text());
    Edit1->setText(novo);
    // A number with anything but digits is refused, not stored.
    if (!matriculaNumerica(novo)) {
        Dialogs::information(QStringLiteral("Matrícula obrigatoriamente numérica"), this);
        Edit1->setFocus();
        return;
    }
    WorkingContext &ctx = context();
    // Asked before the confirmation, to spare the clerk a question about a number that cannot be
    // used. The record is then set back on the working employee.
    if (Cascade::keyTaken(novo, ctx.EmpresaAtual)) {
        Dialogs::information(QStringLiteral("Matrícula já cadastrada nesta empresa!"), this);
        m_record.localiza(ctx.MatriculaAtual, ctx.EmpresaAtual, false);
        Edit1->clear();
        Edit1->setFocus();
        return;
    }
    if (!Dialogs::confirm(QStringLiteral("Deseja realmente alterar a matrícula do empregado\nde \"%1\" para \"%2\" ?")
                              .arg(ctx.MatriculaAtual, novo),
                          this))
        return;
    // The move works on the record's dataset, so that dataset must stand on the employee named in
    // the question. If he cannot be found, nothing is moved.
    if (!m_record.localiza(ctx.MatriculaAtual, ctx.EmpresaAtual, false))
        return;
    DbError e;
    {
        // The inner block ends the wait window before any message box opens.
        WaitWindow wait(QStringLiteral("Aguarde, alteração sendo executada..."), this);
        e = Cascade::moveEmployee(m_record.dataset(), novo, ctx.EmpresaAtual);
    }
    if (!e.ok()) {
        // The number can be taken by someone else between the check above and the move, so a
        // duplicate is also handled here, with the same message.
        if (e.isDuplicate())
            Dialogs::information(QStringLiteral("Matrícula já cadastrada nesta empresa!"), this);
        else
            Dialogs::warning(e.message.isEmpty() ? e.databaseText : e.message, this);
        return;
    }
    // Reached only after the move succeeded. Set before the invalidation, so that a reread finds
    // the new number in the context.
    ctx.MatriculaAtual = novo;
    // Everything the data module shows of this employee now lives under the new number.
    Dataset::invalidateAll(m_record.dataset().connectionName());
    accept();
}
