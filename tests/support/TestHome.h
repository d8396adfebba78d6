#pragma once

// A home folder of the test's own: HOME and the XDG folders point into a temporary folder while
// the object lives, so nothing the program, Qt or the browser engine writes lands in the user's
// folders. The layout is HOME/config, HOME/data and HOME/cache.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

class TestHome
{
public:
    TestHome()
    {
        // The X server's key stays where it was found once HOME moves.
        if (qEnvironmentVariableIsEmpty("XAUTHORITY"))
            qputenv("XAUTHORITY", QDir::homePath().toLocal8Bit() + "/.Xauthority");
        qputenv("HOME", path().toUtf8());
        qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
        qputenv("XDG_DATA_HOME", filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", filePath(QStringLiteral("cache")).toUtf8());
    }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    QString configHome() const { return filePath(QStringLiteral("config")); }

private:
    QTemporaryDir m_dir;
};
