/*
 * Indexes a file's line starts by byte offset in one pass, then seeks and reads a single line per
 * request, so only the offsets stay in memory.
 */
#include "attendance/import/log_lines.h"

#include <QFile>

#include <cstring>

LogLines::~LogLines() = default;

void LogLines::show(std::unique_ptr<QFile> file)
{
    beginResetModel();
    m_file = std::move(file);
    m_starts.clear();
    if (m_file && m_file->seek(0)) {
        m_starts.push_back(0);
        QByteArray block;
        qint64 at = 0;
        while (!(block = m_file->read(1 << 20)).isEmpty()) {
            for (const char *p = block.constData(), *end = p + block.size();
                 (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)))); ++p)
                m_starts.push_back(at + (p - block.constData()) + 1);
            at += block.size();
        }
        // Adds the closing offset only when the last line has no line end: "a\nbc" gives 0, 2, 4
        // and two rows, "a\n" gives 0, 2 and one row, an empty file just 0 and none.
        if (m_starts.back() != at)
            m_starts.push_back(at);
    }
    endResetModel();
}

void LogLines::clear()
{
    show(nullptr);
}

QString LogLines::line(int row) const
{
    // Without a file there are no offsets and so no rows, which keeps a null m_file from being
    // reached here.
    if (row < 0 || row >= rowCount() || !m_file->seek(m_starts[size_t(row)]))
        return QString();
    QByteArray text = m_file->read(m_starts[size_t(row) + 1] - m_starts[size_t(row)]);
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return QString::fromUtf8(text);
}

int LogLines::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || m_starts.empty() ? 0 : int(m_starts.size() - 1);
}

QVariant LogLines::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    return line(index.row());
}
