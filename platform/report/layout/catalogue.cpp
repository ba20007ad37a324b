#include "platform/report/layout/catalogue.h"

#include <QHash>

namespace Report {
namespace {

// Names by how many files list them. Filled while static objects are built, so it is built on
// first use rather than left to the order in which files' statics start.
QHash<QString, int> &names()
{
    static QHash<QString, int> n;
    return n;
}

} // namespace

Catalogued::Catalogued(std::initializer_list<const char *> layoutNames)
{
    for (const char *name : layoutNames) {
        m_names << QString::fromLatin1(name);
        ++names()[m_names.last()];
    }
}

Catalogued::~Catalogued()
{
    for (const QString &name : m_names)
        if (--names()[name] == 0)
            names().remove(name);
}

bool isCatalogued(const QString &layoutName)
{
    return names().contains(layoutName);
}

QStringList catalogued()
{
    QStringList out = names().keys();
    out.sort();
    return out;
}

QStringList sharedNames()
{
    QStringList out;
    for (auto it = names().cbegin(); it != names().cend(); ++it)
        if (it.value() > 1)
            out << it.key();
    out.sort();
    return out;
}

} // namespace Report
