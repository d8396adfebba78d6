// Web sets in the running main window: the three set menus, opening a set, opening a set at
// start, and the organizer's dialogs, against real list files in a temporary program folder and
// pages from the test HTTP server.
#include "app/AppCommand.h"
#include "app/CommandRunner.h"
#include "app/TMainForm.h"
#include "app/TavrilonApplication.h"
#include "browser/BrowserCommands.h"
#include "browser/RunAccounting.h"
#include "browser/SlotPool.h"
#include "browser/StatusDisplay.h"
#include "platform/DesktopOpener.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/SoundPlayer.h"
#include "settings/SettingsStore.h"
#include "support/AppTestEnvironment.h"
#include "support/ModalDriver.h"
#include "support/RecordingSoundPlayer.h"
#include "support/TestFiles.h"
#include "support/TestHttpServer.h"
#include "websets/RowListModel.h"
#include "websets/RowListView.h"
#include "websets/TSASForm.h"
#include "websets/TSetActionFrm.h"
#include "websets/TSiteForm.h"
#include "websets/WebSetCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace
{

const QByteArray Catalogue =
    "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n"
    "\"THE WEB\",\"General\",\"One\",\"http://one.invalid/?q=+\",\"False\",\"True\"\r\n";

// Flattens a menu into one string per action, with "-" for each separator, so a whole menu can be
// checked with one QCOMPARE. The "&&" in the expected texts is the action text itself, where a
// doubled ampersand stands for a literal "&".
QStringList entryTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Keeps the order of the buttons passed in, so the expected list must name the labels in that same
// order.
QStringList buttonTexts(const QList<QPushButton*>& buttons)
{
    QStringList texts;
    for (const QPushButton* b : buttons)
        texts << b->text();
    return texts;
}

// Reads the text of one column through the view's model, row by row. The result therefore follows
// the order the model presents, which is what the sorting checks rely on.
QStringList columnTexts(const RowListView* view, int column)
{
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << view->model()->index(row, column).data().toString();
    return texts;
}

// findText matches exact, case-sensitive text by default. A QVERIFY2 failure here returns only
// from this helper: the failure is recorded, but the caller's code keeps running.
void chooseSet(TSASForm* form, const QString& name)
{
    const int index = form->Combo()->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    form->Combo()->setCurrentIndex(index);
}

// Ticks the first row whose column 0 text equals the name. It goes through the model's setData
// with the check-state role rather than a mouse click, so no row positions are needed. If no row
// matches, QFAIL records the failure and returns from this helper only.
void tickSite(TSetActionFrm* dialog, const QString& name)
{
    RowListModel* model = dialog->List()->rowModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data().toString() == name) {
            QVERIFY(model->setData(index, Qt::Checked, Qt::CheckStateRole));
            return;
        }
    }
    QFAIL(qPrintable("no site " + name));
}

} // namespace

// Each test writes the list files and settings, then starts a fresh application with start().
// Dialog checks run inside whenModal handlers, which are registered before the action that opens
// the dialog. Message boxes, confirmations, sounds and desktop opens are routed into the recording
// members, so no test waits on a real box.
class TestWebSets : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    // The desktop's "open": the addresses the program hands over land here.
    void openUrl(const QUrl& url) { m_opened << url.toString(); }

private Q_SLOTS:
    // Runs once for the whole class; init and cleanup run around every test function.
    void initTestCase();
    void init();
    void cleanup();

    // Each slot ending in _data supplies the rows that QtTest feeds to the test function of the
    // same name.
    void setsAppearSortedInAllThreeMenus();
    void twoSetsOfOneNameOpenBothFromEitherEntry();
    void setEntriesBeyondTheFixedTagsOpenTheirSets_data();
    void setEntriesBeyondTheFixedTagsOpenTheirSets();
    void setOfThirtyOneSites();
    void setWithoutSitesOpensNothing_data();
    void setWithoutSitesOpensNothing();
    void nonWebAddressesAreLeftOut();
    void setOpensAtStart_data();
    void setOpensAtStart();

    void organizerFromTheWebSetsButton();
    void publicSetCannotBeDeleted();
    void checkForUpdatesOpensTheMakersPage();
    void choosingWithTheKeyboard();
    void newSetThenCancelAfterApply();
    void enterAcceptsTheDialogsAndTypingReplacesStartingTexts();
    void siteDialogsChangeTheFullListEvenWhenCancelled();
    void deletingAPrivateSiteAsksFirst_data();
    void deletingAPrivateSiteAsksFirst();
    void headerClicksSortTheSitesOfASet();
    void launchWritesANewSetAndOpensIt();
    void failedApplyKeepsTheOrganizerOpen();
    void outsideSetSurvivesApply();
    void pastedLineBreaksBecomeSpaces_data();
    void pastedLineBreaksBecomeSpaces();

private:
    TMainForm* start();
    void writeSets(const QByteArray& pub, const QByteArray& priv);
    QByteArray set(const QString& name, const QStringList& sites) const;
    QStringList slotCaptions(TMainForm* form) const;

    // Supplies the temporary program folder and reads and writes its files. A fresh folder is
    // taken in every init.
    AppTestEnvironment m_env;
    // Recreated in every init, so request counts and delays never carry over from one test to the
    // next.
    std::unique_ptr<TestHttpServer> m_server;
    // Created only by start(). It is destroyed in cleanup before the message and sound hooks are
    // reset.
    std::unique_ptr<TavrilonApplication> m_app;
    // Each text the program would have shown in a message box, in the order shown.
    QStringList m_messages;
    // Each confirmation asked, stored as "caption|question".
    QStringList m_questions;
    // Addresses passed to openUrl. Only checkForUpdatesOpensTheMakersPage installs the handler
    // that fills this list, and it clears the list first.
    QStringList m_opened;
    // The answer every confirmation gets. init sets it back to yes; deletingAPrivateSiteAsksFirst
    // sets it per row.
    bool m_answerYes = true;
    // Installed as the program's sound player in init, so the tests can see which wave files were
    // asked for.
    RecordingSoundPlayer m_sound;
    // Runs from init to cleanup and fires after 90 seconds.
    QTimer m_watchdog;
};

void TestWebSets::initTestCase()
{
    // Fixes the locale, so that locale-dependent sorting and text do not vary with the machine the
    // tests run on.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // A failed check inside a dialog must not leave the test waiting for a user.
    m_watchdog.setInterval(90000);
    // activeModalWidget returns the topmost modal dialog, so nested dialogs are rejected innermost
    // first. The loop goes on until no modal dialog remains.
    connect(&m_watchdog, &QTimer::timeout, this, [] {
        while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
}

void TestWebSets::init()
{
    // A new, empty program folder per test keeps list files written by one test from reaching the
    // next.
    ProgramFolder::setOverride(m_env.freshProgramFolder());
    // The engine catalogue is written before each start, so the program finds one engine when it
    // reads this file.
    m_env.writeProgramFile("engines.dat", Catalogue);
    m_server = std::make_unique<TestHttpServer>();
    m_messages.clear();
    m_questions.clear();
    m_answerYes = true;
    m_sound.played.clear();
    // Captures messages instead of showing them. The lambda captures this, which is why cleanup
    // removes it.
    MessageBoxes::setSink([this](const QString& m) { m_messages << m; });
    // Confirmations are answered with m_answerYes without showing a box. The caption and question
    // are joined with "|" so a single string comparison checks both.
    MessageBoxes::setConfirmAnswerer([this](const QString& caption, const QString& question) {
        m_questions << caption + "|" + question;
        return m_answerYes;
    });
    SoundPlayer::setInstance(&m_sound);
    // HideInTray false makes the window show at start; setOpensAtStart overrides it.
    m_env.setTray(true);
    WriteSetting("HideInTray", "false");
    // Points the program's counter address at the test server. There
    // twoSetsOfOneNameOpenBothFromEitherEntry waits for the counter request, and the other tests'
    // request counts stay local.
    WriteSetting("CounterServer", m_server->urlText(""));
    // Started last, so the 90 seconds count from the point where the test body begins.
    m_watchdog.start();
}

void TestWebSets::cleanup()
{
    // Stopped first, so it cannot reject dialogs while the application is being torn down.
    m_watchdog.stop();
    cancelModalWaits();
    // The application goes before the hooks are reset, so anything reported during shutdown still
    // reaches the lambdas, while this object and its lists are alive.
    m_app.reset();
    SoundPlayer::setInstance(nullptr);
    MessageBoxes::setSink({});
    MessageBoxes::setConfirmAnswerer({});
    // Gives the owner read, write and execute on the program folder again after each test.
    QFile::setPermissions(ProgramFolder::path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TMainForm* TestWebSets::start()
{
    // Each call builds a new application. Files and settings written before this call are the ones
    // seen at start.
    m_app = std::make_unique<TavrilonApplication>();
    m_app->start();
    return m_app->mainForm();
}

void TestWebSets::writeSets(const QByteArray& pub, const QByteArray& priv)
{
    // A null QByteArray, as passed by {}, leaves that file unwritten. A non-null value, even one
    // holding only line ends, writes the file.
    if (!pub.isNull())
        m_env.writeProgramFile("setspub.inf", pub);
    if (!priv.isNull())
        m_env.writeProgramFile("setspriv.inf", priv);
}

// A set record whose sites are pages of the test server named after the sites.
QByteArray TestWebSets::set(const QString& name, const QStringList& sites) const
{
    // The record is three CRLF-ended lines: the name, the comma-joined site names, and the
    // comma-joined addresses in the same order. For example, set("a", {"x", "y"}) gives "a", then
    // "x,y", then the server's /x and /y addresses joined by a comma.
    QStringList addresses;
    for (const QString& site : sites)
        addresses << m_server->urlText("/" + site);
    return (name + "\r\n" + sites.join(',') + "\r\n" + addresses.join(',') + "\r\n").toUtf8();
}

QStringList TestWebSets::slotCaptions(TMainForm* form) const
{
    // Walks the slots from 1 to SlotCount and keeps the captions of the visible ones only. The
    // result is in slot order, not in the order the tabs were opened.
    QStringList captions;
    for (int slot = 1; slot <= SlotPool::SlotCount; ++slot)
        if (form->PageControl1()->isSlotVisible(slot))
            captions << form->PageControl1()->slotCaption(slot);
    return captions;
}

void TestWebSets::setsAppearSortedInAllThreeMenus()
{
    // The public file gets four sets and the private file two, written out of order. The expected
    // menus therefore test both the merge of the two files and the sort, including an accented
    // name and names that differ only in case.
    writeSets(set("beta", {"b1"}) + set("Zulu", {"z1"}) + set("éclair", {"e1"}) +
                  set("alpha", {"a1"}),
              set("Alpha", {"p1"}) + set("beta", {"b3"}));
    TMainForm* form = start();
    // "beta" is in both files: one set, the private one.
    const QStringList expected{
        "alpha", "Alpha", "beta", "éclair", "Zulu", "-", "Organize Sites && Sets..."};
    // All three menus must hold the same entries, in the same order, with the separator and the
    // organizer entry last.
    QCOMPARE(entryTexts(form->OrganizeSitesSets1()), expected);
    QCOMPARE(entryTexts(form->WebSetsMenu()), expected);
    QCOMPARE(entryTexts(form->OpenWebSet1()), expected);
    // SetsForMenu gives the set names alone, without the separator and the organizer entry.
    QCOMPARE(form->SetsForMenu(), (QStringList{"alpha", "Alpha", "beta", "éclair", "Zulu"}));
    QCOMPARE(form->OrganizeSitesSets1()->title(), QString("&Open Web Set"));
    QCOMPARE(form->OpenWebSet1()->title(), QString("&Open Web Set"));
    QVERIFY(form->OrganizeSitesSets1()->isEnabled());
    // The tray menu's entry after "Search For Text From Clipboard", "&New Search..." and "Open Web
    // Page...".
    QCOMPARE(form->TrayPopup()->actions().value(3), form->OpenWebSet1()->menuAction());
    // The toolbar button carries the organizer action and the drop-down of the sets.
    QToolButton* button = nullptr;
    // Finds the toolbar button by its default action rather than by position. If several buttons
    // matched, the last one would be kept.
    for (QToolButton* b : form->findChildren<QToolButton*>())
        if (b->defaultAction() == form->action(MainAction::CustomizeSitesSets1))
            button = b;
    QVERIFY(button);
    QCOMPARE(button->text(), QString("Web Sets"));
    QCOMPARE(button->menu(), form->WebSetsMenu());
    // Clicking the File menu's submenu entry itself does nothing.
    form->CustomizeSitesSets1Execute(form->OrganizeSitesSets1()->menuAction());
    QCOMPARE(form->PageControl1()->visibleTabCount(), 0);
    QCOMPARE(m_messages, QStringList());
}

void TestWebSets::twoSetsOfOneNameOpenBothFromEitherEntry()
{
    // Both in one file: a set in both files is one set, the private one.
    writeSets(set("same", {"pub1", "pub2"}) + set("other", {"x"}) + set("same", {"priv1"}), {});
    // Both waves are set, so that the single entry in m_sound.played shows the set sound was
    // chosen and not the search sound.
    WriteSetting("EnableSounds", "true");
    WriteSetting("SetCompWave", "/sounds/set.wav");
    WriteSetting("SearchCompWave", "/sounds/search.wav");
    TMainForm* form = start();
    // Waits until the start-up counter request has arrived. Otherwise it could land after
    // clearRequests inside the loop and make the "/halvoran/" count non-zero.
    QVERIFY(m_server->waitForRequest("/halvoran/halvoran.nsf/TavrilonLaunchCounter"));
    QCOMPARE(entryTexts(form->OpenWebSet1()).mid(0, 3), (QStringList{"other", "same", "same"}));
    // Either entry of the name, from each of the three menus.
    const QList<std::pair<QMenu*, int>> entries{
        {form->OrganizeSitesSets1(), 1}, {form->WebSetsMenu(), 2}, {form->OpenWebSet1(), 2}};
    for (const auto& [menu, entry] : entries) {
        m_server->clearRequests();
        m_sound.played.clear();
        menu->actions().at(entry)->trigger();
        // The slots appear as soon as the entry is triggered; only the downloads need the QTRY
        // wait below.
        QCOMPARE(slotCaptions(form), (QStringList{"pub1", "pub2", "priv1"}));
        QCOMPARE(form->status()->statusText(StatusPanel::State), QString("Opening set..."));
        QCOMPARE(form->trayHint(), QString("Tavrilon-Opening set same"));
        // The run is accounted as a set run, and CloseAll is enabled while its pages are open.
        QCOMPARE(form->accounting().RunKind(), RunType::Set);
        QVERIFY(form->commands()->CloseAll()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                                  QString("Downloaded 3/3"), 30000);
        QCOMPARE(form->status()->statusText(StatusPanel::State), QString("Idle"));
        QCOMPARE(form->trayHint(), QString("Tavrilon-Idle"));
        // Cleared before each trigger, so exactly one sound per opened set is expected.
        QCOMPARE(m_sound.played, QStringList{"/sounds/set.wav"});
        QCOMPARE(m_server->requestCount("/pub1"), 1);
        QCOMPARE(m_server->requestCount("/pub2"), 1);
        QCOMPARE(m_server->requestCount("/priv1"), 1);
        // The site of the "other" set must not be requested.
        QCOMPARE(m_server->requestCount("/x"), 0);
        QCOMPARE(m_server->requestCount("/halvoran/"), 0);
    }
}

void TestWebSets::setEntriesBeyondTheFixedTagsOpenTheirSets_data()
{
    // Positions 1000 and 1010 lie past the first thousand entries, and 0 checks the start of the
    // menu.
    QTest::addColumn<int>("position");
    QTest::newRow("1001st set") << 1000;
    QTest::newRow("1011th set") << 1010;
    QTest::newRow("first set") << 0;
}

void TestWebSets::setEntriesBeyondTheFixedTagsOpenTheirSets()
{
    QFETCH(int, position);
    QByteArray sets;
    // Writes 1012 sets in descending order. The names are padded to four digits (s0000 to s1011),
    // so a text sort matches the numbers and menu position p holds "s" plus p in four digits.
    for (int i = 1011; i >= 0; --i)
        sets +=
            set(QStringLiteral("s%1").arg(i, 4, 10, QChar('0')), {QStringLiteral("site%1").arg(i)});
    writeSets(sets, {});
    TMainForm* form = start();
    QCOMPARE(form->SetsForMenu().size(), 1012);
    // Should the entry open the organizer, this closes it and the check below fails.
    bool organizerOpened = false;
    // The handler only records whether the organizer came up and rejects it. The QPointer tracks
    // the returned timer, because that timer may already be gone by the time the test ends.
    QPointer<QTimer> watch(whenModal<TSASForm>([&](TSASForm* dialog) {
        organizerOpened = true;
        dialog->reject();
    }));
    QAction* entry = form->WebSetsMenu()->actions().at(position);
    QCOMPARE(entry->text(), QStringLiteral("s%1").arg(position, 4, 10, QChar('0')));
    entry->trigger();
    QCOMPARE(slotCaptions(form), QStringList{QStringLiteral("site%1").arg(position)});
    QVERIFY(m_server->waitForRequest(QStringLiteral("/site%1").arg(position)));
    // Removes the pending handler so it cannot catch a dialog in a later test. If the QPointer is
    // already null, deleting it does nothing.
    delete watch.data();
    QVERIFY(!organizerOpened);
}

void TestWebSets::setOfThirtyOneSites()
{
    QStringList sites;
    // Names padded to two digits, s01 to s31, so the captions sort and read in order.
    for (int i = 1; i <= 31; ++i)
        sites << QStringLiteral("s%1").arg(i, 2, 10, QChar('0'));
    writeSets({}, set("Many", sites));
    TMainForm* form = start();
    form->LaunchWebSet("Many");
    // Only 30 of the 31 sites open. The last one is left out, its address is never requested, and
    // the memo names it.
    QCOMPARE(form->PageControl1()->visibleTabCount(), 30);
    QCOMPARE(form->PageControl1()->slotCaption(30), QString("s30"));
    // expectedCount follows the number of sites actually opened, so the download count ends at
    // 30/30 and not at 31.
    QCOMPARE(form->accounting().expectedCount(), 30);
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 30/30"), 60000);
    QCOMPARE(form->status()->statusText(StatusPanel::State), QString("Idle"));
    QCOMPARE(m_server->requestCount("/s31"), 0);
    QVERIFY(form->status()->StatusMemo()->toPlainText().split('\n').contains(
        QString("31 sites in the set; 30 opened; not opened: s31")));
}

void TestWebSets::setWithoutSitesOpensNothing_data()
{
    QTest::addColumn<QString>("name");
    // Three ways to find no sites: a record with empty site lines, a name with no record, and
    // "full", which differs from "Full" only in case, so set lookup is case-sensitive.
    QTest::newRow("set without sites") << "Empty";
    QTest::newRow("no such set") << "Missing";
    QTest::newRow("name differing in case") << "full";
}

void TestWebSets::setWithoutSitesOpensNothing()
{
    QFETCH(QString, name);
    // "Empty" is a record with a name line and two blank lines, which holds no sites.
    writeSets("Empty\r\n\r\n\r\n" + set("Full", {"f1"}), {});
    TMainForm* form = start();
    // Opening "Full" first leaves a tab open. The check after the second launch then shows that
    // launching a set without sites still clears the tabs already open.
    form->LaunchWebSet("Full");
    QCOMPARE(form->PageControl1()->visibleTabCount(), 1);
    form->LaunchWebSet(name);
    QCOMPARE(form->PageControl1()->visibleTabCount(), 0);
    QCOMPARE(form->accounting().expectedCount(), 0);
    // Nothing will report back: the run ends at once instead of "Opening set..." for ever.
    QCOMPARE(form->status()->statusText(StatusPanel::State), QString("Idle"));
    QCOMPARE(form->status()->statusText(StatusPanel::Message),
             "No sites to open in the set " + name);
    QCOMPARE(form->trayHint(), QString("Tavrilon-Idle"));
    // StopAll is disabled because no download is running.
    QVERIFY(!form->commands()->StopAll()->isEnabled());
    QCOMPARE(m_messages, QStringList());
}

void TestWebSets::nonWebAddressesAreLeftOut()
{
    // Four names, but only the first and last addresses are web addresses; the middle two are a
    // file address and a script address.
    writeSets("Mixed\r\nfirst,local,script,last\r\n" + m_server->urlText("/first").toUtf8() +
                  ",file:///etc/hostname,javascript:alert(1)," +
                  m_server->urlText("/last").toUtf8() + "\r\n",
              {});
    TMainForm* form = start();
    form->LaunchWebSet("Mixed");
    // Only the http pages get slots and count toward the run. The two others are reported in the
    // memo instead of being opened.
    QCOMPARE(slotCaptions(form), (QStringList{"first", "last"}));
    QCOMPARE(form->accounting().expectedCount(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 2/2"), 30000);
    const QStringList memo = form->status()->StatusMemo()->toPlainText().split('\n');
    QVERIFY(memo.contains("local not opened: only http and https addresses open here "
                          "(file:///etc/hostname)"));
    QVERIFY(memo.contains("script not opened: only http and https addresses open here "
                          "(javascript:alert(1))"));
    // The left-out addresses are reported in the memo only, not in a message box.
    QCOMPARE(m_messages, QStringList());
}

void TestWebSets::setOpensAtStart_data()
{
    // The SetLaunch value must be exactly "true", and "True" does not count. A set is also not
    // opened when the name is empty.
    QTest::addColumn<QString>("setLaunch");
    QTest::addColumn<QString>("setName");
    QTest::addColumn<bool>("opens");
    QTest::newRow("true, named set") << "true"
                                     << "Start" << true;
    QTest::newRow("True is not true") << "True"
                                      << "Start" << false;
    QTest::newRow("true, empty name") << "true"
                                      << "" << false;
    QTest::newRow("false") << "false"
                           << "Start" << false;
}

void TestWebSets::setOpensAtStart()
{
    QFETCH(QString, setLaunch);
    QFETCH(QString, setName);
    QFETCH(bool, opens);
    writeSets(set("Start", {"one", "two"}), {});
    // The window starts hidden in the tray, so its becoming visible shows when the set has
    // finished loading.
    WriteSetting("HideInTray", "true");
    WriteSetting("SetLaunch", setLaunch);
    WriteSetting("SetName", setName);
    // A delay of 1.5 s on "/two" keeps the run going after start returns, so the hidden-window
    // check runs while the pages are still loading.
    m_server->setDelay("/two", 1500);
    TMainForm* form = start();
    // Still starting in the tray while the pages load.
    QVERIFY(!form->isVisible());
    if (!opens) {
        QCOMPARE(form->PageControl1()->visibleTabCount(), 0);
        QCOMPARE(form->accounting().RunKind(), RunType::None);
        // Waits half a second to show that the window stays hidden when no set is opened at start.
        QTest::qWait(500);
        QVERIFY(!form->isVisible());
        return;
    }
    QCOMPARE(slotCaptions(form), (QStringList{"one", "two"}));
    // The window shows once the set has finished, and the message then reads 2/2.
    QTRY_VERIFY_WITH_TIMEOUT(form->isVisible(), 30000);
    QCOMPARE(form->status()->statusText(StatusPanel::Message), QString("Downloaded 2/2"));
    QCOMPARE(m_server->requestCount("/one"), 1);
    QCOMPARE(m_server->requestCount("/two"), 1);
}

void TestWebSets::organizerFromTheWebSetsButton()
{
    writeSets(set("Daily", {"news"}), set("mine", {"mail"}));
    TMainForm* form = start();
    QToolButton* button = nullptr;
    for (QToolButton* b : form->findChildren<QToolButton*>())
        if (b->defaultAction() == form->action(MainAction::CustomizeSitesSets1))
            button = b;
    QVERIFY(button);
    bool seen = false;
    // Registered before the click, because the click opens the organizer modally and returns only
    // after the handler has closed it.
    whenModal<TSASForm>([&](TSASForm* dialog) {
        seen = true;
        QCOMPARE(dialog->windowTitle(), QString("Organize Sites & Sets..."));
        QVERIFY(dialog->findChild<QLabel*>() != nullptr);
        QStringList labels;
        for (const QLabel* l : dialog->findChildren<QLabel*>())
            labels << l->text();
        QVERIFY(labels.contains("Sites & sets"));
        QVERIFY(labels.contains("Select set"));
        QCOMPARE(buttonTexts({dialog->FlatButton4(), dialog->LaunchB(), dialog->ModifyB(),
                              dialog->DeleteB(), dialog->FlatButton1(), dialog->FlatButton6(),
                              dialog->BitBtn3(), dialog->BitBtn2(), dialog->ApplyB()}),
                 (QStringList{"&New...", "&Launch", "&Modify...", "&Delete", "C&heck for updates",
                              "&Sites...", "&Ok", "&Cancel", "&Apply"}));
        // Enter presses "&Ok".
        QVERIFY(dialog->BitBtn3()->isDefault());
        // No set is chosen yet, so Launch, Modify, Delete and Apply stay disabled, the chooser has
        // no current index, and the site list is empty.
        QVERIFY(!dialog->LaunchB()->isEnabled());
        QVERIFY(!dialog->ModifyB()->isEnabled());
        QVERIFY(!dialog->DeleteB()->isEnabled());
        QVERIFY(!dialog->ApplyB()->isEnabled());
        QCOMPARE(dialog->Combo()->currentIndex(), -1);
        QCOMPARE(dialog->Combo()->isEditable(), false);
        QCOMPARE(dialog->TempList()->model()->rowCount(), 0);
        QStringList headers;
        for (int c = 0; c < 3; ++c)
            headers << dialog->TempList()->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Name", "URL", "Status"}));
        // Choosing the private set enables Delete; its one site is shown with the status
        // "private".
        chooseSet(dialog, "mine");
        QVERIFY(dialog->LaunchB()->isEnabled());
        QVERIFY(dialog->DeleteB()->isEnabled());
        QCOMPARE(columnTexts(dialog->TempList(), 2), QStringList{"private"});
        dialog->BitBtn2()->click();
    });
    // Clicks left of centre, on the button's own part rather than its drop-down, so that the
    // organizer action fires instead of the sets menu.
    QTest::mouseClick(button, Qt::LeftButton, {},
                      QPoint(button->width() / 4, button->height() / 2));
    // Fails if the handler never ran, for example if the click hit the drop-down.
    QTRY_VERIFY(seen);
    // Cancel writes nothing.
    QCOMPARE(m_env.readProgramFile("setspub.inf"), set("Daily", {"news"}));
    QCOMPARE(m_env.readProgramFile("setspriv.inf"), set("mine", {"mail"}));
    QVERIFY(!QFile::exists(m_env.programFile("sitespub.inf")));
}

void TestWebSets::publicSetCannotBeDeleted()
{
    writeSets(set("Daily", {"news"}), {});
    TMainForm* form = start();
    whenModal<TSASForm>([&](TSASForm* dialog) {
        chooseSet(dialog, "Daily");
        QVERIFY(dialog->LaunchB()->isEnabled());
        QVERIFY(!dialog->DeleteB()->isEnabled());
        // Reached all the same (a keyboard shortcut, a script): refused with the message.
        dialog->DeleteBClick();
        QCOMPARE(m_messages, QStringList{"This is a public set. \nThis set is managed by "
                                         "HALVORAN and cannot be deleted."});
        QCOMPARE(m_questions, QStringList());
        // The refusal removes nothing: the chooser still holds the set, and Apply stays disabled.
        QCOMPARE(dialog->Combo()->count(), 1);
        QVERIFY(!dialog->ApplyB()->isEnabled());
        dialog->BitBtn3()->click();
    });
    form->action(MainAction::CustomizeSitesSets1)->trigger();
    // Ok without any change leaves the public file byte for byte as written.
    QCOMPARE(m_env.readProgramFile("setspub.inf"), set("Daily", {"news"}));
}

void TestWebSets::checkForUpdatesOpensTheMakersPage()
{
    TMainForm* form = start();
    m_opened.clear();
    // Catches the program's desktop opens and reports each one as a success, so no browser is
    // started.
    DesktopOpener::setHandler([this](const QUrl& url) {
        openUrl(url);
        return true;
    });
    // Puts back the default handler when the test returns, even after a failed check.
    auto restore = qScopeGuard([] { DesktopOpener::setHandler({}); });
    whenModal<TSASForm>([&](TSASForm* organizer) {
        QVERIFY(organizer->FlatButton1()->isEnabled());
        organizer->FlatButton1()->click();
        QCOMPARE(m_opened, QStringList{"https://tavrilon.example.org/"});
        // Opening the page does not close the organizer.
        QVERIFY(organizer->isVisible());
        organizer->BitBtn2()->click();
    });
    form->action(MainAction::CustomizeSitesSets1)->trigger();
    // Exactly one address was opened over the whole test.
    QCOMPARE(m_opened.size(), 1);
}

void TestWebSets::choosingWithTheKeyboard()
{
    writeSets(set("Daily", {"news", "blog"}), set("mine", {"mail"}));
    TMainForm* form = start();
    whenModal<TSASForm>([&](TSASForm* organizer) {
        // xdotool sends keys to the focused window, so the organizer must be active and the
        // chooser focused first.
        organizer->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(organizer));
        organizer->Combo()->setFocus();
        QTRY_VERIFY(organizer->Combo()->hasFocus());
        // A non-zero exit means the key was not sent; the QTRY checks after it wait for the event
        // to arrive.
        QCOMPARE(QProcess::execute("xdotool", {"key", "Down"}), 0);
        QTRY_COMPARE(organizer->Combo()->currentText(), QString("Daily"));
        // The set was written as news then blog, and the list shows the sites sorted by name.
        QCOMPARE(columnTexts(organizer->TempList(), 0), (QStringList{"blog", "news"}));
        QVERIFY(organizer->LaunchB()->isEnabled());
        // Daily is public, so Delete stays off until the private set is reached.
        QVERIFY(!organizer->DeleteB()->isEnabled());
        QCOMPARE(QProcess::execute("xdotool", {"key", "Down"}), 0);
        QTRY_COMPARE(organizer->Combo()->currentText(), QString("mine"));
        QCOMPARE(columnTexts(organizer->TempList(), 0), QStringList{"mail"});
        QVERIFY(organizer->DeleteB()->isEnabled());
        QCOMPARE(organizer->Combo()->count(), 2);
        organizer->BitBtn2()->click();
    });
    form->action(MainAction::CustomizeSitesSets1)->trigger();
}

void TestWebSets::newSetThenCancelAfterApply()
{
    writeSets(set("Daily", {"news"}), {});
    // The public sites file holds b before a, and the new-set dialog lists them sorted as a, b.
    m_env.writeProgramFile("sitespub.inf", "b\r\nhttp://b/\r\na\r\nhttp://a/\r\n");
    TMainForm* form = start();
    whenModal<TSASForm>([&](TSASForm* organizer) {
        whenModal<TSetActionFrm>([&](TSetActionFrm* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("New set..."));
            QCOMPARE(dialog->Label1()->text(), QString("New set"));
            QCOMPARE(dialog->BitBtn3()->text(), QString("&Add"));
            QVERIFY(dialog->Edit1()->isVisible());
            QCOMPARE(dialog->Edit1()->text(), QString());
            QVERIFY(!dialog->ModifyB()->isEnabled());
            QVERIFY(!dialog->DeleteB()->isEnabled());
            QCOMPARE(columnTexts(dialog->List(), 0), (QStringList{"a", "b"}));
            dialog->Edit1()->setText("Fresh");
            // Only the ticked site joins the set, so the written record holds b alone.
            tickSite(dialog, "b");
            dialog->BitBtn3()->click();
        });
        organizer->FlatButton4()->click();
        QCOMPARE(organizer->Combo()->count(), 2);
        QCOMPARE(organizer->Combo()->itemText(0), QString("Daily"));
        QCOMPARE(organizer->Combo()->itemText(1), QString("Fresh"));
        QVERIFY(organizer->ApplyB()->isEnabled());
        // Apply writes the private sets file at once and disables itself until the next change.
        organizer->ApplyB()->click();
        QVERIFY(!organizer->ApplyB()->isEnabled());
        QCOMPARE(m_env.readProgramFile("setspriv.inf"), QByteArray("Fresh\r\nb\r\nhttp://b/\r\n"));
        // A second change, then Cancel: only what Apply wrote stays.
        chooseSet(organizer, "Fresh");
        QVERIFY(organizer->DeleteB()->isEnabled());
        organizer->DeleteB()->click();
        // Deleting a private set asks first, with the set's name in the question.
        QCOMPARE(m_questions,
                 QStringList{"Confirm Site Set Delete|Are you sure you want to delete Fresh ?"});
        QCOMPARE(organizer->Combo()->count(), 1);
        // After the deletion no set is chosen, so Launch is disabled, while Apply is enabled for
        // the pending change.
        QCOMPARE(organizer->Combo()->currentIndex(), -1);
        QVERIFY(!organizer->LaunchB()->isEnabled());
        QVERIFY(organizer->ApplyB()->isEnabled());
        organizer->BitBtn2()->click();
    });
    form->action(MainAction::CustomizeSitesSets1)->trigger();
    // The private sets file still holds "Fresh": Cancel dropped the deletion and kept only what
    // Apply had already written.
    QCOMPARE(m_env.readProgramFile("setspriv.inf"), QByteArray("Fresh\r\nb\r\nhttp://b/\r\n"));
    // The menus know the sets as the Apply wrote them.
    QCOMPARE(form->SetsForMenu(), (QStringList{"Daily", "Fresh"}));
    const QStringList entries{"Daily", "Fresh", "-", "Organize Sites && Sets..."};
    QCOMPARE(entryTexts(form->OrganizeSitesSets1()), entries);
    QCOMPARE(entryTexts(form->WebSetsMenu()), entries);
    QCOMPARE(entryTexts(form->OpenWebSet1()), entries);
}

void TestWebSets::enterAcceptsTheDialogsAndTypingReplacesStartingTexts()
{
    writeSets(set("Daily", {"news"}), {});
    m_env.writeProgramFile("sitespub.inf", "b\r\nhttp://b/\r\n");
    TMainForm* form = start();
    // Brings a dialog to the front and reports whether it became active, because the xdotool keys
    // go to the active window.
    auto activate = [](QDialog* dialog) {
        dialog->activateWindow();
        return QTest::qWaitForWindowActive(dialog);
    };
    bool setDialogSeen = false;
    bool siteDialogSeen = false;
    whenModal<TSASForm>([&](TSASForm* organizer) {
        whenModal<TSetActionFrm>([&](TSetActionFrm* dialog) {
            setDialogSeen = true;
            QVERIFY(dialog->BitBtn3()->isDefault());
            QCOMPARE(buttonTexts({dialog->NewB(), dialog->ModifyB(), dialog->DeleteB(),
                                  dialog->BitBtn3(), dialog->BitBtn2()}),
                     (QStringList{"&New...", "&Modify...", "&Delete", "&Add", "&Cancel"}));
            // A new site: the dialog's starting texts are selected, so typing replaces them.
            whenModal<TSiteForm>([&](TSiteForm* site) {
                siteDialogSeen = true;
                QVERIFY(activate(site));
                QTRY_VERIFY(site->Edit1()->hasFocus());
                // The starting name is selected on focus, so the typed text replaces it instead of
                // being appended.
                QCOMPARE(site->Edit1()->selectedText(), QString("NewSite"));
                QCOMPARE(QProcess::execute("xdotool", {"type", "--delay", "30", "typed"}), 0);
                QTRY_COMPARE(site->Edit1()->text(), QString("typed"));
                QCOMPARE(QProcess::execute("xdotool", {"key", "Tab"}), 0);
                QTRY_VERIFY(site->Edit2()->hasFocus());
                QCOMPARE(site->Edit2()->selectedText(), QString("http://"));
                QCOMPARE(QProcess::execute("xdotool", {"type", "--delay", "30", "https://typed/"}),
                         0);
                QTRY_COMPARE(site->Edit2()->text(), QString("https://typed/"));
                // Return accepts the site dialog, and the new site "typed" appears in the set
                // dialog's list.
                QCOMPARE(QProcess::execute("xdotool", {"key", "Return"}), 0);
            });
            dialog->NewB()->click();
            QVERIFY(siteDialogSeen);
            QCOMPARE(columnTexts(dialog->List(), 0), (QStringList{"b", "typed"}));
            QVERIFY(activate(dialog));
            dialog->Edit1()->setFocus();
            QTRY_VERIFY(dialog->Edit1()->hasFocus());
            QCOMPARE(QProcess::execute("xdotool", {"type", "--delay", "30", "Keys"}), 0);
            QTRY_COMPARE(dialog->Edit1()->text(), QString("Keys"));
            // Ticks the new site so the set "Keys" holds it.
            tickSite(dialog, "typed");
            // Enter in the set name accepts the dialog.
            QCOMPARE(QProcess::execute("xdotool", {"key", "Return"}), 0);
        });
        organizer->FlatButton4()->click();
        QVERIFY(setDialogSeen);
        QCOMPARE(organizer->Combo()->count(), 2);
        QCOMPARE(organizer->Combo()->itemText(1), QString("Keys"));
        // Enter in the organizer presses "&Ok": the files are written and it closes.
        QVERIFY(activate(organizer));
        organizer->Combo()->setFocus();
        QTRY_VERIFY(organizer->Combo()->hasFocus());
        QCOMPARE(QProcess::execute("xdotool", {"key", "Return"}), 0);
    });
    form->action(MainAction::CustomizeSitesSets1)->trigger();
    QVERIFY(setDialogSeen);
    // Ok wrote the new set to the private sets file, and the new site to the private sites file.
    QCOMPARE(m_env.readProgramFile("setspriv.inf"),
             QByteArray("Keys\r\ntyped\r\nhttps://typed/\r\n"));
    QCOMPARE(m_env.readProgramFile("sitespriv.inf"), QByteArray("typed\r\nhttps://typed/\r\n"));
}

void TestWebSets::siteDialogsChangeTheFullListEvenWhenCancelled()
{
    writeSets({}, set("mine", {"old"}));
    m_env.writeProgramFile("sitespriv.inf", "old\r\nhttp://old/\r\n");
    TMainForm* form = start();
    whenModal<TSASForm>([&](TSASForm* organizer) {
        chooseSet(organizer, "mine");
        whenModal<TSetActionFrm>([&](TSetActionFrm* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Modify set..."));
            QCOMPARE(dialog->Label1()->text(), QString("Set name"));
            QCOMPARE(dialog->Edit1()->text(), QString("mine"));
            QCOMPARE(dialog->BitBtn3()->text(), QString("&Ok"));
            // The site already in the set is ticked when the dialog opens.
            QCOMPARE(dialog->List()->model()->index(0, 0).data(Qt::CheckStateRole),
                     QVariant(Qt::Checked));
            // Selecting a row enables Modify.
            dialog->List()->selectRow(0);
            QVERIFY(dialog->ModifyB()->isEnabled());
            whenModal<TSiteForm>([&](TSiteForm* site) {
                QCOMPARE(site->windowTitle(), QString("Modify Site..."));
                QCOMPARE(site->Edit1()->text(), QString("old"));
                QCOMPARE(site->Edit2()->text(), QString("http://old/"));
                site->Edit1()->setText("renamed");
                site->Edit2()->setText("http://renamed/");
                site->BitBtn3()->click();
            });
            dialog->ModifyB()->click();
            // The rename shows in the list at once.
            QCOMPARE(columnTexts(dialog->List(), 0), QStringList{"renamed"});
            QVERIFY(dialog->ModifyB()->isEnabled()); // still selected
            whenModal<TSiteForm>([&](TSiteForm* site) {
                QCOMPARE(site->windowTitle(), QString("New Site..."));
                QCOMPARE(site->BitBtn3()->text(), QString("&Add"));
                QCOMPARE(site->Edit1()->text(), QString("NewSite"));
                QCOMPARE(site->Edit2()->text(), QString("http://"));
                site->Edit2()->setText("http://newsite/");
                site->BitBtn3()->click();
            });
            dialog->NewB()->click();
            // The new site is listed after the renamed one.
            QCOMPARE(columnTexts(dialog->List(), 0), (QStringList{"renamed", "NewSite"}));
            // Cancels the set dialog after both site changes.
            dialog->BitBtn2()->click();
        });
        organizer->ModifyB()->click();
        // Apply is enabled although the set dialog was cancelled, because the site changes are
        // kept.
        QVERIFY(organizer->ApplyB()->isEnabled());
        // Mode "sites": the changes are there, without check boxes or a set name.
        whenModal<TSetActionFrm>([&](TSetActionFrm* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Organize Sites..."));
            QVERIFY(!dialog->Edit1()->isVisible());
            QVERIFY(!dialog->List()->rowModel()->isCheckable());
            // The sites dialog lists the sites sorted by name, so NewSite comes before renamed.
            QCOMPARE(columnTexts(dialog->List(), 0), (QStringList{"NewSite", "renamed"}));
            dialog->BitBtn2()->click();
        });
        organizer->FlatButton6()->click();
        // Ok writes the sites and closes the organizer, so the trigger below returns.
        organizer->BitBtn3()->click();
    });
    form->action(MainAction::CustomizeSitesSets1)->trigger();
    // The file keeps the order of creation rather than the sorted order: renamed, then NewSite.
    QCOMPARE(m_env.readProgramFile("sitespriv.inf"),
             QByteArray("renamed\r\nhttp://renamed/\r\nNewSite\r\nhttp://newsite/\r\n"));
    // The cancelled set dialog changed no set.
    QCOMPARE(m_env.readProgramFile("setspriv.inf"), set("mine", {"old"}));
}

void TestWebSets::deletingAPrivateSiteAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    // The expected contents of sitespriv.inf after Ok; the row that answers no keeps the file
    // unchanged.
    QTest::addColumn<QByteArray>("sitesLeft");
    QTest::newRow("yes") << true << QByteArray("<missing>");
    QTest::newRow("no") << false << QByteArray("own\r\nhttp://own/\r\n");
}

void TestWebSets::deletingAPrivateSiteAsksFirst()
{
    QFETCH(bool, yes);
    QFETCH(QByteArray, sitesLeft);
    m_env.writeProgramFile("sitespub.inf", "maker\r\nhttp://maker/\r\n");
    m_env.writeProgramFile("sitespriv.inf", "own\r\nhttp://own/\r\n");
    m_answerYes = yes;
    TMainForm* form = start();
    whenModal<TSASForm>([&](TSASForm* organizer) {
        whenModal<TSetActionFrm>([&](TSetActionFrm* dialog) {
            // The list is sorted, so row 0 is the public "maker" and row 1 the private "own".
            dialog->List()->selectRow(0); // "maker"
            dialog->DeleteB()->click();
            // A public site is refused with a message and no question.
            QCOMPARE(m_messages, QStringList{"This is a public site. \nThis site is managed by "
                                             "HALVORAN and cannot be deleted."});
            QCOMPARE(m_questions, QStringList());
            dialog->List()->selectRow(1); // "own"
            dialog->DeleteB()->click();
            QCOMPARE(m_questions,
                     QStringList{"Confirm Site Delete|Are you sure you want to delete own ?"});
            QCOMPARE(columnTexts(dialog->List(), 0),
                     (yes ? QStringList{"maker"} : QStringList{"maker", "own"}));
            // After a confirmed deletion nothing is selected and Delete turns off; after a refusal
            // "own" stays selected.
            QCOMPARE(dialog->DeleteB()->isEnabled(), !yes);
            dialog->BitBtn3()->click();
        });
        organizer->FlatButton6()->click();
        // Apply is enabled only when the deletion took place.
        QCOMPARE(organizer->ApplyB()->isEnabled(), yes);
        organizer->BitBtn3()->click();
    });
    form->action(MainAction::CustomizeSitesSets1)->trigger();
    QCOMPARE(m_env.readProgramFile("sitespriv.inf"), sitesLeft);
    QCOMPARE(m_env.readProgramFile("sitespub.inf"), QByteArray("maker\r\nhttp://maker/\r\n"));
}

void TestWebSets::headerClicksSortTheSitesOfASet()
{
    // Written directly so that the site order (b, C, a) and the address order (3, 1, 2) differ
    // from the sorted orders.
    m_env.writeProgramFile("setspub.inf", "Three\r\nb,C,a\r\nhttp://3/,http://1/,http://2/\r\n");
    TMainForm* form = start();
    whenModal<TSASForm>([&](TSASForm* organizer) {
        chooseSet(organizer, "Three");
        RowListView* list = organizer->TempList();
        // The list starts sorted by name, ignoring case, so "C" comes after "b".
        QCOMPARE(columnTexts(list, 0), (QStringList{"a", "b", "C"}));
        QHeaderView* header = list->header();
        auto clickHeader = [&](int column) {
            // Clicks the middle of the column's header section, at half the header's height.
            const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(x, header->height() / 2));
        };
        // Clicking the column that is already sorted reverses it; a second click restores
        // ascending order.
        clickHeader(0);
        QCOMPARE(columnTexts(list, 0), (QStringList{"C", "b", "a"}));
        clickHeader(0);
        QCOMPARE(columnTexts(list, 0), (QStringList{"a", "b", "C"}));
        clickHeader(1);
        QCOMPARE(columnTexts(list, 1), (QStringList{"http://1/", "http://2/", "http://3/"}));
        QCOMPARE(columnTexts(list, 0), (QStringList{"C", "a", "b"}));
        clickHeader(1);
        QCOMPARE(columnTexts(list, 0), (QStringList{"b", "a", "C"}));
        organizer->BitBtn2()->click();
    });
    form->action(MainAction::CustomizeSitesSets1)->trigger();
}

void TestWebSets::launchWritesANewSetAndOpensIt()
{
    writeSets(set("Known", {"k1"}), {});
    TMainForm* form = start();
    // A new set of two new sites, launched without Ok or Apply.
    whenModal<TSASForm>([&](TSASForm* organizer) {
        whenModal<TSetActionFrm>([&](TSetActionFrm* dialog) {
            dialog->Edit1()->setText("Made now");
            // site is captured by value, because the loop variable changes before the nested
            // handler runs.
            for (const QString site : {"n1", "n2"}) {
                whenModal<TSiteForm>([&, site](TSiteForm* siteForm) {
                    siteForm->Edit1()->setText(site);
                    siteForm->Edit2()->setText(m_server->urlText("/" + site));
                    siteForm->BitBtn3()->click();
                });
                // Each new site must be added before tickSite can find it and tick it.
                dialog->NewB()->click();
                tickSite(dialog, site);
            }
            dialog->BitBtn3()->click();
        });
        organizer->FlatButton4()->click();
        // Choosing the new set enables Launch. Apply is still pending, which shows that nothing
        // has been written yet.
        chooseSet(organizer, "Made now");
        QVERIFY(organizer->ApplyB()->isEnabled());
        // Launch writes the files, closes the organizer and opens the set, so the trigger below
        // returns with the tabs already there.
        organizer->LaunchB()->click();
    });
    form->action(MainAction::CustomizeSitesSets1)->trigger();
    QCOMPARE(slotCaptions(form), (QStringList{"n1", "n2"}));
    QVERIFY(m_server->waitForRequest("/n1"));
    QVERIFY(m_server->waitForRequest("/n2"));
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 2/2"), 30000);
    QCOMPARE(form->status()->statusText(StatusPanel::State), QString("Idle"));
    QCOMPARE(m_messages, QStringList());
    // Written as Ok would have written it.
    QCOMPARE(m_env.readProgramFile("setspriv.inf"), set("Made now", {"n1", "n2"}));
    QCOMPARE(
        m_env.readProgramFile("sitespriv.inf"),
        ("n1\r\n" + m_server->urlText("/n1") + "\r\nn2\r\n" + m_server->urlText("/n2") + "\r\n")
            .toUtf8());
    // The three menus and --open-set know it now.
    const QStringList entries{"Known", "Made now", "-", "Organize Sites && Sets..."};
    QCOMPARE(entryTexts(form->OrganizeSitesSets1()), entries);
    QCOMPARE(entryTexts(form->WebSetsMenu()), entries);
    QCOMPARE(entryTexts(form->OpenWebSet1()), entries);
    m_server->clearRequests();
    // Entry 1 is "Made now", after "Known".
    form->OpenWebSet1()->actions().at(1)->trigger();
    QVERIFY(m_server->waitForRequest("/n2"));
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 2/2"), 30000);
    m_server->clearRequests();
    // Opening the set by name through the command path finds it as well, so the new set is known
    // beyond the menus.
    CommandRunner::run(*form, AppCommand::openSet("Made now"));
    QCOMPARE(slotCaptions(form), (QStringList{"n1", "n2"}));
    QVERIFY(m_server->waitForRequest("/n1"));
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 2/2"), 30000);
}

void TestWebSets::failedApplyKeepsTheOrganizerOpen()
{
    writeSets(set("Daily", {"news"}), {});
    m_env.writeProgramFile("sitespub.inf", "news\r\nhttp://news/\r\n");
    // The private sets cannot be written: their place is taken by a folder (which stops root
    // as well as an ordinary user).
    QVERIFY(QDir().mkdir(m_env.programFile("setspriv.inf")));
    TMainForm* form = start();
    bool stayedOpen = false;
    whenModal<TSASForm>([&](TSASForm* organizer) {
        chooseSet(organizer, "Daily");
        // Accepting the set dialog unchanged still counts as a modification of the public set
        // "Daily", so it is to be written to the private file on the next apply.
        whenModal<TSetActionFrm>([&](TSetActionFrm* dialog) { dialog->BitBtn3()->click(); });
        organizer->ModifyB()->click();
        // The expected failure text names the file's path.
        const QString failure =
            "Cannot create file " + m_env.programFile("setspriv.inf") + ": Is a directory";
        // Launch applies first: its failure keeps the organizer open and opens nothing.
        chooseSet(organizer, "Daily");
        // Launch fails at its apply step, reports once, and opens no tab.
        organizer->LaunchB()->click();
        QCOMPARE(m_messages, QStringList{failure});
        QVERIFY(organizer->isVisible());
        QCOMPARE(form->PageControl1()->visibleTabCount(), 0);
        // Ok also fails and keeps the organizer open. Each failed attempt adds its own copy of the
        // message.
        organizer->BitBtn3()->click();
        QCOMPARE(m_messages, (QStringList{failure, failure}));
        QVERIFY(organizer->isVisible());
        QVERIFY(organizer->ApplyB()->isEnabled());
        // The set moves to the private file, which failed: the public file still holds it.
        QCOMPARE(m_env.readProgramFile("setspub.inf"), set("Daily", {"news"}));
        QCOMPARE(m_env.readProgramFile("sitespub.inf"), QByteArray("news\r\nhttp://news/\r\n"));
        // The menus still hold the sets as they were before the failed writes.
        QCOMPARE(form->SetsForMenu(), QStringList{"Daily"});
        // A third failed write, this time through Apply, leaves Apply enabled.
        organizer->ApplyB()->click();
        QCOMPARE(m_messages.size(), 3);
        QVERIFY(organizer->ApplyB()->isEnabled());
        // Once the place is free, Ok writes and closes.
        QVERIFY(QDir().rmdir(m_env.programFile("setspriv.inf")));
        // With the folder removed, Ok writes without a new message and closes, so the trigger
        // below returns.
        organizer->BitBtn3()->click();
        stayedOpen = true;
    });
    form->action(MainAction::CustomizeSitesSets1)->trigger();
    QVERIFY(stayedOpen);
    QCOMPARE(m_messages.size(), 3);
    // The modified public set now sits in the private file.
    QCOMPARE(m_env.readProgramFile("setspriv.inf"),
             QByteArray("Daily\r\nnews\r\nhttp://news/\r\n"));
}

void TestWebSets::outsideSetSurvivesApply()
{
    writeSets({}, set("Mine", {"m1"}));
    TMainForm* form = start();
    whenModal<TSASForm>([&](TSASForm* organizer) {
        // The notice is hidden until a reload has happened.
        QVERIFY(organizer->Notice()->isHidden());
        // Another program appends a set while the organizer is open.
        const QString outside = QString::fromUtf8(set("Outside", {"o1"}));
        // The set text and the path are passed to sh as positional arguments, so the shell does
        // not parse them; the first "sh" only fills $0. printf '%s' appends the text unchanged.
        QCOMPARE(QProcess::execute("sh", {"-c", "printf '%s' \"$1\" >> \"$2\"", "sh", outside,
                                          m_env.programFile("setspriv.inf")}),
                 0);
        whenModal<TSetActionFrm>([&](TSetActionFrm* dialog) {
            dialog->Edit1()->setText("Added");
            dialog->BitBtn3()->click();
        });
        organizer->FlatButton4()->click();
        // The apply finds the file changed since it was loaded, reloads it, and keeps its own
        // addition.
        organizer->ApplyB()->click();
        QCOMPARE(m_messages, QStringList());
        const QString notice = "setspriv.inf was changed by another program and has been reloaded.";
        QVERIFY(organizer->Notice()->isVisible());
        QCOMPARE(organizer->Notice()->text(), notice);
        QVERIFY(form->status()->StatusMemo()->toPlainText().split('\n').contains(notice));
        // The chooser offers the set the other program wrote.
        QCOMPARE(organizer->Combo()->count(), 3);
        QVERIFY(organizer->Combo()->findText("Outside") >= 0);
        organizer->BitBtn3()->click();
    });
    form->action(MainAction::CustomizeSitesSets1)->trigger();
    // The outside set is kept, and the new set without sites is written as its name followed by
    // two empty lines.
    QCOMPARE(m_env.readProgramFile("setspriv.inf"),
             set("Mine", {"m1"}) + set("Outside", {"o1"}) + "Added\r\n\r\n\r\n");
    // The menus see all three sets, sorted.
    QCOMPARE(form->SetsForMenu(), (QStringList{"Added", "Mine", "Outside"}));
}

void TestWebSets::pastedLineBreaksBecomeSpaces_data()
{
    // The edit the text is pasted into, the text, and the file and bytes it ends up as.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QByteArray>("pasted");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("saved");
    // A bare LF becomes one space. A CR LF pair becomes a single space too, as does a tab, so
    // "\r\nx\ty" ends up as " x y".
    QTest::newRow("site name") << "site name" << QByteArray("Evil\nName") << "Evil Name"
                               << "sitespriv.inf" << QByteArray("Evil Name\r\nhttp://\r\n");
    QTest::newRow("site address, CR LF and tab")
        << "site address" << QByteArray("http://evil.test/\r\nx\ty") << "http://evil.test/ x y"
        << "sitespriv.inf" << QByteArray("NewSite\r\nhttp://evil.test/ x y\r\n");
    // A trailing line break also becomes a space, which is kept in the name as saved.
    QTest::newRow("set name") << "set name" << QByteArray("Evil\nName\n") << "Evil Name "
                              << "setspriv.inf" << QByteArray("Evil Name \r\n\r\n\r\n");
}

void TestWebSets::pastedLineBreaksBecomeSpaces()
{
    QFETCH(QString, edit);
    QFETCH(QByteArray, pasted);
    QFETCH(QString, shownText);
    QFETCH(QString, file);
    QFETCH(QByteArray, saved);
    TMainForm* form = start();
    // The clipboard is owned by a separate xclip process, so the paste is a real system-clipboard
    // paste rather than one set from inside the program.
    QProcess xclip;
    // -quiet keeps it in the foreground, so that it ends with the test.
    xclip.start("xclip", {"-quiet", "-selection", "clipboard"});
    QVERIFY(xclip.waitForStarted());
    xclip.write(pasted);
    xclip.closeWriteChannel();
    // Stops xclip when the test returns, even after a failed check, and waits for it to exit.
    auto stopXclip = qScopeGuard([&xclip] {
        xclip.kill();
        xclip.waitForFinished();
    });
    // Waits until the program's own clipboard holds the pasted bytes; only then is pressing ctrl+v
    // meaningful.
    QTRY_COMPARE(QApplication::clipboard()->text(), QString::fromUtf8(pasted));

    // Selects all of the edit and pastes over it with the keyboard, as the user does.
    auto paste = [](QLineEdit* target) {
        QWidget* window = target->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        const QString before = target->text();
        // ctrl+a selects the starting text, so the paste replaces it instead of inserting into it.
        QCOMPARE(QProcess::execute("xdotool", {"key", "ctrl+a", "ctrl+v"}), 0);
        // Waits for the paste to arrive, since xdotool returns before the program has handled the
        // keys.
        QTRY_VERIFY(target->text() != before);
        // The cursor stays where the paste ended.
        QCOMPARE(target->cursorPosition(), target->text().size());
    };
    QString shown;
    whenModal<TSASForm>([&](TSASForm* organizer) {
        // The set name is reached through the new-set dialog. The two site edits are reached
        // through the sites dialog and its new-site dialog.
        if (edit == "set name") {
            whenModal<TSetActionFrm>([&](TSetActionFrm* dialog) {
                paste(dialog->Edit1());
                shown = dialog->Edit1()->text();
                dialog->BitBtn3()->click();
            });
            organizer->FlatButton4()->click();
        } else {
            whenModal<TSetActionFrm>([&](TSetActionFrm* dialog) {
                whenModal<TSiteForm>([&](TSiteForm* site) {
                    paste(edit == "site name" ? site->Edit1() : site->Edit2());
                    shown = (edit == "site name" ? site->Edit1() : site->Edit2())->text();
                    site->BitBtn3()->click();
                });
                dialog->NewB()->click();
                // Ok in the sites dialog keeps the new site. The organizer's Ok after it writes
                // the private sites file.
                dialog->BitBtn3()->click();
            });
            organizer->FlatButton6()->click();
        }
        // Ok writes the file that the row names.
        organizer->BitBtn3()->click();
    });
    form->action(MainAction::CustomizeSitesSets1)->trigger();
    QCOMPARE(shown, shownText);
    // The saved bytes show the replacement was made before writing, so no extra lines reach the
    // list file.
    QCOMPARE(m_env.readProgramFile(file), saved);
    QCOMPARE(m_messages, QStringList());
}

// Creates the QApplication the widget tests need and runs every private slot in order.
QTEST_MAIN(TestWebSets)
#include "tst_websets.moc"
