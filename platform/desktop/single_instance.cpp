/*
 * Finds out at construction whether another copy answers on the named local socket, and tries to
 * become the listener when none does. The probe has to come before removeServer(), which could
 * otherwise take the name from a living copy. raiseOther() sends "raise" over a fresh connection,
 * and the listener then emits raiseRequested() and brings its window up.
 */
#include "platform/desktop/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(300)) {
        m_otherRunning = true;
        probe.disconnectFromServer();
        return;
    }
    // Nobody answers: a name left by a copy that crashed would block listening.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name))
        return;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains("raise")) {
                    emit raiseRequested();
                    if (m_window) {
                        m_window->showNormal();
                        m_window->raise();
                        m_window->activateWindow();
                    }
                }
            });
            // Accepted sockets are freed when their peer hangs up, not when the server goes.
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

void SingleInstance::raiseOther(int timeoutMs) const
{
    if (!m_otherRunning)
        return;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return;
    socket.write("raise\n");
    // Waits for the bytes to leave, since the socket is destroyed on return.
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
}
