#pragma once

#include <QString>
#include <QStringList>

// The optional list of databases "Configura.cfg": entries of six lines, "#" and the entry's name,
// then database, server, port, user and password.
class ConfiguraList {
public:
    struct Entry {
        QString baseDados, servidor, porta, usuario, senha;
    };

    bool load(const QString &path, QString *error = nullptr);
    void loadBytes(const QByteArray &bytes);

    // Names of the "#" lines in file order (the file's last line is never examined).
    QStringList names() const;
    // The first line with more than one character, without its first character.
    QString firstName() const;
    // The values after the first line equal to "#" + `name` trimmed (exact match); false when
    // the trimmed name is empty or no line matches. Missing lines give empty values.
    bool find(const QString &name, Entry *entry) const;

private:
    QStringList m_lines;
};
