#include "platform/dataset/views/dataset_binder.h"

#include "platform/base/dialogs.h"
#include "platform/base/focused_fill.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/parts/dataset_private.h"
#include "platform/dataset/views/after_reread.h"
#include "platform/dataset/views/dataset_model.h"
#include "platform/widgets/checks/after_click.h"
#include "platform/widgets/checks/refusal_on_leave.h"
#include "platform/widgets/text/text_room.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>

#include <utility>

namespace {

// Calls back when the watched widget loses focus, and when a property's notify signal fires.
class Watcher : public QObject {
    Q_OBJECT
public:
    Watcher(QWidget *w, std::function<void()> edited, std::function<void()> committed)
        : QObject(w), m_edited(std::move(edited)), m_committed(std::move(committed))
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::FocusOut && m_committed)
            m_committed();
        // A text longer than its field reads from its first character once it is left (a context
        // menu or another window taking the focus is no leaving).
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason why = static_cast<QFocusEvent *>(e)->reason();
            if (auto *le = qobject_cast<QLineEdit *>(o); le && why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason)
                le->setCursorPosition(0);
        }
        return QObject::eventFilter(o, e);
    }
public slots:
    void changed()
    {
        if (m_edited)
            m_edited();
    }

private:
    std::function<void()> m_edited;
    std::function<void()> m_committed;
};

// The label a form layout sets beside `w`, or beside the row of controls `w` stands in.
QLabel *formLabelOf(QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    const auto *form = parent ? qobject_cast<const QFormLayout *>(parent->layout()) : nullptr;
    if (!form)
        return nullptr;
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
        if (!field || (field->widget() != w && !(field->layout() && field->layout()->indexOf(w) >= 0)))
            continue;
        const QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
        return label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
    }
    return nullptr;
}

// The caption a control is known by: the text of the label whose buddy it is ("&Nome:" reads
// "Nome"), else the label a form layout sets beside it ("Valor.........." reads "Valor"), or of
// the check box or radio group itself; empty when it has none.
QString captionOf(QWidget *w)
{
    QString text;
    for (QLabel *l : w->window()->findChildren<QLabel *>())
        if (l->buddy() == w) {
            text = l->text();
            break;
        }
    if (text.isEmpty())
        if (const QLabel *l = formLabelOf(w))
            text = l->text();
    if (text.isEmpty())
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            text = b->text();
    text.remove(QLatin1Char('&'));
    // A caption written over several lines, or led by dots to its field ("Valor.......").
    text = text.simplified();
    static const QRegularExpression ending(QStringLiteral("(\\s*([:?]|\\.{2,}))+$"));
    text.remove(ending);
    // Rich-text captions ("<b>...</b>") are no name.
    return text.contains(QLatin1Char('<')) ? QString() : text;
}

// The user property of the program's data-aware controls (see widgets/field_control.h).
constexpr const char *ValueProperty = "value";

QByteArray defaultProperty(QWidget *w)
{
    // The program's data-aware controls keep their value in "value": a list of choices stores the
    // item's code ("M"), not the text it shows ("Mensalista").
    const QMetaProperty own = w->metaObject()->userProperty();
    if (own.isValid() && qstrcmp(own.name(), ValueProperty) == 0)
        return ValueProperty;
    if (qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
        return "plainText";
    if (qobject_cast<QComboBox *>(w))
        return "currentText";
    if (qobject_cast<QLabel *>(w))
        return "text";
    const QMetaProperty user = w->metaObject()->userProperty();
    return user.isValid() ? QByteArray(user.name()) : QByteArray("text");
}

// A plain label or read-only line edit: it shows a value and takes no typing.
bool displayOnly(const QWidget *w)
{
    if (qobject_cast<const QLabel *>(w))
        return true;
    const auto *le = qobject_cast<const QLineEdit *>(w);
    return le && le->isReadOnly() && le->metaObject() == &QLineEdit::staticMetaObject;
}

// A control typing a text column takes no more than the column holds (see text_room.h); called
// once its field is known.
void fitToColumn(Dataset *dataset, int fieldIndex, QWidget *widget)
{
    if (!widget || !dataset || !dataset->isOpen() || fieldIndex < 0)
        return;
    const FieldInfo &info = dataset->fieldInfo(fieldIndex);
    if (info.type == QMetaType::QString && info.size > 0 && !info.readOnly)
        TextRoom::limit(widget, info.size, dataset->fieldLabel(info.name));
}

} // namespace

using DatasetInternal::textOf;

QString DatasetBinder::formattedText(const Binding &b, const QVariant &value) const
{
    if (!b.widget || !displayOnly(b.widget) || !m_dataset || !m_dataset->isOpen() || b.fieldIndex < 0)
        return QString();
    const FieldInfo &info = m_dataset->fieldInfo(b.fieldIndex);
    // A money field shows the program's money form ("1,235,416.24") like its grid column does,
    // with or without a display pattern of its own.
    if ((info.pattern.isEmpty() && info.format != FieldFormat::Money) || !value.isValid() || value.isNull())
        return QString();
    return DatasetModel::displayText(value, info);
}

BindAdapter DatasetBinder::propertyAdapter(QWidget *widget, const QByteArray &property)
{
    const QByteArray name = property.isEmpty() ? defaultProperty(widget) : property;
    BindAdapter a;
    // A plain date edit shows an empty date as its minimum date with its special text (the
    // convention of QDateTimeEdit), and gives that back as empty.
    auto *dateEdit = qobject_cast<QDateTimeEdit *>(widget);
    // Looked up once: a record shows hundreds of controls on every post. A dynamic property has
    // no entry and is read by its name.
    const QMetaObject *meta = widget->metaObject();
    const QMetaProperty declared = meta->property(meta->indexOfProperty(name.constData()));
    a.read = [name, dateEdit, meta, declared](QWidget *w) {
        if (dateEdit && !dateEdit->specialValueText().isEmpty() && dateEdit->dateTime() == dateEdit->minimumDateTime())
            return QVariant();
        return declared.isValid() && w->metaObject() == meta ? declared.read(w) : w->property(name.constData());
    };
    a.write = [name, dateEdit, meta, declared](QWidget *w, const QVariant &value) {
        if (dateEdit && (!value.isValid() || value.isNull())) {
            dateEdit->setDateTime(dateEdit->minimumDateTime());
            return;
        }
        const QMetaProperty p = w->metaObject() == meta
            ? declared
            : w->metaObject()->property(w->metaObject()->indexOfProperty(name.constData()));
        const QMetaType type = p.isValid() ? p.metaType() : QMetaType();
        if (type.id() == QMetaType::QString)
            w->setProperty(name.constData(), textOf(value));
        else if (!value.isValid() && type.isValid())
            w->setProperty(name.constData(), QVariant(type, nullptr));
        else
            w->setProperty(name.constData(), value);
    };
    a.watch = [name](QWidget *w, std::function<void()> edited, std::function<void()> committed) {
        auto *watcher = new Watcher(w, edited, committed);
        if (auto *le = qobject_cast<QLineEdit *>(w)) {
            QObject::connect(le, &QLineEdit::textEdited, watcher, &Watcher::changed);
            QObject::connect(le, &QLineEdit::editingFinished, watcher, [committed] { committed(); });
            return;
        }
        // A box or list of the program says by its own signal that the user chose (connected below,
        // ahead of the rules that read the choice); other boxes and lists commit when chosen.
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            QObject::connect(b, &QAbstractButton::clicked, watcher, [committed] { committed(); });
            if (name != ValueProperty)
                return;
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            QObject::connect(c, &QComboBox::activated, watcher, [committed] { committed(); });
            if (c->lineEdit())
                QObject::connect(c->lineEdit(), &QLineEdit::textEdited, watcher, &Watcher::changed);
            if (name != ValueProperty)
                return;
        }
        if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
            QObject::connect(s, &QAbstractSpinBox::editingFinished, watcher, [committed] { committed(); });
        // Any other widget: its property's change signal means typing (the binder ignores the
        // changes it makes itself); focus out commits.
        const int pi = w->metaObject()->indexOfProperty(name.constData());
        if (pi >= 0) {
            const QMetaProperty p = w->metaObject()->property(pi);
            if (p.hasNotifySignal())
                QMetaObject::connect(w, p.notifySignalIndex(), watcher,
                                     watcher->metaObject()->indexOfSlot("changed()"));
        }
    };
    return a;
}

DatasetBinder::DatasetBinder(Dataset *dataset, QObject *parent) : QObject(parent), m_dataset(dataset)
{
    m_showSoon = new AfterReread(this, [this] { showAll(); });
    // A new current row discards pending typing, except the typing that started the edit (on an
    // empty dataset the first key typed starts a new row).
    connect(dataset, &Dataset::currentChanged, this, [this] {
        ++m_moves;
        // The clerk moved the record: the row shown now is the one he chose.
        if (!m_starting)
            setHolding(false);
        // A row in edit keeps its typing while a re-read waits for it to be posted or cancelled.
        if (m_dataset && m_dataset->isEditing() && m_dataset->rereadPending())
            return;
        // Typing kept for a row that could not be put into edit stays while that row is current.
        if (!m_typingKey.isEmpty() && m_dataset) {
            if (m_dataset->rereadPending() || currentKey() == m_typingKey)
                return;
            m_typingKey.clear();
        }
        for (Binding &b : m_bindings)
            if (b.widget != m_starting)
                b.dirty = false;
        showAllSoon();
    });
    connect(dataset, &Dataset::rowsReset, this, [this] { showAllSoon(); });
    connect(dataset, &Dataset::stateChanged, this, [this](Dataset::State s) {
        if (s == Dataset::State::Edit || s == Dataset::State::Insert)
            m_typingKey.clear();
        if (s == Dataset::State::Browse || s == Dataset::State::Inactive) {
            for (Binding &b : m_bindings)
                if (b.widget != m_starting)
                    b.dirty = false;
            showAll();
        }
    });
    connect(dataset, &Dataset::fieldChanged, this, [this](int field) {
        if (holdShowing())
            return;
        for (Binding &b : m_bindings)
            if (b.fieldIndex == field && !(m_writing && b.dirty))
                show(b);
    });
    connect(dataset, &Dataset::aboutToPost, this, [this] { submit(); });
    connect(dataset, &Dataset::settled, this, [this] {
        if (std::exchange(m_showHeld, false))
            showAll();
    });
}

DatasetBinder::~DatasetBinder() = default;

void DatasetBinder::bind(QWidget *widget, const QString &field, const QByteArray &property)
{
    bind(widget, field, propertyAdapter(widget, property));
}

void DatasetBinder::bind(QWidget *widget, const QString &field, const BindAdapter &adapter)
{
    unbind(widget);
    Binding b;
    b.widget = widget;
    b.field = field;
    b.fieldIndex = m_dataset && m_dataset->isOpen() ? m_dataset->fieldIndex(field) : -1;
    b.adapter = adapter;
    m_bindings.append(b);
    watchKeys(widget);
    if (m_dataset)
        m_dataset->setFieldLabel(field, captionOf(widget));
    fitToColumn(m_dataset, b.fieldIndex, widget);
    QPointer<QWidget> w(widget);
    // The watchers live with their widgets, which may outlive this binder (a window tearing down
    // while one of its edits has the focus): a callback after that finds no binder and does nothing.
    QPointer<DatasetBinder> self(this);
    auto edited = [this, self, w] {
        if (!self || m_showing || !w || !m_dataset)
            return;
        Binding *b = find(w);
        if (!b)
            return;
        if (holdingTyping()) {
            // Typing that got past the key filter (a paste from a menu) reaches no row either.
            b->dirty = false;
            b->shownKnown = false;
            show(*b);
            return;
        }
        b->dirty = true;
        b->shownKnown = false; // what the control shows now is the clerk's, in the clerk's form
        if (!m_dataset->isEditing() && m_dataset->isOpen())
            startEdit(w);
    };
    auto committed = [this, self, w] {
        if (!self || m_showing || !w)
            return;
        Binding *b = find(w);
        if (!b)
            return;
        // Controls without typing (boxes, lists) commit without an edit first.
        if (!b->dirty) {
            const QVariant shown = m_dataset && m_dataset->isOpen() && b->fieldIndex >= 0
                ? m_dataset->field(b->fieldIndex).asVariant()
                : QVariant();
            QVariant now = b->adapter.read ? b->adapter.read(w) : QVariant();
            // A control giving back just what it gave when the binder showed the row was not
            // touched: a box shows an empty flag as not ticked ("N"), and a control still showing
            // the row before a move or a delete holds that row's value. Neither is the clerk's.
            if (b->shownKnown && DatasetInternal::identical(now, b->shownRead))
                return;
            const bool emptyNow = !now.isValid() || now.isNull() || (now.metaType().id() == QMetaType::QString && now.toString().isEmpty());
            const bool emptyShown = !shown.isValid() || shown.isNull();
            if (emptyNow && emptyShown)
                return;
            if (!emptyNow && !emptyShown && textOf(now) == textOf(shown))
                return;
            // A display shows the value by its format ("7.50" for 7.5): nothing was typed.
            if (!emptyShown && !emptyNow && textOf(now) == formattedText(*b, shown))
                return;
            b->dirty = true;
            b->shownKnown = false;
        }
        commit(*b);
    };
    if (adapter.watch)
        adapter.watch(widget, edited, committed);
    if (auto *le = qobject_cast<QLineEdit *>(widget)) {
        // Any change of the text but the one being shown in it, by the clerk or by a rule
        // reacting to another control: it is read back at the next showing.
        connect(le, &QLineEdit::textChanged, this, [this, w] {
            if (w && w != m_writingTo)
                if (Binding *b = find(w))
                    b->shownKnown = false;
        });
        m_bindings.last().changeSignalled = true;
    }
    show(m_bindings.last());
}

void DatasetBinder::unbind(QWidget *widget)
{
    if (widget)
        widget->removeEventFilter(this);
    for (int i = 0; i < m_bindings.size(); ++i)
        if (m_bindings[i].widget == widget) {
            m_bindings.removeAt(i);
            return;
        }
}

DatasetBinder::Binding *DatasetBinder::find(QWidget *w)
{
    for (Binding &b : m_bindings)
        if (b.widget == w)
            return &b;
    return nullptr;
}

void DatasetBinder::show(Binding &b)
{
    if (!b.widget || b.dirty || !b.adapter.write)
        return;
    if (m_dataset && m_dataset->isOpen() && b.fieldIndex < 0) {
        b.fieldIndex = m_dataset->fieldIndex(b.field);
        fitToColumn(m_dataset, b.fieldIndex, b.widget);
    }
    const QVariant v = m_dataset && m_dataset->isOpen() && b.fieldIndex >= 0 ? m_dataset->field(b.fieldIndex).asVariant()
                                                                             : QVariant();
    // A post of one field notifies every field of the row, in a window of hundreds of controls: a
    // control still showing this very value, not typed in and giving back what it gave then, is
    // left as it is. Typing forgets what was shown: a value typed in another form ("2.666,68")
    // is shown again in the field's own.
    if (b.shownKnown && DatasetInternal::identical(b.shown, v) && b.adapter.read
        && (b.changeSignalled || DatasetInternal::identical(b.adapter.read(b.widget), b.shownRead)))
        return;
    const bool was = m_showing;
    m_showing = true;
    QWidget *const writingBefore = std::exchange(m_writingTo, b.widget.data());
    const QString formatted = formattedText(b, v);
    if (!formatted.isEmpty())
        b.widget->setProperty("text", formatted);
    else
        b.adapter.write(b.widget, v);
    m_writingTo = writingBefore;
    // A text shown, not being typed, reads from its first character (setText leaves the cursor,
    // and so the view, at its end); one filled into the field the clerk is in is selected.
    if (auto *le = qobject_cast<QLineEdit *>(b.widget.data()); le && !le->hasFocus())
        le->setCursorPosition(0);
    else
        selectFilledValue(b.widget);
    b.shownKnown = b.adapter.read != nullptr;
    b.shown = v;
    b.shownRead = b.shownKnown ? b.adapter.read(b.widget) : QVariant();
    m_showing = was;
}

void DatasetBinder::showAllSoon()
{
    // Rows to be re-read later (a master moving in a loop): show them once the loop is over.
    m_showSoon->request(m_dataset);
}

bool DatasetBinder::holdShowing()
{
    if (!m_dataset || !m_dataset->settling())
        return false;
    m_showHeld = true;
    return true;
}

void DatasetBinder::showAll()
{
    if (holdShowing())
        return;
    if (m_dataset && !m_dataset->isOpen())
        for (Binding &b : m_bindings)
            b.fieldIndex = -1;
    for (Binding &b : m_bindings)
        show(b);
}

bool DatasetBinder::startEdit(QWidget *w)
{
    const quint64 moves = m_moves;
    m_starting = w;
    const DbError e = m_dataset->edit();
    m_starting = nullptr;
    if (e.ok()) {
        m_typingKey.clear();
        return true;
    }
    Binding *b = find(w);
    if (b && m_moves != moves) {
        b->dirty = false;
        show(*b);
    } else if (e.kind != DbError::Kind::RowGone) {
        m_typingKey = currentKey();
    }
    QString text = e.message.isEmpty() ? e.databaseText : e.message;
    if (e.kind == DbError::Kind::RowGone) {
        text = QStringLiteral("O registro foi excluído por outro usuário (ou teve a chave alterada).");
        // The keys that follow the message were meant for the row that is gone: they reach no
        // row until the clerk has seen the one shown now.
        setHolding(true);
        for (Binding &other : m_bindings) {
            other.dirty = false;
            show(other);
        }
    }
    // Said once the clerk's action is over (the click, when a mouse press left the field), and
    // only when nothing else was said meanwhile: one action may commit refused typing several
    // times (every field of the row at a post, each tab's binder of the row, the focus leaving
    // the field as the window closes), and the action itself may refuse the same row in its own
    // words ("Grava" or "Novo" posting it).
    // Committed as the focus passes on its way back to a refused field, which has just said why.
    if (focusReturningToARefusal())
        return false;
    QPointer<QWidget> parent(w ? w->window() : nullptr);
    const int said = Dialogs::shownCount();
    const auto tell = [parent, text, said] {
        if (Dialogs::shownCount() == said)
            Dialogs::warning(text + QStringLiteral("\nO que foi digitado não foi gravado."), parent);
    };
    if (QApplication::mouseButtons() != Qt::NoButton)
        afterTheClick(this, tell);
    else
        QTimer::singleShot(0, this, tell);
    return false;
}

void DatasetBinder::watchKeys(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

namespace {
constexpr const char *HoldProperty = "tavolimTypingHeld";
}

bool DatasetBinder::holdingTyping() const
{
    return m_dataset && m_dataset->property(HoldProperty).toBool();
}

void DatasetBinder::setHolding(bool on)
{
    if (m_dataset)
        m_dataset->setProperty(HoldProperty, on);
}

bool DatasetBinder::eventFilter(QObject *watched, QEvent *event)
{
    if (!holdingTyping())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click in a field: the clerk looks at the record again.
        setHolding(false);
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool typing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete
            || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut)
            || key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || (!key->text().isEmpty() && key->text().at(0).isPrint());
        if (typing) {
            QApplication::beep();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QVariantList DatasetBinder::currentKey() const
{
    QVariantList key;
    if (!m_dataset || !m_dataset->isOpen() || m_dataset->row() < 0)
        return key;
    for (int i = 0; i < m_dataset->fieldCount(); ++i)
        if (m_dataset->fieldInfo(i).primaryKey)
            key << m_dataset->value(m_dataset->fieldInfo(i).name);
    return key;
}

bool DatasetBinder::hasPendingTyping() const
{
    for (const Binding &b : m_bindings)
        if (b.dirty && b.widget)
            return true;
    return false;
}

bool DatasetBinder::commit(Binding &b)
{
    if (!b.dirty || !b.widget || !m_dataset || !m_dataset->isOpen() || !b.adapter.read)
        return true;
    // A choice in a box or list commits without typing first: the row goes into edit here, with
    // the same care as typing.
    if (!m_dataset->isEditing()) {
        QPointer<QWidget> w = b.widget;
        if (!startEdit(w))
            return false;
        Binding *again = find(w);
        if (!again || !again->dirty)
            return true;
        return commit(*again);
    }
    if (b.fieldIndex < 0)
        b.fieldIndex = m_dataset->fieldIndex(b.field);
    // A control that can tell its typing is no value ("31/02/2024", "25:99") says why: nothing is
    // written, the typing stays in the control and the post is refused with that reason.
    const QString refusal = b.widget->property("refusal").toString();
    if (!refusal.isEmpty()) {
        m_dataset->reportInputError(DbError::make(DbError::Kind::InvalidValue, refusal, b.field));
        return false;
    }
    const QVariant v = b.adapter.read(b.widget);
    m_writing = true;
    const bool ok = m_dataset->field(b.fieldIndex).setValue(v);
    m_writing = false;
    if (!ok) {
        // The typed text stays in the control and the post is refused with the reason.
        m_dataset->reportInputError(m_dataset->lastError());
        return false;
    }
    b.dirty = false;
    show(b);
    return true;
}

void DatasetBinder::revert()
{
    m_typingKey.clear();
    for (Binding &b : m_bindings)
        b.dirty = false;
    showAll();
}

bool DatasetBinder::submit()
{
    bool ok = true;
    for (int i = 0; i < m_bindings.size(); ++i)
        ok = commit(m_bindings[i]) && ok;
    return ok;
}

#include "dataset_binder.moc"
