#include "platform/dataset/text/text_room.h"

#include "platform/base/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>

#include <utility>

namespace TextRoom {
namespace {

// Told after the key or drop has been handled, not from inside the control's own editing.
void tell(QWidget *w, bool oneKey, const QString &label, int room)
{
    if (oneKey) {
        QApplication::beep();
        return;
    }
    QPointer<QWidget> where(w);
    QTimer::singleShot(0, w, [where, label, room] {
        if (where)
            Dialogs::warning(refusal(label, room), where->window());
    });
}

// Refuses a change by the clerk that makes the text longer than the room, whole: a line edit's
// maximum length would keep the first characters of a paste and drop the rest without a word. A
// text the program shows is never refused, and one already longer may still be shortened.
// Another validator the edit had still rules.
class RoomValidator : public QValidator {
public:
    RoomValidator(QLineEdit *edit, int room, const QString &label)
        : QValidator(edit), m_edit(edit), m_inner(edit->validator()), m_room(room), m_label(label),
          m_last(int(edit->text().size()))
    {
        edit->installEventFilter(this);
        // An editable list hands its keys to its text directly, past the text's filters.
        if (auto *combo = qobject_cast<QComboBox *>(edit->parentWidget()))
            combo->installEventFilter(this);
    }
    // What the clerk does to the text comes by these events; a character typed is refused with a
    // beep, anything else (a paste, a drop) with a word.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            m_byClerk = true;
            m_oneKey = !key->matches(QKeySequence::Paste) && key->text().size() == 1
                       && !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
            break;
        }
        case QEvent::InputMethod:
        case QEvent::Drop:
        case QEvent::MouseButtonRelease: // a paste of the selection by the middle button
        case QEvent::ContextMenu:        // "Colar" from the edit's menu
            m_byClerk = true;
            m_oneKey = false;
            break;
        case QEvent::KeyRelease:
        case QEvent::FocusOut:
            m_byClerk = false;
            m_oneKey = false;
            break;
        default:
            break;
        }
        return false;
    }
    void setRoom(int room, const QString &label)
    {
        m_room = room;
        m_label = label;
    }
    State validate(QString &input, int &pos) const override
    {
        const int size = int(input.size());
        const bool byClerk = std::exchange(m_byClerk, false);
        const bool oneKey = std::exchange(m_oneKey, false);
        if (byClerk && size > m_room && size > m_last) {
            tell(m_edit, oneKey, m_label, m_room);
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
    QPointer<const QValidator> m_inner;
    int m_room;
    QString m_label;
    mutable int m_last;             // length of the text last taken or shown
    mutable bool m_byClerk = false; // the change under way is the clerk's
    mutable bool m_oneKey = false;  // ... and one key typed
};

void limitLine(QLineEdit *edit, int room, const QString &label)
{
    if (!edit->inputMask().isEmpty())
        return;
    if (auto *own = dynamic_cast<RoomValidator *>(const_cast<QValidator *>(edit->validator()))) {
        own->setRoom(room, label);
        edit->setMaxLength(room + 1);
        return;
    }
    // The control's own smaller limit counts as the room. The maximum length lets one character
    // more through, for the validator to see that a paste does not fit and refuse it whole; it
    // still bounds the text should the validator ever be replaced.
    const int maximum = std::min(room, edit->maxLength());
    edit->setMaxLength(maximum + 1);
    edit->setValidator(new RoomValidator(edit, maximum, label));
}

// A multi-line text has no maximum length: keys and pastes past the room are held here.
class PlainRoom : public QObject {
public:
    PlainRoom(QWidget *edit, int room, const QString &label) : QObject(edit), m_room(room), m_label(label)
    {
        edit->installEventFilter(this);
    }
    void setRoom(int room, const QString &label)
    {
        m_room = room;
        m_label = label;
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *w = static_cast<QWidget *>(watched);
        QTextDocument *doc = nullptr;
        QTextCursor cursor;
        if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            doc = p->document();
            cursor = p->textCursor();
        } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
            doc = t->document();
            cursor = t->textCursor();
        }
        if (!doc)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // A shortcut (Ctrl+A) types nothing.
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        int added = 0;
        if (key->matches(QKeySequence::Paste))
            added = int(QGuiApplication::clipboard()->text().size());
        else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            added = 1;
        else if (!shortcut && !key->text().isEmpty() && key->text().at(0).isPrint())
            added = int(key->text().size());
        if (added == 0)
            return false;
        const int selected = int(cursor.selectionEnd() - cursor.selectionStart());
        const int size = int(doc->toPlainText().size()) - selected + added;
        if (size <= m_room || added <= selected)
            return false;
        tell(w, !key->matches(QKeySequence::Paste) && added == 1, m_label, m_room);
        return true;
    }

private:
    int m_room;
    QString m_label;
};

} // namespace

QString refusal(const QString &label, int room)
{
    return QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres: o texto colado não cabe e não foi colado.")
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
    } else if (qobject_cast<QPlainTextEdit *>(widget)
               || (qobject_cast<QTextEdit *>(widget)
                   && qstrcmp(widget->metaObject()->userProperty().name(), "value") != 0)) {
        // A rich text (a control with a value of its own) stores more than the characters shown.
        for (QObject *child : widget->children())
            if (auto *own = dynamic_cast<PlainRoom *>(child)) {
                own->setRoom(room, label);
                return;
            }
        new PlainRoom(widget, room, label);
    }
}

} // namespace TextRoom
