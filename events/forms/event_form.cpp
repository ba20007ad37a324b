/*
 * Builds one window over a dataset from a description and runs its editing. The constructor opens
 * the dataset, then build() makes one editor per described field, binds it to its column and adds
 * the optional grid and the buttons. Typed input travels from the editors through the binder into
 * the dataset, so the methods that save, move, insert or close call submit() before they look at
 * the dataset's state. Moving to another row and closing share postForClosing(), which decides
 * whether the pending row is posted, dropped or kept on screen. Without a dataset the window still
 * appears, and its actions do nothing.
 */
#include "events/forms/event_form.h"

#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/database/item_lists.h"
#include "employees/photo/photo_view.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/dataset/views/dataset_grid.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/choices/check_sn.h"
#include "platform/widgets/choices/suggestion_combo.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/time_edit.h"
#include "platform/widgets/text/text_room.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// The description is copied into m_config, so the caller's object may go away while its callbacks
// are still used. The order matters: the dataset is opened before the editors are bound to it,
// extend runs once the editors and buttons exist for it to find, and the Enter navigation is
// installed after both.
EventForm::EventForm(const EventFormConfig &config, QWidget *parent) : QDialog(parent), m_config(config)
{
    setObjectName(config.className);
    setWindowTitle(config.caption);
    m_dataset = DM().dataset(config.dataset);
    // Another clerk may have changed the rows since the program read them: they are read again
    // at their first use.
    if (m_dataset) {
        // A failed opening is shown, but the window is still built.
        if (const DbError e = m_dataset->openFresh(); !e.ok())
            Dialogs::warning(e.message, this);
    }
    build();
    if (m_config.extend)
        m_config.extend(*this);
    EnterNavigation::install(this);
}

EventForm::~EventForm() = default;

void EventForm::build()
{
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(m_config.heading, this);
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    heading->setFont(big);
    layout->addWidget(heading);

    // The employee the rows belong to, as the main window handed him over.
    const WorkingContext &ctx = context();
    QString name = ctx.NomeEmpregadoAtual;
    // The context's name comes first; the employee table is read only when that name is empty and
    // the table is open.
    if (name.isEmpty() && DM().TblRegistro->isOpen())
        name = DM().TblRegistro->value(QStringLiteral("funcionario")).toString();
    auto *employee = new QLabel(QStringLiteral("Registro: %1    Nome: %2").arg(ctx.MatriculaAtual, name), this);
    employee->setObjectName(QStringLiteral("Empregado"));
    auto *who = new QHBoxLayout;
    who->addWidget(employee, 1);
    who->addWidget(PhotoView::ofCurrentEmployee(this));
    layout->addLayout(who);

    auto *form = new QFormLayout;
    layout->addLayout(form);
    // The binder is made even when there is no dataset; the fields are then shown unbound.
    m_binder = new DatasetBinder(m_dataset, this);
    for (const EventFormField &f : m_config.fields) {
        QWidget *w = nullptr;
        switch (f.kind) {
        case EventFormField::Kind::Date: w = new DateEdit(this); break;
        case EventFormField::Kind::Time: w = new TimeEdit(this); break;
        case EventFormField::Kind::Memo: {
            auto *memo = new QPlainTextEdit(this);
            memo->setMinimumHeight(90);
            w = memo;
            break;
        }
        case EventFormField::Kind::Flag: w = new CheckSN(f.label, this); break;
        case EventFormField::Kind::Suggest: {
            auto *combo = new SuggestionCombo(this);
            // A field without its own statement offers the distinct values of its column in
            // m_config.table, so that name has to be set for such fields.
            combo->setItemProvider(f.listSql.isEmpty() ? ItemLists::distinctValues(m_config.table, f.field)
                                                       : ItemLists::query(f.listSql));
            if (f.width > 0)
                TextRoom::limit(combo, f.width);
            w = combo;
            break;
        }
        case EventFormField::Kind::Shown: {
            auto *shown = new QLineEdit(this);
            shown->setReadOnly(true);
            // Without a focus policy neither Tab nor a click stops at a value that cannot be
            // typed.
            shown->setFocusPolicy(Qt::NoFocus);
            w = shown;
            break;
        }
        case EventFormField::Kind::Text: {
            auto *line = new QLineEdit(this);
            if (f.width > 0)
                TextRoom::limit(line, f.width);
            w = line;
            break;
        }
        }
        w->setObjectName(f.field);
        if (m_dataset)
            m_binder->bind(w, f.field);
        // Keys are stored in lower case because editor() looks them up that way: "Data" and "DATA"
        // find the same widget. Two fields naming the same column would leave only the later
        // editor in the map.
        m_editors.insert(f.field.toLower(), w);
        // A check box carries its label itself, so the form's label column stays blank for it.
        if (f.kind == EventFormField::Kind::Flag)
            form->addRow(QString(), w);
        else
            form->addRow(f.label, w);
    }

    if (!m_config.grid.isEmpty() && m_dataset) {
        auto *box = new QGroupBox(m_config.gridTitle, this);
        auto *boxLayout = new QVBoxLayout(box);
        auto *grid = new QTableView(box);
        grid->setObjectName(QStringLiteral("Grade"));
        grid->setMinimumHeight(120);
        QList<GridColumn> columns;
        for (const auto &c : m_config.grid)
            columns << GridColumn{c.first, c.second};
        // Leaving a row posts it; a refusal is shown there and the grid stays on it.
        DatasetGrid::attach(grid, m_dataset, columns, false, box, [this] {
            // The editors hand over what they hold before the state is tested; a dataset that is
            // not editing after that has nothing to save.
            m_binder->submit();
            if (m_dataset->isEditing())
                DM().grava(*m_dataset, this);
        });
        // The rows given for the employee are what the window is for: every column in sight and
        // a few rows, not a strip under the fields that scrolls both ways.
        QHeaderView *header = grid->horizontalHeader();
        // The width adds up the row header, both frame edges, the vertical scroll bar and the
        // columns. Up to 900 pixels the grid asks for all of it; beyond that it stays at 900 and
        // scrolls sideways.
        int width = grid->verticalHeader()->sizeHint().width() + 2 * grid->frameWidth()
            + grid->verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < header->count(); ++c)
            width += header->sectionSize(c);
        grid->setMinimumWidth(std::min(width, 900));
        // Replaces the minimum of 120 set above with room for the header and five rows. With a
        // header of 25, a frame of 1 and rows of 30 that gives 25 + 2 + 150 = 177 pixels.
        grid->setMinimumHeight(header->sizeHint().height() + 2 * grid->frameWidth()
                               + 5 * grid->verticalHeader()->defaultSectionSize());
        boxLayout->addWidget(grid);
        layout->addWidget(box);
    }

    // The row has to exist before the first addButton(), which appends to it. The stretch pushes
    // "Fecha" to the right edge, and a button added later, from extend for instance, lands after
    // it.
    m_buttons = new QHBoxLayout;
    layout->addLayout(m_buttons);
    connect(addButton(m_config.newCaption), &QPushButton::clicked, this, &EventForm::novo);
    if (m_config.hasSave)
        connect(addButton(QStringLiteral("Grava")), &QPushButton::clicked, this, [this] { grava(); });
    connect(addButton(QStringLiteral("Exclui")), &QPushButton::clicked, this, &EventForm::exclui);
    if (m_config.hasNavigation) {
        connect(addButton(QStringLiteral("<<")), &QPushButton::clicked, this, &EventForm::anterior);
        connect(addButton(QStringLiteral(">>")), &QPushButton::clicked, this, &EventForm::proximo);
    }
    auto *close = new QPushButton(QStringLiteral("Fecha"), this);
    close->setAutoDefault(false);
    m_buttons->addStretch();
    m_buttons->addWidget(close);
    connect(close, &QPushButton::clicked, this, &EventForm::reject);
}

// Finds a button by its exact caption, searching nested widgets too; the first match wins, and the
// result is null when no button has that text.
QPushButton *EventForm::button(const QString &caption) const
{
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

QPushButton *EventForm::addButton(const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    // In a QDialog a push button is auto-default, so Enter in a field could press it; this turns
    // that off.
    b->setAutoDefault(false);
    m_buttons->addWidget(b);
    return b;
}

// Starts a new row and leaves it unposted. The values are written in layers, and a later one
// overwrites an earlier one on the same column: first the employee's number and company, then
// defaultsOnNew, then whatever onNew sets. That lets onNew read the number and the defaults from
// the row.
void EventForm::novo()
{
    if (!m_dataset)
        return;
    m_binder->submit();
    // If the insert is refused nothing is written, because the values below would otherwise go
    // into the row that was current before.
    if (const DbError e = m_dataset->insert(); !e.ok()) {
        Dialogs::warning(e.message, this);
        return;
    }
    const WorkingContext &ctx = context();
    if (!m_config.numberField.isEmpty())
        m_dataset->setValue(m_config.numberField, ctx.MatriculaAtual);
    if (!m_config.companyField.isEmpty())
        m_dataset->setValue(m_config.companyField, ctx.EmpresaAtual);
    for (auto it = m_config.defaultsOnNew.cbegin(); it != m_config.defaultsOnNew.cend(); ++it)
        m_dataset->setValue(it.key(), it.value());
    if (m_config.onNew)
        m_config.onNew(*m_dataset);
    if (!m_config.fields.isEmpty())
        if (QWidget *first = editor(m_config.fields.first().field))
            first->setFocus();
}

// Saves through the data module and hands its result back to the caller. Without a dataset the
// result is a default DbError, which counts as success.
DbError EventForm::grava()
{
    if (!m_dataset)
        return {};
    m_binder->submit();
    return DM().grava(*m_dataset, this);
}

void EventForm::exclui()
{
    // An empty dataset that is editing holds a first row not yet posted, and that one may still be
    // discarded here; an empty one at rest has nothing to delete.
    if (!m_dataset || !m_dataset->isOpen() || (m_dataset->isEmpty() && !m_dataset->isEditing()))
        return;
    const QString question = m_config.deleteQuestion ? m_config.deleteQuestion(*m_dataset)
                                                     : QStringLiteral("Deseja apagar realmente ?");
    if (!Dialogs::confirm(question, this))
        return;
    if (const DbError e = m_dataset->remove(); !e.ok())
        Dialogs::warning(e.message, this);
}

void EventForm::anterior()
{
    if (!m_dataset)
        return;
    m_binder->submit();
    // The pending row is settled before the move; when the clerk chooses to keep correcting it,
    // the window stays on it.
    if (m_dataset->isEditing() && !postForClosing())
        return;
    // Covers the first row and a dataset with no current row.
    if (m_dataset->row() <= 0) {
        Dialogs::information(QStringLiteral("Registro inicial"), this);
        return;
    }
    m_dataset->prior();
}

void EventForm::proximo()
{
    if (!m_dataset)
        return;
    m_binder->submit();
    if (m_dataset->isEditing() && !postForClosing())
        return;
    // Rows count from 0: with five records the last is row 4, and 4 >= 5 - 1 stops there. A
    // negative row means there is none to move from.
    if (m_dataset->row() < 0 || m_dataset->row() >= m_dataset->recordCount() - 1) {
        Dialogs::information(QStringLiteral("Final dos registros"), this);
        return;
    }
    m_dataset->next();
}

// Settles the pending row for closing and for moving. True means nothing is left in edit, because
// the row was posted, had no changes, or was discarded; false means the clerk wants to go on with
// it. Unlike grava() it posts on the dataset directly, so the reason of a refusal and the question
// whether to discard come in one dialog.
bool EventForm::postForClosing()
{
    if (!m_dataset)
        return true;
    m_binder->submit();
    if (!m_dataset->isEditing())
        return true;
    // An edit without changes is cancelled rather than posted, so opening a row and leaving it
    // writes nothing.
    if (!m_dataset->isModified()) {
        m_dataset->cancel();
        return true;
    }
    const DbError e = m_dataset->post();
    // A duplicate the data module answered itself leaves nothing pending.
    if (e.ok() || !m_dataset->isEditing())
        return true;
    // What was typed is not dropped in silence: the clerk reads why and stays, or discards it.
    if (!Dialogs::confirm(e.message + QStringLiteral("\n\nDescartar as alterações?"), this, false))
        return false;
    // The dataset drops its changes before the editors are reverted, so both end up on the
    // restored row.
    m_dataset->cancel();
    m_binder->revert();
    return true;
}

// "Fecha", Esc and the title bar's close button all arrive here, since QDialog turns the last two
// into reject(). Code that closes the window another way would skip the posting.
void EventForm::reject()
{
    if (!postForClosing())
        return;
    QDialog::reject();
}
