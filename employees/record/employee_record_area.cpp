
/*
 * Builds the tabs and the navigator over one EmployeeRecord, which wraps the data module's
 * TblRegistro, and turns the record's commands into operations on it. Commands that leave the
 * current row ask the record to post first, and most of them stop when that post is refused. Focus
 * leaving the tabs is handled in two steps: a flag is set, then a zero timer posts unless
 * something else posted meanwhile. The "new" and "filter" commands read the employee's key from
 * the shared working context once their dialog has closed. The openers registered at the end find
 * the area through a global pointer when they run.
 */
#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/wait/wait_window.h"
#include "employees/cascade/key_cascade.h"
#include "employees/derived/derived_values.h"
#include "employees/pickers/course_search.h"
#include "employees/pickers/employee_finder.h"
#include "employees/pickers/employee_search.h"
#include "employees/record/dialogs/new_employee_dialog.h"
#include "employees/record/dialogs/number_change_window.h"
#include "employees/record/employee_record.h"
#include "employees/record/employee_record_area.h"
#include "employees/record/financial/tab_financeiro.h"
#include "employees/record/panels/statistics_bar.h"
#include "employees/record/tabs/detail_tab.h"
#include "employees/record/tabs/tab_admissionais.h"
#include "employees/record/tabs/tab_cursos.h"
#include "employees/record/tabs/tab_direitos.h"
#include "employees/record/tabs/tab_doc_digitais.h"
#include "employees/record/tabs/tab_documentos.h"
#include "employees/record/tabs/tab_emprestimos.h"
#include "employees/record/tabs/tab_ocorrencias.h"
#include "employees/record/tabs/tab_pessoais.h"
#include "employees/record/tabs/tab_registro.h"
#include "employees/record/tabs/tab_sal_familia.h"
#include "employees/record/tabs/tab_transporte.h"
#include "employees/rules/employee_key.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/change_notice.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/widgets/choices/suggestion_combo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A QPointer goes null by itself when the area is destroyed, so current() then gives null and not
// a dangling address. A later area simply replaces the earlier one.
QPointer<EmployeeRecordArea> g_area;

// The scroll area takes over the page's object name because setTabVisible() compares the names of
// the tab widget's direct pages, and here that is the scroll area. setWidget() also makes it the
// owner of the page, which is why such tabs can be created without a parent.
QWidget *scrolled(QWidget *page, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(page->objectName());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    return scroll;
}

// isAncestorOf() does not count a widget as its own ancestor, hence the separate comparison. A
// null widget (no focus) is outside.
bool inside(QWidget *w, QWidget *root)
{
    return w && (w == root || root->isAncestorOf(w));
}

} // namespace

EmployeeRecordArea *EmployeeRecordArea::current()
{
    return g_area;
}

EmployeeRecordArea::EmployeeRecordArea(QWidget *parent)
    : RecordArea(parent)
    , m_record(std::make_unique<EmployeeRecord>(DM().TblRegistro))
{
    g_area = this;
    StatisticsBar::installInto(parent ? parent->window() : nullptr);
    m_record->setParentWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    anterior = new QToolButton(this);
    anterior->setText(QStringLiteral("◀"));
    anterior->setToolTip(QStringLiteral("Empregado anterior"));
    proximo = new QToolButton(this);
    proximo->setText(QStringLiteral("▶"));
    proximo->setToolTip(QStringLiteral("Próximo empregado"));
    bar->addWidget(anterior);
    bar->addWidget(proximo);
    bar->addStretch();
    layout->addLayout(bar);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    pessoais = new PessoaisTab(*m_record);
    documentos = new DocumentosTab(*m_record);
    registro = new RegistroTab(*m_record);
    admissionais = new AdmissionaisTab(*m_record);
    PageControl1->addTab(scrolled(pessoais, PageControl1), QStringLiteral("Pessoais"));
    PageControl1->addTab(scrolled(documentos, PageControl1), QStringLiteral("Documentos"));
    PageControl1->addTab(scrolled(registro, PageControl1), QStringLiteral("Registro"));
    // The sub-record tabs come with their own windows; their pages are here already.
    PageControl1->addTab(new CursosTab(*m_record, PageControl1), QStringLiteral("Cursos"));
    PageControl1->addTab(scrolled(admissionais, PageControl1), QStringLiteral("Admissionais"));
    PageControl1->addTab(new SalFamiliaTab(*m_record, PageControl1), QStringLiteral("Sal. Família"));
    transporte = new TransporteTab(*m_record);
    PageControl1->addTab(scrolled(transporte, PageControl1), QStringLiteral("Transporte/Refeição"));
    PageControl1->addTab(new DireitosTab(*m_record, PageControl1), QStringLiteral("Direitos/Obrig."));
    PageControl1->addTab(makeOcorrenciasTab(*m_record, PageControl1), QStringLiteral("Ocorrências"));
    docDigitais = new DigitalDocumentsTab(*m_record, PageControl1);
    PageControl1->addTab(docDigitais, QStringLiteral("Doc Digitais"));
    emprestimos = new EmprestimosTab(*m_record, PageControl1);
    PageControl1->addTab(emprestimos, QStringLiteral("Empréstimos"));
    PageControl1->addTab(scrolled(new FinanceiroTab(*m_record), PageControl1), QStringLiteral("Financeiro"));
    layout->addWidget(PageControl1, 1);

    connect(anterior, &QToolButton::clicked, this, [this] { navigate(-1); });
    connect(proximo, &QToolButton::clicked, this, [this] { navigate(1); });
    // Leaving the record posts the employee (a refused post keeps it in edit, reason shown):
    // `TForm1.PageControl1Exit`.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Only a move inside the main window: a message box taking the focus is no exit.
        // The navigator posts by itself (one message, not two, when the post is refused).
        if (now && now->window() == window() && inside(old, PageControl1) && !inside(now, PageControl1)
            && now != anterior && now != proximo) {
            // Posted once the focus has settled, not in the middle of the click that moved it:
            // a control that posts by itself on that click (a command's button) answers a
            // refusal once, and this post is then left out.
            m_postOnLeaving = true;
            // With `this` as context the timer does not fire once the area is gone. Several focus
            // changes may queue several timers: the first one clears the flag and the others
            // return at once.
            QTimer::singleShot(0, this, [this] { postOnLeaving(); });
        }
    });
    // A post that starts between the focus change and the timer withdraws the deferred one, so a
    // refusal is not shown twice.
    connect(&m_record->dataset(), &Dataset::aboutToPost, this, [this] { m_postOnLeaving = false; });
}

void EmployeeRecordArea::postOnLeaving()
{
    if (!m_postOnLeaving)
        return;
    // Cleared before posting, so that one exit leads to one post even if showing a refusal moves
    // the focus again.
    m_postOnLeaving = false;
    // A window opened meanwhile was opened by a command that had its own say on the row; a field
    // that refused what was typed has taken the focus back into the record, and has said why.
    if (QApplication::activeModalWidget() || inside(QApplication::focusWidget(), PageControl1))
        return;
    m_record->post();
}

EmployeeRecordArea::~EmployeeRecordArea()
{
    // The tabs' field rules use the record: they go first, and no focus change reaches them while
    // the window closes.
    disconnect(qApp, nullptr, this, nullptr);
    // An edit that still has the focus hands its typing to the row when it loses it: let that
    // happen now, while every tab is whole, not while the tabs are being destroyed.
    if (QWidget *focused = QApplication::focusWidget(); focused && PageControl1 && PageControl1->isAncestorOf(focused))
        focused->clearFocus();
    // Left to QWidget's own child cleanup, the tabs would die after m_record, which is destroyed
    // as a member as soon as this body ends. Deleting them here keeps the reference they hold
    // valid to the end.
    delete PageControl1;
    PageControl1 = nullptr;
}

void EmployeeRecordArea::keyPressEvent(QKeyEvent *event)
{
    // Esc reaches the record when no field wanted it; it drops nothing of a row that still exists.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_record->discardGone()) {
        event->accept();
        return;
    }
    // Esc comes here too when discardGone() returned false, so the base class still gets its turn.
    RecordArea::keyPressEvent(event);
}

// The label is looked up in the top-level window at each call. Without one the text is still kept
// for statusText() and the signal still goes out.
void EmployeeRecordArea::showStatus(const QString &text)
{
    m_status = text;
    if (auto *label = window()->findChild<QLabel *>(QStringLiteral("StatusBar1Panel0")))
        label->setText(text);
    emit statusChanged(text);
}

// Pages are matched by object name, and a name that matches none changes no tab.
void EmployeeRecordArea::setTabVisible(const QString &tabObjectName, bool visible)
{
    for (int i = 0; i < PageControl1->count(); ++i)
        if (PageControl1->widget(i)->objectName() == tabObjectName)
            PageControl1->setTabVisible(i, visible);
    // Without a single tab the user may see, no page of the employee shows either (a tab widget
    // would go on showing its current page under an empty tab bar).
    bool algum = false;
    for (int i = 0; i < PageControl1->count() && !algum; ++i)
        algum = PageControl1->isTabVisible(i);
    // Recomputed at each call, so the tab widget comes back as soon as one tab is visible again.
    PageControl1->setVisible(algum);
}

// Depends on the setTabVisible() calls made before it: with pages 0 and 1 hidden, page 2 is
// selected. With none visible the current page stays as it is.
void EmployeeRecordArea::primeiraPagina()
{
    for (int i = 0; i < PageControl1->count(); ++i)
        if (PageControl1->isTabVisible(i)) {
            PageControl1->setCurrentIndex(i);
            return;
        }
}

// The result of post() is not needed, because the row's state is asked again: a refused post
// leaves it in edit, and the second check then cancels it. Typing that could not be posted is
// dropped here, so that the filter is removed with no edit pending.
void EmployeeRecordArea::desligaFiltro()
{
    Dataset &d = m_record->dataset();
    if (d.isEditing())
        m_record->post();
    if (d.isEditing())
        d.cancel();
    if (const DbError e = d.setFilter(QString()); !e.ok())
        Dialogs::warning(e.message, this);
}

// On failure the old status text stays, which still describes the filter in force; the record has
// already told the user why.
void EmployeeRecordArea::Filtra()
{
    QString status;
    if (m_record->Filtra(&status))
        showStatus(status);
}

void EmployeeRecordArea::preencheSindicatos()
{
    registro->sindicato->refill();
}

void EmployeeRecordArea::primeiroEmpregado()
{
    Dataset &d = m_record->dataset();
    // A closed or empty list has no row to stand on or to edit.
    if (!d.isOpen() || d.isEmpty())
        return;
    d.first();
    m_record->edit();
}

void EmployeeRecordArea::editMode()
{
    m_record->editMode();
}

// The record navigator's previous and next (`TForm1.DBNavigator10Click`).
void EmployeeRecordArea::navigate(int delta)
{
    m_record->move(delta);
}

// Posts the current row, asks for a number and company, then either goes to the employee who
// already has that key or starts a new row. The context's key fields are cleared first, so that
// what is read after the dialog cannot be left over from an earlier employee.
void EmployeeRecordArea::newEmployee()
{
    WorkingContext &ctx = context();
    if (!m_record->post())
        return;
    ctx.MatriculaProposta.clear();
    ctx.MatriculaAtual.clear();
    ctx.EmpresaAtual.clear();
    Dataset &d = m_record->dataset();
    bool confirmed = false;
    {
        TForm25 dialog(this);
        // lookup() gives an invalid QVariant when no row has this number and company, so validity
        // alone answers the question. The dataset is captured by reference and outlives the
        // dialog.
        dialog.visivel = [&d](const QString &numero, const QString &empresa) {
            return d.lookup(QStringLiteral("numero;Empresa"), {numero, empresa}, QStringLiteral("numero")).isValid();
        };
        confirmed = dialog.exec() == QDialog::Accepted;
    }
    // Accepting the dialog is not enough: the context must also hold the number to be valid.
    if (!confirmed || !ctx.MatriculaValida)
        return;
    // A proposed number takes precedence over the one in MatriculaAtual.
    if (!ctx.MatriculaProposta.isEmpty())
        ctx.MatriculaAtual = ctx.MatriculaProposta;
    // Padded before the check for zeros and before locate(), so both work on the same form of the
    // number that is later stored in the row.
    ctx.MatriculaAtual = padMatricula(ctx.MatriculaAtual);
    if (ctx.MatriculaAtual == QLatin1String("00000000")) {
        Dialogs::information(QStringLiteral("Não foi possível cadastrar este empregado\rcom os dados informados. Tente outra vez."),
                             this);
        return;
    }
    // Located without edit, so that the message comes first and a refused edit can be answered
    // here with a cancel.
    if (m_record->locate(ctx.MatriculaAtual, ctx.EmpresaAtual, false)) {
        Dialogs::information(QStringLiteral("Matrícula já cadastrada nesta empresa!"), this);
        if (!m_record->edit())
            d.cancel();
        // Index 0 is the "Pessoais" page, added first in the constructor, and it holds the name
        // field that gets the focus.
        PageControl1->setCurrentIndex(0);
        if (auto *nome = pessoais->findChild<QLineEdit *>(QStringLiteral("funcionario")))
            nome->setFocus();
        return;
    }
    if (!d.append().ok())
        return;
    d.setValue(QStringLiteral("numero"), ctx.MatriculaAtual);
    d.setValue(QStringLiteral("Empresa"), ctx.EmpresaAtual);
    // Calc1 to Calc7 all start as "N".
    for (int n = 1; n <= 7; ++n)
        d.setValue(QStringLiteral("Calc%1").arg(n), QStringLiteral("N"));
    d.setValue(QStringLiteral("nacionalidade"), QStringLiteral("Brasileiro"));
    d.setValue(QStringLiteral("TipoHM"), QStringLiteral("M"));
    d.setValue(QStringLiteral("dataregistro"), Clock::today());
    // No post follows: the new row stays pending with these defaults until the record's usual
    // posting rules store it.
    d.setValue(QStringLiteral("PossuiDefi"), QStringLiteral("N"));
}

// Settles any pending typing, asks, and then deletes through the cascade. A modified row without a
// number is cancelled, while one with a number must post before the deletion goes on.
void EmployeeRecordArea::deleteEmployee()
{
    Dataset &d = m_record->dataset();
    if (!m_record->hasEmployee())
        return;
    if (d.isEditing() && d.isModified()) {
        if (d.value(QStringLiteral("numero")).toString().isEmpty())
            d.cancel();
        else if (!m_record->post())
            return;
    }
    // Cancelling a new row may leave the list empty, and then there is nothing to delete.
    if (d.isEmpty() && !d.isEditing())
        return;
    // The name is read after the steps above, so the question names the row that is current now.
    if (!Dialogs::confirm(QStringLiteral("Deseja apagar realmente \"%1\" ?").arg(m_record->funcionario()), this))
        return;
    DbError e;
    {
        // The block closes the wait window before a warning can be shown.
        WaitWindow wait(QStringLiteral("Aguarde, exclusão em andamento..."), window());
        e = Cascade::ExcluiEmpregado(d);
    }
    if (!e.ok())
        Dialogs::warning(errorText(e), this);
}

void EmployeeRecordArea::filters()
{
    if (!m_record->post())
        return;
    {
        TForm61 finder(this);
        finder.exec();
    }
    // The finder's result is not looked at: the filter is applied however it was closed. It must
    // come before locate(), which finds only employees that the list shows.
    Filtra();
    const WorkingContext &ctx = context();
    m_record->locate(ctx.MatriculaAtual, ctx.EmpresaAtual, true);
}

void instalaRegistroEmpregado()
{
    setRecordAreaFactory([](QWidget *parent) -> RecordArea * {
        // The area's constructor builds its record over DM().TblRegistro, so without a data module
        // there can be no area.
        if (!hasDM())
            return nullptr;
        return new EmployeeRecordArea(parent);
    });
    // The employee's rules: calculated fields, salary before post, stability after it.
    DerivedValues::registra();
    instalaGeradores();
    TForm35::localiza() = [](const QString &numero, const QString &empresa) {
        // Looked up at the time of the call and not captured, so the hook can be installed before
        // an area exists and does nothing after it is gone.
        if (EmployeeRecordArea *a = EmployeeRecordArea::current())
            a->record().locate(numero, empresa, true);
    };
    // Wraps a function on the area as an opener. The widget passed to the opener is ignored, and
    // the command does nothing while there is no area.
    const auto area = [](auto fn) {
        return [fn](QWidget *) {
            if (EmployeeRecordArea *a = EmployeeRecordArea::current())
                fn(*a);
        };
    };
    Commands::registerOpener(QStringLiteral("NovoEmpregado"), area([](EmployeeRecordArea &a) { a.newEmployee(); }));
    Commands::registerOpener(QStringLiteral("ExcluiEmpregado"), area([](EmployeeRecordArea &a) { a.deleteEmployee(); }));
    Commands::registerOpener(QStringLiteral("Filtros"), area([](EmployeeRecordArea &a) { a.filters(); }));
    Commands::registerOpener(QStringLiteral("ModoEdicao"), area([](EmployeeRecordArea &a) { a.editMode(); }));
    Commands::registerOpener(QStringLiteral("TForm9"), area([](EmployeeRecordArea &a) {
                                 TForm9 w(a.record(), a.window());
                                 w.exec();
                             }));
    // This window and the next take only a parent, so they open even without a record area.
    Commands::registerOpener(QStringLiteral("TForm35"), [](QWidget *main) {
        TForm35 w(main);
        w.exec();
    });
    Commands::registerOpener(QStringLiteral("TForm36"), [](QWidget *main) {
        TForm36 w(main);
        w.exec();
    });
    Commands::registerOpener(QStringLiteral("MudaSalarios"), [](QWidget *main) {
        if (Dialogs::confirm(QStringLiteral("Tem certeza que deseja alterar valores de salários de acordo com a tabela de funções ?"),
                             main)) {
            int refused = 0;
            const DbError e = Cascade::atualizaSalariosPorFuncao(nullptr, &refused);
            // Two kinds of failure: with refused = 2, two functions were left out and the message
            // gives that count; with refused = 0 and an error, the whole change failed.
            if (refused > 0)
                Dialogs::warning(QStringLiteral("%1 função(ões) não puderam ser aplicadas: %2").arg(refused).arg(e.message), main);
            else if (!e.ok()) // refused whole: nothing was applied
                Dialogs::warning(errorText(e), main);
        }
        ChangeNotices::instance().announce(mainConnection(), QStringLiteral("registro"));
    });
}
