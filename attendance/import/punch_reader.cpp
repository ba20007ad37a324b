#include "attendance/import/punch_reader.h"

#include <QIODevice>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace PunchImport {

namespace {

// A line longer than this is no punch; the rest of it is read and dropped.
constexpr int LongestLine = 4096;
// The file is read in blocks of this size.
constexpr qint64 ReadBlock = 1 << 20;
// Lines handed over at a time, and blocks of them held at most: read and not taken yet, being
// read, or being taken. Enough for the reader to go on while the caller waits for the employees
// (a quarter of a month's file of ten thousand employees): the caller then finds its lines ready.
constexpr int LinesPerBlock = 4096;
constexpr int BlocksHeld = 64;
// Bytes a line keeps at most: its PIS (12 digits) or the field at fault (12 characters of up to
// 4 bytes each).
constexpr int KeptBytes = 12 * 4;

// Lines of a device read a block at a time: reading it a line at a time costs a call and a copy
// per line. CR, LF and CR LF each end a line, as the clock or the system that copied the file
// wrote them.
class LineReader {
public:
    explicit LineReader(QIODevice &input) : m_input(input) {}
    // The next line with its line end, valid until the next call; a line longer than LongestLine
    // is cut there and the rest of it dropped. False at the end of the input or on a read error.
    bool next(QByteArrayView *line);
    // Bytes of the lines handed out so far.
    qint64 consumed() const { return m_consumed; }

private:
    // Reads the next block behind what is left; false when nothing more comes.
    bool fill();
    // The first CR or LF of `n` bytes from `from`; nullptr none.
    const char *findEnd(const char *from, qsizetype n);

    QIODevice &m_input;
    QByteArray m_buffer;
    qsizetype m_from = 0, m_to = 0;
    qint64 m_consumed = 0;
    bool m_end = false;
    bool m_dropping = false; // the rest of a long line is being dropped
    // The character that ended the last line looked for first: a file keeps to one kind of line
    // end, so the other is looked for only within the line, not through the whole block.
    char m_usualEnd = '\n';
};

bool LineReader::fill()
{
    if (m_end)
        return false;
    if (m_from > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_from, size_t(m_to - m_from));
        m_to -= m_from;
        m_from = 0;
    }
    if (m_buffer.size() < m_to + ReadBlock)
        m_buffer.resize(m_to + ReadBlock);
    const qint64 n = m_input.read(m_buffer.data() + m_to, ReadBlock);
    if (n <= 0) {
        m_end = true;
        return false;
    }
    m_to += n;
    return true;
}

const char *LineReader::findEnd(const char *from, qsizetype n)
{
    const char other = m_usualEnd == '\n' ? '\r' : '\n';
    const auto *usual = static_cast<const char *>(std::memchr(from, m_usualEnd, size_t(n)));
    const auto *first = static_cast<const char *>(std::memchr(from, other, size_t(usual ? usual - from : n)));
    if (!first)
        return usual;
    m_usualEnd = other;
    return first;
}

bool LineReader::next(QByteArrayView *line)
{
    for (;;) {
        const char *start = m_buffer.constData() + m_from;
        const char *stop = m_buffer.constData() + m_to;
        // No more than a punch's longest line is looked through for its end.
        const char *end = findEnd(start, m_dropping ? stop - start : std::min<qsizetype>(stop - start, LongestLine + 1));
        if (end && *end == '\r' && end + 1 == stop && !m_end) {
            // The CR may be the first half of a CR LF that the next block holds.
            if (m_dropping) {
                m_consumed += end - start;
                m_from += end - start;
            }
            fill();
            continue;
        }
        const qsizetype endLength = end && *end == '\r' && end + 1 < stop && end[1] == '\n' ? 2 : 1;
        if (m_dropping) {
            const qsizetype dropped = end ? end - start + endLength : stop - start;
            m_consumed += dropped;
            m_from += dropped;
            if (end)
                m_dropping = false;
            else if (!fill())
                return false;
            continue;
        }
        if (end) {
            const qsizetype length = end - start + endLength;
            *line = QByteArrayView(start, length);
            m_from += length;
            m_consumed += length;
            return true;
        }
        if (stop - start > LongestLine) {
            // A long line: its first characters are all a punch could use.
            *line = QByteArrayView(start, LongestLine + 1);
            m_from += LongestLine + 1;
            m_consumed += LongestLine + 1;
            m_dropping = true;
            return true;
        }
        if (!fill()) {
            if (m_from == m_to)
                return false;
            // The last line, without a line end.
            *line = QByteArrayView(m_buffer.constData() + m_from, m_to - m_from);
            m_consumed += m_to - m_from;
            m_from = m_to;
            return true;
        }
    }
}

} // namespace

struct PunchReader::Shared {
    // Lines handed over at once, with the bytes their PIS texts point into. Nested here, not in
    // the file's anonymous namespace, because the members below hold it: a member whose type
    // belongs to one file alone would make Shared mean something else in each file including it.
    struct Block {
        // A line as handed over, packed: the reader's thread writes a block's lines and the
        // caller's reads them, and every byte of them travels from one processor's cache to the
        // other's. Of the line's text only the PIS or the field at fault is kept.
        struct Line {
            qint64 consumed;
            qint64 pisKey11;
            qint32 julianDay;
            qint32 employee;
            quint32 kept; // where the kept text begins in `bytes`
            qint16 year;
            quint8 day, month, hour, minute;
            qint8 twelfth; // the PIS's twelfth digit; -1 none
            ReadLine::Kind kind;
            PunchFile::Fault fault;
            quint8 keptSize;
        };
        // Room for a full block's lines and their kept text, taken once: a line never moves the
        // bytes, and is added without a check of the room.
        std::unique_ptr<Line[]> lines{new Line[LinesPerBlock]};
        qsizetype count = 0;
        std::unique_ptr<char[]> bytes{new char[LinesPerBlock * KeptBytes]};
        qsizetype used = 0;

        bool full() const { return count >= LinesPerBlock; }
        // `text` copied behind the texts kept before; where it begins.
        quint32 keep(QByteArrayView text)
        {
            const auto at = quint32(used);
            if (!text.isEmpty()) // an empty view may have no bytes at all to copy from
                std::memcpy(bytes.get() + used, text.data(), size_t(text.size()));
            used += text.size();
            return at;
        }
        // The line as the caller reads it.
        void unpack(qsizetype i, ReadLine *line) const
        {
            const Line &l = lines[i];
            line->kind = l.kind;
            line->julianDay = l.julianDay;
            line->employee = l.employee;
            line->consumed = l.consumed;
            PunchFile::Columns &c = line->columns;
            c.day = l.day;
            c.month = l.month;
            c.year = l.year;
            c.hour = l.hour;
            c.minute = l.minute;
            c.pisKey11 = l.pisKey11;
            c.pisKey12 = l.twelfth < 0 ? l.pisKey11 : l.pisKey11 * 10 + l.twelfth;
            c.fault = l.fault;
            const QByteArrayView kept = l.keptSize > 0 ? QByteArrayView(bytes.get() + l.kept, l.keptSize) : QByteArrayView();
            c.pis = l.fault == PunchFile::Fault::None ? kept : QByteArrayView();
            c.field = l.fault == PunchFile::Fault::None ? QByteArrayView() : kept;
        }
    };

    QIODevice &input;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::unique_ptr<Block>> ready; // read, not taken yet
    std::vector<std::unique_ptr<Block>> spare; // taken and given back
    int made = 0;                              // blocks in existence
    bool clockFile = false;                    // set as the first block is handed over
    std::atomic<const PisTable *> byPis{nullptr}; // findEmployeesIn()
    bool ended = false;                        // the thread read its last line
    bool stopping = false;
    std::thread thread;
    std::unique_ptr<Block> current; // the caller's
    qsizetype at = 0;               // its next line
    ReadLine line;                  // the line last taken, unpacked
    bool stopped = false;           // the caller's stop(): no line after it

    explicit Shared(QIODevice &in) : input(in) {}
    void read();
    // A block to fill: a spare one, a new one while fewer than BlocksHeld exist, or (waiting for
    // the caller) the next one given back; nullptr once the reader stops.
    std::unique_ptr<Block> blockToFill();
};

auto PunchReader::Shared::blockToFill() -> std::unique_ptr<Block>
{
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return stopping || !spare.empty() || made < BlocksHeld; });
    if (stopping)
        return nullptr;
    if (!spare.empty()) {
        std::unique_ptr<Block> block = std::move(spare.back());
        spare.pop_back();
        return block;
    }
    ++made;
    lock.unlock();
    return std::make_unique<Block>();
}

void PunchReader::Shared::read()
{
    LineReader reader(input);
    QByteArray scratch;
    bool first = true, isClockFile = false;
    // The lines of a file in time order share a few dates: the last one's julian day is kept.
    int datePacked = -1;
    qint64 dateJulian = 0;
    std::unique_ptr<Block> block = blockToFill();
    const PisTable *table = byPis.load(std::memory_order_acquire);
    QByteArrayView view;
    while (block) {
        const bool more = reader.next(&view);
        if (more) {
            if (first) {
                // A byte-order mark is no part of the first line's columns.
                view = PunchFile::withoutByteOrderMark(view);
                isClockFile = PunchFile::isClockFileHeader(view);
                first = false;
            }
            Block::Line &line = block->lines[block->count++];
            line = Block::Line{reader.consumed(), 0, 0, ReadLine::NotLookedUp, 0, 0, 0, 0, 0, 0, -1,
                               ReadLine::Kind::NoPunch, PunchFile::Fault::None, 0};
            // In a clock file the header, company, adjustment, employee and trailer records hold
            // digits where a punch holds its date, time and PIS: only a punch record is read as one.
            if (isClockFile && PunchFile::recordType(view) != '3') {
                line.kind = ReadLine::Kind::OtherRecord;
            } else {
                const PunchFile::Columns c = PunchFile::columns(view, &scratch);
                line.year = qint16(c.year);
                line.day = quint8(c.day);
                line.month = quint8(c.month);
                line.hour = quint8(c.hour);
                line.minute = quint8(c.minute);
                line.fault = c.fault;
                const QByteArrayView kept = c.fault == PunchFile::Fault::None ? c.pis : c.field;
                line.kept = block->keep(kept);
                line.keptSize = quint8(kept.size());
                if (c.fault == PunchFile::Fault::None) {
                    line.kind = ReadLine::Kind::Punch;
                    line.pisKey11 = c.pisKey11;
                    if (c.pis.size() == 12)
                        line.twelfth = qint8(c.pisKey12 - c.pisKey11 * 10);
                    const int date = (c.year * 16 + c.month) * 32 + c.day;
                    if (date != datePacked) {
                        datePacked = date;
                        dateJulian = c.date().toJulianDay();
                    }
                    line.julianDay = qint32(dateJulian);
                    if (table)
                        line.employee = table->findPunch(c.pisKey11, c.pisKey12, isClockFile);
                }
            }
        }
        if (!more || block->full()) {
            {
                std::lock_guard lock(mutex);
                clockFile = isClockFile;
                if (block->count > 0)
                    ready.push_back(std::move(block));
                if (!more)
                    ended = true;
            }
            changed.notify_all();
            if (!more)
                return;
            block = blockToFill();
            table = byPis.load(std::memory_order_acquire);
        }
    }
}

PunchReader::PunchReader(QIODevice &input) : d(std::make_unique<Shared>(input))
{
    d->thread = std::thread([s = d.get()] { s->read(); });
}

PunchReader::~PunchReader()
{
    stop();
}

const ReadLine *PunchReader::next()
{
    if (d->stopped)
        return nullptr;
    while (!d->current || d->at == d->current->count) {
        std::unique_lock lock(d->mutex);
        if (d->current) {
            d->current->used = 0;
            d->current->count = 0;
            d->spare.push_back(std::move(d->current));
            d->changed.notify_all();
        }
        d->changed.wait(lock, [&] { return !d->ready.empty() || d->ended; });
        if (d->ready.empty()) {
            lock.unlock();
            stop();
            return nullptr;
        }
        d->current = std::move(d->ready.front());
        d->ready.pop_front();
        d->at = 0;
    }
    d->current->unpack(d->at++, &d->line);
    return &d->line;
}

bool PunchReader::clockFile() const
{
    std::lock_guard lock(d->mutex);
    return d->clockFile;
}

void PunchReader::findEmployeesIn(const PisTable &byPis)
{
    d->byPis.store(&byPis, std::memory_order_release);
}

void PunchReader::stop()
{
    d->stopped = true;
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->changed.notify_all();
    if (d->thread.joinable())
        d->thread.join();
}

} // namespace PunchImport
