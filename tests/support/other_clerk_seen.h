#pragma once

#include "core/wait/other_clerk_wait.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

// Watches, while it lives, for the window that tells the clerk an action waits for another
// clerk's work: the texts it showed, in order, how many such windows appeared, and "Desistir"
// clicked as the clerk would when `giveUp` is set. Its look runs in the events that the waiting
// action lets through.
struct OtherClerkSeen {
    QStringList texts;
    int windows = 0;
    bool giveUp = false;
    QTimer timer;
    QPointer<OtherClerkWait> last;

    OtherClerkSeen()
    {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            OtherClerkWait *w = window();
            if (!w)
                return;
            if (w != last) {
                last = w;
                ++windows;
            }
            if (texts.isEmpty() || texts.last() != w->text())
                texts << w->text();
            if (giveUp)
                QTest::mouseClick(w->desistir(), Qt::LeftButton);
        });
        timer.start();
    }
    static OtherClerkWait *window()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *wait = qobject_cast<OtherClerkWait *>(w); wait && wait->isVisible())
                return wait;
        return nullptr;
    }
};
