/*
 * Shows and edits an employee's courses one row at a time, over a dataset that the caller owns.
 * The editors are bound to the current row, and the arrows move that row after submitting what was
 * typed. "Novo", "Fecha", Esc and the close box all pass through fecha, which stores or drops the
 * pending row and says whether the dialog may go on. Choosing a course looks up its workload and
 * remembers it; the value enters the row later, when the workload field gains the focus.
 */
#include "employees/record/dialogs/course_dialog.h"

#include "core/context/working_context.h"
#include "core/database/item_lists.h"
#include "employees/record/exit_watch.h"
#include "employees/record/tab_builder.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/choices/choice_combo.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/text/text_room.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Drops the exit handler on the course list, which calls courseChosen on this object, before the
// child widgets are deleted.
TForm38::~TForm38()
{
    stopWatching(this);
}

TForm38::TForm38(Dataset &courses, const QString &numero, const QString &funcionario, QWidget *parent)
    : QDialog(parent)
    , m_courses(courses)
    , m_binder(new DatasetBinder(&courses, this))
{
    setObjectName(QStringLiteral("TForm38"));
    setWindowTitle(QStringLiteral("Curso realizado pelo empregado"));
    setMinimumWidth(fontMetrics().averageCharWidth() * 75);
    auto *layout = new QVBoxLayout(this);
    auto *who = new QFormLayout;
    who->addRow(QStringLiteral("Registro"), new QLabel(numero, this));
    who->addRow(QStringLiteral("Nome"), new QLabel(funcionario, this));
    layout->addLayout(who);
    auto *form = new QFormLayout;
    curso = new ChoiceCombo(this);
    curso->setObjectName(QStringLiteral("Curso"));
    curso->setItemProvider(ItemLists::query(QStringLiteral("SELECT Cursos FROM cursos ORDER BY Cursos")));
    TabBuilder::refillWhenEntered(curso);
    m_binder->bind(curso, QStringLiteral("Curso"));
    form->addRow(QStringLiteral("Curso"), curso);
    conclusao = new DateEdit(this);
    conclusao->setObjectName(QStringLiteral("DataConclusao"));
    m_binder->bind(conclusao, QStringLiteral("DataConclusao"));
    form->addRow(QStringLiteral("Dt Conclusão"), conclusao);
    cargaHoraria = new QLineEdit(this);
    cargaHoraria->setObjectName(QStringLiteral("CargaHoraria"));
    TextRoom::limit(cargaHoraria, 6);
    m_binder->bind(cargaHoraria, QStringLiteral("CargaHoraria"));
    form->addRow(QStringLiteral("Carga Horária"), cargaHoraria);
    realizadoPor = new QLineEdit(this);
    realizadoPor->setObjectName(QStringLiteral("RealizadoPor"));
    TextRoom::limit(realizadoPor, 50);
    m_binder->bind(realizadoPor, QStringLiteral("RealizadoPor"));
    form->addRow(QStringLiteral("Desenvolvido Por"), realizadoPor);
    vencimento = new DateEdit(this);
    vencimento->setObjectName(QStringLiteral("DtVencimento"));
    m_binder->bind(vencimento, QStringLiteral("DtVencimento"));
    form->addRow(QStringLiteral("Dt vencto"), vencimento);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    auto *anterior = new QToolButton(this);
    anterior->setText(QStringLiteral("◀"));
    auto *proximo = new QToolButton(this);
    proximo->setText(QStringLiteral("▶"));
    // Submitting first keeps the typed values with the row being left. A false from next or prior
    // may just mean the end of the list, so it is reported only if the row is still in edit, which
    // means it could not be left.
    const auto move = [this](bool forward) {
        m_binder->submit();
        if (!(forward ? m_courses.next() : m_courses.prior()) && m_courses.isEditing())
            if (const DbError e = m_courses.lastError(); !e.ok())
                Dialogs::warning(errorText(e), this);
    };
    connect(anterior, &QToolButton::clicked, this, [move] { move(false); });
    connect(proximo, &QToolButton::clicked, this, [move] { move(true); });
    buttons->addWidget(anterior);
    buttons->addWidget(proximo);
    buttons->addStretch();
    // Both tuples must have the same type for the braced list to compile, so a button added here
    // needs a handler that is also a void member without arguments.
    for (const auto &[caption, name, fn] : {std::tuple{QStringLiteral("Novo"), "sButton1", &TForm38::novo},
                                            std::tuple{QStringLiteral("Exclui"), "sButton27", &TForm38::exclui}}) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, fn);
        buttons->addWidget(b);
    }
    auto *fechaButton = new QPushButton(QStringLiteral("Fecha"), this);
    fechaButton->setObjectName(QStringLiteral("sButton2"));
    fechaButton->setAutoDefault(false);
    connect(fechaButton, &QPushButton::clicked, this, [this] {
        if (fecha())
            done(QDialog::Accepted);
    });
    buttons->addWidget(fechaButton);
    layout->addLayout(buttons);

    connect(curso, &ChoiceCombo::edited, this, &TForm38::courseChosen);
    // Leaving the list repeats the lookup, so passing through the course of an existing row
    // without changing it loads its workload too.
    onExit(curso, this, [this] { courseChosen(); });
    cargaHoraria->installEventFilter(this);
    EnterNavigation::install(this);
}

// Only remembers the workload. The row is not touched here beyond the submit, so a workload
// already typed is not overwritten when the course changes.
void TForm38::courseChosen()
{
    m_binder->submit();
    const QString name = curso->value().toString();
    QVariant workload;
    if (!name.isEmpty()
        && Statement::scalar(QStringLiteral("SELECT CargaHoraria FROM cursos WHERE Cursos = :vCurso"),
                             {{QStringLiteral("vCurso"), name}}, &workload)
               .ok()
        && workload.isValid())
        m_workload = workload.toString();
}

bool TForm38::eventFilter(QObject *watched, QEvent *event)
{
    // Submits first, so that the test below sees what is in the editors and not an older value of
    // the row.
    if (watched == cargaHoraria && event->type() == QEvent::FocusIn) {
        m_binder->submit();
        // A course left without a workload takes the one of the course register.
        if (!m_courses.isEditing() && !m_courses.isEmpty())
            (void)m_courses.edit();
        // Editing is tested again because edit may have been refused or there may be no row. With
        // 40 remembered, an empty field becomes 40, while a row that already holds 20 keeps 20.
        if (m_courses.isEditing() && m_courses.value(QStringLiteral("CargaHoraria")).toString().isEmpty()
            && !m_workload.isEmpty())
            m_courses.setValue(QStringLiteral("CargaHoraria"), m_workload);
    }
    // The event is passed on, so the field still receives its focus.
    return QDialog::eventFilter(watched, event);
}

void TForm38::novo()
{
    // The current row must be settled before another is appended; if it was refused, it stays on
    // screen for correction.
    if (!fecha())
        return;
    const WorkingContext &ctx = context();
    if (const DbError e = m_courses.append(); !e.ok()) {
        Dialogs::warning(errorText(e), this);
        return;
    }
    // These two values tie the new row to the employee. They come from the working context; the
    // number given to the constructor is only displayed.
    m_courses.setValue(QStringLiteral("Numero"), ctx.MatriculaAtual);
    m_courses.setValue(QStringLiteral("Empresa"), ctx.EmpresaAtual);
    // Otherwise the workload of the previous course could be filled into the new row before a
    // course is chosen.
    m_workload.clear();
    curso->setFocus();
}

void TForm38::exclui()
{
    m_binder->submit();
    // With no stored courses there may still be a new row being typed, and that one can be deleted
    // too; hence the exception for Insert.
    if (m_courses.isEmpty() && m_courses.state() != Dataset::State::Insert)
        return;
    if (!Dialogs::confirm(
            QStringLiteral("Deseja excluir realmente o curso \"%1\" ?").arg(m_courses.value(QStringLiteral("Curso")).toString()),
            this))
        return;
    if (const DbError e = m_courses.remove(); !e.ok() && e.kind != DbError::Kind::Cancelled)
        Dialogs::warning(errorText(e), this);
}

// Submit comes first, since it can bring typed values into the row and so decide whether there is
// anything to store. Once the row is stored, a further call finds nothing in edit and returns
// true.
bool TForm38::fecha()
{
    m_binder->submit();
    if (!m_courses.isEditing())
        return true;
    // Without a course the row is not posted, even if other fields are filled: a new row
    // disappears, and a stored row whose course was cleared gets its old values back.
    if (m_courses.value(QStringLiteral("Curso")).toString().isEmpty()) {
        m_courses.cancel();
        return true;
    }
    const DbError e = m_courses.post();
    if (e.ok())
        return true;
    if (e.kind != DbError::Kind::Cancelled)
        Dialogs::warning(errorText(e), this);
    // A refused row normally stays in edit and keeps the dialog open. If the edit has ended
    // despite the error, nothing is pending and closing is allowed.
    return !m_courses.isEditing();
}

// Unlike the child and booklet dialogs, leaving this way stores the row instead of discarding it.
// The dialog result is still Rejected, so it does not tell whether something was saved.
void TForm38::reject()
{
    if (fecha())
        QDialog::reject();
}

// The event is settled here and not handed to QDialog::closeEvent, which would call reject and so
// run fecha a second time.
void TForm38::closeEvent(QCloseEvent *event)
{
    if (fecha())
        event->accept();
    else
        event->ignore();
}
