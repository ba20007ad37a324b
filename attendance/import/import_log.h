#pragma once

#include "attendance/import/punch_line.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QIODevice>
#include <QString>

#include <cstring>
#include <limits>
#include <memory>

// The punch import's log as text: its lines are made of parts copied in place, since a log of a
// million lines spends its time there.
namespace PunchImport {

// The log is written in pieces of about this size.
constexpr int LogPiece = 256 * 1024;
constexpr int DayMinutes = 24 * 60;

// "dd/MM/yyyy HH:MM" of a day and the minutes from its start (past 1440: a later day), valid
// until the next call. The lines of one day follow one another: the text of the last day made is
// kept.
class DateTimeText {
public:
    QByteArrayView text(qint64 julianDay, int minutes)
    {
        const int shift = minutes >= 0 ? minutes / DayMinutes : -((DayMinutes - 1 - minutes) / DayMinutes);
        minutes -= shift * DayMinutes;
        if (julianDay + shift != m_day) {
            m_day = julianDay + shift;
            int y = 0, m = 0, d = 0;
            QDate::fromJulianDay(m_day).getDate(&y, &m, &d);
            const char date[11] = {char('0' + d / 10), char('0' + d % 10), '/', char('0' + m / 10),
                                   char('0' + m % 10), '/', char('0' + y / 1000 % 10), char('0' + y / 100 % 10),
                                   char('0' + y / 10 % 10), char('0' + y % 10), ' '};
            std::memcpy(m_text, date, sizeof date);
        }
        m_text[11] = char('0' + minutes / 600);
        m_text[12] = char('0' + minutes / 60 % 10);
        m_text[13] = ':';
        m_text[14] = char('0' + minutes % 60 / 10);
        m_text[15] = char('0' + minutes % 10);
        return QByteArrayView(m_text, sizeof m_text);
    }

private:
    qint64 m_day = std::numeric_limits<qint64>::min();
    char m_text[16] = {};
};

// The log's bytes, written to the device a piece of about LogPiece bytes at a time. A line's
// parts are copied into the piece in place: a log of a million lines spends its time there.
class LogPieces {
public:
    explicit LogPieces(QIODevice &device) : m_device(&device), m_piece(new char[LogPiece]) {}
    // Drops what it is given.
    LogPieces() = default;
    ~LogPieces() { flush(); }
    LogPieces(const LogPieces &) = delete;
    LogPieces &operator=(const LogPieces &) = delete;

    void put(QByteArrayView part)
    {
        if (!m_device)
            return;
        if (part.size() > LogPiece - m_used) {
            flush();
            if (part.size() > LogPiece) {
                m_device->write(part.data(), part.size());
                return;
            }
        }
        std::memcpy(m_piece.get() + m_used, part.data(), size_t(part.size()));
        m_used += part.size();
    }
    void put(char c) { put(QByteArrayView(&c, 1)); }
    void flush()
    {
        if (m_used > 0)
            m_device->write(m_piece.get(), m_used);
        m_used = 0;
    }
    // Where the next byte goes; nothing pending.
    qint64 at()
    {
        flush();
        return m_device->pos();
    }
    // Whether what is written may be taken back: a file or a buffer, not a stream.
    bool canCutBack() const;
    // Takes back what was written from `at` on; false when the device could not.
    bool cutBack(qint64 at);

private:
    QIODevice *m_device = nullptr;
    std::unique_ptr<char[]> m_piece;
    qsizetype m_used = 0;
};

// Why a line is refused, with the field at fault as the file holds it.
QString refusal(PunchFile::Fault fault, QByteArrayView field);

// Appends the PIS as the file holds it, readable, without the blanks around it.
void appendPis(QByteArray &log, QByteArrayView pis);

} // namespace PunchImport
