#pragma once

// What a .cpp file leaves behind at file scope for the files compiled after it in one batch: the
// names it declares outside any function or class, its using-directives and the macros it defines
// without undefining them.
#include <QList>
#include <QString>
#include <QStringList>

namespace FileScope {

struct Name {
    QString name;
    // The named namespace it is declared in ("Payroll::detail", empty for the global one): an
    // anonymous namespace adds nothing, since a batch makes its files' anonymous namespaces one.
    QString space;
    // Seen by this file alone: in an anonymous namespace, static, or brought in by a
    // using-declaration or an alias. Otherwise a header may declare it to every file.
    bool internal = false;
    // What the name is, where two files may declare the same thing: the text of a
    // using-declaration. Empty for a declaration of the file's own.
    QString target;
};

struct Contents {
    QList<Name> names;
    QStringList usingDirectives; // the namespaces named
    QStringList macros;          // defined and still defined at the file's end
};

Contents scan(const QString &text);

} // namespace FileScope
