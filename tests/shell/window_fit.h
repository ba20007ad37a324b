#pragma once

// Whether a window fits a 1,280 × 800 screen and squeezes nothing it holds: one judgement for the
// test that opens every command's window and for the robot clerk, which reaches the windows
// opened from other windows.
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;
class QWidget;

namespace WindowFit {

// The screen the windows are tried on (TAVOLIM_WINDOW_SCREEN=1024x768 tries another, to look at).
QSize screenSize();

// Gives the offscreen platform that screen; called before the application is made, and the folder
// returned kept while it is made. Under a real display (xvfb-run with a window manager) its own.
std::unique_ptr<QTemporaryDir> useScreen();

// Keeps the offscreen platform's word on every window shown (it is no fault of the window) out of
// the test's log while it lives.
class QuietSizeHints {
public:
    QuietSizeHints();
    ~QuietSizeHints();
    QuietSizeHints(const QuietSizeHints &) = delete;
    QuietSizeHints &operator=(const QuietSizeHints &) = delete;
};

// A widget as a fault names it: its object name or class, and a button's caption.
QString describe(const QWidget *w);

// What is wrong with `window` as shown: larger than the screen with its frame, or a widget squeezed
// (smaller than the least its contents need). Empty when it fits.
QStringList misfits(QWidget *window);

} // namespace WindowFit
