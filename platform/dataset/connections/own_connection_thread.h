#pragma once

// While one lives on a thread, the connection losses met there are of a connection that thread
// opened for itself (a side connection's), which its work reports: the observer of lost
// connections (DbError::setConnectionLostObserver), which keeps the program's own, is not told.
class OwnConnectionThread {
public:
    OwnConnectionThread();
    ~OwnConnectionThread();
    OwnConnectionThread(const OwnConnectionThread &) = delete;
    OwnConnectionThread &operator=(const OwnConnectionThread &) = delete;
};
