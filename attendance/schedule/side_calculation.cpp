#include "attendance/schedule/side_calculation.h"

#include "platform/dataset/connections/side_connection.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>

namespace Attendance {

struct SideCalculation::Shared {
    // A pass handed over, with what became of it. Nested here, not in the file's anonymous
    // namespace, because the queues below hold it: a member whose type belongs to one file alone
    // would make Shared mean something else in each file including it.
    struct Job {
        DayStore::FullPass pass;
        DbError error;
        std::promise<void> done;
    };

    DayStore &callerStore;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Job>> queued; // handed to the side thread, not started
    std::deque<DayStore::FullPass> released; // for the side thread to free
    bool closing = false;
    std::deque<std::pair<std::shared_ptr<Job>, std::future<void>>> handed; // not taken yet
    std::unique_ptr<SideConnection> side;
    bool onSide = false;

    explicit Shared(DayStore &store) : callerStore(store) {}

    void work(const QString &connection)
    {
        DayStore store(connection);
        for (;;) {
            std::shared_ptr<Job> job;
            std::deque<DayStore::FullPass> spent;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return closing || !queued.empty() || !released.empty(); });
                spent.swap(released);
                if (!queued.empty()) {
                    job = std::move(queued.front());
                    queued.pop_front();
                }
            }
            spent.clear(); // freed here, outside the lock
            if (!job) {
                if (closing)
                    return;
                continue;
            }
            job->error = store.readFull(job->pass);
            if (job->error.ok())
                DayStore::compute(job->pass);
            job->done.set_value();
        }
    }
};

SideCalculation::SideCalculation(DayStore &store, const QString &connection) : m(std::make_unique<Shared>(store))
{
    m->side = std::make_unique<SideConnection>(connection, [s = m.get()](const QString &side) { s->work(side); });
    m->onSide = m->side->opened();
}

SideCalculation::~SideCalculation()
{
    {
        std::lock_guard lock(m->mutex);
        m->closing = true;
        m->queued.clear(); // passes nobody will take: the caller stopped
    }
    m->wake.notify_one();
    m->side->wait();
}

void SideCalculation::submit(DayStore::FullPass pass)
{
    auto job = std::make_shared<Shared::Job>();
    job->pass = std::move(pass);
    std::future<void> done = job->done.get_future();
    if (m->onSide) {
        {
            std::lock_guard lock(m->mutex);
            m->queued.push_back(job);
        }
        m->wake.notify_one();
    } else {
        job->error = m->callerStore.readFull(job->pass);
        if (job->error.ok())
            DayStore::compute(job->pass);
        job->done.set_value();
    }
    m->handed.emplace_back(std::move(job), std::move(done));
}

void SideCalculation::release(DayStore::FullPass pass)
{
    if (!m->onSide)
        return; // freed here
    {
        std::lock_guard lock(m->mutex);
        m->released.push_back(std::move(pass));
    }
    m->wake.notify_one();
}

int SideCalculation::pending() const
{
    return int(m->handed.size());
}

DbError SideCalculation::take(DayStore::FullPass *pass)
{
    auto [job, done] = std::move(m->handed.front());
    m->handed.pop_front();
    done.wait();
    *pass = std::move(job->pass);
    return job->error;
}

} // namespace Attendance
