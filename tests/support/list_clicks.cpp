#include "tests/support/list_clicks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWindow>

QAbstractItemView *openList(QComboBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 8, box->height() / 2));
    QAbstractItemView *view = box->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); }, 5000))
        return nullptr;
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    return view;
}

bool clickListItem(QComboBox *box, const QString &text)
{
    QAbstractItemView *view = box->view();
    const QModelIndex index = view->model()->index(box->findText(text), 0);
    if (!index.isValid())
        return false;
    view->scrollTo(index);
    // The list settles where it opened before the click is aimed.
    if (!QTest::qWaitForWindowExposed(view->window()))
        return false;
    QTest::qWait(50);
    const QPoint at = view->visualRect(index).center();
    // The list takes no release for a double click's time after the click that opened it, until
    // the pointer moves away from that click or the event loop hears the time is up. The clerk's
    // hand moves to the item; and a pause that a busy machine ended before the loop ran again is
    // heard now, as it would be before the clerk's next click came in.
    if (QWindow *popup = view->window()->windowHandle())
        QTest::mouseMove(popup, view->viewport()->mapTo(view->window(), at));
    QCoreApplication::processEvents();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    return QTest::qWaitFor([view] { return !view->isVisible(); }, 5000);
}
