#pragma once

class QString;

namespace ClientLibrary {

// The client library's session under a connection (taken through ClientLibrary::handle, without
// the library's header): what is kept per session (prepared forms, the server's limits) is kept
// under it, and a reopened connection, a new session, starts afresh. The server's number of the
// session tells it apart where the library's new connection took the memory of the closed one.
struct Session {
    const void *client = nullptr;
    unsigned long id = 0;
    bool isOpen() const { return client != nullptr; }
    bool operator==(const Session &) const = default;
};

// The session of `connectionName` now; none when the connection is not open.
Session session(const QString &connectionName);

} // namespace ClientLibrary
