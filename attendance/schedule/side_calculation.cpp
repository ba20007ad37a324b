#include "attendance/schedule/side_calculation.h"

#include "platform/dataset/connections/side_connection.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <variant>

namespace Attendance {

namespace {

using Pass = std::variant<DayStore::FullPass, DayStore::DifferencePass>;

// Reads what the pass needs on `store`'s connection, then computes it.
DbError work(DayStore &store, Pass &pass)
{
    if (auto *full = std::get_if<DayStore::FullPass>(&pass)) {
        DbError e = store.readFull(*full);
        if (e.ok())
            DayStore::compute(*full);
        return e;
    }
    auto &differences = std::get<DayStore::DifferencePass>(pass);
    DbError e = store.readDifferences(differences);
    if (e.ok())
        DayStore::computeDifferences(differences);
    return e;
}

} // namespace

struct SideCalculation::Shared {
    // A pass handed over, with what became of it. Nested here, not in the file's anonymous
    // namespace, because the queues below hold it: a member whose type belongs to one file alone
    // would make Shared mean something else in each file including it.
    struct Job {
        Pass pass;
        DbError error;
        std::promise<void> done;
    };

    DayStore &callerStore;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Job>> queued; // handed to the side thread, not started
    std::deque<Pass> released;               // for the side thread to free
    bool closing = false;
    std::deque<std::pair<std::shared_ptr<Job>, std::future<void>>> handed; // not taken yet
    std::unique_ptr<SideConnection> side;
    std::optional<bool> opened; // the side connection's, known at the first pass

    // Whether passes go to the side thread: asked once its connection opened, or could not.
    bool onSide()
    {
        if (!opened)
            opened = side->opened();
        return *opened;
    }

    explicit Shared(DayStore &store) : callerStore(store) {}

    void run(const QString &connection)
    {
        DayStore store(connection);
        for (;;) {
            std::shared_ptr<Job> job;
            std::deque<Pass> spent;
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
            job->error = work(store, job->pass);
            job->done.set_value();
        }
    }

    void submit(Pass pass)
    {
        auto job = std::make_shared<Job>();
        job->pass = std::move(pass);
        std::future<void> done = job->done.get_future();
        if (onSide()) {
            {
                std::lock_guard lock(mutex);
                queued.push_back(job);
            }
            wake.notify_one();
        } else {
            job->error = work(callerStore, job->pass);
            job->done.set_value();
        }
        handed.emplace_back(std::move(job), std::move(done));
    }

    template <typename T>
    DbError take(T *pass)
    {
        auto [job, done] = std::move(handed.front());
        handed.pop_front();
        done.wait();
        *pass = std::move(std::get<T>(job->pass));
        return job->error;
    }

    void release(Pass pass)
    {
        if (!onSide())
            return; // freed here
        {
            std::lock_guard lock(mutex);
            released.push_back(std::move(pass));
        }
        wake.notify_one();
    }
};

SideCalculation::SideCalculation(DayStore &store, const QString &connection,
                                 std::function<void(const QString &side)> opened)
    : m(std::make_unique<Shared>(store))
{
    // The connection opens while the caller goes on; the first pass waits for it.
    m->side = std::make_unique<SideConnection>(connection, [s = m.get(), opened = std::move(opened)](const QString &side) {
        if (opened)
            opened(side);
        s->run(side);
    });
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
    m->submit(std::move(pass));
}

void SideCalculation::submit(DayStore::DifferencePass pass)
{
    m->submit(std::move(pass));
}

int SideCalculation::pending() const
{
    return int(m->handed.size());
}

bool SideCalculation::ready(int msecs) const
{
    return m->handed.empty() || m->handed.front().second.wait_for(std::chrono::milliseconds(msecs)) == std::future_status::ready;
}

DbError SideCalculation::take(DayStore::FullPass *pass)
{
    return m->take(pass);
}

DbError SideCalculation::take(DayStore::DifferencePass *pass)
{
    return m->take(pass);
}

void SideCalculation::release(DayStore::FullPass pass)
{
    m->release(std::move(pass));
}

void SideCalculation::release(DayStore::DifferencePass pass)
{
    m->release(std::move(pass));
}

} // namespace Attendance
