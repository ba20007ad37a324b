#include "core/wait/other_clerk_wait.h"

#include "platform/dataset/connections/clerk_wait.h"
#include "ui_other_clerk_wait.h"

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace {

// One wait: the window from the first look that finds the other clerk's work going to the end of
// the wait.
class WindowWait : public ClerkWait {
public:
    explicit WindowWait(const QString &text) : m_window(text, QApplication::activeWindow())
    {
        m_window.show();
        m_window.raise();
    }
    bool pause(int msecs) override
    {
        if (m_window.gaveUp())
            return false;
        // The window's messages run while the run waits: the clerk reads it and may give up.
        QEventLoop loop;
        QTimer::singleShot(msecs, &loop, &QEventLoop::quit);
        QObject::connect(m_window.desistir(), &QPushButton::clicked, &loop, &QEventLoop::quit);
        QObject::connect(&m_window, &QDialog::rejected, &loop, &QEventLoop::quit);
        loop.exec();
        return !m_window.gaveUp();
    }

private:
    OtherClerkWait m_window;
};

} // namespace

OtherClerkWait::OtherClerkWait(const QString &text, QWidget *parent) : QDialog(parent)
{
    Ui::OtherClerkWait ui;
    ui.setupUi(this);
    setWindowTitle(QApplication::applicationName().isEmpty() ? windowTitle() : QApplication::applicationName());
    setWindowModality(Qt::ApplicationModal);
    // Above the wait window of the run that waits, which stays on top.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    ui.Image1->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    m_text = ui.Label1;
    m_text->setText(text);
    m_desistir = ui.Desistir;
    connect(m_desistir, &QPushButton::clicked, this, &OtherClerkWait::reject);
}

OtherClerkWait::~OtherClerkWait() = default;

QString OtherClerkWait::text() const
{
    return m_text->text();
}

void OtherClerkWait::reject()
{
    m_gaveUp = true;
    QDialog::reject();
}

void OtherClerkWait::install()
{
    ClerkWait::setFactory([](const QString &text) -> std::unique_ptr<ClerkWait> {
        // A run without windows (a program started without a screen of its own) waits quietly.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return nullptr;
        return std::make_unique<WindowWait>(text);
    });
}
