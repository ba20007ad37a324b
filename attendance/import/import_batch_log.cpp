/*
 * Walks a batch's entries in order, adds its punches to the counts by outcome and, when asked,
 * writes their lines to the log. The lines may be written ahead, while the batch may still be
 * taken back: they then assume that it is written, and the position noted before them tells where
 * to cut the log. The entries, pending days, employees and texts are only read here, and must stay
 * unchanged while that work runs.
 */
#include "attendance/import/importer.h"

#include <QStringList>

namespace PunchImport {

void Importer::logAhead()
{
    if (!m_log.canCutBack())
        return;
    // at() empties the pending piece first, so this is exactly where the batch's first line
    // begins; it has to be taken before the work puts anything.
    m_loggedAt = m_log.at();
    // The work counts into its own copy, so `counts` stays as it was if the batch is taken back.
    m_loggedAhead.emplace([this, before = counts] {
        Counts after = before;
        logBatch(true, &after);
        return after;
    });
}

void Importer::logBatch(bool written, Counts *c, bool put)
{
    // Counting alone (the clerk waits for the counts), no text is made.
    DateTimeText dateTime;
    QByteArray pis; // a PIS other than the employee's usual, as the log writes it
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // A log written ahead of a batch taken back after all is not finished: it is cut back.
        if (put && i % 4096 == 0 && m_dropLogAhead.load())
            return;
        // What `day` holds depends on the kind: a line number for Skipped and Refused, a Julian
        // day for Unidentified and Unlisted, an index into m_pending for the punches.
        const Entry &entry = m_entries[i];
        switch (entry.kind) {
        case Kind::OtherRecord:
            break;
        case Kind::Skipped:
            if (put) {
                m_log.put(QStringLiteral("Linha %1 ignorada: sem data e hora").arg(entry.day).toUtf8());
                m_log.put('\n');
            }
            break;
        case Kind::Refused:
            if (put) {
                m_log.put(QStringLiteral("Linha %1 recusada: %2").arg(entry.day).arg(refusal(entry.fault, m_texts[entry.text])).toUtf8());
                m_log.put('\n');
            }
            break;
        case Kind::Unidentified:
            if (put) {
                pis.resize(0);
                appendPis(pis, m_texts[entry.text]);
                m_log.put(pis);
                m_log.put(" NÃO IDENTIFICADO ");
                m_log.put(dateTime.text(entry.day, entry.minutes));
                m_log.put('\n');
            }
            break;
        case Kind::Unlisted:
            if (put) {
                m_log.put(m_texts[entry.text]);
                m_log.put(dateTime.text(entry.day, entry.minutes));
                m_log.put(" NÃO GRAVADA: empregado fora do filtro da lista de empregados\n");
            }
            break;
        case Kind::Punch:
        case Kind::Outside:
        case Kind::Surplus: {
            const PendingDay &d = m_pending[entry.day];
            if (written && d.carried)
                break; // logged with the batch that writes its day
            // The first reason that fits wins, so a punch is counted once: an Outside punch on an
            // absent day adds to onAbsentDays, not to outside.
            const char *why = nullptr;
            if (!written) {
                why = " NÃO GRAVADA: importação interrompida";
                ++c->interrupted;
            } else if (d.leftOut) {
                why = " NÃO GRAVADA: dia lido em parte (importação cancelada)";
                ++c->leftOut;
            } else if (d.unsent) {
                why = " NÃO GRAVADA: importação cancelada antes de gravar o dia";
                ++c->unsent;
            } else if (d.absent) {
                why = " NÃO GRAVADA: dia marcado como falta";
                ++c->onAbsentDays;
            } else if (entry.kind == Kind::Outside) {
                why = " NÃO GRAVADA: fora do horário";
                ++c->outside;
            } else if (entry.kind == Kind::Surplus) {
                why = " NÃO GRAVADA: marcação excedente";
                ++c->surplus;
            } else if (d.unchanged) {
                why = " NÃO GRAVADA: o dia já tem este horário";
                ++c->unchanged;
            } else {
                ++c->written;
            }
            if (!put)
                break;
            const Employee &e = m_employees[d.timetable];
            if (entry.text < 0) {
                m_log.put(e.logHead);
            } else {
                pis.resize(0);
                appendPis(pis, m_texts[entry.text]);
                m_log.put(e.logPrefix);
                m_log.put(pis);
                m_log.put(' ');
            }
            // The minutes may run past the day: 1500 reads as 01:00 of the next day, -30 as 23:30
            // of the day before.
            m_log.put(dateTime.text(d.julianDay, entry.minutes));
            if (why)
                m_log.put(why);
            m_log.put('\n');
            break;
        }
        }
    }
    if (put)
        m_log.flush();
}

} // namespace PunchImport
