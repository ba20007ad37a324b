/*
 * Reports offline only when Qt's network backend states a reachability of Disconnected or Local;
 * without a backend, or with one lacking that feature, the answer is true.
 */
#include "platform/desktop/network_state.h"

#include <QNetworkInformation>

namespace Desktop {

bool conectadoInternet()
{
    // instance() stays null until a backend is loaded.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return true;
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return true;
    const auto r = info->reachability();
    return r == QNetworkInformation::Reachability::Unknown || r == QNetworkInformation::Reachability::Online
           || r == QNetworkInformation::Reachability::Site;
}

} // namespace Desktop
