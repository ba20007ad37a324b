#include "platform/desktop/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>
#include <QWidget>

namespace {

bool turnsByWheel(const QObject *o)
{
    return qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractSpinBox *>(o);
}

// The box the wheel would turn: the widget itself, or the box whose editor it is.
QWidget *boxUnder(QObject *watched)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->isWindow())
        return nullptr;
    if (turnsByWheel(w))
        return w;
    return turnsByWheel(w->parentWidget()) ? w->parentWidget() : nullptr;
}

// Hands the turn to the nearest scrolled area around `box`, at the same place on the screen.
void scrollAround(QWidget *box, const QWheelEvent *wheel)
{
    for (QWidget *w = box->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(w);
        if (!area)
            continue;
        QWidget *viewport = area->viewport();
        QWheelEvent copy(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                         wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                         wheel->phase(), wheel->inverted(), wheel->source());
        QCoreApplication::sendEvent(viewport, &copy);
        return;
    }
}

} // namespace

void WheelGuard::install()
{
    static WheelGuard *guard = nullptr;
    if (!guard) {
        guard = new WheelGuard(qApp);
        qApp->installEventFilter(guard);
    }
}

bool WheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Polish && turnsByWheel(watched)) {
        // Qt's boxes take the focus from a wheel turning over them, and would then turn.
        auto *box = static_cast<QWidget *>(watched);
        if (box->focusPolicy() == Qt::WheelFocus)
            box->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (event->type() != QEvent::Wheel)
        return false;
    QWidget *box = boxUnder(watched);
    if (!box || box->hasFocus())
        return false;
    scrollAround(box, static_cast<QWheelEvent *>(event));
    event->accept();
    return true;
}
