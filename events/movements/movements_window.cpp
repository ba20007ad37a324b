/*
 * Runs the three-tab dialog that records an employee's change of function, transfer or dismissal
 * and prints the matching form. The tabs share one employee dataset, so a number entered in any
 * tab moves the row they all work on. The constructor builds the controls; the first show fills
 * them through saiNumero, which finds the employee and keeps aside values from before the
 * movement. The recording methods pass their tab's controls to Movements, while imprimir builds a
 * form from the controls and kept values without recording. An unposted change to the row is
 * posted before another lookup and on closing.
 */
#include "events/movements/movements_window.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/output/report_output.h"
#include "employees/pickers/employee_picker.h"
#include "events/movements/movement_forms.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/text/text_room.h"
#include "platform/widgets/checks/refusal_on_leave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Gives the data module's own dataset, not a copy: a locate or post made through it acts on the
// row the rest of the program sees.
Dataset &registro()
{
    return *DM().TblRegistro;
}

// Reads from whichever row the dataset stands on at that moment, so a value needed after a locate
// or a recording must be taken beforehand.
QString text(const char *field)
{
    return registro().value(QLatin1String(field)).toString();
}

// Fills the list from the first column of the query; other columns would be ignored. A failed read
// is reported over the list itself and the window still opens.
void fill(QComboBox *combo, const QString &sql)
{
    combo->clear();
    Statement q(sql);
    if (DbError e = q.exec(); !e.ok())
        Dialogs::warning(QStringLiteral("A lista não pôde ser lida: %1").arg(errorText(e)),
                         combo);
    while (q.next())
        combo->addItem(q.value(0).toString());
    // Adding the first item to an empty list selects it. Going back to -1 keeps "nothing chosen"
    // distinct from the first name, which chosen() relies on.
    combo->setCurrentIndex(-1);
}

QComboBox *senders(QWidget *parent)
{
    auto *c = new QComboBox(parent);
    fill(c, QStringLiteral("select Remetente from remetentes order by Remetente"));
    return c;
}

// Brings a typed number to the eight-digit form used for the lookup: "123" becomes "00000123". A
// text of eight characters or more comes back unchanged.
QString padded(const QString &typed)
{
    return typed.rightJustified(8, QLatin1Char('0'));
}

} // namespace

// The pages must be built before the loops below, which set up the lists and labels that the build
// methods create.
TForm20::TForm20(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Movimentação de pessoal"));
    auto *layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    tabs->addTab(buildFuncao(), QStringLiteral("Mudança de Função"));
    tabs->addTab(buildTransferencia(), QStringLiteral("Transferência de lotação"));
    tabs->addTab(buildDispensa(), QStringLiteral("Dispensa"));
    layout->addWidget(tabs);
    // Long names (an employee's, a function's, a unit's, a timetable's) must not widen the window
    // past a small screen: the lists keep a width of their own and show the whole name when open,
    // the names shown beside the captions go on in further lines.
    for (QComboBox *list : findChildren<QComboBox *>()) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(30);
    }
    for (QLabel *shown : {nome[Funcao], nome[Transferencia], nome[Dispensa], funcaoAnteriorLabel})
        shown->setWordWrap(true);
    resize(640, 520);
    EnterNavigation::install(this);
}

TForm20::~TForm20() = default;

// Builds the number field, picker button and name label of one tab and stores the field and label
// under the tab's index. The row has no parent here; the page's layout adopts it when the caller
// adds it.
QWidget *TForm20::employeeRow(int tab)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("Registro"), row));
    numero[tab] = new QLineEdit(row);
    TextRoom::limit(numero[tab], 8);
    numero[tab]->setFixedWidth(90);
    h->addWidget(numero[tab]);
    auto *pick = new QPushButton(QStringLiteral("..."), row);
    pick->setToolTip(QStringLiteral("Consulta empregados"));
    pick->setFixedWidth(30);
    h->addWidget(pick);
    nome[tab] = new QLabel(row);
    h->addWidget(nome[tab], 1);
    // editingFinished also comes when the field is left untouched, so only a number the user typed
    // is looked up. The modified mark is cleared first because a message box opened by saiNumero
    // takes the focus, which can raise the signal again.
    connect(numero[tab], &QLineEdit::editingFinished, this, [this, tab] {
        // Passed through while a refused field takes the focus back: the number was not left.
        if (numero[tab]->isModified() && !focusReturningToARefusal()) {
            numero[tab]->setModified(false);
            saiNumero(tab);
        }
    });
    // The explicit this-> is needed: the local button named pick hides the method of the same
    // name.
    connect(pick, &QPushButton::clicked, this, [this, tab] { this->pick(tab); });
    return row;
}

// Printing works alike in every tab and is connected here with the tab's index. The recording
// button is only created: each build method connects it to its own recording method, so buttons()
// has to run before that connect.
QWidget *TForm20::buttons(int tab, const QString &recordCaption)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    grava[tab] = new QPushButton(recordCaption, row);
    imprime[tab] = new QPushButton(QStringLiteral("Imprimir"), row);
    geraPdf[tab] = new QPushButton(QStringLiteral("Gera PDF"), row);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), row);
    h->addWidget(grava[tab]);
    h->addStretch(1);
    h->addWidget(imprime[tab]);
    h->addWidget(geraPdf[tab]);
    h->addWidget(fecha);
    connect(imprime[tab], &QPushButton::clicked, this, [this, tab] { imprimir(tab, false); });
    connect(geraPdf[tab], &QPushButton::clicked, this, [this, tab] { imprimir(tab, true); });
    connect(fecha, &QPushButton::clicked, this, &QDialog::close);
    return row;
}

QWidget *TForm20::buildFuncao()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->addWidget(employeeRow(Funcao));
    auto *form = new QFormLayout;
    de[Funcao] = senders(page);
    para[Funcao] = senders(page);
    form->addRow(QStringLiteral("De:"), de[Funcao]);
    form->addRow(QStringLiteral("Para:"), para[Funcao]);
    data[Funcao] = new DateEdit(page);
    form->addRow(QStringLiteral("Data da mudança"), data[Funcao]);
    funcaoAnteriorLabel = new QLabel(page);
    form->addRow(QStringLiteral("Da função:"), funcaoAnteriorLabel);
    novaFuncao = new QComboBox(page);
    fill(novaFuncao, QStringLiteral("select Funcao from funcao order by Funcao"));
    form->addRow(QStringLiteral("P/ a função:"), novaFuncao);
    motivoMudanca = new QComboBox(page);
    motivoMudanca->addItems(Movements::motivosMudanca());
    // Unlike the lists made by fill, this one starts on an entry, so gravaMudanca passes on a real
    // position even when the user never opens it.
    motivoMudanca->setCurrentIndex(0);
    form->addRow(QStringLiteral("Motivos "), motivoMudanca);
    outroMotivo = new QLineEdit(page);
    // The history keeps at most 50 characters of the reason; the field stands under "Motivos".
    TextRoom::limit(outroMotivo, 50, QStringLiteral("Motivos"));
    // Hidden at first to agree with the initial choice, entry 0; only the fourth entry shows it.
    outroMotivo->setVisible(false);
    form->addRow(QString(), outroMotivo);
    // activated comes from the user's choice, not from setCurrentIndex. Positions count from 0, so
    // index 3 is the fourth reason; the test depends on the order of motivosMudanca(). Choosing
    // another reason hides the field but keeps its text, which is still passed on together with
    // the index.
    connect(motivoMudanca, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const bool outro = index == 3;
        outroMotivo->setVisible(outro);
        if (outro)
            outroMotivo->setFocus();
    });
    v->addLayout(form);
    v->addStretch(1);
    v->addWidget(buttons(Funcao, QStringLiteral("Grava ocorrência")));
    connect(grava[Funcao], &QPushButton::clicked, this, &TForm20::gravaMudanca);
    return page;
}

QWidget *TForm20::buildTransferencia()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->addWidget(employeeRow(Transferencia));
    auto *form = new QFormLayout;
    data[Transferencia] = new DateEdit(page);
    form->addRow(QStringLiteral("Data da Transferência"), data[Transferencia]);
    motivoTransferencia = new QLineEdit(page);
    TextRoom::limit(motivoTransferencia, 50);
    form->addRow(QStringLiteral("Motivo da transferência"), motivoTransferencia);
    novaUnidade = new QComboBox(page);
    fill(novaUnidade, QStringLiteral("select Unidade from unidades order by Unidade"));
    form->addRow(QStringLiteral("Transferido para:"), novaUnidade);
    // Shows the present timetable for reference only. The new one is chosen in the list below, and
    // gravaTransferencia refreshes this field from the row after a successful recording.
    horarioAtual = new QLineEdit(page);
    horarioAtual->setReadOnly(true);
    form->addRow(QStringLiteral("Horário de trabalho"), horarioAtual);
    novoHorario = new QComboBox(page);
    fill(novoHorario, QStringLiteral("select DescreveHorario from horarios order by DescreveHorario"));
    form->addRow(QStringLiteral("Novo horário de trabalho"), novoHorario);
    auto *docs = new QWidget(page);
    auto *dh = new QHBoxLayout(docs);
    dh->setContentsMargins(0, 0, 0, 0);
    cartaoExterno = new QCheckBox(QStringLiteral("Cartão de Ponto Externo"), docs);
    cartaoInterno = new QCheckBox(QStringLiteral("Cartão de Ponto Interno"), docs);
    fichaRegistro = new QCheckBox(QStringLiteral("Ficha de Registro"), docs);
    dh->addWidget(cartaoExterno);
    dh->addWidget(cartaoInterno);
    dh->addWidget(fichaRegistro);
    form->addRow(QStringLiteral("Documentos encaminhados"), docs);
    v->addLayout(form);
    v->addStretch(1);
    v->addWidget(buttons(Transferencia, QStringLiteral("Grava na ocorrência")));
    connect(grava[Transferencia], &QPushButton::clicked, this, &TForm20::gravaTransferencia);
    return page;
}

QWidget *TForm20::buildDispensa()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->addWidget(employeeRow(Dispensa));
    auto *form = new QFormLayout;
    de[Dispensa] = senders(page);
    para[Dispensa] = senders(page);
    form->addRow(QStringLiteral("De:"), de[Dispensa]);
    form->addRow(QStringLiteral("Para:"), para[Dispensa]);
    autorizacao = senders(page);
    form->addRow(QStringLiteral("Autorização"), autorizacao);
    data[Dispensa] = new DateEdit(page);
    form->addRow(QStringLiteral("Data da Dispensa"), data[Dispensa]);
    motivoDispensa = new QPlainTextEdit(page);
    // Without this the Tab key would put a tab character in the reason instead of moving to the
    // next control.
    motivoDispensa->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Motivo"), motivoDispensa);
    v->addLayout(form);
    // No stretch is added before the buttons, unlike on the other two pages, so the reason box can
    // take the spare height.
    v->addWidget(buttons(Dispensa, QStringLiteral("Grava na ocorrência")));
    connect(grava[Dispensa], &QPushButton::clicked, this, &TForm20::gravaDispensa);
    return page;
}

// Fills the window on its first show only. Later shows return early, which keeps the dates and
// numbers the user has entered since.
void TForm20::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // A negative printer index means there is no PDF output to send to, so the PDF buttons are
    // disabled in all three tabs.
    const bool pdf = context().IndiceImpressoraPDF >= 0;
    for (int tab = 0; tab < 3; ++tab) {
        geraPdf[tab]->setEnabled(pdf);
        data[tab]->setDate(Clock::today());
    }
    // Number and company are copied before the loop because saiNumero moves the shared row; each
    // tab must look up the same employee.
    const QString atual = text("numero");
    const QString empresa = text("Empresa");
    for (int tab = 0; tab < 3; ++tab) {
        numero[tab]->setText(atual);
        saiNumero(tab, empresa);
    }
    // Runs after the lookups so that it reads the row they settled on. It is also what sets these
    // values when the number is empty, since saiNumero then returns at once.
    horarioAtual->setText(text("DescreveHorario"));
    m_funcaoAnterior = text("cargo");
    m_salarioAnterior = registro().value(QStringLiteral("salario")).toDouble();
    funcaoAnteriorLabel->setText(m_funcaoAnterior);
    VerUltimos();
}

// Saves the row's pending change before the dataset moves away from it. True means the caller may
// go on, also when there was nothing to save; false means the post was refused and the user has
// been told.
bool TForm20::postPendingEmployee()
{
    Dataset &r = registro();
    if (!r.isEditing() || !r.isModified())
        return true;
    if (DbError e = r.post(); !e.ok()) {
        Dialogs::warning(errorText(e), this);
        return false;
    }
    return true;
}

// Pads the number, posts what is pending, moves the shared row to the employee and refreshes the
// tab from it. An empty field is left alone, so clearing it brings no message.
void TForm20::saiNumero(int tab, const QString &empresa)
{
    if (numero[tab]->text().isEmpty())
        return;
    const QString n = padded(numero[tab]->text());
    numero[tab]->setText(n);
    context().MatriculaAtual = n;
    // Must come before locate: if the post is refused the row stays where it is and the user's
    // change is not lost.
    if (!postPendingEmployee())
        return;
    const bool found = empresa.isEmpty()
                           ? registro().locate(QStringLiteral("numero"), n)
                           : registro().locate(QStringLiteral("numero;Empresa"), {n, empresa});
    if (found) {
        // These are kept as the state before the movement. gravaMudanca and imprimir pass on the
        // kept values instead of rereading the row, which may have changed by then.
        if (tab == Funcao) {
            m_funcaoAnterior = text("cargo");
            m_salarioAnterior = registro().value(QStringLiteral("salario")).toDouble();
            funcaoAnteriorLabel->setText(m_funcaoAnterior);
        }
        nome[tab]->setText(QStringLiteral("%1 - %2 - %3 - %4")
                               .arg(text("funcionario"), text("cargo"), text("lotacao"), text("Empresa")));
        nome[tab]->setVisible(true);
    } else {
        Dialogs::information(QStringLiteral("Funcionário não encontrado"), this);
        nome[tab]->setVisible(false);
        if (tab == Funcao)
            funcaoAnteriorLabel->clear();
        // Clearing the field also resets its modified mark, so leaving it empty starts no second
        // lookup.
        numero[tab]->clear();
        // Left for another tab, the number's own tab is still being turned away: the clerk is
        // brought back once the turn is over.
        QTimer::singleShot(0, numero[tab], [field = numero[tab]] { focusRefusedField(field); });
    }
    if (tab == Transferencia) {
        m_horarioAnterior = text("DescreveHorario");
        m_unidadeAnterior = text("lotacao");
        horarioAtual->setText(m_horarioAnterior);
    }
    if (tab != Dispensa)
        VerUltimos();
}

// The working context carries the exchange with the picker: the row's company goes in, and the
// chosen number and company come out. Cancelling leaves the tab as it was. setText does not mark
// the field as modified, so leaving it afterwards does not repeat the search by number alone.
void TForm20::pick(int tab)
{
    context().EmpresaAtual = text("Empresa");
    if (!TForm53::escolhe(this))
        return;
    numero[tab]->setText(context().MatriculaAtual);
    saiNumero(tab, context().EmpresaAtual);
}

// `TForm20.VerUltimos`.
void TForm20::VerUltimos()
{
    // An employee with no earlier movement has an empty date, which differs from today and leaves
    // the button enabled. A date equal to today disables it, so a second movement of that kind has
    // to wait for another day.
    const QDate today = Clock::today();
    grava[Funcao]->setEnabled(registro().value(QStringLiteral("UltimaTF")).toDate() != today);
    grava[Transferencia]->setEnabled(registro().value(QStringLiteral("UltimaTL")).toDate() != today);
}

// Gives an empty string for a list left at -1, so a movement or form can carry "nothing chosen".
QString TForm20::chosen(const QComboBox *combo) const
{
    return combo->currentIndex() < 0 ? QString() : combo->currentText();
}

// Records only after a date is given and the user confirms. The previous function and salary come
// from the kept values, the new function from the list, and the reason travels as its position
// plus the free text.
void TForm20::gravaMudanca()
{
    if (!dateGiven(data[Funcao], this))
        return;
    if (Dialogs::confirm(QStringLiteral("Deseja realmente registrar a movimentação ?"), this)) {
        Movements::FunctionChange c;
        c.data = data[Funcao]->date();
        c.funcaoAnterior = m_funcaoAnterior;
        c.salarioAnterior = m_salarioAnterior;
        c.funcaoNova = chosen(novaFuncao);
        c.motivo = motivoMudanca->currentIndex();
        c.outroMotivo = outroMotivo->text();
        if (DbError e = Movements::mudaFuncao(registro(), c); !e.ok())
            Dialogs::warning(QStringLiteral("A mudança de função não foi registrada: %1")
                                 .arg(errorText(e)),
                             this);
    }
    // Reached after a refusal or a failure too: the buttons follow the dates the row holds, not
    // the outcome of this call.
    VerUltimos();
}

// On success only the timetable field is reread from the row. The kept previous unit and timetable
// are not touched, so a form printed after recording still shows where the employee came from.
void TForm20::gravaTransferencia()
{
    if (!dateGiven(data[Transferencia], this))
        return;
    if (Dialogs::confirm(QStringLiteral("Deseja realmente gravar na tabela de ocorrência ?"), this)) {
        Movements::Transfer t;
        t.data = data[Transferencia]->date();
        t.motivo = motivoTransferencia->text();
        t.unidadeAnterior = m_unidadeAnterior;
        t.unidadeNova = chosen(novaUnidade);
        t.horarioAnterior = m_horarioAnterior;
        t.horarioNovo = chosen(novoHorario);
        t.cartaoExterno = cartaoExterno->isChecked();
        t.cartaoInterno = cartaoInterno->isChecked();
        t.fichaRegistro = fichaRegistro->isChecked();
        if (DbError e = Movements::transfere(registro(), t); !e.ok())
            Dialogs::warning(QStringLiteral("A transferência não foi registrada: %1")
                                 .arg(errorText(e)),
                             this);
        else
            horarioAtual->setText(text("DescreveHorario"));
    }
    VerUltimos();
}

// Hands its values straight to Movements. A change left pending on the employee row is posted
// later, by saiNumero before the next lookup or by done() on closing.
void TForm20::gravaDispensa()
{
    if (!dateGiven(data[Dispensa], this))
        return;
    if (!Dialogs::confirm(QStringLiteral("Deseja realmente gravar na tabela de ocorrência ?"), this))
        return;
    if (DbError e = Movements::dispensa(registro(), data[Dispensa]->date(), motivoDispensa->toPlainText(),
                                        chosen(autorizacao));
        !e.ok())
        Dialogs::warning(QStringLiteral("A dispensa não foi registrada: %1")
                             .arg(errorText(e)),
                         this);
}

void TForm20::imprimir(int tab, bool pdf)
{
    MovementForms::Values v;
    // The transfer tab never creates its sender lists, so de[1] and para[1] are null; calling
    // chosen() on them would dereference a null pointer.
    v.de = tab == Transferencia ? QString() : chosen(de[tab]);
    v.para = tab == Transferencia ? QString() : chosen(para[tab]);
    v.data = data[tab]->text();
    v.funcaoAnterior = m_funcaoAnterior;
    v.salarioAnterior = m_salarioAnterior;
    // The change of function prints the reason as worded by motivoHistorico from position and free
    // text; the other two tabs print what was typed.
    v.motivo = tab == Funcao ? Movements::motivoHistorico(motivoMudanca->currentIndex(), outroMotivo->text())
               : tab == Transferencia ? motivoTransferencia->text()
                                      : motivoDispensa->toPlainText();
    // Filled whichever tab is printing. The layout picked below by tab decides which of these
    // values appear on the page.
    v.unidadeAnterior = m_unidadeAnterior;
    v.unidadeNova = chosen(novaUnidade);
    v.horarioAnterior = m_horarioAnterior;
    v.horarioNovo = chosen(novoHorario);
    v.cartaoExterno = cartaoExterno->isChecked();
    v.cartaoInterno = cartaoInterno->isChecked();
    v.fichaRegistro = fichaRegistro->isChecked();
    v.autorizacao = chosen(autorizacao);
    const Report::Layout layout = tab == Funcao          ? MovementForms::mudancaFuncao()
                                  : tab == Transferencia ? MovementForms::transferencia()
                                                         : MovementForms::dispensa();
    MovementForms::print(layout, MovementForms::source(registro(), v), pdf ? OutputKind::Pdf : OutputKind::Screen, this);
}

// The close button, Esc and the title bar all end here through QDialog, which makes it the one
// place to settle a pending row. Returning without calling QDialog::done keeps the window open.
void TForm20::done(int result)
{
    // Closing posts the employee row (a dismissal leaves it pending); a refusal is shown and the
    // clerk either stays to fix it or drops the change.
    Dataset &r = registro();
    if (r.isEditing() && r.isModified()) {
        if (DbError e = r.post(); !e.ok()) {
            const QString reason = errorText(e);
            if (!Dialogs::confirm(QStringLiteral("O empregado não foi gravado: %1\nDescartar a alteração e fechar?").arg(reason),
                                  this, false))
                return;
            // Drops the refused change before closing; otherwise the shared dataset would stay in
            // edit with it after the window is gone.
            r.cancel();
        }
    }
    QDialog::done(result);
}

namespace Movements {

// The name is the key by which a command finds its opener, so it must match the one the command
// uses. The opener ignores the widget it is given.
void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm20"), [](QWidget *) { Commands::openModal<TForm20>(); });
}

} // namespace Movements
