#include "tests/support/free_port.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>

namespace {

// The first port of the range the system hands out for outgoing connections.
int outgoingRangeStart()
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const int first = range.readAll().simplified().split(' ').value(0).toInt(&ok);
        if (ok && first > 0)
            return first;
    }
    return 32768;
}

} // namespace

quint16 freeLocalPort()
{
    const int high = outgoingRangeStart();
    const int low = qMin(10000, high / 2);
    // Chosen at random, so that two tests looking at once do not take the same one.
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = quint16(QRandomGenerator::global()->bounded(low, high));
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
    return 0;
}
