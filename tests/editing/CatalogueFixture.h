#pragma once

// engines.dat fixtures for the organizer tests, laid out exactly as the catalogue writer lays the
// file out, so that a save of the same records in the same order gives the same bytes.
#include <QByteArray>
#include <QString>
#include <QStringList>

// Records are written "PROFILE|CATEGORY|ENGINE|URL|PRIVATE|ENABLED" with T or F for the
// booleans; "PROFILE|CATEGORY|ENGINE|ENABLED" is short for the URL http://ENGINE.example/?q=+
// and Private false.
inline QByteArray catalogueFile(const QStringList& records)
{
    QStringList lines;
    for (const QString& record : records) {
        QStringList f = record.split(u'|');
        if (f.size() == 4)
            f = QStringList{f[0],
                            f[1],
                            f[2],
                            QStringLiteral("http://%1.example/?q=+").arg(f[2]),
                            QStringLiteral("F"),
                            f[3]};
        auto flag = [](const QString& v) {
            return v == u"T" ? QStringLiteral("True") : QStringLiteral("False");
        };
        lines << QStringLiteral("\"%1\",\"%2\",\"%3\",\"%4\",\"%5\",\"%6\"")
                     .arg(f[0], f[1], f[2], f[3], flag(f[4]), flag(f[5]));
    }
    QByteArray data = "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n" +
                      lines.join(QStringLiteral(",\r\n")).toUtf8();
    if (!records.isEmpty())
        data += "\r\n";
    return data;
}
