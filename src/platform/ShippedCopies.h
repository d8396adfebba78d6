#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Brings the files an installed package ships (share/tavrilon/) into a user's program folder.
// A missing file is copied. engines.dat is the user's from then on and is never copied again.
// Every other shipped file is the maker's (the public site and set lists, the help, the icons;
// the user's own sites and sets live in the private files): it is replaced when the package
// brings a copy different from the one last brought, so a changed public list reaches the user
// while the organizer's own writes to it stay until then. What was last brought is recorded in
// RecordFile (the layout of sha256sum: the hash, two spaces, the name).
class ShippedCopies
{
public:
    static const QString RecordFile;

    ShippedCopies(const QString& shippedFolder, const QString& programFolder);

    // Makes the program folder when it is missing and brings the copies; returns the names of
    // the files written, in name order. Throws AppError when a folder or a file cannot be made.
    QStringList update();

private:
    QMap<QString, QByteArray> readRecord() const;
    void writeRecord(const QMap<QString, QByteArray>& record) const;

    QString m_shippedFolder;
    QString m_programFolder;
};
