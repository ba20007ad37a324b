/*
 * Runs the window where a clerk registers meals for one employee over a period, and its hidden
 * panel that does the same for one date and many employees. Leaving the number field loads the
 * employee's name and usual values into the edits; the buttons then pass the texts as typed to the
 * Meals routines, which check them, and show the message that comes back. The current employee and
 * company travel through the shared working context, also to and from the employee picker. Pending
 * meal rows are stored before a period is deleted or the window closes.
 */
#include "events/meals/meal_window.h"

#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/database/item_lists.h"
#include "employees/pickers/employee_picker.h"
#include "employees/rules/employee_filter.h"
#include "events/meals/meal_browser.h"
#include "events/meals/meal_generators.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/text/text_room.h"
#include "platform/widgets/checks/refusal_on_leave.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The order is shared with Valores, with TypedMeals and with the list readTypedMeals returns: six
// counts, then the amount at index 6. The names also serve as object names and as field names of
// the employee table.
const char *const Columns[7] = {"DesjejumM", "Almoco", "DesjejumT", "Janta", "Ceia", "Ticket", "Valor"};
const char *const Captions[7] = {"Desjejum Manhã", "Almoço", "Desjejum Tarde", "Jantar", "Ceia", "Ticket", "Valor (avulso)"};

// Built anew for each run, so the generators follow the main window's filter as it stands at the
// click.
EmployeeFilter mainFilter()
{
    const WorkingContext &ctx = context();
    return buildEmployeeFilter(ctx.ModoFiltro, ctx.FiltroEmpresa, ctx.FiltroUnidade);
}

void say(const Meals::Outcome &o, QWidget *parent)
{
    if (!o.message.isEmpty())
        Dialogs::information(o.message, parent);
}

} // namespace

TForm62::TForm62(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm62"));
    setWindowTitle(QStringLiteral("Registro de Refeições"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    Empresa = new QComboBox(this);
    form->addRow(QStringLiteral("Empresa"), Empresa);
    auto *numberRow = new QHBoxLayout;
    Matricula = new QLineEdit(this);
    TextRoom::limit(Matricula, 8);
    Matricula->setMaximumWidth(110);
    Nome = new QLabel(this);
    numberRow->addWidget(Matricula);
    connect(addButton(QStringLiteral("..."), this), &QPushButton::clicked, this, &TForm62::buscaEmpregado);
    // The picker button is found again by its caption, which works because addButton made it a
    // direct child of the window.
    numberRow->addWidget(button(QStringLiteral("...")));
    numberRow->addWidget(Nome, 1);
    form->addRow(QStringLiteral("Matrícula"), numberRow);
    auto *period = new QHBoxLayout;
    De = new DateEdit(this);
    Ate = new DateEdit(this);
    period->addWidget(De);
    period->addWidget(new QLabel(QStringLiteral("a"), this));
    period->addWidget(Ate);
    period->addStretch();
    form->addRow(QStringLiteral("Período"), period);
    auto *values = new QGridLayout;
    for (int i = 0; i < 7; ++i) {
        Valores[i] = new QLineEdit(this);
        Valores[i]->setObjectName(QString::fromLatin1(Columns[i]));
        Valores[i]->setMaximumWidth(90);
        values->addWidget(new QLabel(QString::fromUtf8(Captions[i]), this), 0, i);
        values->addWidget(Valores[i], 1, i);
    }
    layout->addLayout(values);
    layout->addWidget(
        new QLabel(QStringLiteral("Se o registro existir será sobreescrito. Se empregado com falta será excluído."), this));

    auto *buttons = new QGridLayout;
    layout->addLayout(buttons);
    // A null slot leaves the button unconnected; those buttons are wired further down, where a
    // lambda or another receiver is needed.
    const auto put = [&](const QString &caption, int row, int column, void (TForm62::*slot)()) {
        QPushButton *b = addButton(caption, this);
        buttons->addWidget(b, row, column);
        if (slot)
            connect(b, &QPushButton::clicked, this, slot);
    };
    put(QStringLiteral("Nova"), 0, 0, nullptr);
    put(QStringLiteral("Gera movimento para a matrícula"), 0, 1, &TForm62::sButton9Click);
    put(QStringLiteral("Grava valores por padrão para a matrícula"), 0, 2, &TForm62::sButton10Click);
    put(QStringLiteral("Exclui"), 1, 0, &TForm62::excluiPeriodo);
    put(QStringLiteral("Mostra"), 1, 1, nullptr);
    put(QStringLiteral("Gera movimentação para uma data para todas as matrículas"), 1, 2, nullptr);
    put(QStringLiteral("Fecha"), 2, 2, nullptr);
    connect(button(QStringLiteral("Nova")), &QPushButton::clicked, this, [this] {
        Matricula->clear();
        Nome->clear();
        Empresa->setFocus();
    });
    connect(button(QStringLiteral("Fecha")), &QPushButton::clicked, this, &TForm62::reject);
    connect(button(QStringLiteral("Mostra")), &QPushButton::clicked, this, [this] {
        // An employee record still being edited is posted first, so that the browser, which reads
        // with its own statement, can see it.
        if (hasDM() && DM().TblRegistro->isEditing())
            (void)DM().grava(*DM().TblRegistro, this);
        TForm63 browser(this);
        browser.exec();
    });

    Manutencao = new QGroupBox(QStringLiteral("Manutenção da tabela de refeição"), this);
    auto *panel = new QFormLayout(Manutencao);
    DataPainel = new DateEdit(Manutencao);
    EmpresaPainel = new QComboBox(Manutencao);
    EmpresaPainel->setEditable(true);
    LocalPainel = new QComboBox(Manutencao);
    LocalPainel->setEditable(true);
    panel->addRow(QStringLiteral("Data"), DataPainel);
    panel->addRow(QStringLiteral("Empresa"), EmpresaPainel);
    panel->addRow(QStringLiteral("Local de trabalho"), LocalPainel);
    auto *panelButtons = new QHBoxLayout;
    for (const QString &caption : {QStringLiteral("Adiciona"), QStringLiteral("Exclui"), QStringLiteral("Fecha")}) {
        auto *b = new QPushButton(caption, Manutencao);
        b->setAutoDefault(false);
        // The window has its own "Exclui" and "Fecha", so the panel's buttons are told apart by
        // this prefix, as in "PainelExclui".
        b->setObjectName(QStringLiteral("Painel") + caption);
        panelButtons->addWidget(b);
    }
    panel->addRow(panelButtons);
    layout->addWidget(Manutencao);
    Manutencao->hide();
    connect(Manutencao->findChild<QPushButton *>(QStringLiteral("PainelAdiciona")), &QPushButton::clicked, this,
            &TForm62::sButton7Click);
    connect(Manutencao->findChild<QPushButton *>(QStringLiteral("PainelExclui")), &QPushButton::clicked, this,
            &TForm62::sButton8Click);
    // Closing the panel only hides it: the date and the lists keep their contents for the next
    // time.
    connect(Manutencao->findChild<QPushButton *>(QStringLiteral("PainelFecha")), &QPushButton::clicked, Manutencao,
            &QWidget::hide);
    connect(button(QStringLiteral("Gera movimentação para uma data para todas as matrículas")), &QPushButton::clicked,
            Manutencao, &QWidget::show);

    Matricula->installEventFilter(this);
    Ate->installEventFilter(this);
    EnterNavigation::install(this);
}

QPushButton *TForm62::addButton(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    // Without this, Enter in a field could press a button of the dialog instead of moving on to
    // the next field.
    b->setAutoDefault(false);
    return b;
}

QPushButton *TForm62::button(const QString &caption) const
{
    // The parent test leaves out the panel's buttons, two of which bear the same captions as
    // buttons of the window. An unknown caption gives null, so the captions used in connect must
    // match those given to put.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == caption && b->parent() == this)
            return b;
    return nullptr;
}

void TForm62::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The lists are read again at each showing, to pick up new companies and work places; without
    // the clear their entries would double.
    Empresa->clear();
    Empresa->addItems(ItemLists::values(QStringLiteral("select NomeEmpresa from empresas order by NomeEmpresa")));
    EmpresaPainel->clear();
    EmpresaPainel->addItem(QStringLiteral("Todas as empresa"));
    EmpresaPainel->addItems(ItemLists::values(QStringLiteral("select NomeEmpresa from empresas order by NomeEmpresa")));
    EmpresaPainel->setEditText(QStringLiteral("Todas as empresas"));
    LocalPainel->clear();
    LocalPainel->addItem(QStringLiteral("Todos os locais de trabalho"));
    LocalPainel->addItems(ItemLists::values(QStringLiteral("select Unidade from unidades order by Unidade")));
    Matricula->clear();
    Empresa->setFocus();
}

bool TForm62::eventFilter(QObject *watched, QEvent *event)
{
    // The name goes as soon as the number is entered, so it does not stand beside a number that is
    // being changed.
    if (watched == Matricula && event->type() == QEvent::FocusIn)
        Nome->clear();
    if (watched == Matricula && event->type() == QEvent::FocusOut) {
        // Switching to another window or opening a popup also takes the focus away, but the clerk
        // has not finished with the number, so no lookup runs.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Passed through while a refused field takes the focus back, the number was not left.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !focusReturningToARefusal())
            Edit1Exit();
    }
    // Entering the end of the period with no start takes the panel's date as the start.
    if (watched == Ate && event->type() == QEvent::FocusIn && De->isBlank())
        De->setText(DataPainel->text());
    // The event is passed on in every case; the filter only adds to what the fields do themselves.
    return QDialog::eventFilter(watched, event);
}

// `TForm62.Edit1Exit`.
void TForm62::Edit1Exit()
{
    QString number = Matricula->text().trimmed();
    if (!number.isEmpty()) {
        // Numbers are stored with eight digits: "123" becomes "00000123", and without the zeros
        // the lookup would find nobody. An empty field stays empty.
        number = number.rightJustified(8, QLatin1Char('0'));
        Matricula->setText(number);
    }
    // Set before the lookup, so the context holds the number even when no employee is found.
    context().MatriculaAtual = number;
    Statement s(QStringLiteral("select funcionario, DtDesligamento, DesjejumM, Almoco, DesjejumT, Janta, Ceia, Ticket, "
                               "Valor from registro where (numero = :vNumero) and (Empresa = :vEmpresa)"));
    s.bind(QStringLiteral("vNumero"), number).bind(QStringLiteral("vEmpresa"), Empresa->currentText());
    if (DbError e = s.exec(); !e.ok()) {
        Dialogs::warning(e.message, this);
        return;
    }
    // No such employee in this company: the name stays empty and the value edits keep what they
    // held.
    if (!s.next())
        return;
    // A leaving date means the employee is no longer active; the number is cleared so that the
    // buttons do not act on it.
    if (!s.value(1).isNull()) {
        Dialogs::information(QStringLiteral("Empregado desligado!"), this);
        Matricula->clear();
        return;
    }
    Nome->setText(s.value(0).toString());
    // The counts are columns 2 to 7 of the select and the amount is column 8. A null count shows
    // as 0, which readTypedMeals accepts, whereas an empty text would be refused.
    for (int i = 0; i < 6; ++i)
        Valores[i]->setText(QString::number(s.value(2 + i).toInt()));
    // Written with a point, as in "12.50", a form the reader of typed numbers takes as well as the
    // comma.
    Valores[6]->setText(QString::number(s.value(8).toDouble(), 'f', 2));
}

void TForm62::buscaEmpregado()
{
    // The picker works through the context: the company goes in here and the chosen number is read
    // back after it closes.
    context().EmpresaAtual = Empresa->currentText();
    TForm53::escolhe(this);
    Matricula->setText(context().MatriculaAtual);
    // Called by hand, because setting the text causes no focus change and the lookup would not
    // run.
    Edit1Exit();
}

// `TForm62.sButton10Click`.
void TForm62::sButton10Click()
{
    QStringList counts;
    for (int i = 0; i < 6; ++i)
        counts << Valores[i]->text();
    QVariantList values;
    // All seven values are read before the record is opened, so a bad one leaves the employee
    // untouched.
    if (const QString why = Meals::readTypedMeals({counts, Valores[6]->text()}, &values); !why.isEmpty()) {
        Dialogs::information(why, this);
        return;
    }
    // Through the employee table's own rules, as a post of the record would be.
    std::unique_ptr<Dataset> employee = DM().ownDataset(QStringLiteral("TblRegistro"));
    // Number and company together pick the employee, since the same number may exist in another
    // company.
    if (DbError e = employee->setFilter(QStringLiteral("(numero = :vNumero) and (Empresa = :vEmpresa)"),
                                        {{QStringLiteral("vNumero"), Matricula->text()},
                                         {QStringLiteral("vEmpresa"), Empresa->currentText()}});
        !e.ok()) {
        Dialogs::warning(e.message, this);
        return;
    }
    if (DbError e = employee->open(); !e.ok()) {
        Dialogs::warning(e.message, this);
        return;
    }
    // No employee matches: nothing is written and no message appears.
    if (employee->isEmpty())
        return;
    if (DbError e = employee->edit(); !e.ok()) {
        Dialogs::warning(e.message, this);
        return;
    }
    for (int i = 0; i < 7; ++i)
        employee->setValue(QString::fromLatin1(Columns[i]), values[i]);
    // A failed post is cancelled, so that the record is not left in edit mode when the dataset
    // goes; the success message is then skipped.
    if (DbError e = DM().grava(*employee, this); !e.ok()) {
        employee->cancel();
        return;
    }
    Dialogs::information(QStringLiteral("Valores gravados no registro do empregado!"), this);
}

// `TForm62.sButton9Click`.
void TForm62::sButton9Click()
{
    QStringList counts;
    for (int i = 0; i < 6; ++i)
        counts << Valores[i]->text();
    // displayText keeps the mask's blanks, which is how an edit left empty is recognised; the
    // number is passed as it stands in the field.
    say(Meals::generatePeriod(Empresa->currentText(), Matricula->text(), De->displayText(), Ate->displayText(),
                              {counts, Valores[6]->text()}, mainFilter()),
        this);
}

void TForm62::excluiPeriodo()
{
    // A meal row being edited is posted before the delete, so that it cannot be written back
    // afterwards; if it cannot be stored, nothing is deleted.
    if (hasDM() && DM().TblRefeicao->isEditing() && !DM().grava(*DM().TblRefeicao, this).ok())
        return;
    // Asked first, so that "Sim" is never answered for a period that deletes nothing.
    if (!periodGiven(De, Ate, this))
        return;
    if (!Dialogs::confirm(QStringLiteral("Deseja apagar realmente registro de refeição no período ?"), this))
        return;
    say(Meals::deletePeriod(Empresa->currentText(), Matricula->text(), De->displayText(), Ate->displayText()), this);
}

// `TForm62.sButton7Click`.
void TForm62::sButton7Click()
{
    const Meals::Outcome o =
        Meals::generateDate(DataPainel->displayText(), EmpresaPainel->currentText(), LocalPainel->currentText(), mainFilter());
    say(o, this);
    // After a refusal the panel stays open with its entries, so they can be corrected. Rows
    // refused by the database do not count as that, and the panel closes once the message is read.
    if (!o.refusedInput)
        Manutencao->hide();
}

// `TForm62.sButton8Click`.
void TForm62::sButton8Click()
{
    const Meals::Outcome o = Meals::deleteDate(DataPainel->displayText(), EmpresaPainel->currentText(), LocalPainel->currentText());
    // A successful delete has no message, so the closing panel is the only sign of it.
    say(o, this);
    if (!o.refusedInput)
        Manutencao->hide();
}

// The "Fecha" button, Esc and the title bar's close all end here, so the pending row is stored
// whichever way is used. If that fails, the window stays open and the row is not lost.
void TForm62::reject()
{
    // A meal row typed elsewhere and still pending is stored before the window goes.
    if (hasDM() && DM().TblRefeicao->isEditing() && !DM().grava(*DM().TblRefeicao, this).ok())
        return;
    QDialog::reject();
}
