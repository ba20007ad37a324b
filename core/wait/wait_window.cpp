#include "wait/wait_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {
QPointer<TfrmAtualizando> &instance()
{
    static QPointer<TfrmAtualizando> w;
    return w;
}
} // namespace

TfrmAtualizando::TfrmAtualizando(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmAtualizando"));
    setWindowTitle(QApplication::applicationName());
    setFixedSize(535, 112);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#frmAtualizando { background: silver; }"));
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Aguarde......."), this);
    Label1->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Label2 = new QLabel(this);
    Label3 = new QLabel(this);
    Label2->setStyleSheet(QStringLiteral("color: white;"));
    Label3->setStyleSheet(QStringLiteral("color: white;"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->hide();
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    layout->addWidget(ProgressBar1);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    instance() = this;
}

TfrmAtualizando::~TfrmAtualizando()
{
    if (instance() == this)
        instance() = nullptr;
}

TfrmAtualizando *TfrmAtualizando::current()
{
    return instance();
}

void TfrmAtualizando::MostraMensagem(const QString &text)
{
    m_message = text;
    Label1->setText(text);
    if (!isVisible())
        show();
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
