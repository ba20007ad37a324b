#include "employees/record/dialogs/new_employee_dialog.h"

#include "core/context/working_context.h"
#include "core/database/connection.h"
#include "employees/cascade/key_cascade.h"
#include "employees/pickers/employee_picker.h"
#include "employees/record/exit_watch.h"
#include "employees/rules/employee_key.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/text/text_room.h"
#include "ui_new_employee_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace Sequencia {

int sorteia(const QString &empresa)
{
    // LAST_INSERT_ID(expr) hands the new value back on this connection only: two clerks drawing
    // at once get different numbers.
    int affected = 0;
    if (!Statement::run(QStringLiteral("UPDATE empresas SET NumeroSeqM = LAST_INSERT_ID(IFNULL(NumeroSeqM, 0) + 1) "
                                       "WHERE NomeEmpresa = :e AND SequenciaM = 'S'"),
                        {{QStringLiteral("e"), empresa}}, &affected)
             .ok()
        || affected != 1)
        return 0;
    Statement id(QStringLiteral("SELECT LAST_INSERT_ID()"));
    if (!id.exec().ok() || !id.next())
        return 0;
    return id.value(0).toInt();
}

bool devolve(const QString &empresa, int numero)
{
    int affected = 0;
    return Statement::run(QStringLiteral("UPDATE empresas SET NumeroSeqM = NumeroSeqM - 1 WHERE NomeEmpresa = :e AND NumeroSeqM = :n"),
                          {{QStringLiteral("e"), empresa}, {QStringLiteral("n"), numero}}, &affected)
               .ok()
        && affected == 1;
}

} // namespace Sequencia

// Opening the window (`TForm25.FormShow`); Enter moves on (`TForm25.FormKeyPress`).
TForm25::TForm25(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TForm25>())
{
    ui->setupUi(this);
    EnterNavigation::install(this);
    Empresa = ui->DBLookupComboBox1;
    Statement q(QStringLiteral("SELECT NomeEmpresa FROM empresas ORDER BY NomeEmpresa"));
    if (DbError e = q.exec(); !e.ok())
        Dialogs::warning(QStringLiteral("As empresas não puderam ser lidas: %1").arg(errorText(e)),
                         this);
    while (q.next())
            Empresa->addItem(q.value(0).toString());
    Empresa->setCurrentIndex(-1);
    Edit1 = ui->Edit1;
    // A pasted number longer than the key is refused, never cut to another employee's.
    TextRoom::limit(Edit1, Edit1->maxLength());
    SpeedButton1 = ui->SpeedButton1;
    Confirma = ui->Confirma;
    Cancela = ui->Cancela;
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));

    connect(Empresa, qOverload<int>(&QComboBox::activated), this, &TForm25::DBLookupComboBox1Click);
    // Left for "Confirma" or "Cancela" with the mouse, the button speaks first: the number is
    // checked once, by whichever comes to it.
    onExit(Edit1, this, [this] { Edit1Exit(); });
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm25::SpeedButton1Click);
    connect(Confirma, &QPushButton::clicked, this, &TForm25::sButton1Click);
    connect(Cancela, &QPushButton::clicked, this, &TForm25::sButton2Click);
    Empresa->setFocus();
}

TForm25::~TForm25()
{
    stopWatching(this);
}

// `TForm25.DBLookupComboBox1Click`.
void TForm25::DBLookupComboBox1Click()
{
    WorkingContext &ctx = context();
    ctx.EmpresaAtual = Empresa->currentText();
    const int n = Sequencia::sorteia(ctx.EmpresaAtual);
    if (n <= 0)
        return;
    Edit1->setEnabled(false); // stays so until the window closes
    m_drawn = n;
    m_drawnFrom = ctx.EmpresaAtual;
    ctx.MatriculaProposta = padMatricula(QString::number(n));
    ctx.MatriculaValida = true;
}

// `TForm25.Edit1Exit`.
void TForm25::Edit1Exit()
{
    if (m_finished)
        return;
    WorkingContext &ctx = context();
    ctx.MatriculaValida = true;
    ctx.MatriculaAtual = Edit1->text();
    m_checked = ctx.MatriculaAtual;
    if (ctx.MatriculaAtual.isEmpty())
        return;
    ctx.MatriculaAtual = padMatricula(ctx.MatriculaAtual);
    ctx.MatriculaValida = matriculaNumerica(ctx.MatriculaAtual);
    Edit1->setText(ctx.MatriculaAtual);
    m_checked = ctx.MatriculaAtual;
    if (!ctx.MatriculaValida) {
        Dialogs::information(QStringLiteral("Matrícula obrigatoriamente numérica"), this);
        Edit1->setFocus();
    }
}

// `TForm25.SpeedButton1Click`.
void TForm25::SpeedButton1Click()
{
    WorkingContext &ctx = context();
    // Before any choice the list stands on its first company.
    ctx.EmpresaAtual = Empresa->currentIndex() >= 0 ? Empresa->currentText()
                                                    : (Empresa->count() > 0 ? Empresa->itemText(0) : QString());
    TForm53::escolhe(this);
    Edit1->setText(ctx.MatriculaAtual);
    Edit1Exit();
}

// "Confirma" (`TForm25.sButton1Click`).
void TForm25::sButton1Click()
{
    WorkingContext &ctx = context();
    // A number not checked yet (the click on this button left the field) is checked here; refused,
    // the clerk has been told why and corrects it before anything else is said.
    if (Edit1->isEnabled() && m_checked != Edit1->text()) {
        Edit1Exit();
        if (!ctx.MatriculaValida)
            return;
    }
    m_checked.reset();
    ctx.MatriculaAtual = Edit1->text();
    if (Empresa->currentIndex() < 0) {
        Dialogs::information(QStringLiteral("Informe a empresa"), this);
        Empresa->setFocus();
        return;
    }
    ctx.EmpresaAtual = Empresa->currentText();
    // A number taken by an employee that the main window's filter hides cannot be shown there:
    // say so here and let the clerk choose another.
    const QString numero = padMatricula(ctx.MatriculaProposta.isEmpty() ? ctx.MatriculaAtual : ctx.MatriculaProposta);
    if (ctx.MatriculaValida && numero != QLatin1String("00000000") && Cascade::keyTaken(numero, ctx.EmpresaAtual)
        && !(visivel && visivel(numero, ctx.EmpresaAtual))) {
        Dialogs::information(QStringLiteral("Matrícula já cadastrada nesta empresa!"), this);
        if (Edit1->isEnabled())
            Edit1->setFocus();
        return;
    }
    m_finished = true;
    accept();
}

void TForm25::devolveNumero()
{
    if (m_drawn > 0) {
        if (Sequencia::devolve(m_drawnFrom, m_drawn))
            context().MatriculaProposta.clear();
        m_drawn = 0;
    }
}

// "Cancela" (`TForm25.sButton2Click`).
void TForm25::sButton2Click()
{
    reject();
}

void TForm25::reject()
{
    // "Cancela", the close box and Esc all end here.
    devolveNumero();
    m_finished = true;
    QDialog::reject();
}
