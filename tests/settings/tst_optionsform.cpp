/*
 * Tests the options dialog against a throwaway home folder, driving its check boxes, combo boxes,
 * edits, spin box and buttons and then reading back the INI file and the autostart entry that
 * Apply or Ok leave behind. Each test builds a TOptionsForm from a list of set names; the form
 * loads from the settings store and writes back through it. init() swaps in a message sink and a
 * file-dialog answerer, so every message box text and dialog request is recorded rather than
 * shown. Apply's enabled state is used throughout as the sign that the form holds unsaved changes.
 */
#include "platform/MessageBoxes.h"
#include "settings/SettingsStore.h"
#include "settings/TOptionsForm.h"
#include "support/TestFiles.h"
#include "support/TestHome.h"
#include "support/Unprivileged.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace
{

// Reads the INI file directly with QSettings, bypassing the store, so a test sees exactly which
// keys were written. A key missing from the map was never written, and a file that does not exist
// gives an empty map.
QMap<QString, QString> storedValues(const QString& file)
{
    QSettings store(file, QSettings::IniFormat);
    QMap<QString, QString> values;
    for (const QString& key : store.allKeys())
        values.insert(key, store.value(key).toString());
    return values;
}

} // namespace

// init() and cleanup() run around every test, so each test starts with an empty home, no recorded
// messages or dialogs, and an empty answer for the file dialog.
class TestOptionsForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void layoutAndTexts();
    void applyEnabledByEveryChange_data();
    void applyEnabledByEveryChange();
    void everySettingRoundTripsThroughApply();
    void okWithoutChangesWritesEveryValue();
    void cancelWritesNothing();
    void pickingAWaveFileTicksSounds_data();
    void pickingAWaveFileTicksSounds();
    void cancelledFileDialogChangesNothing();
    void setLaunchEnablesTheSetList_data();
    void setLaunchEnablesTheSetList();
    void unknownSetNameStoresEmpty();
    void pageTimeoutShownAndApplied_data();
    void pageTimeoutShownAndApplied();
    void emptyStartWithStoredAsStartPage();
    void autoStartBoxShowsTheEntry();
    void autoStartFailureMessage();
    void failedWriteKeepsTheDialogOpen_data();
    void failedWriteKeepsTheDialogOpen();

private:
    // All three paths point into the current TestHome, so they change with every test: the
    // settings go to config/tavrilon/tavrilon.conf and the autostart entry goes to
    // config/autostart/tavrilon.desktop.
    QString configHome() const { return m_home->filePath("config"); }
    QString settingsFile() const { return configHome() + "/tavrilon/tavrilon.conf"; }
    QString entryFile() const { return configHome() + "/autostart/tavrilon.desktop"; }

    std::unique_ptr<TestHome> m_home;
    // Texts handed to the message-box sink, in the order they arrived.
    QStringList m_messages;
    // One "caption | filter" entry for each open-file request the form makes.
    QStringList m_dialogs;
    // What the fake open-file dialog returns; an empty string acts as a cancelled dialog.
    QString m_pick;
};

void TestOptionsForm::init()
{
    m_home = std::make_unique<TestHome>();
    m_messages.clear();
    m_dialogs.clear();
    m_pick.clear();
    // The lambdas capture this, so they must be removed in cleanup() before the next test installs
    // its own.
    MessageBoxes::setSink([this](const QString& m) { m_messages << m; });
    FileDialogs::setOpenFileAnswerer([this](const QString& caption, const QString& filter) {
        m_dialogs << caption + " | " + filter;
        return m_pick;
    });
}

void TestOptionsForm::cleanup()
{
    MessageBoxes::setSink({});
    FileDialogs::setOpenFileAnswerer({});
}

void TestOptionsForm::layoutAndTexts()
{
    // The two names become the items of SetName in the same order, which the later check on sets
    // relies on.
    TOptionsForm form(nullptr, {"Morning", "News"});
    // The form is shown and exposed so that isVisible() and the button positions report real
    // on-screen values.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QString("Options"));
    QCOMPARE(form.size(), QSize(634, 349));
    QVERIFY(form.Panel1()->isVisible());
    QCOMPARE(form.Label2()->text(), QString("Options"));
    QCOMPARE(form.Label1()->text(), QString("These settings will be automatically saved."));
    QCOMPARE(form.PageControl1()->count(), 2);
    QCOMPARE(form.PageControl1()->tabText(0), QString("Application"));
    QCOMPARE(form.PageControl1()->tabText(1), QString("Sounds"));
    QCOMPARE(form.PageControl1()->currentIndex(), 0);
    QCOMPARE(form.BitBtn3()->text(), QString("&Ok"));
    QCOMPARE(form.BitBtn2()->text(), QString("&Cancel"));
    QCOMPARE(form.ApplyB()->text(), QString("&Apply"));
    // "&Apply" to the right of "&Ok" and "&Cancel".
    QVERIFY(form.BitBtn3()->x() < form.BitBtn2()->x());
    QVERIFY(form.BitBtn2()->x() < form.ApplyB()->x());
    QCOMPARE(form.AutoUpdates()->text(), QString("Automatically check for updates"));
    QCOMPARE(form.StartonWindowsstart1()->text(), QString("Launch on Windows start"));
    QVERIFY(form.StartonWindowsstart1()->toolTip().contains("autostart"));
    QCOMPARE(form.SetLaunch()->text(), QString("Automatically launch set"));
    QCOMPARE(form.OpenMax()->text(), QString("Open maximized"));
    QCOMPARE(form.StayTop()->text(), QString("Stay on top"));
    QCOMPARE(form.HideInTray()->text(), QString("Hide in tray"));
    QCOMPARE(form.QuickSearchBar()->text(), QString("Display Quick SearchBar"));
    QCOMPARE(form.SearchCategories()->text(), QString("Display Search Categories"));
    QCOMPARE(form.EnableSounds()->text(), QString("Enable sounds"));
    QCOMPARE(form.FlatSpeedButton1()->text(), QString("..."));
    QCOMPARE(form.FlatSpeedButton2()->text(), QString("..."));
    // StartWith and its label stay hidden, yet the combo is still filled and defaults to "START
    // PAGE".
    QVERIFY(!form.StartWith()->isVisible());
    QVERIFY(!form.StartWithL()->isVisible());
    QCOMPARE(form.StartWithL()->text(), QString("Start application with"));
    QStringList items;
    for (int i = 0; i < form.StartWith()->count(); ++i)
        items << form.StartWith()->itemText(i);
    QCOMPARE(items, QStringList({"E-MAIL", "FTP", "WWW", "NEWS", "TELNET", "START PAGE"}));
    QCOMPARE(form.StartWith()->currentText(), QString("START PAGE"));
    QStringList sets;
    for (int i = 0; i < form.SetName()->count(); ++i)
        sets << form.SetName()->itemText(i);
    QCOMPARE(sets, QStringList({"Morning", "News"}));
    QVERIFY(!form.SetName()->isEditable());
    // These controls carry no text of their own, so each needs an accessible name; QVERIFY2 prints
    // the objectName of the one that lacks it.
    for (QWidget* w :
         std::initializer_list<QWidget*>{form.SetName(), form.SearchCompWave(), form.SetCompWave(),
                                         form.FlatSpeedButton1(), form.FlatSpeedButton2()})
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
}

void TestOptionsForm::applyEnabledByEveryChange_data()
{
    QTest::addColumn<QString>("control");
    // Each row names a control by its objectName, which the test looks up with findChild, so a
    // renamed widget fails at QVERIFY(w).
    for (const char* c : {"AutoUpdates", "StartonWindowsstart1", "SetLaunch", "SetName",
                          "StartWith", "OpenMax", "StayTop", "HideInTray", "QuickSearchBar",
                          "SearchCategories", "EnableSounds", "SearchCompWave", "SetCompWave"})
        QTest::newRow(c) << QString(c);
}

void TestOptionsForm::applyEnabledByEveryChange()
{
    QFETCH(QString, control);
    TOptionsForm form(nullptr, {"Morning", "News"});
    QVERIFY(!form.ApplyB()->isEnabled());
    QWidget* w = form.findChild<QWidget*>(control);
    QVERIFY(w);
    // The control is changed according to its type: a check box is clicked, an editable combo
    // (StartWith) gets edited text, a fixed combo (SetName) moves to index 1, and a line edit gets
    // a path.
    if (auto* box = qobject_cast<QCheckBox*>(w))
        box->click();
    else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable())
        combo->setEditText("WWW");
    else if (combo)
        combo->setCurrentIndex(1);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText("/tmp/x.wav");
    // One change of any kind enables Apply, and Apply then disables it again once the settings
    // file has been written without any message.
    QVERIFY(form.ApplyB()->isEnabled());
    form.ApplyB()->click();
    QVERIFY(!form.ApplyB()->isEnabled());
    QVERIFY(QFile::exists(settingsFile()));
    QCOMPARE(m_messages, QStringList());
}

void TestOptionsForm::everySettingRoundTripsThroughApply()
{
    {
        TOptionsForm form(nullptr, {"Morning", "News"});
        // Every click flips a default, so each stored value below is the opposite of what
        // okWithoutChangesWritesEveryValue expects, for example HideInTray going from true to
        // false.
        form.HideInTray()->click();
        form.AutoUpdates()->click();
        form.SetLaunch()->click();
        form.SetName()->setCurrentIndex(1);
        form.OpenMax()->click();
        form.StayTop()->click();
        form.QuickSearchBar()->click();
        form.SearchCategories()->click();
        form.EnableSounds()->click();
        form.SearchCompWave()->setText("/snd/a b.wav");
        // The backslash in the path checks that the INI round trip keeps it exactly as typed.
        form.SetCompWave()->setText("/snd/c\\d.wav");
        form.StartWith()->setEditText("TELNET");
        form.StartonWindowsstart1()->click();
        // The form is destroyed at the end of this block, so the second form below can only get
        // its values from the file.
        form.PageTimeout()->setValue(7);
        form.ApplyB()->click();
    }
    // AutoStart is stored as "true" because StartonWindowsstart1 was ticked.
    const QMap<QString, QString> expected{{"HideInTray", "false"},
                                          {"AutoUpdates", "false"},
                                          {"SetLaunch", "true"},
                                          {"OpenMax", "true"},
                                          {"StayTop", "true"},
                                          {"EnableSounds", "true"},
                                          {"QuickSearchBar", "false"},
                                          {"SearchCategories", "false"},
                                          {"SearchCompWave", "/snd/a b.wav"},
                                          {"SetCompWave", "/snd/c\\d.wav"},
                                          {"SetName", "News"},
                                          {"StartWith", "TELNET"},
                                          {"AutoStart", "true"},
                                          {"PageTimeout", "7"}};
    QCOMPARE(storedValues(settingsFile()), expected);

    // A new form reloads every control from the store, and Apply starts disabled because loading
    // counts as no change.
    TOptionsForm again(nullptr, {"Morning", "News"});
    QCOMPARE(again.HideInTray()->isChecked(), false);
    QCOMPARE(again.AutoUpdates()->isChecked(), false);
    QCOMPARE(again.SetLaunch()->isChecked(), true);
    QCOMPARE(again.SetName()->currentText(), QString("News"));
    QCOMPARE(again.OpenMax()->isChecked(), true);
    QCOMPARE(again.StayTop()->isChecked(), true);
    QCOMPARE(again.QuickSearchBar()->isChecked(), false);
    QCOMPARE(again.SearchCategories()->isChecked(), false);
    QCOMPARE(again.EnableSounds()->isChecked(), true);
    QCOMPARE(again.SearchCompWave()->text(), QString("/snd/a b.wav"));
    QCOMPARE(again.SetCompWave()->text(), QString("/snd/c\\d.wav"));
    QCOMPARE(again.StartWith()->currentText(), QString("TELNET"));
    QCOMPARE(again.StartonWindowsstart1()->isChecked(), true);
    QCOMPARE(again.PageTimeout()->value(), 7);
    QVERIFY(!again.ApplyB()->isEnabled());
}

void TestOptionsForm::okWithoutChangesWritesEveryValue()
{
    TOptionsForm form(nullptr, {"Morning"});
    form.show();
    // Ok with no changes still writes all fourteen keys, including the defaults, and closes the
    // dialog as Accepted.
    QTest::mouseClick(form.BitBtn3(), Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!form.isVisible());
    // SetName is stored as "" even though "Morning" is offered, since no set had been chosen.
    // AutoStart is "false" because the autostart box starts clear when no entry file exists.
    const QMap<QString, QString> expected{{"HideInTray", "true"},
                                          {"AutoUpdates", "true"},
                                          {"SetLaunch", "false"},
                                          {"OpenMax", "false"},
                                          {"StayTop", "false"},
                                          {"EnableSounds", "false"},
                                          {"QuickSearchBar", "true"},
                                          {"SearchCategories", "true"},
                                          {"SearchCompWave", ""},
                                          {"SetCompWave", ""},
                                          {"SetName", ""},
                                          {"StartWith", "START PAGE"},
                                          {"AutoStart", "false"},
                                          {"PageTimeout", "30"}};
    QCOMPARE(storedValues(settingsFile()), expected);
    QVERIFY(!QFile::exists(entryFile()));
    QCOMPARE(m_messages, QStringList());
}

void TestOptionsForm::cancelWritesNothing()
{
    // A value written in advance gives the file known contents, so the test can prove that Cancel
    // leaves it alone.
    WriteSetting("StayTop", "false");
    TOptionsForm form(nullptr, {});
    form.show();
    form.StayTop()->click();
    form.StartonWindowsstart1()->click();
    QTest::mouseClick(form.BitBtn2(), Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Rejected));
    // Only the pre-written key remains: Cancel stored neither the StayTop click nor the autostart
    // tick, and created no entry.
    const QMap<QString, QString> expected{{"StayTop", "false"}};
    QCOMPARE(storedValues(settingsFile()), expected);
    QVERIFY(!QFile::exists(entryFile()));
}

void TestOptionsForm::pickingAWaveFileTicksSounds_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("edit");
    QTest::newRow("search completed") << 1 << "SearchCompWave";
    QTest::newRow("set completed") << 2 << "SetCompWave";
}

void TestOptionsForm::pickingAWaveFileTicksSounds()
{
    QFETCH(int, button);
    QFETCH(QString, edit);
    TOptionsForm form(nullptr, {});
    QVERIFY(!form.EnableSounds()->isChecked());
    m_pick = "/home/u/My Sounds/ding.wav";
    // Either "..." button opens the same wave-file dialog. The chosen path goes into the matching
    // edit, EnableSounds gets ticked, and Apply becomes enabled.
    QTest::mouseClick(button == 1 ? form.FlatSpeedButton1() : form.FlatSpeedButton2(),
                      Qt::LeftButton);
    QCOMPARE(m_dialogs, QStringList{"Select Wave FIle | Wave Files (*.wav)"});
    QCOMPARE(form.findChild<QLineEdit*>(edit)->text(), QString("/home/u/My Sounds/ding.wav"));
    QVERIFY(form.EnableSounds()->isChecked());
    QVERIFY(form.ApplyB()->isEnabled());
}

void TestOptionsForm::cancelledFileDialogChangesNothing()
{
    WriteSetting("SearchCompWave", "/old.wav");
    TOptionsForm form(nullptr, {});
    // With an empty answer the dialog counts as cancelled: it is still requested once, but the
    // edit keeps its stored path, sounds stay off and Apply stays disabled.
    m_pick.clear();
    QTest::mouseClick(form.FlatSpeedButton1(), Qt::LeftButton);
    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(form.SearchCompWave()->text(), QString("/old.wav"));
    QVERIFY(!form.EnableSounds()->isChecked());
    QVERIFY(!form.ApplyB()->isEnabled());
}

void TestOptionsForm::setLaunchEnablesTheSetList_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("true") << "true" << true;
    // Only the exact text "true" turns SetLaunch on, so "TRUE" and a missing key both leave the
    // box clear and SetName disabled.
    QTest::newRow("TRUE") << "TRUE" << false;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("missing") << "<none>" << false;
}

void TestOptionsForm::setLaunchEnablesTheSetList()
{
    QFETCH(QString, stored);
    QFETCH(bool, enabled);
    if (stored != "<none>")
        WriteSetting("SetLaunch", stored);
    TOptionsForm form(nullptr, {"Morning"});
    QCOMPARE(form.SetLaunch()->isChecked(), enabled);
    QCOMPARE(form.SetName()->isEnabled(), enabled);
    QVERIFY(!form.ApplyB()->isEnabled());
    // Clicking the box toggles whether SetName is enabled and marks the form as changed.
    form.SetLaunch()->click();
    QCOMPARE(form.SetName()->isEnabled(), !enabled);
    QVERIFY(form.ApplyB()->isEnabled());
}

void TestOptionsForm::unknownSetNameStoresEmpty()
{
    // A stored set name that is not in the list selects no item (index -1), and on Apply it is
    // stored as an empty string.
    WriteSetting("SetName", "Deleted Set");
    TOptionsForm form(nullptr, {"Morning", "News"});
    QCOMPARE(form.SetName()->currentIndex(), -1);
    QCOMPARE(form.SetName()->currentText(), QString());
    form.StayTop()->click();
    form.ApplyB()->click();
    QCOMPARE(ReadSetting("SetName"), QString());
    QCOMPARE(ReadSetting("StayTop"), QString("true"));
}

void TestOptionsForm::pageTimeoutShownAndApplied_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing") << QString() << 30 << "30 s";
    // "0" is shown as the text "never" instead of a number. A missing or non-numeric stored value
    // falls back to 30, shown as "30 s".
    QTest::newRow("never") << "0" << 0 << "never";
    QTest::newRow("short") << "2" << 2 << "2 s";
    QTest::newRow("not a number") << "soon" << 30 << "30 s";
}

void TestOptionsForm::pageTimeoutShownAndApplied()
{
    QFETCH(QString, stored);
    QFETCH(int, shown);
    QFETCH(QString, text);
    // A null stored value means the key is never written, which is different from an empty string.
    if (!stored.isNull())
        WriteSetting("PageTimeout", stored);
    TOptionsForm form(nullptr, {});
    QCOMPARE(form.PageTimeout()->value(), shown);
    QCOMPARE(form.PageTimeout()->text(), text);
    QCOMPARE(form.PageTimeout()->accessibleName(),
             QString("Stop a page not loaded after (seconds)"));
    QVERIFY(!form.ApplyB()->isEnabled());
    form.PageTimeout()->setValue(45);
    QVERIFY(form.ApplyB()->isEnabled());
    form.ApplyB()->click();
    QCOMPARE(ReadSetting("PageTimeout"), QString("45"));
}

void TestOptionsForm::emptyStartWithStoredAsStartPage()
{
    // An empty StartWith, whether stored or typed, is shown as "START PAGE" and is also written
    // back as "START PAGE".
    WriteSetting("StartWith", "");
    TOptionsForm form(nullptr, {});
    QCOMPARE(form.StartWith()->currentText(), QString("START PAGE"));
    form.StartWith()->setEditText("");
    form.ApplyB()->click();
    QCOMPARE(ReadSetting("StartWith"), QString("START PAGE"));
}

void TestOptionsForm::autoStartBoxShowsTheEntry()
{
    // A fresh home has no autostart entry: the box is clear, and Ok keeps it that way.
    QVERIFY(ReadSetting("AutoStart").isEmpty());
    TOptionsForm form(nullptr, {});
    QVERIFY(!form.StartonWindowsstart1()->isChecked());
    form.BitBtn3()->click();
    QCOMPARE(ReadSetting("AutoStart"), QString("false"));
    QVERIFY(!QFile::exists(entryFile()));

    // Ticking the box and pressing Ok writes both the setting and a desktop entry, and that entry
    // starts with the "[Desktop Entry]" header.
    TOptionsForm ticking(nullptr, {});
    ticking.StartonWindowsstart1()->click();
    ticking.BitBtn3()->click();
    QCOMPARE(ReadSetting("AutoStart"), QString("true"));
    QVERIFY(readFile(entryFile()).startsWith("[Desktop Entry]\n"));
    TOptionsForm ticked(nullptr, {});
    QVERIFY(ticked.StartonWindowsstart1()->isChecked());

    // The box follows the entry, not the setting.
    QVERIFY(QFile::remove(entryFile()));
    TOptionsForm removed(nullptr, {});
    QVERIFY(!removed.StartonWindowsstart1()->isChecked());
    // The setting says false while an entry file exists, and the box still shows ticked.
    WriteSetting("AutoStart", "false");
    writeFile(entryFile(), "[Desktop Entry]\n");
    TOptionsForm present(nullptr, {});
    QVERIFY(present.StartonWindowsstart1()->isChecked());
}

void TestOptionsForm::autoStartFailureMessage()
{
    // A file where the autostart folder belongs stops even root.
    QVERIFY(QDir().mkpath(configHome()));
    // The autostart entry cannot be created under a plain file, so writing it fails for any user.
    writeFile(configHome() + "/autostart", "not a folder");
    TOptionsForm form(nullptr, {});
    form.StartonWindowsstart1()->click();
    form.StayTop()->click();
    form.ApplyB()->click();
    QCOMPARE(m_messages, QStringList{"Failed to write settings to Windows AutoStart directory."});
    // The settings are still written even though the entry failed, so AutoStart reads "true" while
    // no entry exists.
    QCOMPARE(ReadSetting("AutoStart"), QString("true"));
    QCOMPARE(ReadSetting("StayTop"), QString("true"));
    // The entry is not there: Apply stays enabled for another try.
    QVERIFY(form.ApplyB()->isEnabled());

    // Clearing the box with the folder still blocked says nothing.
    m_messages.clear();
    // Removing an entry that was never created counts as success, so Apply clears without showing
    // a message.
    form.StartonWindowsstart1()->click();
    form.ApplyB()->click();
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(ReadSetting("AutoStart"), QString("false"));
    QVERIFY(!form.ApplyB()->isEnabled());
}

void TestOptionsForm::failedWriteKeepsTheDialogOpen_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QString>("message");
    // Each row blocks one write target and gives the message the form is expected to show for it.
    QTest::newRow("settings file read-only") << "settings"
                                             << "Failed to set data for 'HideInTray'";
    QTest::newRow("autostart folder is a file")
        << "autostart"
        << "Failed to write settings to Windows AutoStart directory.";
}

void TestOptionsForm::failedWriteKeepsTheDialogOpen()
{
    QFETCH(QString, blocked);
    QFETCH(QString, message);
    WriteSetting("StayTop", "false");
    // Full permissions for every user on the home, config and tavrilon folders let the
    // unprivileged child reach the settings file; only the blocked target is then narrowed below.
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                     QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                     QFile::ExeOther;
    for (const QString& d : {m_home->path(), configHome(), configHome() + "/tavrilon"})
        QVERIFY(QFile::setPermissions(d, all));
    if (blocked == "settings") {
        // Neither the file nor its folder can be written by an ordinary user.
        QVERIFY(QFile::setPermissions(settingsFile(),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(configHome() + "/tavrilon",
                                      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    } else {
        QVERIFY(QFile::setPermissions(settingsFile(), all));
        writeFile(configHome() + "/autostart", "not a folder");
    }
    // Kept so the settings case can show that the failed write left the file byte for byte the
    // same.
    const QByteArray before = readFile(settingsFile());

    TOptionsForm form(nullptr, {});
    form.StayTop()->click();
    form.StartonWindowsstart1()->click();
    bool closed = false;
    // Set from the accepted signal, so the report can tell whether Ok closed the dialog.
    connect(&form, &QDialog::accepted, this, [&closed] { closed = true; });
    // The child reports, after Apply and then after Ok: the messages, whether Apply is enabled
    // and whether the dialog closed. It shows no window, so the X connection stays the parent's.
    const UnprivilegedOutcome outcome = runUnprivileged([&] {
        QStringList report;
        form.ApplyB()->click();
        report << m_messages.join(" + ") << (form.ApplyB()->isEnabled() ? "enabled" : "disabled");
        m_messages.clear();
        form.BitBtn3()->click();
        report << m_messages.join(" + ") << (form.ApplyB()->isEnabled() ? "enabled" : "disabled")
               << (closed ? "closed" : "open");
        // The report travels back as the text of the thrown AppError, which is what
        // outcome.message holds in the comparison below.
        throw AppError(report.join(" | "));
    });
    // Both failures keep the form unsaved: the same message follows Apply and then Ok, Apply stays
    // enabled, and Ok does not close the dialog.
    QCOMPARE(outcome.message,
             QStringList({message, "enabled", message, "enabled", "open"}).join(" | "));
    if (blocked == "settings")
        QCOMPARE(readFile(settingsFile()), before);
}

QTEST_MAIN(TestOptionsForm)
#include "tst_optionsform.moc"
