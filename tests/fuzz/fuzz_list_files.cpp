// Feeds any bytes to the site and set list readers, then checks that what they read is written
// and read back unchanged.
#include "catalogue/ListFiles.h"
#include "catalogue/RowList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace
{

void require(bool condition)
{
    if (!condition)
        std::abort();
}

qsizetype lineBreaks(const QByteArray& bytes)
{
    return bytes.count('\n');
}

void siteList(const QByteArray& bytes, const QString& status)
{
    RowList sites;
    parseSiteList(bytes, status, sites);
    // Every record but the last needs two line breaks, so the rows stay in proportion to the input.
    require(sites.count() <= lineBreaks(bytes) / 2 + 1);
    for (const RowList::Row& row : sites) {
        require(row.subItems.size() == 2 && row.subItems.at(1) == status);
        require(!row.caption.contains(u'\n') && !row.subItems.at(0).contains(u'\n'));
    }

    const QByteArray written = siteListBytes(status, sites);
    require(written.isEmpty() == (sites.count() == 0));
    require(lineBreaks(written) == 2 * sites.count());
    require(siteListBytes(QStringLiteral("other"), sites).isEmpty());

    RowList again;
    parseSiteList(written, status, again);
    require(again == sites);
    require(siteListBytes(status, again) == written);
}

void setList(const QByteArray& bytes, const QString& status)
{
    RowList sets;
    QStringList combo;
    parseSetList(bytes, status, sets, &combo);
    require(sets.count() <= lineBreaks(bytes) / 3 + 1);
    require(combo.size() == sets.count());
    for (int i = 0; i < sets.count(); ++i) {
        const RowList::Row& row = sets.at(i);
        require(combo.at(i) == row.caption);
        require(row.subItems.size() == 3 && row.subItems.at(2) == status);
    }

    const QByteArray written = setListBytes(status, sets);
    require(written.isEmpty() == (sets.count() == 0));
    require(lineBreaks(written) == 3 * sets.count());

    RowList again;
    QStringList againCombo;
    parseSetList(written, status, again, &againCombo);
    require(again == sets);
    require(againCombo == combo);
    require(setListBytes(status, again) == written);

    // The set's own lists, taken apart the way the organizer shows them.
    if (sets.count() > 0) {
        const QString& names = sets.at(0).subItems.at(0);
        const QString& addresses = sets.at(0).subItems.at(1);
        RowList shown;
        ShowSetSites(status, names, addresses, shown);
        require(shown.count() == CommaCount(names));
        for (int i = 0; i < shown.count(); ++i)
            require(shown.findLastCaption(CommaItem(i, names)) >= 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    siteList(bytes, QStringLiteral("private"));
    setList(bytes, QStringLiteral("public"));
    return 0;
}
