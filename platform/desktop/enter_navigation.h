#pragma once

#include <QObject>

class QWidget;

// The keys of a window of the program. Enter moves the focus to the next control and is swallowed,
// except in multi-line fields (which start a new line) and on buttons (which are pressed); in an
// editable list it leaves the list as typed. Esc that no control took closes the window exactly as
// its close box does: the window's own close steps run (typing posted or asked about, filters
// undone), never a bare cancel that skips them. Installed on a window, it serves every control
// inside it. The filter itself, and the program's wheel guard (WheelGuard), are installed on the
// application as soon as it exists.
class EnterNavigation : public QObject {
public:
    using QObject::QObject;
    static void install(QWidget *window);
    bool eventFilter(QObject *watched, QEvent *event) override;
};
