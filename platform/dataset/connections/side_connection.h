#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

// A read that runs beside the caller's: on a thread of its own, over a connection of its own
// opened with the settings of the caller's (a connection belongs to the thread that opened it),
// so the server answers two statements at once and the rows of both are read in parallel.
// It sees what is committed, as any other clerk's connection does.
class SideConnection {
public:
    // Starts `work` at once with the name of the side connection.
    SideConnection(const QString &connection, std::function<void(const QString &side)> work);
    ~SideConnection();
    SideConnection(const SideConnection &) = delete;
    SideConnection &operator=(const SideConnection &) = delete;

    // Waits for the work. False when the side connection could not be opened and `work` did not
    // run: the caller does the work on its own connection.
    bool wait();
    // Waits only until the side connection opened or failed to: true when `work` runs (or ran),
    // for a caller that hands work over to it while it runs.
    bool opened();
    // Whether the work is over (or never ran), without waiting: for a caller that keeps its own
    // events going meanwhile.
    bool finished() const { return m_finished.load(); }

private:
    std::thread m_thread;
    std::shared_future<bool> m_openedAnswer;
    bool m_opened = false;
    bool m_joined = false;
    std::atomic<bool> m_finished{false};
};
