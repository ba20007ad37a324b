#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// An INI file read and written the way the program's older copies do: sections and keys found
// without regard to letter case, values taken whole (commas and semicolons included), text in
// cp1252. Writing a key changes only that key's line (or adds one); every other byte of the file,
// comments, blank lines and line ends included, stays as it was. QSettings would rewrite the file.
class IniFile {
public:
    explicit IniFile(const QString &path = QString());

    // A missing file reads as empty and is not an error.
    bool load(QString *error = nullptr);
    void loadBytes(const QByteArray &bytes);
    // Writes the file (a new file is readable by its owner only).
    bool save(QString *error = nullptr) const;
    QByteArray bytes() const;

    // Empty when the section or key is missing.
    QString value(const QString &section, const QString &key) const;
    bool contains(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    QString path() const { return m_path; }

    // Convenience: one value of one file, empty when unreadable.
    static QString read(const QString &path, const QString &section, const QString &key);
    // Convenience: load, set, save; false when the file could not be written.
    static bool write(const QString &path, const QString &section, const QString &key, const QString &value);

private:
    struct Line {
        QByteArray text;
        QByteArray eol;
    };
    // Index of the key's line inside `section`, or -1; `sectionEnd` gets the index after the last
    // non-blank line of the first such section (-1 when the section is missing).
    qsizetype find(const QString &section, const QString &key, qsizetype *sectionEnd) const;

    QString m_path;
    QList<Line> m_lines;
    QByteArray m_eol = "\r\n";
};
