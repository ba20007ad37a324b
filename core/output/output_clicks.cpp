/*
 * Swallows mouse presses on one window's buttons for a short time after an output, through a
 * single event filter on the application; ended() sets the window and restarts the clock.
 */
#include "core/output/output_clicks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>

namespace OutputClicks {
namespace {

class Filter : public QObject {
public:
    using QObject::QObject;
    // Becomes null when the window is destroyed, and the filter then lets everything through.
    QPointer<QWidget> window;
    QElapsedTimer since;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt reports the second press of a double click as its own event type, so both types are
        // checked.
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !window || button->window() != window || !since.isValid()
            || since.elapsed() > QApplication::doubleClickInterval())
            return false;
        return true;
    }
};

} // namespace

void ended(QWidget *parent)
{
    static Filter *filter = nullptr;
    if (!parent || !qApp)
        return;
    if (!filter) {
        filter = new Filter(qApp);
        qApp->installEventFilter(filter);
    }
    filter->window = parent->window();
    filter->since.start();
}

} // namespace OutputClicks
