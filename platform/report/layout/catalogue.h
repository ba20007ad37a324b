#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

// The documents the program prints, by their layouts' names. The file that lays a document out
// lists its layouts' names once, beside the builders:
//
//   namespace { const Report::Catalogued printed{"Movimentacao"}; }
//
// The object sits in the builders' own file: whatever links a builder links its entry. A layout
// under a name no file lists does not print (Run::build refuses it), and the page check prints
// every name listed, so a document a clerk can get is one the check has tried with the longest
// values its fields can hold, however its builder is written. A layout a user designed and
// keeps in a file (Layout::designed) is his own and prints as he laid it out.
namespace Report {

class Catalogued {
public:
    Catalogued(std::initializer_list<const char *> layoutNames);
    ~Catalogued();
    Catalogued(const Catalogued &) = delete;
    Catalogued &operator=(const Catalogued &) = delete;

private:
    QStringList m_names;
};

bool isCatalogued(const QString &layoutName);
// Every name listed, sorted, once each.
QStringList catalogued();
// Names that more than one list holds, sorted: two builders under one name, of which the page
// check would try whichever it met first.
QStringList sharedNames();

} // namespace Report
