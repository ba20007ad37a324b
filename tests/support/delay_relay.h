#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

// A TCP relay on the loopback between a client (a test, a benchmark) and the server that holds
// every byte back `delayMs` milliseconds each way, as a branch's link to a distant head office
// does. It counts the round trips: each time a client speaks again after the server has answered
// it. It stops by itself after `lifetimeSeconds`, so a program that dies never leaves it running.
class DelayRelay {
public:
    DelayRelay(const QString &serverHost, int serverPort, int delayMs, int lifetimeSeconds);
    ~DelayRelay();
    DelayRelay(const DelayRelay &) = delete;
    DelayRelay &operator=(const DelayRelay &) = delete;

    bool listening() const { return m_port > 0; }
    int port() const { return m_port; } // on 127.0.0.1
    long long roundTrips() const { return m_roundTrips.load(); }

private:
    void serve(int listener);

    QString m_host;
    int m_serverPort;
    int m_delayMs;
    int m_lifetimeSeconds;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_roundTrips{0};
    std::thread m_thread;
};
