#include "platform/widgets/checks/after_click.h"

#include "platform/base/dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

// Passes every message on to the dialogs in use and counts them.
class CountingDialogs final : public Dialogs::Provider {
public:
    explicit CountingDialogs(Dialogs::Provider &inner) : inner(inner) {}
    Dialogs::Provider &inner;
    int shown = 0;
    void message(Dialogs::Kind kind, const QString &text, const QString &title, QWidget *parent) override
    {
        ++shown;
        inner.message(kind, text, title, parent);
    }
    Dialogs::Answer ask(const QString &text, bool withCancel, Dialogs::Answer defaultAnswer, const QString &title,
                        QWidget *parent) override
    {
        ++shown;
        return inner.ask(text, withCancel, defaultAnswer, title, parent);
    }
    bool input(const QString &title, const QString &prompt, QString &value, bool password, QWidget *parent) override
    {
        ++shown;
        return inner.input(title, prompt, value, password, parent);
    }
    QString openFile(const QString &title, const QString &dir, const QString &filter, QWidget *parent) override
    {
        return inner.openFile(title, dir, filter, parent);
    }
    QString saveFile(const QString &title, const QString &dir, const QString &filter, QWidget *parent,
                     int *chosenFilter) override
    {
        return inner.saveFile(title, dir, filter, parent, chosenFilter);
    }
    QString directory(const QString &title, const QString &dir, QWidget *parent) override
    {
        return inner.directory(title, dir, parent);
    }
};

// Runs `action` once the mouse button now held is released and the click has been handled in
// full: while the click's own message is open (a nested event loop), the action waits for it to
// be closed. When the click told the clerk something (a button's own check of the same field),
// the action is dropped: one message, once.
class AfterClick : public QObject {
public:
    AfterClick(QObject *context, std::function<void()> action)
        : QObject(context), m_action(std::move(action))
    {
        qApp->installEventFilter(this);
    }
    ~AfterClick() override { stopCounting(); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && !m_released) {
            m_released = true;
            qApp->removeEventFilter(this);
            m_level = QThread::currentThread()->loopLevel();
            m_counting = std::make_unique<CountingDialogs>(Dialogs::provider());
            Dialogs::setProvider(m_counting.get());
            QTimer::singleShot(0, this, [this] { afterTheClick(); });
        }
        return false;
    }

private:
    void afterTheClick()
    {
        if (QThread::currentThread()->loopLevel() > m_level) {
            QTimer::singleShot(20, this, [this] { afterTheClick(); });
            return;
        }
        const bool clickSpoke = m_counting && m_counting->shown > 0;
        stopCounting();
        deleteLater();
        if (!clickSpoke)
            m_action();
    }
    void stopCounting()
    {
        if (m_counting && &Dialogs::provider() == m_counting.get())
            Dialogs::setProvider(&m_counting->inner);
        m_counting.reset();
    }

    std::function<void()> m_action;
    bool m_released = false;
    int m_level = 0;
    std::unique_ptr<CountingDialogs> m_counting;
};

} // namespace

void afterTheClick(QObject *context, std::function<void()> action)
{
    if (QApplication::mouseButtons() != Qt::NoButton)
        new AfterClick(context, std::move(action));
    else
        action();
}
