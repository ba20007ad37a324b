/*
 * Builds a detail tab from its DetailTabConfig and keeps the grid, the edits and the buttons on
 * the same dataset row. The constructor only lays out widgets; attach() later opens the dataset if
 * needed, creates the model and the binder, and registers post() with the employee record when the
 * dataset is its detail. From then on typing passes from the edits through the binder to the
 * dataset, and post() stores it for navigator moves, new rows and changes of grid row. m_busy
 * silences the grid's row-change callback while the tab itself moves the cursor.
 */
#include "employees/record/tabs/detail_tab.h"

#include "core/data/data_module.h"
#include "core/database/item_lists.h"
#include "core/login/rights.h"
#include "employees/record/employee_record.h"
#include "employees/record/tab_builder.h"
#include "platform/base/dialogs.h"
#include "platform/base/must_hold.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/dataset/views/dataset_grid.h"
#include "platform/dataset/views/dataset_model.h"
#include "platform/widgets/choices/choice_combo.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "platform/widgets/editors/time_edit.h"
#include "platform/widgets/text/text_room.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Compares the configured name with the tab of each right and takes the first match. The
// constructor requires a match, so a misspelt name shows up when the tab is built, not when it is
// opened.
const Right *DetailTabs::rightOf(const DetailTabConfig &config)
{
    for (const Right &r : rights())
        if (config.right == QLatin1String(r.tab))
            return &r;
    return nullptr;
}

DetailTab::DetailTab(const DetailTabConfig &config, EmployeeRecord &record, QWidget *parent)
    : QWidget(parent)
    , m_config(config)
    , m_record(record)
{
    // Must come before build(), which derives other names from it: "TabSheet9" gives the grid
    // "TabSheet9Grade" and the navigator "TabSheet9Navegador".
    setObjectName(config.objectName.isEmpty() ? config.right : config.objectName);
    m_dataset = DM().dataset(config.dataset);
    mustHold(m_dataset, "DetailTab: dataset missing from the data module");
    mustHold(DetailTabs::rightOf(config) != nullptr, "DetailTab: the tab names no view right");
    build();
    // Called last so that the hook finds the grid, the edits and the buttons in place. The model
    // and the binder do not exist yet, unless the hook calls attach() itself.
    if (m_config.extend)
        m_config.extend(*this);
}

DetailTab::~DetailTab() = default;

void DetailTab::build()
{
    auto *layout = new QVBoxLayout(this);
    if (m_config.showsEmployee)
        TabBuilder::listHeading(layout, m_record, {.withPhoto = m_config.showsPhoto, .flush = true});
    // The title is escaped because it is set inside HTML: an ampersand or a "<" in it is shown as
    // typed. The label is created even for an empty title, only hidden, so heading() has one to
    // return.
    m_heading = new QLabel(QStringLiteral("<b>%1</b>").arg(m_config.title.toHtmlEscaped()), this);
    m_heading->setVisible(!m_config.title.isEmpty());
    layout->addWidget(m_heading);

    m_grid = new QTableView(this);
    m_grid->setObjectName(objectName() + QStringLiteral("Grade"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setEditTriggers(m_config.editableGrid
                                ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                      | QAbstractItemView::DoubleClicked
                                : QAbstractItemView::NoEditTriggers);
    if (m_config.onDoubleClick) {
        // A grid whose double click acts does not also open the cell for typing.
        m_grid->setEditTriggers(m_grid->editTriggers() & ~QAbstractItemView::DoubleClicked);
        connect(m_grid, &QTableView::doubleClicked, this, [this] { m_config.onDoubleClick(*this); });
    }
    layout->addWidget(m_grid, 1);

    if (!m_config.fields.isEmpty()) {
        auto *fields = new QGridLayout;
        fields->setHorizontalSpacing(6);
        int row = 0, column = 0;
        // Two fields share a row, each taking a label column and an editor column; a memo takes a
        // row to itself. With Text, Memo, Date: the text goes to row 0, columns 0 and 1; the memo
        // finds column at 1, moves to row 1 and spans columns 1 to 3; column becomes 2, so the
        // date starts row 2.
        for (const DetailField &field : m_config.fields) {
            QWidget *editor = makeEditor(field);
            editor->setObjectName(field.field);
            m_editors.insert(field.field.toLower(), editor);
            const bool wide = field.kind == DetailField::Kind::Memo;
            if (wide && column > 0) {
                ++row;
                column = 0;
            }
            auto *label = new QLabel(field.label, this);
            label->setBuddy(editor);
            fields->addWidget(label, row, column * 2, Qt::AlignRight | Qt::AlignVCenter);
            fields->addWidget(editor, row, column * 2 + 1, 1, wide ? 3 : 1);
            column = wide ? 2 : column + 1;
            if (column >= 2) {
                ++row;
                column = 0;
            }
        }
        fields->setColumnStretch(1, 1);
        fields->setColumnStretch(3, 1);
        layout->addLayout(fields);
    }
    m_extra = new QVBoxLayout;
    layout->addLayout(m_extra);

    m_buttons = new QHBoxLayout;
    layout->addLayout(m_buttons);
    // In the row of buttons, not a row of its own: the tallest sub-tab keeps fitting a
    // 768-line screen.
    if (m_config.navigator)
        buildNavigator(m_buttons);
    if (!m_config.newCaption.isEmpty())
        connect(addButton(m_config.newCaption), &QPushButton::clicked, this, &DetailTab::newRow);
    if (!m_config.deleteCaption.isEmpty())
        connect(addButton(m_config.deleteCaption), &QPushButton::clicked, this, &DetailTab::deleteRow);
    for (const DetailButton &b : m_config.buttons) {
        QPushButton *button = addButton(b.caption);
        if (!b.objectName.isEmpty())
            button->setObjectName(b.objectName);
        // The connection holds its own copy of the action; a button described without one does
        // nothing when clicked.
        connect(button, &QPushButton::clicked, this, [this, action = b.action] {
            if (action)
                action(*this);
        });
    }
    m_buttons->addStretch();
}

void DetailTab::buildNavigator(QBoxLayout *layout)
{
    m_navigator = new QWidget(this);
    m_navigator->setObjectName(objectName() + QStringLiteral("Navegador"));
    auto *bar = new QHBoxLayout(m_navigator);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(2);
    struct Button {
        const char *caption;
        const char *name;
        const char *tip;
        Move to;
    };
    static const Button buttons[] = {{"|◀", "Primeiro", "Primeiro", Move::First},
                                     {"◀", "Anterior", "Anterior", Move::Prior},
                                     {"▶", "Proximo", "Próximo", Move::Next},
                                     {"▶|", "Ultimo", "Último", Move::Last}};
    for (const Button &b : buttons) {
        const QString caption = QString::fromUtf8(b.caption);
        auto *button = new QPushButton(caption, m_navigator);
        button->setObjectName(QLatin1String(b.name));
        button->setToolTip(QString::fromUtf8(b.tip));
        button->setAutoDefault(false);
        button->setMaximumWidth(button->fontMetrics().horizontalAdvance(caption) + 24);
        bar->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, to = b.to] {
            if (move(to) && m_config.afterMove)
                m_config.afterMove(*this);
        });
    }
    // Apart from the buttons that follow it.
    bar->addSpacing(12);
    layout->addWidget(m_navigator);
}

// True means that nothing was refused and the cursor call was made, not that the cursor reached
// another row: Next on the last row still returns true, and the navigator's afterMove runs then
// too.
bool DetailTab::move(Move to)
{
    attach();
    if (!post())
        return false;
    // The grid follows the cursor; its own row change has nothing left to post.
    m_busy = true;
    switch (to) {
    case Move::First:
        m_dataset->first();
        break;
    case Move::Prior:
        m_dataset->prior();
        break;
    case Move::Next:
        m_dataset->next();
        break;
    case Move::Last:
        m_dataset->last();
        break;
    }
    m_busy = false;
    return true;
}

QWidget *DetailTab::makeEditor(const DetailField &field)
{
    using Kind = DetailField::Kind;
    // Dates, times and amounts as wide as what they hold, not as the column they stand in.
    const auto narrow = [](QWidget *w) {
        // With an average character of 7 pixels the limit is 7 * 14 + 12 = 110 pixels.
        w->setMaximumWidth(w->fontMetrics().averageCharWidth() * 14 + 12);
        return w;
    };
    switch (field.kind) {
    case Kind::Date:
        return narrow(new DateEdit(this));
    case Kind::Time:
        return narrow(new TimeEdit(this));
    case Kind::Money:
        return narrow(new MoneyEdit(this));
    case Kind::Memo: {
        auto *memo = new QPlainTextEdit(this);
        memo->setMaximumHeight(70);
        return memo;
    }
    case Kind::Lookup: {
        auto *combo = new ChoiceCombo(this);
        combo->setItemProvider(ItemLists::query(field.lookupSql));
        TabBuilder::refillWhenEntered(combo);
        return combo;
    }
    case Kind::Choice: {
        auto *combo = new ChoiceCombo(this);
        combo->setItems(field.choices);
        return combo;
    }
    case Kind::Integer:
    case Kind::Text:
    case Kind::Shown:
        break;
    }
    // Integer, Text and Shown come here because they differ only in how the same line edit is
    // restricted.
    auto *edit = new QLineEdit(this);
    if (field.kind == Kind::Integer) {
        // Without explicit bounds the validator accepts the whole int range, negative numbers
        // included. The edit owns it.
        edit->setValidator(new QIntValidator(edit));
        narrow(edit);
    }
    if (field.kind == Kind::Shown) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
    }
    // A width of 0, the default, sets no limit on the length.
    if (field.width > 0)
        TextRoom::limit(edit, field.width);
    return edit;
}

// The search goes through nested children, so it also finds the navigator's buttons, whose
// captions are their arrows. When two buttons share a caption, the first one found is returned.
QPushButton *DetailTab::button(const QString &caption) const
{
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

QPushButton *DetailTab::addButton(const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    // Before the stretch that keeps the buttons to the left, once the pattern's are in.
    const int stretch = m_buttons->count() - 1;
    // During build() the row has no stretch yet, so buttons are appended; an empty row gives index
    // -1 and is appended to as well. Later, with three buttons and the stretch, count() is 4 and
    // the new button is inserted at index 3, which pushes the stretch to 4.
    if (stretch >= 0 && m_buttons->itemAt(stretch)->spacerItem())
        m_buttons->insertWidget(stretch, b);
    else
        m_buttons->addWidget(b);
    return b;
}

void DetailTab::showEvent(QShowEvent *event)
{
    // Shown again while the same employee stays current: another clerk may have changed his rows
    // meanwhile. A row being typed stays as it is.
    if (m_model && m_dataset->isOpen())
        (void)m_dataset->openFresh();
    // Does the work on the first showing, or after an earlier opening failed; otherwise it returns
    // at once because the model exists.
    attach();
    QWidget::showEvent(event);
}

// May be called repeatedly: m_model marks the work as done and is set only after the dataset is
// open, so a failed opening leaves the way free for another try.
void DetailTab::attach()
{
    if (m_model)
        return;
    if (!m_dataset->isOpen()) {
        // The grid stays empty and is attached again the next time the tab is shown.
        if (const DbError e = m_dataset->open(); !e.ok()) {
            Dialogs::error(e.message, this);
            return;
        }
    }
    m_model = DatasetGrid::attach(m_grid, m_dataset, m_config.grid, m_config.editableGrid, this, [this] {
        // move() and newRow() have already posted the old row when they set this flag, so the row
        // change they cause needs no second post.
        if (m_busy)
            return;
        // Comes before the isModified() test, so that text still standing in an edit is counted as
        // a change.
        m_binder->submit();
        if (m_dataset->isEditing() && m_dataset->isModified())
            post();
    });
    m_binder = new DatasetBinder(m_dataset, this);
    for (const DetailField &field : m_config.fields)
        m_binder->bind(editor(field.field), field.field);
    // The employee's rows are posted with the employee: nothing typed here is lost when the
    // employee moves, and the employee does not move over a refused row.
    if (m_dataset->master() == &m_record.dataset())
        m_record.addDetailPost(this, [this] { return post(); });
}

// Puts the user where typing starts. A tab with edits goes to the first configured field even if
// its grid is editable; a tab with only an editable grid opens the first cell of the current row.
void DetailTab::focusFirst()
{
    if (!m_config.fields.isEmpty()) {
        if (QWidget *first = editor(m_config.fields.first().field))
            first->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A negative display row means there is no cell to open.
    if (m_config.editableGrid && m_dataset->displayRow() >= 0) {
        const QModelIndex cell = m_model->index(m_dataset->displayRow(), 0);
        m_grid->setCurrentIndex(cell);
        m_grid->edit(cell);
    }
}

void DetailTab::newRow()
{
    attach();
    if (!post())
        return;
    // A detail row needs its employee: none while the list shows nobody.
    if (m_dataset->master() && !m_record.hasEmployee())
        return;
    // Appending can move the grid to the new row; without the flag the callback could submit the
    // edits and try to post that row before its defaults are set.
    m_busy = true;
    const DbError e = m_dataset->append();
    m_busy = false;
    if (!e.ok()) {
        // A cancelled append is left without a message; other errors are shown, and in both cases
        // no default is written.
        if (e.kind != DbError::Kind::Cancelled)
            Dialogs::error(e.message, this);
        return;
    }
    // Written only after a successful append, so the values land in the new row and not in the one
    // just left.
    for (auto it = m_config.defaultsOnNew.cbegin(); it != m_config.defaultsOnNew.cend(); ++it)
        m_dataset->setValue(it.key(), it.value());
    focusFirst();
}

// True means nothing stands in the way of leaving the row: there was no pending edit, the edit
// held no change, or the row was dealt with. Callers stop on false.
bool DetailTab::post()
{
    // A row may be pending before the tab was ever shown (started by a caller on the dataset).
    if (m_binder)
        m_binder->submit();
    if (!m_dataset->isOpen() || !m_dataset->isEditing())
        return true;
    // An existing row opened for editing but not changed is released without a write. A new row is
    // in another state, so it goes on to grava() even when nothing was typed in it.
    if (!m_dataset->isModified() && m_dataset->state() == Dataset::State::Edit) {
        m_dataset->cancel();
        return true;
    }
    const DbError e = DM().grava(*m_dataset, this);
    // A duplicate that the data module answered itself has already been dealt with.
    return e.ok() || !m_dataset->isEditing();
}

// With a key field whose value is 12, the question reads: Deseja apagar realmente "12" ? Being
// virtual, it can be replaced by a derived tab without touching deleteRow().
QString DetailTab::deleteQuestion() const
{
    if (m_config.keyField.isEmpty())
        return QStringLiteral("Deseja apagar realmente ?");
    return QStringLiteral("Deseja apagar realmente \"%1\" ?").arg(m_dataset->value(m_config.keyField).toString());
}

void DetailTab::deleteRow()
{
    attach();
    m_binder->submit();
    // An empty dataset has nothing to delete, but a new row still being typed counts as something:
    // the Insert state lets it through to the question and to remove().
    if (m_dataset->isEmpty() && m_dataset->state() != Dataset::State::Insert)
        return;
    if (!Dialogs::confirm(deleteQuestion(), this))
        return;
    // A removal that ends as Cancelled is passed over silently; any other failure is shown with
    // its reason.
    if (const DbError e = m_dataset->remove(); !e.ok() && e.kind != DbError::Kind::Cancelled)
        Dialogs::warning(e.message, this);
}
