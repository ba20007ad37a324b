#pragma once

#include "attendance/schedule/day_store.h"

#include <functional>
#include <memory>

// Full calculations of sets of days worked out beside the caller's own work: each pass handed
// over is read on a connection of its own (what is committed, as another clerk's connection sees
// it) and computed on that connection's thread, in the order handed over, while the caller goes
// on with its own connection. Writing the stored differences stays with the caller, on its
// connection and in its transaction. When the side connection cannot be opened, a pass is read
// and computed on the caller's connection as it is handed over.
namespace Attendance {

class SideCalculation {
public:
    // `store` is the caller's, used only when the side connection cannot be opened; `opened`, when
    // given, is called on the side connection's thread with its name once it is open.
    SideCalculation(DayStore &store, const QString &connection,
                    std::function<void(const QString &side)> opened = {});
    ~SideCalculation();
    SideCalculation(const SideCalculation &) = delete;
    SideCalculation &operator=(const SideCalculation &) = delete;

    // A full calculation's pass, or one of the stored differences alone.
    void submit(DayStore::FullPass pass);
    void submit(DayStore::DifferencePass pass);
    // Passes handed over and not taken yet.
    int pending() const;
    // Waits up to `msecs` for the oldest pass handed over: whether take() would return at once
    // (also when none is pending). For a caller that looks at something else while it waits.
    bool ready(int msecs) const;
    // Waits for the oldest pass handed over, of the kind handed over, and hands it back computed;
    // a failed reading is returned instead (the pass must then not be written).
    DbError take(DayStore::FullPass *pass);
    DbError take(DayStore::DifferencePass *pass);
    // Hands back a pass the caller is done with: the side thread frees it (a pass holds every
    // day and its figures) while the caller goes on.
    void release(DayStore::FullPass pass);
    void release(DayStore::DifferencePass pass);

private:
    struct Shared;
    std::unique_ptr<Shared> m;
};

} // namespace Attendance
