#pragma once

#include <QString>

namespace Registers {

// An account is either credit "C" or debit "D"; anything else typed (empty included) is a debit.
inline QString normalizedAccountType(const QString &typed)
{
    const QString upper = typed.toUpper();
    return upper == QLatin1String("C") ? upper : QStringLiteral("D");
}

} // namespace Registers
