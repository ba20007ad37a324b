/*
 * Builds a tab page as a grid of caption and control pairs. Most makers follow one path: create
 * the control, name it after its column, place it through put() and bind it to the record's
 * binder. The position m_row and m_col is shared by them all, so the order of calls is the order
 * on the page. Titles and full-width widgets first close a row left open, and finish() comes last
 * to share out the spare space.
 */
#include "employees/record/tab_builder.h"

#include "core/database/item_lists.h"
#include "employees/photo/photo_view.h"
#include "employees/record/employee_record.h"
#include "employees/record/panels/photo_box.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/widgets/choices/check_sn.h"
#include "platform/widgets/choices/suggestion_combo.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/masked_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "platform/widgets/editors/time_edit.h"
#include "platform/widgets/text/text_room.h"

#include <QComboBox>
#include <QAbstractItemView>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Refills a lookup list from its table each time it is entered. Not when its own pop-up hands
// the focus back: the item clicked there is being chosen at that moment, and rebuilding the list
// under it would lose the choice.
class RefillOnFocus : public QObject {
public:
    // The combo is the parent, so the filter is deleted along with the list it watches.
    explicit RefillOnFocus(ChoiceCombo *combo)
        : QObject(combo)
        , m_combo(combo)
    {
        combo->installEventFilter(this);
    }
    // Refills on a focus that does not come from a pop-up, and on a mouse press while the list is
    // closed, which covers a list that already has the focus. It returns false so that the combo
    // still handles the event itself.
    bool eventFilter(QObject *, QEvent *e) override
    {
        const bool entered = e->type() == QEvent::FocusIn
            && static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason && !m_combo->view()->isVisible();
        if (entered || (e->type() == QEvent::MouseButtonPress && !m_combo->view()->isVisible()))
            (void)m_combo->refill(); // a list that cannot be read keeps its items
        return false;
    }

private:
    ChoiceCombo *m_combo;
};

} // namespace

// Giving the page to the grid's constructor installs the grid as the page's layout, so the page
// must not have a layout yet.
TabBuilder::TabBuilder(QWidget *page, EmployeeRecord &record, int pairsPerRow)
    : m_page(page)
    , m_record(record)
    , m_grid(new QGridLayout(page))
    , m_pairs(pairsPerRow)
{
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(4);
}

// Places one pair at the current position and moves on. Each pair takes two grid columns, caption
// then control. With three pairs a row, a control of span 2 at m_col 2 would need 4, so it starts
// the next row at m_col 0: caption in column 0, control across columns 1 to 3.
void TabBuilder::put(const QString &caption, QWidget *w, int span)
{
    // Lists size to the field, not to their longest item, so three pairs fit a row.
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(6);
    }
    // A span wider than the row is cut to the row, as it could not fit even on an empty one.
    span = qMin(span, m_pairs);
    if (m_col + span > m_pairs)
        newRow();
    auto *label = new QLabel(caption, m_page);
    label->setBuddy(w);
    // A long caption takes two lines rather than widening its whole column.
    if (caption.size() > 24) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_grid->addWidget(label, m_row, m_col * 2, Qt::AlignRight | Qt::AlignVCenter);
    // The control covers the columns of its span less the one its caption takes: span 1 gives 1
    // column, span 2 gives 3.
    m_grid->addWidget(w, m_row, m_col * 2 + 1, 1, span * 2 - 1);
    m_col += span;
    if (m_col >= m_pairs)
        newRow();
}

// Does nothing at the start of a row, so repeated calls leave no blank row.
void TabBuilder::newRow()
{
    if (m_col > 0) {
        ++m_row;
        m_col = 0;
    }
}

void TabBuilder::section(const QString &title)
{
    newRow();
    // The title is escaped because the label reads its text as HTML; a "<" or "&" in it would
    // otherwise be taken as markup.
    auto *label = new QLabel(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()), m_page);
    m_grid->addWidget(label, m_row++, 0, 1, m_pairs * 2);
}

void TabBuilder::wide(QWidget *w)
{
    newRow();
    m_grid->addWidget(w, m_row++, 0, 1, m_pairs * 2);
}

// Swaps the field in its grid cell for a small widget holding field and button. A field that is
// not directly in this grid is left as it is, and the button is then not placed.
void TabBuilder::withButton(QWidget *field, QWidget *button)
{
    const int index = m_grid->indexOf(field);
    if (index < 0)
        return;
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    // The position is read before the field is removed, since the removal makes its index useless;
    // the new cell then takes over the same place and spans.
    m_grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    m_grid->removeWidget(field);
    auto *cell = new QWidget(m_page);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    field->setParent(cell);
    button->setParent(cell);
    layout->addWidget(field, 1);
    layout->addWidget(button);
    m_grid->addWidget(cell, row, column, rowSpan, columnSpan);
}

void TabBuilder::place(const QString &caption, QWidget *w, int span)
{
    put(caption, w, span);
}

// Call it after the last field. The row stretch goes to an empty row below the content, which
// keeps the fields together at the top. With three pairs the control columns 1, 3 and 5 share the
// spare width, while caption columns 0, 2 and 4 get no stretch.
void TabBuilder::finish()
{
    newRow();
    m_grid->setRowStretch(m_row + 1, 1);
    for (int c = 0; c < m_pairs; ++c)
        m_grid->setColumnStretch(c * 2 + 1, 1);
}

QLineEdit *TabBuilder::text(const QString &caption, const QString &field, int maxLength, int span)
{
    auto *e = new QLineEdit(m_page);
    e->setObjectName(field);
    TextRoom::limit(e, maxLength);
    put(caption, e, span);
    m_record.binder().bind(e, field);
    return e;
}

QLineEdit *TabBuilder::integer(const QString &caption, const QString &field, int span)
{
    auto *e = new QLineEdit(m_page);
    e->setObjectName(field);
    // Whole numbers only, within the range of int, negative ones included.
    e->setValidator(new QIntValidator(e));
    put(caption, e, span);
    m_record.binder().bind(e, field);
    return e;
}

// The value still follows the record through the binder, but the edit is read-only and takes no
// focus, so the Tab key passes over it.
QLineEdit *TabBuilder::shown(const QString &caption, const QString &field, int span)
{
    auto *e = new QLineEdit(m_page);
    e->setObjectName(field);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setFrame(false);
    e->setStyleSheet(QStringLiteral("background: palette(window);"));
    // As tall as the edits beside it, so the rows of a tab keep one height.
    e->setMinimumHeight(QLineEdit().sizeHint().height());
    put(caption, e, span);
    m_record.binder().bind(e, field);
    return e;
}

DateEdit *TabBuilder::date(const QString &caption, const QString &field)
{
    auto *e = new DateEdit(m_page);
    e->setObjectName(field);
    put(caption, e, 1);
    m_record.binder().bind(e, field);
    return e;
}

TimeEdit *TabBuilder::time(const QString &caption, const QString &field)
{
    auto *e = new TimeEdit(m_page);
    e->setObjectName(field);
    put(caption, e, 1);
    m_record.binder().bind(e, field);
    return e;
}

MoneyEdit *TabBuilder::money(const QString &caption, const QString &field, int decimals)
{
    auto *e = new MoneyEdit(m_page);
    e->setObjectName(field);
    e->setDecimals(decimals);
    put(caption, e, 1);
    m_record.binder().bind(e, field);
    return e;
}

MaskedEdit *TabBuilder::masked(const QString &caption, const QString &field, const QString &qtMask)
{
    auto *e = new MaskedEdit(qtMask, m_page);
    e->setObjectName(field);
    put(caption, e, 1);
    m_record.binder().bind(e, field);
    return e;
}

ChoiceCombo *TabBuilder::choice(const QString &caption, const QString &field, const QList<ChoiceCombo::Item> &items)
{
    auto *c = new ChoiceCombo(m_page);
    c->setObjectName(field);
    c->setItems(items);
    put(caption, c, 1);
    m_record.binder().bind(c, field);
    return c;
}

// Each string serves as both parts of its item.
ChoiceCombo *TabBuilder::choice(const QString &caption, const QString &field, const QStringList &items)
{
    QList<ChoiceCombo::Item> list;
    for (const QString &i : items)
        list.append({i, i});
    return choice(caption, field, list);
}

// The list starts empty and gets its provider after it is bound; the focus filter then has it read
// when the clerk enters it.
ChoiceCombo *TabBuilder::lookup(const QString &caption, const QString &field, const QString &sql)
{
    ChoiceCombo *c = choice(caption, field, QStringList{});
    c->setItemProvider(ItemLists::query(sql));
    refillWhenEntered(c);
    return c;
}

void TabBuilder::refillWhenEntered(ChoiceCombo *combo)
{
    // The pointer is not kept because the combo owns the filter. Call this once for a combo, as
    // each call adds another filter and so another refill.
    new RefillOnFocus(combo);
}

SuggestionCombo *TabBuilder::suggest(const QString &caption, const QString &field, const QString &table,
                                     const QString &column, int maxLength, const QStringList &initial, int span)
{
    auto *c = new SuggestionCombo(m_page);
    c->setObjectName(field);
    // Lists from present values, read on entering (`TForm1.DBComboBox2Enter`, `TForm1.DBComboBox15Enter`,
    // `TForm1.DBComboBox6Enter`).
    c->setItemProvider(ItemLists::distinctValues(table, column));
    TextRoom::limit(c, maxLength);
    if (!initial.isEmpty())
        c->setInitialItems(initial);
    put(caption, c, span);
    m_record.binder().bind(c, field);
    return c;
}

// The caption stands on the check box itself, so put() gets an empty one; the blank label still
// fills its column and keeps the check in line with the other controls.
CheckSN *TabBuilder::check(const QString &caption, const QString &field, int span)
{
    auto *c = new CheckSN(caption, m_page);
    c->setObjectName(field);
    put(QString(), c, span);
    m_record.binder().bind(c, field);
    return c;
}

QPlainTextEdit *TabBuilder::memo(const QString &caption, const QString &field, int span)
{
    auto *e = new QPlainTextEdit(m_page);
    e->setObjectName(field);
    e->setMaximumHeight(70);
    put(caption, e, span);
    m_record.binder().bind(e, field);
    return e;
}

QLineEdit *TabBuilder::number()
{
    return shown(QStringLiteral("Registro"), QStringLiteral("numero"));
}

QLineEdit *TabBuilder::name()
{
    // Span 2 lets the name fill the rest of a three-pair row after the number.
    return text(QStringLiteral("Nome"), QStringLiteral("funcionario"), 60, 2);
}

QLineEdit *TabBuilder::admission()
{
    return shown(QStringLiteral("Admissão"), QStringLiteral("admissao"));
}

QLineEdit *TabBuilder::leaving()
{
    return shown(QStringLiteral("Desligamento"), QStringLiteral("DtDesligamento"));
}

PhotoBox *TabBuilder::photo(bool withButtons)
{
    auto *box = new PhotoBox(m_record, withButtons, m_page);
    wide(box);
    return box;
}

// At three pairs a row, number and name fill the first row, the two dates start the second, and
// the photo closes that row and takes one of its own.
void TabBuilder::heading()
{
    number();
    name();
    admission();
    leaving();
    photo();
}

// The read-only form used by listHeading(). With four pairs, number and name (1 + 3) fill the
// first row, and the dates leave two pairs free on the second for further fields.
void TabBuilder::employee()
{
    number();
    shown(QStringLiteral("Nome"), QStringLiteral("funcionario"), 3);
    admission();
    shown(QStringLiteral("Dt Desligamento"), QStringLiteral("DtDesligamento"));
}

// The layout must already belong to a widget, which becomes the parent of the header and the
// photo. The builder lives only during this call, so `more` must not keep the reference it
// receives; the controls stay, owned by the header.
void TabBuilder::listHeading(QBoxLayout *tabLayout, EmployeeRecord &record, ListHeading how,
                             const std::function<void(TabBuilder &)> &more)
{
    QWidget *tab = tabLayout->parentWidget();
    auto *header = new QWidget(tab);
    TabBuilder b(header, record, 4);
    if (how.flush)
        b.grid()->setContentsMargins(0, 0, 0, 0);
    b.employee();
    // The extra fields come before finish(), so they continue the row of the dates and count when
    // the stretch row is chosen.
    if (more)
        more(b);
    b.finish();
    auto *row = new QHBoxLayout;
    // The header takes the spare width and the photo, when asked for, keeps its own size at the
    // right.
    row->addWidget(header, 1);
    if (how.withPhoto) {
        auto *photo = new PhotoView(tab, PhotoView::HeadingFrame);
        photo->bindTo(record.binder());
        row->addWidget(photo);
    }
    tabLayout->addLayout(row);
}
