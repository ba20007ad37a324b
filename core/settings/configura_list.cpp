/*
 * Reads a text file of database entries into a list of lines and looks entries up by their "#"
 * line. Loading replaces the whole list. The lookups go by position alone, so an entry's values
 * are simply the five lines after its name.
 */
#include "core/settings/configura_list.h"

#include "platform/base/cp1252.h"

#include <QFile>

bool ConfiguraList::load(const QString &path, QString *error)
{
    m_lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    loadBytes(file.readAll());
    return true;
}

void ConfiguraList::loadBytes(const QByteArray &bytes)
{
    m_lines.clear();
    const QString text = Cp1252::decode(bytes);
    // An empty file still gives one empty line, because split() returns the whole text when it
    // finds no separator.
    m_lines = text.split(QLatin1Char('\n'));
    for (QString &line : m_lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // A final line end does not start another line.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty() && text.endsWith(QLatin1Char('\n')))
        m_lines.removeLast();
}

QStringList ConfiguraList::names() const
{
    QStringList result;
    // The list was read with a loop that stops before the last line of the file.
    for (qsizetype i = 0; i + 1 < m_lines.size(); ++i)
        if (m_lines[i].startsWith(QLatin1Char('#')))
            result << m_lines[i].mid(1);
    return result;
}

QString ConfiguraList::firstName() const
{
    // The first character is dropped without being checked: "#Loja" gives "Loja" and "abc" gives
    // "bc".
    for (const QString &line : m_lines)
        if (line.size() > 1)
            return line.mid(1);
    return QString();
}

bool ConfiguraList::find(const QString &name, Entry *entry) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return false;
    // Only the requested name is trimmed, not the file's line, so a line "#Loja " with a trailing
    // space does not match.
    const QString key = QLatin1Char('#') + trimmed;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i] != key)
            continue;
        // Positions past the end read as empty: a match at index 4 of 6 lines fills the first
        // value and leaves four empty.
        auto at = [&](qsizetype k) { return i + k < m_lines.size() ? m_lines[i + k].trimmed() : QString(); };
        if (entry)
            *entry = {at(1), at(2), at(3), at(4), at(5)};
        return true;
    }
    return false;
}
