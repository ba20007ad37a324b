/*
 * Chooses who shows a clerk's wait and keeps the bound in seconds, which the waiting code must
 * apply itself. begin() asks this thread's own factory first, then the shared one if this is the
 * thread that set it, and otherwise gives a wait that shows nothing.
 */
#include "platform/dataset/connections/clerk_wait.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

namespace {

struct Shown {
    std::mutex lock;
    ClerkWait::Factory factory;
    std::thread::id home; // the thread whose windows it shows
};

Shown &shown()
{
    static Shown s;
    return s;
}

thread_local ClerkWait::Factory onThisThread;

std::atomic<int> waitSeconds{10};

class QuietWait : public ClerkWait {
public:
    bool pause(int) override { return true; }
};

} // namespace

void ClerkWait::setFactory(Factory factory)
{
    Shown &s = shown();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.factory = std::move(factory);
    s.home = std::this_thread::get_id();
}

// The factory replaced is kept and put back at the end, so nested scopes work if they end in
// reverse order on the same thread.
ClerkWait::OnThisThread::OnThisThread(Factory factory) : m_before(std::exchange(onThisThread, std::move(factory))) {}

ClerkWait::OnThisThread::~OnThisThread()
{
    onThisThread = std::move(m_before);
}

std::unique_ptr<ClerkWait> ClerkWait::begin(const QString &text)
{
    std::unique_ptr<ClerkWait> wait;
    if (onThisThread) {
        wait = onThisThread(text);
    } else {
        // Copied under the lock and called after it is released, so that opening a window does not
        // hold up other threads.
        Factory factory;
        {
            Shown &s = shown();
            const std::lock_guard<std::mutex> guard(s.lock);
            // A window belongs to its thread: work elsewhere never opens one.
            if (s.home == std::this_thread::get_id())
                factory = s.factory;
        }
        if (factory)
            wait = factory(text);
    }
    if (!wait)
        wait = std::make_unique<QuietWait>();
    return wait;
}

int ClerkWait::seconds()
{
    return waitSeconds.load();
}

void ClerkWait::setSeconds(int seconds)
{
    waitSeconds = seconds;
}

QString ClerkWait::secondsText()
{
    const int s = seconds();
    return s == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(s);
}
