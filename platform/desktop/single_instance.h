#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

// The first running copy listens on a local socket; a later copy, when it ends, asks it to come
// to the front (best effort: the window manager may refuse the focus).
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);

    // True when another copy was listening at start.
    bool otherRunning() const { return m_otherRunning; }
    // The first copy: the window to raise when asked.
    void setWindow(QWidget *window) { m_window = window; }
    // A later copy, at its end: asks the first one to come to the front.
    void raiseOther(int timeoutMs = 500) const;

signals:
    void raiseRequested();

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
    QWidget *m_window = nullptr;
    bool m_otherRunning = false;
};
