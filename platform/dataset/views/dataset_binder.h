#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

class AfterReread;
class Dataset;
class QWidget;

// How one kind of control shows and gives back a field value. The data-aware controls (date
// edit, money edit, ...) provide their own; plain Qt widgets get one from their property.
struct BindAdapter {
    // Value to store from the widget (an empty text or an invalid variant stores NULL).
    std::function<QVariant(QWidget *)> read;
    // Shows a value of the field (NULL as an invalid QVariant).
    std::function<void(QWidget *, const QVariant &)> write;
    // Connects the widget's signals once, at bind time: call `edited` when the user starts or
    // keeps typing (the dataset goes into edit), `committed` when the value is final (focus out,
    // Enter, a choice in a list). `committed` alone may be called for controls without typing.
    std::function<void(QWidget *, std::function<void()> edited, std::function<void()> committed)> watch;
};

// Binds widgets to fields of a dataset's current row, like a data widget mapper: the widgets
// show the current row and follow the cursor; typing puts the dataset into edit; the typed value
// is written to the field when the control commits it or just before the row is posted.
// A control with a text property "refusal" that is not empty holds typing that is no value: it is
// not written, and the post is refused with that text.
class DatasetBinder : public QObject {
    Q_OBJECT
public:
    explicit DatasetBinder(Dataset *dataset, QObject *parent = nullptr);
    ~DatasetBinder() override;

    Dataset *dataset() const { return m_dataset; }

    // Binds `widget` to `field` through the widget's property `property` (default: the widget's
    // user property, e.g. QLineEdit "text", QCheckBox "checked", QDateEdit "date",
    // QComboBox "currentText", QPlainTextEdit "plainText").
    void bind(QWidget *widget, const QString &field, const QByteArray &property = {});
    // Binds with a control's own adapter.
    void bind(QWidget *widget, const QString &field, const BindAdapter &adapter);
    void unbind(QWidget *widget);

    // Shows the current row again in every widget (pending typing is discarded).
    void revert();
    // Writes every widget with pending typing into the row (the dataset also asks for this
    // before each post).
    bool submit();
    // True while a widget holds typing not yet written into the row (for instance because the
    // row could not be put into edit).
    bool hasPendingTyping() const;

    // The adapter used for a plain widget and property.
    static BindAdapter propertyAdapter(QWidget *widget, const QByteArray &property = {});

    // True while typing is held back after the row being typed on was found deleted by another
    // user: the record moved to another row, and no key reaches it until the clerk has seen which
    // row is shown now (a click in the window's fields or a move of the record ends the hold).
    // The hold belongs to the dataset, so every binder of the row (each tab of a record) keeps it.
    bool holdingTyping() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding {
        QPointer<QWidget> widget;
        QString field;
        int fieldIndex = -1;
        BindAdapter adapter;
        bool dirty = false;
        // The value last shown and what the control gave back right after showing it: while both
        // still hold, showing the value again changes nothing on screen and is skipped.
        bool shownKnown = false;
        QVariant shown;
        QVariant shownRead;
        // The control says when it changes, whoever changes it (a line edit's text): while it has
        // not, it still gives back `shownRead` without being asked.
        bool changeSignalled = false;
    };
    void show(Binding &b);
    // The text a display-only widget shows for a value of a field with a display format; empty
    // when the widget takes typing or the field has no format.
    QString formattedText(const Binding &b, const QVariant &value) const;
    void showAll();
    void showAllSoon();
    // While the dataset settles one action (Dataset::settling()), showing waits for its end:
    // true, and the widgets are shown once on settled().
    bool holdShowing();
    bool commit(Binding &b);
    // Puts the dataset into edit for typing in `w`. When that is refused the user is told, and
    // typing meant for a row that is no longer current is dropped from the widget, so it can never
    // be written into the row that took its place.
    bool startEdit(QWidget *w);
    Binding *find(QWidget *w);

    QPointer<Dataset> m_dataset;
    QList<Binding> m_bindings;
    bool m_writing = false; // a binding is writing its value into the dataset
    bool m_showing = false; // values are being shown in the widgets
    QWidget *m_writingTo = nullptr; // the widget a value is being shown in
    AfterReread *m_showSoon = nullptr; // showAll() now, or once rows to be re-read are
    bool m_showHeld = false; // the widgets are to be shown when the dataset has settled
    QWidget *m_starting = nullptr; // the widget whose typing is starting the edit
    quint64 m_moves = 0;           // times the current row changed
    // The key of the row whose typing is kept although its edit was refused (the server did not
    // answer): the typing stays while that row is current, also across a re-read.
    QVariantList m_typingKey;
    QVariantList currentKey() const;
    void setHolding(bool on);
    void watchKeys(QWidget *widget);
};
