/*
 * Lets the clerk record collective raises of a job function and apply them to its employees. Two
 * grids and one form work on the shared datasets of DM(): typed values go through the binder into
 * the raises dataset, and leaving "Perc" or "Salário" computes the other one there. Each way out
 * of a raise being typed (another row, "Novo", closing) passes through leaveRaise(), which settles
 * whether the row is posted or cancelled. Applying and deleting are left to CollectiveRaise, and
 * Ver() reloads the union and kind lists after a raise is applied.
 */
#include "events/raises/raises_window.h"

#include "core/commands/command_registry.h"
#include "core/data/data_module.h"
#include "events/raises/collective_raise.h"
#include "events/raises/employee_raises_window.h"
#include "events/raises/functions_listing.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/reads_together.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/dataset/views/dataset_grid.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/checks/event_watch.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "platform/widgets/text/text_room.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// What the clerk types into a new raise; the date and the function come with "Novo".
constexpr const char *TypedFields[] = {"Salario", "Percentual", "Motivo", "Sindicato", "Tipo"};

// The constructor asks for these texts ahead and Ver() runs them afterwards, so both places take
// them from the same constants.
const QString UnionsSql = QStringLiteral("select distinct(Sindicato) from HistoricoDissidios order by Sindicato");
const QString KindsSql = QStringLiteral("select distinct(Tipo) From HistoricoDissidios order by Tipo");

// Not a copy: the window edits the data module's own dataset, so a row left in editing here would
// stay so after the window closes. DM() must be ready before the window is built.
Dataset &funcoesDs()
{
    return *DM().TblFuncao;
}

Dataset &dissidiosDs()
{
    return *DM().TblDissidios;
}

} // namespace

TForm96::TForm96(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Histórico de aumentos na função/cargo - dissídios"));
    // The functions, their raises and the unions and kinds offered: read together, in one round trip.
    const ReadsTogether together;
    // A dataset that does not open is reported and the window is still built; the other one is
    // tried all the same.
    for (Dataset *ds : {&funcoesDs(), &dissidiosDs()})
        if (DbError e = ds->openFresh(); !e.ok())
            Dialogs::warning(errorText(e), this);
    for (Dataset *ds : {&funcoesDs(), &dissidiosDs()})
        ds->askAhead();
    for (const QString &sql : {UnionsSql, KindsSql})
        together.ask(sql, {}, {QStringLiteral("historicodissidios")});
    auto *v = new QVBoxLayout(this);
    auto *grids = new QHBoxLayout;
    funcoes = new QTableView(this);
    aumentos = new QTableView(this);
    // leaveRaise() shows its own warning on a refused post, so its result is not needed here.
    const auto leaving = [this] { (void)leaveRaise(); };
    DatasetGrid::attach(funcoes, &funcoesDs(),
                        {{QStringLiteral("Funcao"), QStringLiteral("Cargo")},
                         {QStringLiteral("salario"), QStringLiteral("Salário")}},
                        false, this, leaving);
    DatasetGrid::attach(aumentos, &dissidiosDs(),
                        {{QStringLiteral("Data"), QStringLiteral("Data")},
                         {QStringLiteral("SalarioAnterior"), QStringLiteral("Sal Anterior")},
                         {QStringLiteral("Percentual"), QStringLiteral("Perc")},
                         {QStringLiteral("Salario"), QStringLiteral("Salário")},
                         {QStringLiteral("Motivo"), QStringLiteral("Motivo")},
                         {QStringLiteral("Sindicato"), QStringLiteral("Sindicato")}},
                        false, this, leaving);
    for (QTableView *t : {funcoes, aumentos})
        t->horizontalHeader()->setStretchLastSection(true);
    // Stretch 2 against 5: of 700 pixels shared by the grids, about 200 go to the functions and
    // 500 to the raises.
    grids->addWidget(funcoes, 2);
    grids->addWidget(aumentos, 5);
    v->addLayout(grids, 1);

    auto *form = new QFormLayout;
    auto *cargo = new QLabel(this);
    data = new DateEdit(this);
    // Created in the order they are drawn, which is the order Tab takes: "Perc" before "Salário".
    percentual = new MoneyEdit(this);
    salario = new MoneyEdit(this);
    motivo = new QLineEdit(this);
    TextRoom::limit(motivo, 50);
    sindicato = new QComboBox(this);
    // Editable, so a union not recorded yet can be typed; the list holds only those already found
    // in the history.
    sindicato->setEditable(true);
    tipo = new QComboBox(this);
    tipo->setEditable(true);
    auto *anterior = new QLabel(this);
    // The label is a local with no member pointing to it; its object name is what lets findChild
    // reach it.
    anterior->setObjectName(QStringLiteral("SalarioAnterior"));
    auto *atual = new QLabel(this);
    atual->setObjectName(QStringLiteral("SalarioAtual"));
    form->addRow(QStringLiteral("Cargo"), cargo);
    form->addRow(QStringLiteral("Data"), data);
    form->addRow(QStringLiteral("Salário Anterior"), anterior);
    form->addRow(QStringLiteral("Perc"), percentual);
    form->addRow(QStringLiteral("Salário"), salario);
    form->addRow(QStringLiteral("Salário Atual"), atual);
    form->addRow(QStringLiteral("Motivo"), motivo);
    form->addRow(QStringLiteral("Sindicato"), sindicato);
    form->addRow(QStringLiteral("Tipo"), tipo);
    v->addLayout(form);
    m_binder = new DatasetBinder(&dissidiosDs(), this);
    m_binder->bind(cargo, QStringLiteral("Cargo"), "text");
    m_binder->bind(data, QStringLiteral("Data"));
    m_binder->bind(salario, QStringLiteral("Salario"));
    m_binder->bind(percentual, QStringLiteral("Percentual"));
    m_binder->bind(motivo, QStringLiteral("Motivo"));
    m_binder->bind(sindicato, QStringLiteral("Sindicato"));
    m_binder->bind(tipo, QStringLiteral("Tipo"));
    m_binder->bind(anterior, QStringLiteral("SalarioAnterior"), "text");
    m_binder->bind(atual, QStringLiteral("SalarioAtual"), "text");
    // The handlers submit through m_binder, so they are attached only after it exists.
    watchFocusOut(percentual, [this] { saiPercentual(); });
    watchFocusOut(salario, [this] { saiSalario(); });
    watchFocusOut(sindicato, [this] { Ver(); });

    v->addWidget(new QLabel(QStringLiteral("Clique no botão Grava/Gera para alterar o salário na tabela de função e nos "
                                           "registros dos empregados deste cargo."),
                            this));
    auto *buttons = new QHBoxLayout;
    auto *novoButton = new QPushButton(QStringLiteral("Novo"), this);
    gravaGera = new QPushButton(QStringLiteral("Grava/Gera"), this);
    auto *excluiButton = new QPushButton(QStringLiteral("Exclui"), this);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), this);
    buttons->addWidget(novoButton);
    buttons->addWidget(gravaGera);
    buttons->addWidget(excluiButton);
    buttons->addStretch(1);
    buttons->addWidget(fecha);
    v->addLayout(buttons);
    connect(novoButton, &QPushButton::clicked, this, &TForm96::novo);
    connect(gravaGera, &QPushButton::clicked, this, &TForm96::grava);
    connect(excluiButton, &QPushButton::clicked, this, &TForm96::exclui);
    // close() reaches done() by way of reject(), so a raise still being typed can keep the window
    // open.
    connect(fecha, &QPushButton::clicked, this, &QDialog::close);
    EnterNavigation::install(this);
    resize(900, 560);
    // Comes last because it fills both combo boxes, which must already exist.
    Ver();
}

TForm96::~TForm96() = default;

// `TForm96.Ver`.
void TForm96::Ver()
{
    // Clearing the list and adding the first item both change the combo's current text. The typed
    // text is therefore saved first and put back at the end, with signals blocked so that nobody
    // hears the passing values. With "X" typed and "A", "B" recorded, the list becomes A, B and
    // the text is still "X". When the query fails the list is left empty, but the text survives.
    const auto refill = [](QComboBox *combo, const QString &sql) {
        const QString text = combo->currentText();
        combo->blockSignals(true);
        combo->clear();
        Statement q(sql);
        if (q.exec().ok())
            while (q.next())
                combo->addItem(q.value(0).toString());
        combo->setCurrentText(text);
        combo->blockSignals(false);
    };
    refill(sindicato, UnionsSql);
    refill(tipo, KindsSql);
}

void TForm96::novo()
{
    // The raise on screen must be settled before a row is appended; when its post is refused the
    // clerk stays on it and no new one starts.
    if (!leaveRaise())
        return;
    if (DbError e = dissidiosDs().append(); !e.ok()) {
        Dialogs::warning(errorText(e), this);
        return;
    }
    // Date and function are set at once because TblDissidiosCalcFields finds the previous salary
    // by them. Neither is in TypedFields, so a new raise left untouched is dropped without a
    // question.
    dissidiosDs().setValue(QStringLiteral("Data"), Clock::today());
    dissidiosDs().setValue(QStringLiteral("Cargo"), funcoesDs().value(QStringLiteral("Funcao")));
    data->setFocus();
}

// The form is submitted first so that the percentage just typed is the one read back. When
// salarioDoPercentual gives no value, or the dataset refuses to enter editing, the salary stays as
// it was.
void TForm96::saiPercentual()
{
    Dataset &d = dissidiosDs();
    (void)m_binder->submit();
    const auto novo = CollectiveRaise::salarioDoPercentual(d.value(QStringLiteral("SalarioAnterior")).toDouble(),
                                                           d.value(QStringLiteral("Percentual")).toDouble());
    if (novo && d.edit().ok())
        d.setValue(QStringLiteral("Salario"), *novo);
}

void TForm96::saiSalario()
{
    Dataset &d = dissidiosDs();
    (void)m_binder->submit();
    // The reverse of saiPercentual(), with the new salary as first argument and the previous one
    // as second; swapping them would turn a raise into a reduction.
    const auto perc = CollectiveRaise::percentualDoSalario(d.value(QStringLiteral("Salario")).toDouble(),
                                                           d.value(QStringLiteral("SalarioAnterior")).toDouble());
    if (perc && d.edit().ok())
        d.setValue(QStringLiteral("Percentual"), *perc);
}

// Submits first, so that the checks and gravaGera() all see what is on the screen. The question
// about a lower salary is asked only when confere() has nothing to object; otherwise the raise
// goes straight on to gravaGera(), whose message is shown.
void TForm96::grava()
{
    (void)m_binder->submit();
    // A lower salary would reach every employee of the function at once: the clerk says so first.
    if (const QString question = CollectiveRaise::reducao(dissidiosDs());
        !question.isEmpty() && CollectiveRaise::confere(dissidiosDs()).isEmpty() && !Dialogs::confirm(question, this, false))
        return;
    const QString message = CollectiveRaise::gravaGera(funcoesDs(), dissidiosDs(), DM().TblRegistro->value(QStringLiteral("Moeda")).toString());
    if (!message.isEmpty())
        Dialogs::information(message, this);
    // A union or kind typed for the first time in this raise can now be offered in the lists.
    Ver();
}

void TForm96::exclui()
{
    Dataset &d = dissidiosDs();
    if (d.isEmpty())
        return;
    // The date identifies the raise to the clerk, day first: 5 March 2024 reads 05/03/2024.
    const QString when = d.value(QStringLiteral("Data")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (!Dialogs::confirm(QStringLiteral("Deseja apagar realmente o registro na data \"%1\" ?").arg(when), this))
        return;
    if (DbError e = CollectiveRaise::exclui(d); !e.ok())
        Dialogs::warning(QStringLiteral("O aumento não foi excluído: %1").arg(errorText(e)), this);
}

// Returns true once the raise is settled (nothing in editing, cancelled, or posted) and false
// while the clerk must stay on it. The closing flag changes only what follows a refused post: a
// warning, or the choice to discard and close.
bool TForm96::leaveRaise(bool closing)
{
    Dataset &d = dissidiosDs();
    (void)m_binder->submit();
    if (!d.isEditing())
        return true;
    // A raise is carried into the employees only by "Grava/Gera"; one left before that would
    // become, unseen, the previous salary of the next raise and a row of every employee's
    // history. It stays in the history only when the clerk says so.
    const bool typed = d.isModified()
        && (d.state() == Dataset::State::Edit
            || std::any_of(std::begin(TypedFields), std::end(TypedFields), [&d](const char *f) {
                   // On a recorded raise a modification of whatever field counts as typing; on a
                   // new one at least one of TypedFields must hold text, since "Novo" itself
                   // already modifies the row.
                   return !d.value(QLatin1String(f)).toString().isEmpty();
               }));
    if (!typed || !Dialogs::confirm(QStringLiteral("O aumento digitado não foi aplicado aos empregados (Grava/Gera).\n"
                                                   "Deseja mantê-lo no histórico sem aplicá-lo?\n"
                                                   "Não: o aumento digitado é descartado."),
                                    this, false)) {
        // Reached without a question when nothing was typed, because the test stops at !typed
        // before the dialog.
        d.cancel();
        return true;
    }
    // A post that ends as Cancelled counts as left, just like a stored one; only other errors hold
    // the clerk.
    const DbError e = d.post();
    if (e.ok() || e.kind == DbError::Kind::Cancelled)
        return true;
    if (!closing) {
        Dialogs::warning(errorText(e), this);
        return false;
    }
    // Closing: a refusal is shown and the clerk stays or drops it.
    if (!Dialogs::confirm(QStringLiteral("O aumento não foi gravado: %1\nDescartar e fechar?").arg(errorText(e)), this, false))
        return false;
    // The dataset outlives the window, so the refused row is cancelled here and not left in
    // editing.
    d.cancel();
    return true;
}

// Accept, reject and close all end here, which makes it the one place where closing can be held
// back.
void TForm96::done(int result)
{
    if (leaveRaise(true))
        QDialog::done(result);
}

namespace Raises {

// The opener ignores the parent it is given. The other two windows add their own registrations
// from here, so one call covers the three.
void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm96"), [](QWidget *) { Commands::openModal<TForm96>(); });
    registraTForm22();
    registraTForm95();
}

} // namespace Raises
