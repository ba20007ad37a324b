#include "attendance/import/importer.h"

#include <QStringList>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace PunchImport {

void Importer::logAhead()
{
    if (!m_log.canCutBack())
        return;
    m_loggedAt = m_log.at();
    m_loggedAhead.emplace([this, before = counts] {
        Counts after = before;
        logBatch(true, &after);
        return after;
    });
}

template <typename Out>
void Importer::logEntries(size_t from, size_t to, bool written, Out &out, Counts *c) const
{
    // Carried lines come first and were numbered by their own batch.
    qint64 line = m_firstLine + qint64(from) - std::min<qint64>(qint64(from), m_carriedEntries);
    DateTimeText dateTime;
    QByteArray pis; // a PIS other than the employee's usual, as the log writes it
    for (size_t i = from; i < to; ++i) {
        const Entry &entry = m_entries[i];
        switch (entry.kind) {
        case Kind::OtherRecord:
            break;
        case Kind::Skipped:
            out.put(QStringLiteral("Linha %1 ignorada: sem data e hora").arg(line).toUtf8());
            out.put('\n');
            break;
        case Kind::Refused:
            out.put(QStringLiteral("Linha %1 recusada: %2").arg(line).arg(refusal(entry.fault, m_texts[entry.text])).toUtf8());
            out.put('\n');
            break;
        case Kind::Unidentified:
            pis.resize(0);
            appendPis(pis, m_texts[entry.text]);
            out.put(pis);
            out.put(" NÃO IDENTIFICADO ");
            out.put(dateTime.text(entry.day, entry.minutes));
            out.put('\n');
            break;
        case Kind::Unlisted:
            out.put(m_texts[entry.text]);
            out.put(dateTime.text(entry.day, entry.minutes));
            out.put(" NÃO GRAVADA: empregado fora do filtro da lista de empregados\n");
            break;
        case Kind::Punch:
        case Kind::Outside:
        case Kind::Surplus: {
            const PendingDay &d = m_pending[entry.day];
            if (written && d.carried)
                break; // logged with the batch that writes its day
            const Employee &e = m_employees[d.timetable];
            if (entry.text < 0) {
                out.put(e.logHead);
            } else {
                pis.resize(0);
                appendPis(pis, m_texts[entry.text]);
                out.put(e.logPrefix);
                out.put(pis);
                out.put(' ');
            }
            out.put(dateTime.text(d.julianDay, entry.minutes));
            if (!written) {
                out.put(" NÃO GRAVADA: importação interrompida");
                ++c->interrupted;
            } else if (d.leftOut) {
                out.put(" NÃO GRAVADA: dia lido em parte (importação cancelada)");
                ++c->leftOut;
            } else if (d.unsent) {
                out.put(" NÃO GRAVADA: importação cancelada antes de gravar o dia");
                ++c->unsent;
            } else if (d.absent) {
                out.put(" NÃO GRAVADA: dia marcado como falta");
                ++c->onAbsentDays;
            } else if (entry.kind == Kind::Outside) {
                out.put(" NÃO GRAVADA: fora do horário");
                ++c->outside;
            } else if (entry.kind == Kind::Surplus) {
                out.put(" NÃO GRAVADA: marcação excedente");
                ++c->surplus;
            } else if (d.unchanged) {
                out.put(" NÃO GRAVADA: o dia já tem este horário");
                ++c->unchanged;
            } else {
                ++c->written;
            }
            out.put('\n');
            break;
        }
        }
        if (i >= size_t(m_carriedEntries))
            ++line;
    }
}

namespace {

// A part of the log made in memory.
struct LogText {
    QByteArray bytes;
    void put(QByteArrayView part) { bytes.append(part); }
    void put(char c) { bytes.append(c); }
};

void addLogged(Counts *to, const Counts &part)
{
    to->written += part.written;
    to->leftOut += part.leftOut;
    to->unsent += part.unsent;
    to->onAbsentDays += part.onAbsentDays;
    to->outside += part.outside;
    to->surplus += part.surplus;
    to->unchanged += part.unchanged;
    to->interrupted += part.interrupted;
}

} // namespace

// A batch's log is a million lines: they are made in parts side by side, a few parts at a time
// (some 10 MB each), and written in order. On a busy machine the helpers' share of the
// processors, more than the work, is what shortens it, so that a cancel is answered soon.
void Importer::logBatch(bool written, Counts *c)
{
    constexpr size_t PerPart = 1 << 16;
    const size_t parts = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    const size_t n = m_entries.size();
    if (n <= PerPart) {
        logEntries(0, n, written, m_log, c);
        m_log.flush();
        return;
    }
    std::vector<LogText> texts(parts);
    std::vector<Counts> counted(parts);
    for (size_t start = 0; start < n; start += PerPart * parts) {
        const auto make = [&](size_t p) {
            const size_t from = std::min(n, start + p * PerPart), to = std::min(n, from + PerPart);
            texts[p].bytes.resize(0); // keeps its room for the next round
            counted[p] = Counts();
            logEntries(from, to, written, texts[p], &counted[p]);
        };
        std::vector<std::thread> helpers;
        for (size_t p = 1; p < parts; ++p) {
            try {
                helpers.emplace_back(make, p);
            } catch (const std::system_error &) {
                make(p);
            }
        }
        make(0);
        for (std::thread &h : helpers)
            h.join();
        for (size_t p = 0; p < parts; ++p) {
            m_log.put(texts[p].bytes);
            addLogged(c, counted[p]);
        }
    }
    m_log.flush();
}

} // namespace PunchImport
