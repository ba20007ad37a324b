#pragma once

#include <QObject>

class QWidget;

// Enter moves the focus to the next control and is swallowed, except in multi-line fields
// (which start a new line) and on buttons (which are pressed). Installed on a window, it serves
// every control inside it.
class EnterNavigation : public QObject {
public:
    static void install(QWidget *window);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
