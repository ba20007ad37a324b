/*
 * Accepts connections on a loopback port, opens one to the server for each, and passes the bytes
 * on both ways after a fixed wait. The constructor binds and listens before it starts the thread,
 * so the port is known once it returns. From then on serve() does all the forwarding on that one
 * thread: each read becomes a chunk with a due time, queued by direction and written when due. The
 * stop flag and the round-trip count are atomic, as they are shared with the thread that owns the
 * relay.
 */
#include "tests/support/delay_relay.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <list>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Chunk {
    Clock::time_point due;
    std::vector<char> bytes;
};

// One client's connection and the relay's own connection to the server, with the bytes each way
// still held back.
struct Pair {
    int client = -1;
    int server = -1;
    std::deque<Chunk> toServer;
    std::deque<Chunk> toClient;
    bool serverSpokeLast = true; // the server's greeting opens a session
    bool closing = false;
};

// Tries the addresses the host resolves to in turn and keeps the first that connects; -1 when none
// does.
int connectTo(const QString &host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd >= 0) {
        // Without this, small writes could wait to be merged and add to the delay being imitated.
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
}

// One write may take only part of the bytes, so it goes on from where the last one stopped.
bool writeAll(int fd, const std::vector<char> &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

DelayRelay::DelayRelay(const QString &serverHost, int serverPort, int delayMs, int lifetimeSeconds)
    : m_host(serverHost)
    , m_serverPort(serverPort)
    , m_delayMs(delayMs)
    , m_lifetimeSeconds(lifetimeSeconds)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname below reads the choice back.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(listener, 16) != 0
        || getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        // m_port stays 0, so listening() answers false, and no thread starts.
        close(listener);
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this, listener] { serve(listener); });
}

DelayRelay::~DelayRelay()
{
    // Set before the join: the loop looks at it each turn, and its poll waits 50 ms at most.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void DelayRelay::serve(int listener)
{
    const auto delay = std::chrono::milliseconds(m_delayMs);
    const Clock::time_point end = Clock::now() + std::chrono::seconds(m_lifetimeSeconds);
    std::list<Pair> pairs;
    std::vector<char> buffer(64 * 1024);
    while (!m_stop && Clock::now() < end) {
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        // Runs parallel to fds, with the listener at 0. The pointers hold because a std::list does
        // not move its elements when it grows.
        std::vector<std::pair<Pair *, bool>> owners{{nullptr, false}}; // pair, client side
        Clock::time_point next = Clock::now() + std::chrono::milliseconds(50);
        for (Pair &p : pairs) {
            fds.push_back({p.client, POLLIN, 0});
            owners.emplace_back(&p, true);
            fds.push_back({p.server, POLLIN, 0});
            owners.emplace_back(&p, false);
            for (const auto *queue : {&p.toServer, &p.toClient})
                if (!queue->empty() && queue->front().due < next)
                    next = queue->front().due;
        }
        // Rounds down: a chunk due in 12.7 ms gives 12, then waits of 0 until it is due. A
        // negative timeout would make poll wait without end, hence the max.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
        poll(fds.data(), fds.size(), int(std::max<long long>(0, wait)));

        if (fds[0].revents & POLLIN) {
            const int client = accept(listener, nullptr, nullptr);
            if (client >= 0) {
                const int one = 1;
                setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                const int server = connectTo(m_host, m_serverPort);
                if (server < 0)
                    close(client);
                else
                    pairs.push_back(Pair{client, server, {}, {}, true, false});
            }
        }
        const Clock::time_point now = Clock::now();
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Pair &p = *owners[i].first;
            const bool fromClient = owners[i].second;
            const ssize_t n = read(fds[i].fd, buffer.data(), buffer.size());
            if (n <= 0) {
                // The pair is only marked here, so that chunks already queued still go out.
                p.closing = true;
                continue;
            }
            // Counts changes of speaker, not reads: server, client, client, server, client makes
            // 2.
            if (fromClient && p.serverSpokeLast)
                ++m_roundTrips;
            p.serverSpokeLast = !fromClient;
            (fromClient ? p.toServer : p.toClient).push_back(Chunk{now + delay, {buffer.data(), buffer.data() + n}});
        }
        for (Pair &p : pairs) {
            for (auto [queue, fd] : {std::pair{&p.toServer, p.server}, std::pair{&p.toClient, p.client}}) {
                while (!queue->empty() && queue->front().due <= Clock::now()) {
                    if (!writeAll(fd, queue->front().bytes))
                        p.closing = true;
                    // Dropped even when the write failed, so that the queue empties and the pair
                    // can be closed below.
                    queue->pop_front();
                }
            }
        }
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->closing && it->toServer.empty() && it->toClient.empty()) {
                close(it->client);
                close(it->server);
                it = pairs.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Pair &p : pairs) {
        close(p.client);
        close(p.server);
    }
    close(listener);
}
