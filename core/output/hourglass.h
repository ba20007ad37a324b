#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

// The hourglass pointer while a listing reads its rows and lays itself out; the pointer comes
// back when the scope ends, however it ends. Nothing happens without a GUI (tools, benchmarks).
class Hourglass {
public:
    Hourglass()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_set = true;
        }
    }
    ~Hourglass()
    {
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
    }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;

private:
    bool m_set = false;
};
