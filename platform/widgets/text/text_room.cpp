#include "platform/widgets/text/text_room.h"

#include "platform/base/dialogs.h"
#include "platform/widgets/checks/field_caption.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>

#include <utility>

namespace TextRoom {
namespace {

// The layout that holds `field` itself, searched from `top` down.
QLayout *holderOf(QLayout *top, QWidget *field)
{
    if (!top)
        return nullptr;
    if (top->indexOf(field) >= 0)
        return top;
    for (int i = 0; i < top->count(); ++i)
        if (QLayout *found = holderOf(top->itemAt(i)->layout(), field))
            return found;
    return nullptr;
}

// In a panel placed by coordinates: the nearest label ending left of the field on its line, else
// the nearest one above it over its width.
const QLabel *labelPlacedBefore(const QWidget *field)
{
    const QRect f = field->geometry();
    const QLabel *left = nullptr;
    const QLabel *above = nullptr;
    for (const QLabel *label : field->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        const QRect l = label->geometry();
        if (l.right() <= f.left() && l.center().y() >= f.top() && l.center().y() <= f.bottom()) {
            if (!left || l.right() > left->geometry().right())
                left = label;
        } else if (l.center().y() < f.top() && l.right() >= f.left() && l.left() <= f.right()) {
            if (!above || l.bottom() > above->geometry().bottom())
                above = label;
        }
    }
    return left ? left : above;
}

// A label set before the field without being made its buddy: the label of its form row (of the
// field, or of the row of controls it stands in), the cell to its left or above it in a grid,
// the item before it in a row.
const QLabel *labelBeside(QWidget *field)
{
    QWidget *parent = field->parentWidget();
    if (!parent)
        return nullptr;
    QLayout *holder = holderOf(parent->layout(), field);
    if (!holder)
        return labelPlacedBefore(field);
    const auto labelOf = [](QLayoutItem *item) { return item ? qobject_cast<const QLabel *>(item->widget()) : nullptr; };
    const QLabel *label = nullptr;
    const int at = holder->indexOf(field);
    if (auto *form = qobject_cast<QFormLayout *>(holder)) {
        label = qobject_cast<const QLabel *>(form->labelForField(field));
    } else if (auto *grid = qobject_cast<QGridLayout *>(holder)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        label = labelOf(column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr);
        if (!label && row > 0)
            label = labelOf(grid->itemAtPosition(row - 1, column));
    } else if (at > 0) {
        label = labelOf(holder->itemAt(at - 1));
    }
    if (!label)
        if (auto *form = qobject_cast<QFormLayout *>(holder->parent()))
            label = qobject_cast<const QLabel *>(form->labelForField(holder));
    return label;
}

// The name the clerk reads beside the field, else the one the caller gave.
QString roomCaption(QWidget *field, const QString &given)
{
    QString shown = fieldCaption(field);
    if (shown.isEmpty())
        if (const QLabel *label = labelBeside(field))
            shown = labelCaption(label);
    return shown.isEmpty() ? given : shown;
}

// Told after the change has been turned down, not from inside the control's own editing. A key
// is a beep where the clerk sees what was kept; in a password edit, which shows nothing of it,
// it is told in words like the rest.
void tellRefused(QWidget *field, bool quietly, const QString &label, int room)
{
    if (quietly) {
        QApplication::beep();
        return;
    }
    // Refusals that come before the message is up (keys typed on into a password) make one.
    static const char *const telling = "textRoomTelling";
    if (field->property(telling).toBool())
        return;
    field->setProperty(telling, true);
    QPointer<QWidget> where(field);
    QTimer::singleShot(0, field, [where, label, room] {
        if (!where)
            return;
        Dialogs::warning(refusal(roomCaption(where, label), room), where->window());
        if (where)
            where->setProperty(telling, false);
    });
}

// A line edit's maximum length keeps the first characters of a paste and drops the rest without a
// word; this refuses the clerk's change whole instead, however it came (keys, the menu's paste, a
// drop, an input method), and the edit's own undo puts the text back as it was. A text the
// program shows is never refused, and one already longer may still be shortened. Another
// validator the edit had still rules.
class RoomValidator : public QValidator {
public:
    RoomValidator(QLineEdit *edit, int room, const QString &label)
        : QValidator(edit), m_edit(edit), m_inner(edit->validator()), m_room(room), m_label(label),
          m_last(int(edit->text().size()))
    {
        m_field = qobject_cast<QComboBox *>(edit->parentWidget());
        if (!m_field)
            m_field = edit;
        edit->installEventFilter(this);
        // An editable list hands its keys to its text directly, past the text's filters.
        if (m_field != edit)
            m_field->installEventFilter(this);
    }
    // Only tells a single key apart from the rest: which change is the clerk's the edit knows.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            m_oneKey = !key->matches(QKeySequence::Paste) && key->text().size() == 1
                       && !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
        } else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusOut) {
            m_oneKey = false;
        }
        return false;
    }
    // Limited twice (its window's own limit and its column's), a control keeps the smaller room.
    void setRoom(int room, const QString &label)
    {
        m_room = std::min(m_room, room);
        if (!label.isEmpty())
            m_label = label;
    }
    int room() const { return m_room; }
    State validate(QString &input, int &pos) const override
    {
        const int size = int(input.size());
        // The program's own text (setText) arrives with the edit's undo history emptied; anything
        // the clerk does to the text leaves a step to undo, the menu's "Colar" included.
        const bool byClerk = m_edit->isUndoAvailable();
        const bool oneKey = std::exchange(m_oneKey, false);
        if (byClerk && size > m_room && size > m_last) {
            const bool hidden = m_edit->echoMode() != QLineEdit::Normal;
            if (hidden) {
                // A password goes whole or not at all: what was typed of it is dropped before the
                // message takes the focus, lest leaving the edit keep a password nobody typed.
                QPointer<QLineEdit> edit(m_edit);
                QTimer::singleShot(0, m_edit, [edit] {
                    if (edit)
                        edit->clear();
                });
            }
            tellRefused(m_field, oneKey && !hidden, m_label, m_room);
            return Invalid;
        }
        const State s = m_inner ? m_inner->validate(input, pos) : Acceptable;
        if (s != Invalid || !byClerk)
            m_last = size;
        return s;
    }
    void fixup(QString &input) const override
    {
        if (m_inner)
            m_inner->fixup(input);
    }

private:
    QLineEdit *m_edit;
    QWidget *m_field; // the control the clerk sees: the edit, or the list it types for
    QPointer<const QValidator> m_inner;
    int m_room;
    QString m_label;
    mutable int m_last;            // length of the text last taken or shown
    mutable bool m_oneKey = false; // the change under way is one key typed
};

void limitLine(QLineEdit *edit, int room, const QString &label)
{
    if (!edit->inputMask().isEmpty())
        return;
    if (auto *own = dynamic_cast<RoomValidator *>(const_cast<QValidator *>(edit->validator()))) {
        own->setRoom(room, label);
        edit->setMaxLength(own->room() + 1);
        return;
    }
    // The control's own smaller limit counts as the room. The maximum length lets one character
    // more through, for the validator to see that a paste does not fit and refuse it whole; it
    // still bounds the text should the validator ever be replaced.
    const int maximum = std::min(room, edit->maxLength());
    edit->setMaxLength(maximum + 1);
    edit->setValidator(new RoomValidator(edit, maximum, label));
}

// A multi-line text has no maximum length and no validator: each way the clerk adds text is
// weighed here before the control takes it. Its mouse, drops and menu arrive at its viewport.
class PlainRoom : public QObject {
public:
    PlainRoom(QAbstractScrollArea *edit, int room, const QString &label)
        : QObject(edit), m_edit(edit), m_room(room), m_label(label)
    {
        edit->installEventFilter(this);
        edit->viewport()->installEventFilter(this);
    }
    // Limited twice (its window's own limit and its column's), a control keeps the smaller room.
    void setRoom(int room, const QString &label)
    {
        m_room = std::min(m_room, room);
        if (!label.isEmpty())
            m_label = label;
    }
    int room() const { return m_room; }
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(static_cast<QKeyEvent *>(event));
        case QEvent::InputMethod: {
            auto *im = static_cast<QInputMethodEvent *>(event);
            if (fits(int(im->commitString().size()), selected()))
                return false;
            QGuiApplication::inputMethod()->reset();
            QInputMethodEvent nothing; // takes away what was being composed
            QCoreApplication::sendEvent(m_edit, &nothing);
            tellRefused(m_edit, false, m_label, m_room);
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            // Moving text within the control changes nothing of its length.
            const bool moving = drop->source() == m_edit && drop->dropAction() == Qt::MoveAction;
            const QMimeData *data = drop->mimeData();
            if (moving || !data || fits(int(data->text().size()), 0))
                return false;
            drop->setDropAction(Qt::IgnoreAction);
            drop->ignore();
            QDragLeaveEvent leave; // takes away the drop caret the drag left drawn
            QCoreApplication::sendEvent(m_edit->viewport(), &leave);
            tellRefused(m_edit, false, m_label, m_room);
            return true;
        }
        case QEvent::MouseButtonRelease: { // the middle button pastes the selection where it clicks
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QClipboard *clipboard = QGuiApplication::clipboard();
            if (mouse->button() != Qt::MiddleButton || !clipboard->supportsSelection() || readOnly()
                || fits(int(clipboard->text(QClipboard::Selection).size()), 0))
                return false;
            tellRefused(m_edit, false, m_label, m_room);
            return true;
        }
        case QEvent::ContextMenu:
            showMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        default:
            return false;
        }
    }

private:
    QTextDocument *document() const
    {
        if (auto *p = qobject_cast<QPlainTextEdit *>(m_edit))
            return p->document();
        return static_cast<QTextEdit *>(m_edit)->document();
    }
    QTextCursor cursor() const
    {
        if (auto *p = qobject_cast<QPlainTextEdit *>(m_edit))
            return p->textCursor();
        return static_cast<QTextEdit *>(m_edit)->textCursor();
    }
    bool readOnly() const
    {
        if (auto *p = qobject_cast<QPlainTextEdit *>(m_edit))
            return p->isReadOnly();
        return static_cast<QTextEdit *>(m_edit)->isReadOnly();
    }
    int selected() const
    {
        const QTextCursor c = cursor();
        return c.selectionEnd() - c.selectionStart();
    }
    // Whether `added` characters in place of `replaced` ones leave the text within its room; a
    // change that does not lengthen the text is always taken (a text already longer may shrink).
    bool fits(int added, int replaced) const
    {
        const int size = int(document()->toPlainText().size()) - replaced + added;
        return size <= m_room || added <= replaced;
    }
    bool keyPress(const QKeyEvent *key)
    {
        // A shortcut (Ctrl+A) types nothing.
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        const bool paste = key->matches(QKeySequence::Paste);
        const QString text = key->text();
        int added = 0;
        if (paste)
            added = int(QGuiApplication::clipboard()->text().size());
        else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            added = 1;
        else if (!shortcut && !text.isEmpty() && (text.at(0).isPrint() || text.at(0) == QLatin1Char('\t')))
            added = int(text.size());
        if (added == 0 || readOnly() || fits(added, selected()))
            return false;
        tellRefused(m_edit, !paste && added == 1, m_label, m_room);
        return true;
    }
    void paste()
    {
        if (!fits(int(QGuiApplication::clipboard()->text().size()), selected())) {
            tellRefused(m_edit, false, m_label, m_room);
            return;
        }
        if (auto *p = qobject_cast<QPlainTextEdit *>(m_edit))
            p->paste();
        else
            static_cast<QTextEdit *>(m_edit)->paste();
    }
    // The control's own menu, with its "Colar" weighed like Ctrl+V: the menu takes the focus and
    // pastes after this event is over, out of reach of any check made here.
    void showMenu(const QPoint &at)
    {
        auto *p = qobject_cast<QPlainTextEdit *>(m_edit);
        QMenu *menu = p ? p->createStandardContextMenu() : static_cast<QTextEdit *>(m_edit)->createStandardContextMenu();
        if (!menu)
            return;
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const QString pasteKey = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction *standard : menu->actions()) {
            if (standard->objectName() != QLatin1String("edit-paste")
                && !(!pasteKey.isEmpty() && standard->text().endsWith(QLatin1Char('\t') + pasteKey)))
                continue;
            auto *checked = new QAction(standard->icon(), standard->text(), menu);
            checked->setObjectName(standard->objectName());
            checked->setEnabled(standard->isEnabled());
            connect(checked, &QAction::triggered, this, &PlainRoom::paste);
            menu->insertAction(standard, checked);
            menu->removeAction(standard);
            break;
        }
        menu->popup(at);
    }

    QAbstractScrollArea *m_edit;
    int m_room;
    QString m_label;
};

void limitPlain(QAbstractScrollArea *edit, int room, const QString &label)
{
    for (QObject *child : edit->children())
        if (auto *own = dynamic_cast<PlainRoom *>(child)) {
            own->setRoom(room, label);
            return;
        }
    new PlainRoom(edit, room, label);
}

} // namespace

QString refusal(const QString &label, int room)
{
    if (label.isEmpty())
        return QStringLiteral("Este campo aceita no máximo %1 caracteres: o texto não cabe e não foi aceito.").arg(room);
    return QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres: o texto não cabe e não foi aceito.")
        .arg(label)
        .arg(room);
}

void limit(QWidget *widget, int room, const QString &label)
{
    if (room <= 0 || !widget)
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        limitLine(edit, room, label);
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        if (combo->lineEdit())
            limitLine(combo->lineEdit(), room, label);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        limitPlain(plain, room, label);
    } else if (auto *text = qobject_cast<QTextEdit *>(widget);
               text && qstrcmp(widget->metaObject()->userProperty().name(), "value") != 0) {
        // A rich text (a control with a value of its own) stores more than the characters shown.
        limitPlain(text, room, label);
    }
}

} // namespace TextRoom
