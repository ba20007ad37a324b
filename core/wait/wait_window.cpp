/*
 * Shows a small always-on-top window with a message and progress widgets while long work runs. The
 * newest window registers itself as the one current() returns, and WaitWindow ties a window's life
 * to its own.
 */
#include "core/wait/wait_window.h"

#include "ui_wait_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>

namespace {
// A QPointer turns null by itself when its window is destroyed.
QPointer<TfrmAtualizando> &instance()
{
    static QPointer<TfrmAtualizando> w;
    return w;
}
} // namespace

TfrmAtualizando::TfrmAtualizando(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    Ui::TfrmAtualizando ui;
    ui.setupUi(this);
    setWindowTitle(QApplication::applicationName());
    setFixedSize(535, 112);
    ui.Image1->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    Label1 = ui.Label1;
    Label2 = ui.Label2;
    Label3 = ui.Label3;
    ProgressBar1 = ui.ProgressBar1;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    instance() = this;
}

TfrmAtualizando::~TfrmAtualizando()
{
    // A newer window may have taken over the registration, which must then stay.
    if (instance() == this)
        instance() = nullptr;
}

TfrmAtualizando *TfrmAtualizando::current()
{
    return instance();
}

// `TfrmAtualizando.MostraMensagem`.
void TfrmAtualizando::MostraMensagem(const QString &text)
{
    m_message = text;
    Label1->setText(text);
    if (!isVisible())
        show();
    // Paints at once, since the caller may go on working without returning to the event loop.
    repaint();
    QCoreApplication::processEvents();
}

WaitWindow::WaitWindow(const QString &text, QWidget *owner)
    : m_window(new TfrmAtualizando(owner))
{
    m_window->show();
    m_window->MostraMensagem(text);
}

WaitWindow::~WaitWindow()
{
    delete m_window;
}
