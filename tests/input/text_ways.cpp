/*
 * Puts text into a control by sending the events that a paste key, a context menu, a drop or an
 * input method would cause, and reads it back. The way's name picks the route; the mouse routes
 * first find the inner widget that receives the events. Both paste routes overwrite the clipboard.
 * A failed check returns only from the function it stands in, so the caller goes on and should
 * compare the text afterwards.
 */
#include "tests/input/text_ways.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QWindow>

namespace TextWays {
namespace {

// The widget that takes the mouse: the text of a list, the page of a memo.
QWidget *surface(QWidget *control)
{
    // Only an editable list has a line edit; any other gives null here, which the callers do not
    // expect.
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->lineEdit();
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
        return area->viewport();
    return control;
}

// Where the text ends, in the coordinates of `surface`.
QPoint endOfText(QWidget *control)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
        // textCursor() returns a copy, so moving it leaves the memo's own cursor where it was.
        QTextCursor end = memo->textCursor();
        end.movePosition(QTextCursor::End);
        return memo->cursorRect(end).center();
    }
    QWidget *s = surface(control);
    // Near the right edge: in a left-aligned text that fits, a point past the last letter counts
    // as its end.
    return QPoint(s->width() - 4, s->height() / 2);
}

void pasteFromMenu(QWidget *control)
{
    // Through the window, as the platform delivers a click: the window turns the right button
    // into the context menu's event.
    QWidget *s = surface(control);
    // The control must already be shown, since the click needs a native window and a position
    // inside it.
    QWidget *top = s->window();
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, s->mapTo(top, QPoint(s->width() / 2, s->height() / 2)));
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
    QAction *colar = nullptr;
    QStringList seen;
    for (QAction *a : menu->actions()) {
        // Drops the shortcut and the mnemonic mark: "Co&lar\tCtrl+V" becomes "Colar".
        const QString caption = a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        seen << caption;
        if (caption == QLatin1String("Colar"))
            colar = a;
    }
    // The caption is matched in Portuguese, so Qt's translations must be installed; a failure
    // lists the captions found.
    QVERIFY2(colar, qPrintable(seen.join(QLatin1Char('|'))));
    QVERIFY(colar->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(colar).center());
    // Waits for the menu to go, as an open popup would take the keys that follow.
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void drop(QWidget *control, const QString &text)
{
    QWidget *s = surface(control);
    const QPoint at = endOfText(control);
    QMimeData data;
    data.setText(text);
    // Enter, move and drop follow the order of a real drag. sendEvent() returns once each is
    // handled, so the data can live on the stack.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s, &move);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s, &dropped);
}

void commit(QWidget *control, const QString &text)
{
    // An input method talks to whichever widget has the focus.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : control;
    // The first letter is shown as still being composed. The commit replaces it: "abc" composes
    // "a" and ends as "abc", not "aabc".
    QInputMethodEvent composing(text.left(1), {});
    QApplication::sendEvent(target, &composing);
    QInputMethodEvent done;
    done.setCommitString(text);
    QApplication::sendEvent(target, &done);
}

} // namespace

void give(QWidget *control, const QString &way, const QString &text)
{
    if (way == QLatin1String("ctrl+v")) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(control, QKeySequence::Paste);
    } else if (way == QLatin1String("menu")) {
        QGuiApplication::clipboard()->setText(text);
        pasteFromMenu(control);
    } else if (way == QLatin1String("drop")) {
        drop(control, text);
    } else if (way == QLatin1String("input method")) {
        commit(control, text);
    } else {
        QFAIL(qPrintable(QStringLiteral("no way called ") + way));
    }
}

QString textOf(const QWidget *control)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(control))
        return memo->toPlainText();
    // Any other kind of control reads as empty.
    return QString();
}

} // namespace TextWays
