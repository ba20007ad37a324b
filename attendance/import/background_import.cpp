#include "attendance/import/background_import.h"

#include "platform/dataset/connections/side_connection.h"

#include "platform/dataset/connections/clerk_wait.h"
#include "platform/dataset/statements/statement.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

struct BackgroundImport::Shared {
    PunchImport::Options options;
    PunchImport::Result result;
    std::atomic<qint64> bytes{0}, lines{0};
    std::atomic<bool> stop{false};
    // What a cancel may do to the import's statement under way: stop it from another connection
    // (Working) or not, while a batch commits (Committing); Stopping once it was stopped.
    enum State { Working, Committing, Stopping };
    std::atomic<int> state{Working};
    std::atomic<qint64> session{0}; // the server's number of the import's connection; 0 unknown
    std::vector<qint64> sideSessions; // of the connections the import opened beside its own (stopLock)
    std::atomic<bool> heard{false}; // the import heard the cancel: it starts no statement before answering
    // The connection that stops the import's statement, opened with the import's so that a
    // click does not wait for a connection to open on a busy server: it waits for the click
    // (stopAsked) or for the end (closing).
    std::mutex stopLock;
    std::condition_variable stopWake;
    bool stopAsked = false, closing = false;
    std::unique_ptr<SideConnection> stopper;
    mutable std::mutex waitLock;
    QString waiting;
    // The outcome as soon as it is known, before the last of the log is written.
    std::atomic<bool> answered{false};
    PunchImport::Result answer;

    void setWaiting(const QString &text)
    {
        const std::lock_guard<std::mutex> guard(waitLock);
        waiting = text;
    }
    void hear()
    {
        {
            const std::lock_guard<std::mutex> guard(stopLock);
            heard = true;
        }
        stopWake.notify_all();
    }
    QString waitingForOthers() const
    {
        const std::lock_guard<std::mutex> guard(waitLock);
        return waiting;
    }
};

namespace {

// A wait of the import's thread for another clerk's work, told to the window that watches the
// import, whose "Desistir" stops it as "Cancela" does.
class ToldWait : public ClerkWait {
public:
    ToldWait(BackgroundImport::Shared *shared, const QString &text) : m_shared(shared) { m_shared->setWaiting(text); }
    ~ToldWait() override { m_shared->setWaiting(QString()); }
    bool pause(int msecs) override
    {
        if (msecs > 0 && !m_shared->stop.load())
            QThread::msleep(msecs);
        if (m_shared->stop.load()) {
            m_shared->hear();
            return false;
        }
        return true;
    }

private:
    BackgroundImport::Shared *m_shared;
};

} // namespace

BackgroundImport::BackgroundImport(QIODevice &input, QIODevice &log, const QString &connection,
                                   PunchImport::Options options)
    : m(std::make_unique<Shared>())
{
    Shared *s = m.get();
    s->options = std::move(options);
    s->options.progress = [s, asked = std::move(s->options.progress)](qint64 bytes, qint64 lines) {
        s->bytes = bytes;
        s->lines = lines;
        const bool goOn = (!asked || asked(bytes, lines)) && !s->stop.load();
        if (!goOn)
            s->hear();
        return goOn;
    };
    s->options.stopAsked = [s, asked = std::move(s->options.stopAsked)] {
        const bool stop = (asked && asked()) || s->stop.load();
        if (stop)
            s->hear();
        return stop;
    };
    s->options.answered = [s, told = std::move(s->options.answered)](const PunchImport::Result &outcome) {
        s->answer = outcome;
        s->answered.store(true);
        if (told)
            told(outcome);
    };
    s->options.sideOpened = [s](qint64 session) {
        const std::lock_guard<std::mutex> guard(s->stopLock);
        s->sideSessions.push_back(session);
    };
    s->stopper = std::make_unique<SideConnection>(connection, [s](const QString &side) {
        const auto stop = [&side](qint64 session) {
            Statement kill(QStringLiteral("KILL QUERY :vSessao"), side);
            // Refused when that connection ended meanwhile: nothing is left to stop.
            (void)kill.bind(QStringLiteral("vSessao"), session).exec();
        };
        std::unique_lock lock(s->stopLock);
        s->stopWake.wait(lock, [s] { return s->stopAsked || s->closing; });
        // Until the import hears the cancel it may start another statement, which a stop sent
        // before it began leaves running: the stop is sent again every tenth of a second, never
        // while the import waits for another clerk's rows (that wait is given up on its own).
        // The reads beside the import's (the settings, the figures) are stopped until it ends:
        // once the cancel came their outcome is not written, and its end waits for them.
        while (s->stopAsked && !s->closing) {
            const bool importToo = !s->heard && !s->answered;
            const std::vector<qint64> sides = s->sideSessions;
            lock.unlock();
            if (const qint64 session = s->session.load(); importToo && session != 0 && s->waitingForOthers().isEmpty())
                stop(session);
            for (const qint64 session : sides)
                stop(session);
            lock.lock();
            s->stopWake.wait_for(lock, std::chrono::milliseconds(100),
                                 [s, importToo] { return s->closing || (importToo && s->heard); });
        }
    });
    s->options.mayCommit = [s, asked = std::move(s->options.mayCommit)] {
        int working = Shared::Working;
        if (!s->state.compare_exchange_strong(working, Shared::Committing))
            return false;
        return !asked || asked();
    };
    s->options.committed = [s, told = std::move(s->options.committed)] {
        int committing = Shared::Committing;
        s->state.compare_exchange_strong(committing, Shared::Working);
        if (told)
            told();
    };
    m_run = std::make_unique<SideConnection>(connection, [s, &input, &log](const QString &own) {
        const ClerkWait::OnThisThread told([s](const QString &text) { return std::make_unique<ToldWait>(s, text); });
        s->session = PunchImport::serverSession(own);
        s->result = PunchImport::run(input, log, own, s->options);
    });
}

BackgroundImport::~BackgroundImport()
{
    (void)m_run->wait();
    {
        const std::lock_guard<std::mutex> guard(m->stopLock);
        m->closing = true;
    }
    m->stopWake.notify_all();
}

void BackgroundImport::cancel()
{
    m->stop = true;
    // A statement of the import may run for seconds on a busy server: it is stopped from a
    // connection of its own, so that the import hears the cancel at once and takes its batch
    // back. Never during a commit, whose outcome the clerk is told as it is, nor while it waits
    // for another clerk's rows: that wait is given up at its next pause, and the clerk told why.
    // A click before the import's connection told its number is heard all the same: its reading
    // of the employees, on a busy server, is stopped as soon as the number is known.
    if (!waitingFor().isEmpty())
        return;
    int working = Shared::Working;
    if (!m->state.compare_exchange_strong(working, Shared::Stopping))
        return;
    {
        const std::lock_guard<std::mutex> guard(m->stopLock);
        m->stopAsked = true;
    }
    m->stopWake.notify_all();
}

bool BackgroundImport::finished() const
{
    return m_run->finished();
}

qint64 BackgroundImport::bytesRead() const
{
    return m->bytes.load();
}

qint64 BackgroundImport::linesRead() const
{
    return m->lines.load();
}

PunchImport::Result BackgroundImport::result()
{
    if (!m_run->wait()) {
        PunchImport::Result failed;
        failed.stopped = true;
        failed.message = QStringLiteral("Importação interrompida: não foi possível abrir uma conexão com o banco de "
                                        "dados para a importação. Nenhuma marcação foi gravada.");
        return failed;
    }
    return answeredLate(m->result);
}

bool BackgroundImport::answered() const
{
    return m->answered.load() || m_run->finished();
}

PunchImport::Result BackgroundImport::answer()
{
    if (!m->answered.load())
        return result();
    return answeredLate(m->answer);
}

PunchImport::Result BackgroundImport::answeredLate(PunchImport::Result result) const
{
    // A cancel asked after the import's last look at it, as it ended, is answered all the same.
    if (m->stop.load() && !result.cancelled && !result.stopped && result.message.isEmpty()) {
        result.cancelled = true;
        result.message = PunchImport::cancelledTooLate();
    }
    return result;
}

QString BackgroundImport::waitingFor() const
{
    return m->waitingForOthers();
}
