/*
 * Edits an INI file as a list of raw lines, so that untouched bytes survive. loadBytes() cuts the
 * file into text and line end, and bytes() joins them again. value(), contains() and setValue()
 * all locate a key through find(), decoding only the parts they compare or return. Changes stay in
 * memory until save(); the static write() loads the file afresh before changing it, so it keeps
 * what was stored there earlier.
 */
#include "core/settings/ini_file.h"

#include "platform/base/cp1252.h"

#include <QFile>
#include <QSaveFile>

namespace {

// "[ Dados ]" and the unclosed "[Dados" both give "Dados". The result is empty for other lines but
// also for "[]", so find() asks isSection() first.
QString sectionOf(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    if (!t.startsWith('['))
        return QString();
    const qsizetype close = t.indexOf(']');
    return Cp1252::decode(close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

bool isSection(const QByteArray &line)
{
    return line.trimmed().startsWith('[');
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString clean(const QString &value)
{
    // A value is one line; a line break typed into it would forge further keys.
    QString v = value;
    // Each break character becomes one space, so a "\r\n" pair leaves two.
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

} // namespace

IniFile::IniFile(const QString &path)
    : m_path(path)
{
}

bool IniFile::load(QString *error)
{
    m_lines.clear();
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    loadBytes(file.readAll());
    return true;
}

void IniFile::loadBytes(const QByteArray &bytes)
{
    m_lines.clear();
    bool eolChosen = false;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', start);
        if (nl < 0) {
            // An unterminated last line keeps an empty line end, so bytes() does not add one to
            // the file.
            m_lines.append({bytes.mid(start), QByteArray()});
            break;
        }
        qsizetype end = nl;
        QByteArray eol("\n");
        // For "a=1\r\n" the end steps back over the "\r", leaving the text "a=1" and the line end
        // "\r\n".
        if (end > start && bytes[end - 1] == '\r') {
            --end;
            eol = "\r\n";
        }
        // The first line end found is the one given to lines added later; a file without any keeps
        // the previous `m_eol`.
        if (!eolChosen) {
            m_eol = eol;
            eolChosen = true;
        }
        m_lines.append({bytes.mid(start, end - start), eol});
        start = nl + 1;
    }
}

QByteArray IniFile::bytes() const
{
    QByteArray out;
    for (const Line &l : m_lines)
        out += l.text + l.eol;
    return out;
}

bool IniFile::save(QString *error) const
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves the old file whole. An error in write() also makes commit() fail, which is why
    // only commit() is checked.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(bytes());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The file holds the database password: only its owner reads it, also when an older copy
    // was left readable by everyone.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

qsizetype IniFile::find(const QString &section, const QString &key, qsizetype *sectionEnd) const
{
    // Like the system's own INI routines, only the first section of a name counts.
    qsizetype first = -1;
    for (qsizetype i = 0; i < m_lines.size() && first < 0; ++i)
        if (isSection(m_lines[i].text) && sameName(sectionOf(m_lines[i].text), section))
            first = i;
    // A section without any lines takes its first key right below the header.
    if (sectionEnd)
        *sectionEnd = first < 0 ? -1 : first + 1;
    if (first < 0)
        return -1;
    qsizetype found = -1;
    for (qsizetype i = first + 1; i < m_lines.size() && !isSection(m_lines[i].text); ++i) {
        const QByteArray &text = m_lines[i].text;
        const QByteArray t = text.trimmed();
        if (t.isEmpty())
            continue;
        // With the lines "[A]", "x=1", a blank one and "[B]" this ends at 2, so a new key goes
        // above the blank line. Comment lines count here too.
        if (sectionEnd)
            *sectionEnd = i + 1;
        // The scan goes on after a match because `sectionEnd` must still reach the section's last
        // line. Of repeated keys the first one wins.
        if (found >= 0 || t.startsWith(';'))
            continue;
        // The first "=" divides key from value, so a value may contain more of them; value() and
        // setValue() cut at the same place.
        const qsizetype eq = text.indexOf('=');
        if (eq >= 0 && sameName(Cp1252::decode(text.left(eq)).trimmed(), key))
            found = i;
    }
    return found;
}

QString IniFile::value(const QString &section, const QString &key) const
{
    const qsizetype i = find(section, key, nullptr);
    if (i < 0)
        return QString();
    const QByteArray &text = m_lines[i].text;
    QString v = Cp1252::decode(text.mid(text.indexOf('=') + 1)).trimmed();
    // One pair of quotes is removed after trimming, so spaces inside the quotes survive. The size
    // test keeps a lone quote as it is.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    return v;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return find(section, key, nullptr) >= 0;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    qsizetype sectionEnd = -1;
    const qsizetype i = find(section, key, &sectionEnd);
    if (i >= 0) {
        Line &line = m_lines[i];
        // Keeps the text through "=", so the key's spelling stays: "Data = x" set to "y" becomes
        // "Data =y".
        line.text = line.text.left(line.text.indexOf('=') + 1) + Cp1252::encode(clean(value));
        return;
    }
    const QByteArray entry = Cp1252::encode(clean(key)) + '=' + Cp1252::encode(clean(value));
    // Without a line end here, a line added after this one would be glued to it.
    if (!m_lines.isEmpty() && m_lines.last().eol.isEmpty())
        m_lines.last().eol = m_eol;
    if (sectionEnd >= 0) {
        m_lines.insert(sectionEnd, {entry, m_eol});
        return;
    }
    m_lines.append({'[' + Cp1252::encode(clean(section)) + ']', m_eol});
    m_lines.append({entry, m_eol});
}

QString IniFile::read(const QString &path, const QString &section, const QString &key)
{
    IniFile ini(path);
    if (!ini.load())
        return QString();
    return ini.value(section, key);
}

bool IniFile::write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    IniFile ini(path);
    // A failed load leaves no lines in memory; saving then would replace the whole file with this
    // single key.
    if (!ini.load())
        return false;
    ini.setValue(section, key, value);
    return ini.save();
}
