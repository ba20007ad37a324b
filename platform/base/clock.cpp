/*
 * Derives date and time from now(), so one override governs all three.
 */
#include "platform/base/clock.h"

#include <optional>

namespace Clock {
namespace {
// Empty means now() reads the system clock.
std::optional<QDateTime> fixed;
}

QDateTime now()
{
    return fixed ? *fixed : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

QTime time()
{
    return now().time();
}

void setFixed(const QDateTime &moment)
{
    fixed = moment;
}

void reset()
{
    fixed.reset();
}

} // namespace Clock
