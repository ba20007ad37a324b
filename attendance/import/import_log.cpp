/*
 * Takes the log back to an earlier position, and words what a log line quotes from the punch file:
 * the reason for a refusal and the PIS.
 */
#include "attendance/import/import_log.h"

#include <QBuffer>
#include <QFileDevice>

#include <algorithm>

namespace PunchImport {

bool LogPieces::canCutBack() const
{
    return m_device && !m_device->isSequential()
        && (qobject_cast<QFileDevice *>(m_device) || qobject_cast<QBuffer *>(m_device));
}

bool LogPieces::cutBack(qint64 at)
{
    // Pending bytes go out first so that they are cut with the rest; left in the piece, they would
    // be written after the cut.
    flush();
    // resize() does not move the position: without the seek the next write would land past the new
    // end.
    if (auto *file = qobject_cast<QFileDevice *>(m_device))
        return file->flush() && file->resize(at) && file->seek(at);
    if (auto *buffer = qobject_cast<QBuffer *>(m_device)) {
        buffer->buffer().truncate(at);
        return buffer->seek(at);
    }
    return false;
}

// Why a line is refused, with the field at fault as the file holds it.
QString refusal(PunchFile::Fault fault, QByteArrayView field)
{
    // Cuts by position, so a date field must hold 8 characters and a time 4: 31022024 reads
    // 31/02/2024.
    const auto digits = [&](int from, int count) { return QString::fromLatin1(field.sliced(from, count)); };
    switch (fault) {
    case PunchFile::Fault::DateNotDigits:
        return QStringLiteral("data com caracteres que não são dígitos (%1)").arg(PunchFile::readable(field));
    case PunchFile::Fault::TimeNotDigits:
        return QStringLiteral("hora com caracteres que não são dígitos (%1)").arg(PunchFile::readable(field));
    case PunchFile::Fault::NoSuchDate:
        return QStringLiteral("data inexistente (%1/%2/%3)").arg(digits(0, 2), digits(2, 2), digits(4, 4));
    case PunchFile::Fault::NoSuchTime:
        return QStringLiteral("hora inexistente (%1:%2)").arg(digits(0, 2), digits(2, 2));
    case PunchFile::Fault::PisNotDigits:
        // An empty field would pass the all-digits test below too, so it is caught first.
        if (PunchFile::readable(field).isEmpty())
            return QStringLiteral("sem PIS");
        if (std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return QStringLiteral("PIS incompleto (%1)").arg(PunchFile::readable(field));
        return QStringLiteral("PIS com caracteres que não são dígitos (%1)").arg(PunchFile::readable(field));
    case PunchFile::Fault::None:
    case PunchFile::Fault::NoDateTime:
        break;
    }
    return QString();
}

// Appends the PIS as the file holds it, readable, without the blanks around it.
void appendPis(QByteArray &log, QByteArrayView pis)
{
    // Bytes from 0x80 up are caught whether char is signed (negative) or not (above 0x7e).
    for (char c : pis)
        if (c < 0x20 || c > 0x7e) {
            log += PunchFile::readable(pis).toUtf8();
            return;
        }
    // " 123 " gives from 1 and to 4; a field of blanks alone appends nothing.
    qsizetype from = 0, to = pis.size();
    while (from < to && pis[from] == ' ')
        ++from;
    while (to > from && pis[to - 1] == ' ')
        --to;
    log.append(pis.sliced(from, to - from));
}

} // namespace PunchImport
