#pragma once

#include "catalogue/FileStamp.h"
#include "catalogue/RowList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The site and set list files of the program folder and the helpers that take a set's comma lists
// apart. Site rows: caption name, sub-items address and status. Set rows: caption name, sub-items
// names comma list, addresses comma list and status. The status ("public" or "private") is not
// stored in the files: it chooses the file, and a row takes the status of the file it came from.

// Full paths of the files of a status: the private edition for "private", else the public one.
QString siteListPath(const QString& status);
QString setListPath(const QString& status);

// Append one row per record of the file, in file order. A missing or unreadable file reads as
// empty; nothing is reported.
void LoadSites(const QString& status, RowList& list);
// Also appends each set's name to the chooser's items when combo is given.
void LoadSets(const QString& status, RowList& list, QStringList* combo);

// Both editions, the public file first. A save of both is written private file first, so one cut
// off between the two files leaves a moved entry in both: such an entry (a public row whose name a
// private row also has) is kept once, as the private file has it.
void LoadAllSites(RowList& list);
void LoadAllSets(RowList& list);
// The same on site rows or set rows already read from both editions.
void resolveSiteTwins(RowList& sites);
void resolveSetTwins(RowList& sets);

// Write the rows of the given status, in list order, replacing the file atomically; when no row
// has that status the file is removed. Throw AppError "Cannot create file %s" when the file cannot
// be written (the old file then stays as it was), or "Cannot delete file %s" when it cannot be
// removed. A row with a control character in any of its texts is refused before anything is
// written (see siteListBytes).
void SaveSites(const QString& status, const RowList& list);
void SaveSets(const QString& status, const RowList& list);

// A list file as read now: its bytes (empty when it is missing or cannot be read) and its stamp.
struct ListFileContents {
    QByteArray bytes;
    FileStamp stamp;
};
ListFileContents readListFile(const QString& path);
// Replaces the file with bytes, or removes it when bytes is empty, as SaveSites does.
// beforeCommit runs once the new contents are ready and before they replace the old file.
void writeListFile(const QString& path, const QByteArray& bytes,
                   const std::function<void()>& beforeCommit = {});

// Empties the list and fills it with one site row per item of the names comma list, sorted by
// caption; a name without an address of its own takes the last address.
void ShowSetSites(const QString& status, const QString& names, const QString& addresses,
                  RowList& list);

// The number of items of a comma list: 0 for the empty text.
int CommaCount(const QString& text);
// Item number index (from 0) of a comma list; the last item for an index past the end.
QString CommaItem(int index, const QString& text);

// The file contents behind the functions above. Lines end with CR LF or a lone LF; a record
// cut off by the end of the data is dropped. A control character inside a line (a lone CR, a tab)
// is read as a space, so that every row read can be written back.
void parseSiteList(const QByteArray& bytes, const QString& status, RowList& list);
void parseSetList(const QByteArray& bytes, const QString& status, RowList& list,
                  QStringList* combo);
// UTF-8, every line ending with CR LF. Empty exactly when no row has the status. A row whose
// texts hold a control character would break its record into other lines: it is refused with an
// AppError that names it.
QByteArray siteListBytes(const QString& status, const RowList& list);
QByteArray setListBytes(const QString& status, const RowList& list);
