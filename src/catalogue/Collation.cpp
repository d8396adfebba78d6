#include "catalogue/Collation.h"

#include <QCollator>
#include <QLocale>

int collateCompare(const QString& a, const QString& b)
{
    // One collator per thread: building a collator is costly, and QCollator is not thread-safe.
    thread_local QCollator collator = [] {
        QCollator c{QLocale()};
        c.setCaseSensitivity(Qt::CaseSensitive);
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() ? (b.isEmpty() ? 0 : -1) : 1;
    return collator.compare(a, b);
}
