#include "platform/base/c_numbers.h"

#include <QCoreApplication>

#include <clocale>

namespace {

locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

void keepAtStart()
{
    CNumbers::keep();
}

} // namespace

// Runs inside QCoreApplication's constructor, after Qt has applied the environment's locale.
Q_COREAPP_STARTUP_FUNCTION(keepAtStart)

// The linker keeps an object of a static library only when something names it; every executable
// names this symbol (platform/base/CMakeLists.txt), so the start-up function above always comes.
extern "C" void tavolim_keep_c_numbers() {}

namespace CNumbers {

void keep()
{
    std::setlocale(LC_NUMERIC, "C");
}

Scope::Scope()
{
    if (const locale_t c = cLocale())
        m_previous = uselocale(c);
}

Scope::~Scope()
{
    if (m_previous)
        uselocale(m_previous);
}

} // namespace CNumbers
