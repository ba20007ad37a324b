#include "employees/registers/register_window.h"

#include "core/data/data_module.h"
#include "employees/registers/rename_post.h"
#include "platform/base/cp1252.h"
#include "platform/base/dialogs.h"
#include "platform/base/must_hold.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/dataset/views/change_notice.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/dataset/views/dataset_grid.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/choices/radio_choice.h"
#include "platform/widgets/editors/masked_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "platform/widgets/text/text_room.h"
#include "ui_register_window.h"
#include "platform/widgets/checks/refusal_on_leave.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QTableView>
#include <QValidator>

#include <algorithm>

namespace {

// Typing in upper case: every letter typed is stored as its capital.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = Cp1252::upper(input);
        return Acceptable;
    }
};

} // namespace

RegisterWindow::RegisterWindow(const RegisterConfig &config, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::RegisterWindow>()), m_config(config)
{
    setObjectName(config.className);
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_dataset = DM().dataset(config.dataset);
    mustHold(m_dataset, "RegisterWindow: dataset missing from the data module");
    if (const DbError e = m_dataset->openFresh(); !e.ok())
        Dialogs::warning(e.message, this);
    build();
    setWindowTitle(config.caption);
    if (m_config.extend)
        m_config.extend(*this);
    fitGrid();
    EnterNavigation::install(this);
}

void RegisterWindow::fitGrid()
{
    // Every column of the grid readable without scrolling sideways (long texts within reason),
    // and room for a useful number of rows however many fields the register has.
    QHeaderView *header = m_grid->horizontalHeader();
    m_grid->resizeColumnsToContents();
    int width = m_grid->verticalHeader()->sizeHint().width() + 2 * m_grid->frameWidth()
        + m_grid->verticalScrollBar()->sizeHint().width();
    const int charWidth = m_grid->fontMetrics().averageCharWidth();
    for (int c = 0; c < header->count(); ++c) {
        // Room for what the field can hold, even before such a row is typed.
        int wanted = header->sectionSize(c);
        for (const RegisterField &field : m_config.fields) {
            if (c < m_config.grid.size() && field.field.compare(m_config.grid[c].field, Qt::CaseInsensitive) == 0)
                wanted = std::max(wanted, field.width * charWidth);
        }
        header->resizeSection(c, std::clamp(wanted, 90, 320));
        width += header->sectionSize(c);
    }
    m_grid->setMinimumWidth(std::min(width, 900));
    m_grid->setMinimumHeight(header->sizeHint().height() + 8 * m_grid->verticalHeader()->defaultSectionSize());
    resize(size().expandedTo(sizeHint()));
}

RegisterWindow::~RegisterWindow() = default;

void RegisterWindow::build()
{
    m_ui->setupUi(this);
    m_heading = m_ui->heading;
    m_heading->setText(m_config.heading);
    m_grid = m_ui->grid;
    m_model = DatasetGrid::attach(m_grid, m_dataset, m_config.grid, m_config.editableGrid, this, [this] {
        if (m_busy || !m_binder)
            return;
        // Typing that is no value is not in the row: the post refuses it with its reason.
        const bool submitted = m_binder->submit();
        if (m_dataset->isEditing() && (m_dataset->isModified() || !submitted))
            postRow();
    });
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    if (!m_config.editableGrid)
        m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // One edit per field of the register, under the grid.
    m_binder = new DatasetBinder(m_dataset, this);
    QFormLayout *form = m_ui->fields;
    for (const RegisterField &field : m_config.fields) {
        QWidget *editor = makeEditor(field);
        editor->setObjectName(field.field);
        m_editors.insert(field.field.toLower(), editor);
        if (field.kind == RegisterField::Kind::Choice) {
            form->addRow(editor);
        } else if (!field.suffix.isEmpty()) {
            auto *row = new QHBoxLayout;
            row->addWidget(editor);
            row->addWidget(new QLabel(field.suffix, this));
            row->addStretch();
            form->addRow(field.label, row);
        } else {
            form->addRow(field.label, editor);
        }
    }
    m_extra = m_ui->extra;
    m_buttons = m_ui->buttons;
    auto add = [this](const QString &caption, void (RegisterWindow::*slot)()) {
        QPushButton *b = addButton(caption);
        connect(b, &QPushButton::clicked, this, slot);
    };
    add(m_config.newCaption, &RegisterWindow::novo);
    if (m_config.hasSave) {
        QPushButton *b = addButton(QStringLiteral("Grava"));
        connect(b, &QPushButton::clicked, this, [this] { grava(); });
    }
    add(m_config.deleteCaption, &RegisterWindow::exclui);
    add(QStringLiteral("Fecha"), &RegisterWindow::fecha);

    if (!m_config.renameField.isEmpty()) {
        // The name before any change is the stored name of the row the window stands on.
        connect(m_dataset, &Dataset::currentChanged, this, [this] { syncName(); });
        connect(m_dataset, &Dataset::stateChanged, this, [this] { syncName(); });
        syncName();
        if (QWidget *name = editor(m_config.renameField))
            onFocusOut(name, [this] {
                // Passing over the name untouched posts nothing: a new row is still being typed.
                if (m_nameTracked && m_dataset->isEditing()
                    && m_dataset->value(m_config.renameField).toString() != m_nameOnEnter)
                    postRow();
            });
    }
}

QWidget *RegisterWindow::makeEditor(const RegisterField &field)
{
    using Kind = RegisterField::Kind;
    switch (field.kind) {
    case Kind::Number:
    case Kind::Integer:
    case Kind::Shown: {
        auto *edit = new MoneyEdit(this);
        edit->setDecimals(field.kind == Kind::Integer ? 0 : field.decimals);
        if (field.kind == Kind::Shown) {
            // Shown, not typed: it looks like the window behind it, not like a field to fill.
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::NoFocus);
            edit->setStyleSheet(QStringLiteral("background: palette(window);"));
        }
        edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * 16);
        m_binder->bind(edit, field.field);
        return edit;
    }
    case Kind::Choice: {
        QList<RadioChoice::Item> items;
        for (const QString &pair : field.choices) {
            const int eq = pair.indexOf(QLatin1Char('='));
            items << RadioChoice::Item{pair.left(eq), pair.mid(eq + 1)};
        }
        auto *choice = new RadioChoice(field.label, items, field.choiceColumns, this);
        m_binder->bind(choice, field.field);
        return choice;
    }
    case Kind::Text:
    case Kind::UpperText:
        break;
    }
    if (!field.inputMask.isEmpty()) {
        auto *masked = new MaskedEdit(field.inputMask, this);
        if (field.check)
            masked->setCheck(field.check);
        masked->setMaximumWidth(masked->fontMetrics().averageCharWidth() * (field.width + 4) + 12);
        m_binder->bind(masked, field.field);
        return masked;
    }
    auto *edit = new QLineEdit(this);
    // Before the room's limit, which keeps a validator the edit already has.
    if (field.kind == Kind::UpperText)
        edit->setValidator(new UpperCaseValidator(edit));
    if (field.width > 0) {
        TextRoom::limit(edit, field.width);
        const int chars = qBound(4, field.width + 2, 62);
        edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * chars + 12);
    }
    m_binder->bind(edit, field.field);
    return edit;
}

QPushButton *RegisterWindow::button(const QString &caption) const
{
    for (QPushButton *b : findChildren<QPushButton *>()) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

QPushButton *RegisterWindow::addButton(const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    m_buttons->addWidget(b);
    return b;
}

void RegisterWindow::onFocusIn(QWidget *widget, std::function<void()> handler)
{
    m_focusIn.insert(widget, std::move(handler));
    widget->installEventFilter(this);
}

void RegisterWindow::onFocusOut(QWidget *widget, std::function<void()> handler)
{
    m_focusOut.insert(widget, std::move(handler));
    widget->installEventFilter(this);
}

bool RegisterWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A message box or a menu taking the focus for a moment is not leaving the field, nor is
        // the focus passing through on its way back to a refused field.
        const bool passing = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
            || (event->type() == QEvent::FocusOut && focusReturningToARefusal());
        const auto &handlers = event->type() == QEvent::FocusIn ? m_focusIn : m_focusOut;
        auto it = handlers.constFind(watched);
        if (!passing && !m_busy && it != handlers.constEnd()) {
            if (event->type() == QEvent::FocusOut)
                m_binder->submit();
            auto handler = it.value();
            handler();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RegisterWindow::focusFirstField(const QString &field)
{
    QWidget *target = nullptr;
    if (!field.isEmpty())
        target = editor(field);
    if (!target && !m_config.fields.isEmpty())
        target = editor(m_config.fields.first().field);
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

void RegisterWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_config.focusOnShow)
        focusFirstField();
}

bool RegisterWindow::event(QEvent *event)
{
    // The first activation only: coming back from a message box keeps the focus where it was.
    if (event->type() == QEvent::WindowActivate && m_config.focusOnShow && !m_busy && !m_activated) {
        m_activated = true;
        focusFirstField();
    }
    return QDialog::event(event);
}

void RegisterWindow::novo()
{
    const bool submitted = m_binder->submit();
    // The row being typed is posted first, as "Grava" posts it: a refusal is answered once (for
    // its duplicates by the data module, or typing that is no value) and no new row starts over it.
    if (m_dataset->isEditing() && (m_dataset->isModified() || !submitted) && !postRow().ok())
        return;
    if (const DbError e = m_dataset->insert(); !e.ok()) {
        if (e.kind != DbError::Kind::Cancelled)
            Dialogs::error(e.message, this);
        return;
    }
    for (auto it = m_config.defaultsOnNew.cbegin(); it != m_config.defaultsOnNew.cend(); ++it)
        m_dataset->setValue(it.key(), it.value());
    m_nameOnEnter.clear();
    m_nameTracked = true;
    focusFirstField(m_config.focusOnNew);
}

DbError RegisterWindow::grava()
{
    return postRow();
}

DbError RegisterWindow::postRow()
{
    m_binder->submit();
    if (!m_dataset->isEditing())
        return DbError::success();
    if (!m_config.renameField.isEmpty() && m_nameTracked) {
        const QString now = m_dataset->value(m_config.renameField).toString();
        if (now != m_nameOnEnter)
            return postWithRename(m_nameOnEnter, now);
    }
    return DM().grava(*m_dataset, this);
}

void RegisterWindow::syncName()
{
    if (m_busy || m_config.renameField.isEmpty() || m_dataset->isEditing())
        return;
    m_nameOnEnter = m_dataset->value(m_config.renameField).toString();
    m_nameTracked = true;
}

DbError RegisterWindow::postWithRename(const QString &oldName, const QString &newName)
{
    m_busy = true;
    Registers::CarryRename carry;
    if (m_config.carryRename)
        carry = Registers::carryOn(*m_dataset, m_config.carryRename);
    const DbError e = Registers::postCarryingRename(*m_dataset, m_config.renameField, oldName, carry, this);
    if (e.ok()) {
        m_nameOnEnter = newName;
        // The employees may name what was renamed; their views re-read themselves.
        if (!oldName.isEmpty())
            ChangeNotices::instance().announce(m_dataset->connectionName(), QStringLiteral("registro"));
    }
    m_busy = false;
    syncName();
    return e;
}

QString RegisterWindow::deleteQuestion() const
{
    if (m_config.keyField.isEmpty())
        return QStringLiteral("Deseja apagar realmente ?");
    return QStringLiteral("%1\"%2\" ?").arg(m_config.deleteQuestion, m_dataset->value(m_config.keyField).toString());
}

void RegisterWindow::exclui()
{
    m_binder->submit();
    if (!Dialogs::confirm(deleteQuestion(), this))
        return;
    if (m_dataset->isEmpty() && m_dataset->state() != Dataset::State::Insert)
        return;
    DbError e;
    if (m_config.deleteDependents && m_dataset->state() != Dataset::State::Insert) {
        const QString key = m_dataset->value(m_config.keyField).toString();
        e = RowWait::removeAgain(*m_dataset, m_config.keyField, [this, &key] {
            QString why;
            if (!m_config.deleteDependents(QSqlDatabase::database(m_dataset->connectionName()), key, &why))
                return DbError::make(DbError::Kind::Database, why);
            return DbError::success();
        });
    } else {
        e = m_dataset->remove();
    }
    if (!e.ok() && e.kind != DbError::Kind::Cancelled)
        Dialogs::error(e.message, this);
    else if (e.ok() && m_config.afterDelete)
        m_config.afterDelete();
    m_nameTracked = false;
}

bool RegisterWindow::postForClosing()
{
    m_binder->submit();
    if (!m_dataset->isEditing())
        return true;
    const DbError e = postRow();
    // A duplicate answered by the data module leaves nothing pending; any other refusal keeps
    // the window open on the row, with what was typed.
    return e.ok() || !m_dataset->isEditing();
}

void RegisterWindow::fecha()
{
    close();
}

void RegisterWindow::closeEvent(QCloseEvent *event)
{
    // The dialog's own close goes through reject(), where the row is posted.
    QDialog::closeEvent(event);
}

void RegisterWindow::reject()
{
    // "Fecha", Esc and the title bar all end here and do the same: where the window posts on
    // closing or on "Fecha", a refused row keeps it open.
    if ((m_config.closingPosts || m_config.closeButtonPosts) && !postForClosing())
        return;
    QDialog::reject();
}
