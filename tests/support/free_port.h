#pragma once

#include <QtGlobal>

// A port on 127.0.0.1 that nobody listens on, for a server a test starts on its own (a MariaDB,
// a print scheduler, an FTP server). It is taken below the range the system hands out for
// outgoing connections: a port from that range, free when looked at, may be the local end of
// another test's connection to the shared server by the time the new server binds it. 0 when
// none is found.
quint16 freeLocalPort();
