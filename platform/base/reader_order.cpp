/*
 * Compares and sorts texts by Brazilian Portuguese collation without regard to case, with a plain
 * character comparison to settle ties.
 */
#include "platform/base/reader_order.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {

const QCollator &readerCollator()
{
    // A collator is costly to make and not to be shared across threads.
    thread_local const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

int readerCompare(const QString &a, const QString &b)
{
    if (const int order = readerCollator().compare(a, b); order != 0)
        return order;
    // "Etapa" and "etapa" tie in the collator; here "E" (69) comes before "e" (101), so 0 is left
    // for identical texts.
    return a.compare(b);
}

bool readerLess(const QString &a, const QString &b)
{
    return readerCompare(a, b) < 0;
}

void sortForReader(QStringList &texts)
{
    std::stable_sort(texts.begin(), texts.end(), readerLess);
}
