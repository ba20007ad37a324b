/*
 * Edits contract templates and their numbered clauses on two datasets that belong to the data
 * module, with a binder between each dataset and its editors. Entering a number field remembers
 * the value and leaving it compares, so a changed number is posted at once while other edits stay
 * pending. Stepping, adding, searching and closing first try to post what is pending and hold back
 * when the post is refused. Statements on clauscontrato go past the clause dataset, so it is
 * refreshed after them.
 */
#include "reports/contracts/template_editor_window.h"

#include "ui_template_editor_window.h"

#include "core/commands/command_registry.h"
#include "core/data/data_module.h"
#include "platform/base/cp1252.h"
#include "platform/base/dialogs.h"
#include "platform/base/reader_order.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/dataset/views/dataset_grid.h"
#include "platform/desktop/enter_navigation.h"

#include <QEvent>
#include <QHeaderView>
#include <QIntValidator>

#include <algorithm>

namespace {

// The dataset is the data module's, not a copy: its current row and edit state outlive this
// window, so sButton2Click cancels what is still pending before closing.
Dataset &templates()
{
    return *DM().TblCaput;
}

Dataset &clauses()
{
    return *DM().TblClausula;
}

// Shown in ListBox2 in this order, since FormShow sorts the employee names but not these; a new
// entry has to be put in its alphabetical place by hand.
const QStringList CompanyFields = {
    QStringLiteral("#BAIRROEMPRESA#"),   QStringLiteral("#CARGOREPRESENTANTE#"), QStringLiteral("#CIDADEEMPRESA#"),
    QStringLiteral("#CNPJEMPRESA#"),     QStringLiteral("#CPFREPRESENTANTE#"),   QStringLiteral("#ENDERECOEMPRESA#"),
    QStringLiteral("#ESTADOEMPRESA#"),   QStringLiteral("#NOMEEMPRESA#"),        QStringLiteral("#NOMEREPRESENTANTE#"),
};

const QString CurrencyHint = QStringLiteral(
    "Este campo deve ser configurado para após o sinal de igual o valor que sairá por extenso, por exemplo: "
    "#EXTENSO$=000000023456# para R$ 234,56. Deve existir 12 casas sem a definição da vírgula de centavos.");

} // namespace

TForm27::TForm27(QWidget *parent) : QDialog(parent), ui(new Ui::TForm27)
{
    ui->setupUi(this);
    QFont heading = ui->Heading->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    ui->Heading->setFont(heading);
    ui->Edit1->setToolTip(CurrencyHint);
    ui->Label8->setToolTip(CurrencyHint);
    // Nine digits stay well inside an int, so the toInt calls on these numbers and the +1 in
    // nextClauseNumber cannot overflow on what is typed here.
    ui->DBEdit1->setValidator(new QIntValidator(0, 999999999, ui->DBEdit1));
    ui->DBEdit3->setValidator(new QIntValidator(0, 999999999, ui->DBEdit3));

    // A dataset that fails to open gives a warning and the window is still built, so the handlers
    // below also have to cope with empty datasets.
    for (Dataset *ds : {&templates(), &clauses()})
        if (const DbError e = ds->openFresh(); !e.ok())
            Dialogs::warning(e.message, this);

    m_caput = new DatasetBinder(&templates(), this);
    m_caput->bind(ui->DBEdit1, QStringLiteral("Contrato"));
    m_caput->bind(ui->DBEdit2, QStringLiteral("Descricao"));
    m_caput->bind(ui->DBMemo1, QStringLiteral("Caput"));
    m_caput->bind(ui->DBMemo3, QStringLiteral("Rodape"));
    m_clause = new DatasetBinder(&clauses(), this);
    m_clause->bind(ui->DBEdit3, QStringLiteral("Ordem"));
    m_clause->bind(ui->DBEdit4, QStringLiteral("Titulo"));
    m_clause->bind(ui->DBMemo2, QStringLiteral("Clausula"));
    // Clause titles are typed in upper case, letter for letter, so the cursor stays where it was.
    connect(ui->DBEdit4, &QLineEdit::textEdited, this, [this](const QString &text) {
        // setText puts the cursor at the end, so its position is taken first. It does not emit
        // textEdited, which comes from typing alone, so this handler does not call itself.
        const int at = ui->DBEdit4->cursorPosition();
        ui->DBEdit4->setText(Cp1252::upper(text));
        ui->DBEdit4->setCursorPosition(at);
    });

    DatasetGrid::attach(ui->DBGrid1, &templates(),
                        {{QStringLiteral("Contrato"), QStringLiteral("Contrato")},
                         {QStringLiteral("Descricao"), QStringLiteral("Descrição")}},
                        false, this, {});
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    ui->DBGrid1->verticalHeader()->hide();

    for (QWidget *w : {static_cast<QWidget *>(ui->DBEdit1), static_cast<QWidget *>(ui->DBEdit3),
                       static_cast<QWidget *>(ui->DBEdit4)})
        w->installEventFilter(this);
    connect(ui->Button1, &QPushButton::clicked, this, &TForm27::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm27::Button2Click);
    connect(ui->sButton1, &QPushButton::clicked, this, &TForm27::sButton1Click);
    connect(ui->sButton2, &QPushButton::clicked, this, &TForm27::sButton2Click);
    connect(ui->sButton3, &QPushButton::clicked, this, &TForm27::sButton3Click);
    connect(ui->sButton4, &QPushButton::clicked, this, &TForm27::sButton4Click);
    // The row is posted before the move, and a refusal leaves the position alone. The connections
    // below capture step by value because this local is gone once the constructor returns.
    auto step = [this](Dataset &ds, bool forward) {
        if (postShowingRefusal(ds))
            forward ? ds.next() : ds.prior();
    };
    connect(ui->SpeedButton1, &QToolButton::clicked, this, [step] { step(clauses(), false); });
    connect(ui->SpeedButton2, &QToolButton::clicked, this, [step] { step(clauses(), true); });
    connect(ui->SpeedButton3, &QToolButton::clicked, this, [step] { step(templates(), false); });
    connect(ui->SpeedButton4, &QToolButton::clicked, this, [step] { step(templates(), true); });
    // Enter moves on, except in the multi-line texts (`TForm27.FormKeyPress`).
    EnterNavigation::install(this);
}

TForm27::~TForm27()
{
    delete ui;
}

void TForm27::registraJanela()
{
    Commands::registerOpener(QStringLiteral("TForm27"), [](QWidget *) { Commands::openModal<TForm27>(); });
}

void TForm27::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends a show event again whenever the dialog is hidden and shown, and the lists need
    // filling just once.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

// `TForm27.FormShow`.
void TForm27::FormShow()
{
    // Every field of the employee dataset, calculated and looked-up ones included: the merge fills
    // only those that are columns of the table.
    QStringList names;
    for (const QString &field : DM().TblRegistro->fieldNames())
        names << field.toUpper();
    // Duplicates are dropped after the change to upper case, so two names that differ only in case
    // become one entry.
    names.removeDuplicates();
    sortForReader(names);
    ui->ListBox1->clear();
    ui->ListBox1->addItems(names);
    ui->ListBox2->clear();
    ui->ListBox2->addItems(CompanyFields);
}

// Entering and leaving "Contrato" (`TForm27.DBEdit1Enter`, `TForm27.DBEdit1Exit`) and "Ordem" or the
// clause title (`TForm27.DBEdit3Enter`, `TForm27.DBEdit3Exit`).
bool TForm27::eventFilter(QObject *watched, QEvent *event)
{
    // The remembered values come from the dataset, not from the text in the editor. The clause
    // title shares m_ordemAtEnter with "Ordem", because leaving either one runs DBEdit3Exit. The
    // filter sees the event before the editor does and then hands it on to the base class.
    if (event->type() == QEvent::FocusIn) {
        if (watched == ui->DBEdit1)
            m_contratoAtEnter = templates().value(QStringLiteral("Contrato"));
        else if (watched == ui->DBEdit3 || watched == ui->DBEdit4)
            m_ordemAtEnter = clauses().value(QStringLiteral("Ordem"));
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == ui->DBEdit1)
            DBEdit1Exit();
        else if (watched == ui->DBEdit3 || watched == ui->DBEdit4)
            DBEdit3Exit();
    }
    return QDialog::eventFilter(watched, event);
}

bool TForm27::postShowingRefusal(Dataset &dataset)
{
    if (!dataset.isEditing())
        return true;
    const DbError e = dataset.post();
    if (e.ok())
        return true;
    // A repeated number was answered by the data module: the typing was dropped and the row that
    // holds the number is shown. Any other refusal keeps the row in edit with what was typed.
    if (dataset.isEditing())
        Dialogs::error(e.message, this);
    // False covers both kinds of refusal, also the repeated number after which the dataset is no
    // longer in edit, so callers must not take it to mean that typing is still pending.
    return false;
}

// A template given another number takes its clauses along, in the same transaction.
// "Contrato" (`TForm27.DBEdit1Exit`).
void TForm27::DBEdit1Exit()
{
    m_caput->submit();
    Dataset &t = templates();
    const QVariant now = t.value(QStringLiteral("Contrato"));
    // With the number unchanged, other edits to the template stay pending. A new template whose
    // number has just been typed differs from the empty remembered value, so it is posted here.
    if (!t.isEditing() || now == m_contratoAtEnter)
        return;
    const QVariant old = m_contratoAtEnter;
    // Opened before the post so that the template's new number and the UPDATE of its clauses are
    // committed or undone together. Going from 12 to 15 posts the template as 15, then moves the
    // clauses still stored under 12.
    Transaction transaction;
    if (!postShowingRefusal(t))
        return;
    // A template that had no number before has no clauses to move.
    if (old.isValid() && !old.isNull()) {
        const DbError moved = Statement::run(
            QStringLiteral("UPDATE clauscontrato SET Contrato = :vNovo WHERE Contrato = :vAntigo"),
            {{QStringLiteral("vNovo"), now}, {QStringLiteral("vAntigo"), old}});
        if (!moved.ok()) {
            // The rollback takes back the template's post as well, and the refresh rereads the
            // rows so that the window does not go on showing the number that was undone.
            // m_contratoAtEnter still holds the old one.
            transaction.rollback();
            Dialogs::error(moved.message, this);
            (void)t.refresh();
            return;
        }
    }
    if (const DbError e = transaction.commit(); !e.ok()) {
        Dialogs::error(e.message, this);
        (void)t.refresh();
        return;
    }
    // Set after the commit has succeeded, so that leaving the field again with the same number
    // does nothing.
    m_contratoAtEnter = now;
    (void)clauses().refresh();
}

// "Ordem" (`TForm27.DBEdit3Exit`).
void TForm27::DBEdit3Exit()
{
    m_clause->submit();
    Dataset &c = clauses();
    const QVariant now = c.value(QStringLiteral("Ordem"));
    // Entering with 3 and leaving with 5 posts the clause; a changed title alone waits for
    // postPending. A remembered value that is empty or zero counts as no earlier number, and such
    // a clause also waits.
    if (!c.isEditing() || now == m_ordemAtEnter || m_ordemAtEnter.toInt() <= 0)
        return;
    postShowingRefusal(c);
    // Read back from the dataset, since a refused repeated number may have made another clause the
    // current row.
    m_ordemAtEnter = c.value(QStringLiteral("Ordem"));
}

bool TForm27::postPending()
{
    // Both editors' texts are submitted before either post. The template goes first, and when it
    // is refused the clause is not tried.
    m_caput->submit();
    m_clause->submit();
    return postShowingRefusal(templates()) && postShowingRefusal(clauses());
}

// `TForm27.Button1Click`.
void TForm27::Button1Click()
{
    if (!postPending())
        return;
    if (const DbError e = templates().append(); !e.ok()) {
        Dialogs::error(e.message, this);
        return;
    }
    // setFocus gives no focus-in event when the editor already has the focus, so the previous
    // template's number is cleared by hand; otherwise DBEdit1Exit would move that template's
    // clauses to the new number.
    m_contratoAtEnter = QVariant();
    ui->DBEdit1->setFocus();
}

// `TForm27.Button2Click`.
void TForm27::Button2Click()
{
    Dataset &t = templates();
    if (t.isEmpty())
        return;
    if (!Dialogs::confirm(QStringLiteral("Deseja apagar realmente \"%1\" ?").arg(t.value(QStringLiteral("Descricao")).toString()),
                          this))
        return;
    // A row still being inserted is not in the table yet, so cancelling it is enough.
    if (t.state() == Dataset::State::Insert) {
        t.cancel();
        return;
    }
    // Read before the removal, so that the clauses are deleted by this template's number whichever
    // row is current when the lambda runs.
    const QVariant contrato = t.value(QStringLiteral("Contrato"));
    const DbError e = RowWait::removeAgain(t, QStringLiteral("Contrato"), [&] {
        return Statement::run(QStringLiteral("DELETE FROM clauscontrato WHERE Contrato = :vContrato"),
                              {{QStringLiteral("vContrato"), contrato}});
    });
    if (!e.ok())
        Dialogs::error(e.message, this);
    (void)clauses().refresh();
}

// "Localiza" (`TForm27.sButton1Click`).
void TForm27::sButton1Click()
{
    QString typed;
    const bool given = Dialogs::input(QStringLiteral("Localiza Contrato"), QStringLiteral("Informe nº contrato"), typed, this);
    bool isNumber = false;
    // " 12 " is accepted as 12; "12a" and an empty answer are refused.
    const int number = typed.trimmed().toInt(&isNumber);
    if (!given || !isNumber) {
        Dialogs::information(QStringLiteral("Número não é válido"), this);
        return;
    }
    if (!postPending())
        return;
    if (!templates().locate(QStringLiteral("Contrato"), number))
        Dialogs::information(QStringLiteral("Contrato não localizado"), this);
}

int TForm27::nextClauseNumber(const QList<int> &existing)
{
    // Clauses 1, 2 and 5 give 4, the count plus one. Clauses 1 and 3 give 3, which is taken, so
    // the highest plus one is used: 4. An empty list returns 1 here and so does not reach
    // max_element, whose result could not be dereferenced.
    const int proposed = int(existing.size()) + 1;
    if (!existing.contains(proposed))
        return proposed;
    return *std::max_element(existing.cbegin(), existing.cend()) + 1;
}

// `TForm27.sButton3Click`.
void TForm27::sButton3Click()
{
    if (templates().isEmpty())
        return;
    // Posted before the SELECT, so that a clause number just typed is counted among the existing
    // ones.
    if (!postPending())
        return;
    Statement numbers(QStringLiteral("SELECT Ordem FROM clauscontrato WHERE Contrato = :vContrato"));
    numbers.bind(QStringLiteral("vContrato"), templates().value(QStringLiteral("Contrato")));
    if (const DbError e = numbers.exec(); !e.ok()) {
        Dialogs::error(e.message, this);
        return;
    }
    QList<int> existing;
    while (numbers.next())
        existing << numbers.value(0).toInt();
    Dataset &c = clauses();
    if (const DbError e = c.append(); !e.ok()) {
        Dialogs::error(e.message, this);
        return;
    }
    c.setValue(QStringLiteral("Ordem"), nextClauseNumber(existing));
    c.setValue(QStringLiteral("Contrato"), templates().value(QStringLiteral("Contrato")));
    c.setValue(QStringLiteral("Descricao"), templates().value(QStringLiteral("Descricao")));
    // The clause page comes forward before setFocus, as an editor on a hidden page cannot take the
    // focus.
    ui->PageControl1->setCurrentWidget(ui->TabClausulas);
    m_ordemAtEnter = QVariant();
    ui->DBEdit3->setFocus();
}

// `TForm27.sButton4Click`.
void TForm27::sButton4Click()
{
    // The other clauses keep their numbers here: deleting 2 from 1, 2 and 3 leaves 1 and 3, a gap
    // that nextClauseNumber allows for.
    Dataset &c = clauses();
    if (c.isEmpty())
        return;
    if (!Dialogs::confirm(QStringLiteral("Deseja apagar realmente esta cláusula do \"%1\" ?")
                              .arg(c.value(QStringLiteral("Descricao")).toString()),
                          this))
        return;
    if (c.state() == Dataset::State::Insert) {
        c.cancel();
        return;
    }
    if (const DbError e = c.remove(); !e.ok())
        Dialogs::error(e.message, this);
}

// "Fecha" (`TForm27.sButton2Click`).
void TForm27::sButton2Click()
{
    // When the post is refused the user may still close and lose the edits; declining keeps the
    // window open with the rows as they are.
    if (!postPending()
        && !Dialogs::confirm(QStringLiteral("As alterações não foram gravadas. Descartá-las e fechar?"), this, false))
        return;
    templates().cancel();
    clauses().cancel();
    m_caput->revert();
    m_clause->revert();
    // Calls done directly because reject is overridden to come back here. The result is Accepted
    // however the window was closed, Esc included.
    QDialog::done(QDialog::Accepted);
}

// The close box and Esc close as "Fecha" does.
void TForm27::reject()
{
    sButton2Click();
}
