#include "attendance/import/importer.h"

#include <QStringList>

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

void Importer::logBatch(bool written, Counts *c, bool put)
{
    // Counting alone, each line's outcome is told as the log tells it, and its text dropped.
    LogPieces dropped;
    LogPieces &out = put ? m_log : dropped;
    DateTimeText dateTime;
    QByteArray pis; // a PIS other than the employee's usual, as the log writes it
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        switch (entry.kind) {
        case Kind::OtherRecord:
            break;
        case Kind::Skipped:
            out.put(QStringLiteral("Linha %1 ignorada: sem data e hora").arg(entry.day).toUtf8());
            out.put('\n');
            break;
        case Kind::Refused:
            out.put(QStringLiteral("Linha %1 recusada: %2").arg(entry.day).arg(refusal(entry.fault, m_texts[entry.text])).toUtf8());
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
    }
    out.flush();
}

} // namespace PunchImport
