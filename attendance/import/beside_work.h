#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>

// Work done beside the caller, on a thread of its own, whose outcome comes back only through
// take(), which waits for it. Until then the caller leaves alone what the work reads, and the
// work writes nothing but its outcome; the destructor waits too, so no way out of the caller's
// scope frees what the work reads while it runs. Without a thread to run on, the work is done at
// once, on the caller's.
template <typename T>
class BesideWork {
public:
    explicit BesideWork(std::function<T()> work) : m_work(std::move(work))
    {
        try {
            m_thread = std::thread([this] {
                m_outcome = m_work();
                m_done.store(true);
            });
        } catch (const std::system_error &) {
            m_outcome = m_work();
            m_done.store(true);
        }
    }
    ~BesideWork() { wait(); }
    BesideWork(const BesideWork &) = delete;
    BesideWork &operator=(const BesideWork &) = delete;

    // Whether the work is over, without waiting: a caller may look at other things meanwhile.
    bool done() const { return m_done.load(); }
    T take()
    {
        wait();
        return std::move(*m_outcome);
    }

private:
    void wait()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    std::function<T()> m_work;
    std::optional<T> m_outcome;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};
