#pragma once

#include <QString>

#include <functional>
#include <memory>

// What the clerk sees while an action of theirs waits for another clerk's work: a run of the same
// kind (run_lock.h), or rows another clerk's transaction holds (row_wait.h). Told the text
// (beginning "Aguarde, ") when the wait starts, asked between the moments the action waits inside
// the server whether to go on, and gone when the wait is over. Nobody waits longer than seconds():
// then the action is refused, and so it is when the clerk gives up.
class ClerkWait {
public:
    virtual ~ClerkWait() = default;
    // Lets the clerk's window answer for about `msecs` (0: what is pending); false when the clerk
    // gave up waiting.
    virtual bool pause(int msecs) = 0;

    using Factory = std::function<std::unique_ptr<ClerkWait>(const QString &text)>;
    // The program's window, for the waits of the thread that sets it (the windows' own); other
    // threads wait without a word unless they tell their waits elsewhere (OnThisThread).
    static void setFactory(Factory factory);

    // While it lives, the waits of work on a thread of its own go to `factory` (which hands them to
    // the window that watches the work).
    class OnThisThread {
    public:
        explicit OnThisThread(Factory factory);
        ~OnThisThread();
        OnThisThread(const OnThisThread &) = delete;
        OnThisThread &operator=(const OnThisThread &) = delete;

    private:
        Factory m_before;
    };

    // The wait that this thread shows `text` with; never null (without a window, a wait that never
    // gives up).
    static std::unique_ptr<ClerkWait> begin(const QString &text);

    // How long an action waits for another clerk's work before it is refused.
    static int seconds();
    static void setSeconds(int seconds); // for tests
    // The bound as the clerk reads it ("10 segundos").
    static QString secondsText();
};
