#pragma once

// A temporary program folder and home for tests of the whole program, and a real notification
// area (trayer) that tests switch on and off.
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

class AppTestEnvironment
{
public:
    AppTestEnvironment() = default;
    ~AppTestEnvironment() { setTray(false); }

    QString configHome() const { return m_home.configHome(); }
    QString settingsFile() const { return configHome() + "/tavrilon/tavrilon.conf"; }

    // A fresh, empty program folder (and no settings) for the next start.
    QString freshProgramFolder()
    {
        m_program = std::make_unique<QTemporaryDir>();
        QDir(configHome() + "/tavrilon").removeRecursively();
        QFile::remove(configHome() + "/tavrilon"); // a test may have put a file in its place
        return m_program->path();
    }
    QString programFile(const QString& name) const { return m_program->filePath(name); }

    void writeProgramFile(const QString& name, const QByteArray& data) const
    {
        QFile f(programFile(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QByteArray readProgramFile(const QString& name) const
    {
        QFile f(programFile(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Starts or ends the notification area and waits until Qt sees the change.
    void setTray(bool on)
    {
        if (on && !m_trayer) {
            m_trayer = std::make_unique<QProcess>();
            m_trayer->start("trayer",
                            {"--expand", "true", "--widthtype", "pixel", "--width", "64"});
            QVERIFY(m_trayer->waitForStarted());
        } else if (!on && m_trayer) {
            m_trayer->kill();
            m_trayer->waitForFinished();
            m_trayer.reset();
        }
        QTRY_COMPARE_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), on, 10000);
    }

private:
    TestHome m_home;
    std::unique_ptr<QTemporaryDir> m_program;
    std::unique_ptr<QProcess> m_trayer;
};
