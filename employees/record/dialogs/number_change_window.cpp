/*
 * Gives the working context's current employee a new registration number typed by the user. The
 * constructor copies the record's current row into the form once; after that both slots work on
 * Edit1, which they rewrite in padded form. Confirming runs in a fixed order: check the digits,
 * refuse a taken number, ask, put the record back on the employee, move the rows, then publish the
 * new number in the context. A step that fails or is declined returns with the dialog still open;
 * accept() is reached after a successful move.
 */
#include "employees/record/dialogs/number_change_window.h"

#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/wait/wait_window.h"
#include "employees/cascade/key_cascade.h"
#include "employees/record/employee_record.h"
#include "employees/rules/employee_key.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/dataset.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/text/text_room.h"
#include "ui_number_change_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TForm9::TForm9(EmployeeRecord &record, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TForm9>())
    , m_record(record)
{
    ui->setupUi(this);
    EnterNavigation::install(this);
    Dataset &d = record.dataset();
    ui->Numero->setText(d.value(QStringLiteral("numero")).toString());
    ui->Funcionario->setText(d.value(QStringLiteral("funcionario")).toString());
    ui->EmpresaLabel->setText(d.value(QStringLiteral("Empresa")).toString());
    QPixmap pix;
    // Bytes that are empty or no readable picture leave the label as the form set it up.
    if (pix.loadFromData(d.value(QStringLiteral("Fotografia")).toByteArray()))
        ui->Foto->setPixmap(pix);
    Edit1 = ui->Edit1;
    // A pasted number longer than the key is refused, never cut to another employee's.
    TextRoom::limit(Edit1, Edit1->maxLength());
    Alterar = ui->Alterar;
    Fecha = ui->Fecha;

    // editingFinished fires on Return as well as on loss of focus, so the number is padded in both
    // cases.
    connect(Edit1, &QLineEdit::editingFinished, this, &TForm9::Edit1Exit);
    connect(Alterar, &QPushButton::clicked, this, &TForm9::sButton1Click);
    connect(Fecha, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->setFocus();
}

TForm9::~TForm9() = default;

// `TForm9.Edit1Exit`.
void TForm9::Edit1Exit()
{
    // An empty field passes without a message, so the dialog can be left without typing a number.
    if (Edit1->text().isEmpty())
        return;
    const QString n = padMatricula(Edit1->text());
    if (!matriculaNumerica(n)) {
        Dialogs::information(QStringLiteral("Matrícula obrigatoriamente numérica"), this);
        Edit1->setFocus();
    }
    Edit1->setText(n);
}

// "Alterar" (`TForm9.sButton1Click`).
void TForm9::sButton1Click()
{
    if (Edit1->text().isEmpty())
        return;
    // Padded again because this slot cannot count on the field's exit having run first; the key is
    // compared and stored in its padded form.
    const QString novo = padMatricula(Edit1->text());
    Edit1->setText(novo);
    // A number with anything but digits is refused, not stored.
    // Leaving the field for this button by a click has said so already, and ended the click.
    if (!matriculaNumerica(novo)) {
        Dialogs::information(QStringLiteral("Matrícula obrigatoriamente numérica"), this);
        Edit1->setFocus();
        return;
    }
    WorkingContext &ctx = context();
    if (Cascade::keyTaken(novo, ctx.EmpresaAtual)) {
        Dialogs::information(QStringLiteral("Matrícula já cadastrada nesta empresa!"), this);
        // Puts the record back on the context's employee before the user tries another number.
        m_record.locate(ctx.MatriculaAtual, ctx.EmpresaAtual, false);
        Edit1->clear();
        Edit1->setFocus();
        return;
    }
    if (!Dialogs::confirm(QStringLiteral("Deseja realmente alterar a matrícula do empregado\nde \"%1\" para \"%2\" ?")
                              .arg(ctx.MatriculaAtual, novo),
                          this))
        return;
    // The move receives the record's dataset, so the record must stand on the employee being
    // renumbered. If that row cannot be found, nothing is changed.
    if (!m_record.locate(ctx.MatriculaAtual, ctx.EmpresaAtual, false))
        return;
    DbError e;
    {
        // The inner block ends the wait window before a message below can open.
        WaitWindow wait(QStringLiteral("Aguarde, alteração sendo executada..."), this);
        e = Cascade::moveEmployee(m_record.dataset(), novo, ctx.EmpresaAtual);
    }
    if (!e.ok()) {
        // The number was free before the confirmation, but another user may have taken it since.
        // The database's duplicate error then gets the same message as the early check.
        if (e.isDuplicate())
            Dialogs::information(QStringLiteral("Matrícula já cadastrada nesta empresa!"), this);
        else
            Dialogs::warning(errorText(e), this);
        return;
    }
    // Set before the invalidation, so that whatever reloads by the context's number looks under
    // the new key.
    ctx.MatriculaAtual = novo;
    // Everything the data module shows of this employee now lives under the new number.
    Dataset::invalidateAll(m_record.dataset().connectionName());
    accept();
}
