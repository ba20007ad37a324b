#pragma once

#include <QString>
#include <QStringList>

// The order a Brazilian reader expects of a list sorted alphabetically: accents and letter case
// fold onto their letter ("ética" beside "Etapa", not after "Z"), and only texts that read the same
// then go by their characters, so that the order never depends on how the texts came.
int readerCompare(const QString &a, const QString &b); // < 0, 0 (the very same text) or > 0
bool readerLess(const QString &a, const QString &b);
void sortForReader(QStringList &texts);
