// The organizer in the real program: an engine made in the engine manager, put into a category,
// applied, ticked in the main window's tree and searched with the global hot key; its request
// reaches the local test server.
#include "app/TMainForm.h"
#include "app/TavrilonApplication.h"
#include "browser/StatusDisplay.h"
#include "editing/CatalogueFixture.h"
#include "editing/TEngForm.h"
#include "editing/TEngOrganizeForm.h"
#include "editing/TEnginesForm.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/WebEngineSetup.h"
#include "settings/SettingsStore.h"
#include "support/AppTestEnvironment.h"
#include "support/ModalDriver.h"
#include "support/TestHttpServer.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>

class TestOrganizerEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addedEngineIsSearchedWithTheHotKey();
    void outsideChangesReachTheRunningProgram();

private:
    AppTestEnvironment m_env;
};

void TestOrganizerEndToEnd::addedEngineIsSearchedWithTheHotKey()
{
    TestHttpServer server;
    ProgramFolder::setOverride(m_env.freshProgramFolder());
    const QString one = server.urlText("/one?q=+");
    m_env.writeProgramFile("engines.dat", catalogueFile({"THE WEB|General|one|" + one + "|F|T"}));
    WriteSetting("HideInTray", "false");
    // The design size: the held keys repeat, each repeat starts the search again, and under the
    // virtual X server's software drawing a larger window repaints too slowly to keep up.
    WriteSetting("WindowGeometry", "40,40,752,480");
    QStringList messages;
    MessageBoxes::setSink([&messages](const QString& m) { messages << m; });

    TavrilonApplication app;
    app.start();
    TMainForm* form = app.mainForm();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QAction* organize = form->action(MainAction::CustomizeSearch);
    QVERIFY(organize && organize->isEnabled());
    QCOMPARE(organize->text(), "Organize Search Categories...");

    const QString added = server.urlText("/added?q=");
    whenModal<TEngOrganizeForm>([added](TEngOrganizeForm* organizer) {
        QTreeWidget* sites = organizer->Sites();
        // Engines...: New... in the manager.
        whenModal<TEnginesForm>([added](TEnginesForm* manager) {
            whenModal<TEngForm>([added](TEngForm* editor) {
                editor->Edit1()->setText("added");
                editor->Edit2()->setText(added);
                editor->Edit3()->setText("&from=organizer");
                editor->BitBtn3()->click();
            });
            manager->NewB()->click();
            manager->BitBtn3()->click();
        });
        organizer->FlatButton6()->click();
        // A new category of THE WEB holding it, then switched off before Apply.
        sites->setCurrentItem(sites->topLevelItem(0));
        QCOMPARE(sites->currentItem()->text(0), "THE WEB");
        whenModal<TEnginesForm>([](TEnginesForm* picker) {
            picker->Edit1()->setText("Mine");
            for (int i = 0; i < picker->List()->topLevelItemCount(); ++i)
                if (picker->List()->topLevelItem(i)->text(0) == "added")
                    picker->List()->topLevelItem(i)->setCheckState(0, Qt::Checked);
            picker->BitBtn3()->click();
        });
        organizer->AddSubcat()->trigger();
        QTreeWidgetItem* mine = sites->topLevelItem(0)->child(1);
        QCOMPARE(mine->text(0), "Mine");
        mine->setCheckState(0, Qt::Unchecked);
        organizer->ApplyB()->click();
        QVERIFY(!organizer->ApplyB()->isEnabled());
        organizer->BitBtn3()->click();
    });
    organize->trigger();

    // The main tree was rebuilt from engines.dat: the new engine shows, switched off.
    QTreeWidget* tree = form->Sites();
    QTreeWidgetItem* webProfile = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == "THE WEB")
            webProfile = tree->topLevelItem(i);
    QVERIFY(webProfile);
    QCOMPARE(webProfile->childCount(), 2);
    QTreeWidgetItem* engineRow = webProfile->child(1)->child(0);
    QCOMPARE(engineRow->text(0), "added");
    QCOMPARE(engineRow->checkState(0), Qt::Unchecked);
    // The user ticks it in the main tree.
    engineRow->setCheckState(0, Qt::Checked);
    QCOMPARE(m_env.readProgramFile("engines.dat"),
             catalogueFile({"<Not defined>|<Not defined>|added|" + added + "+&from=organizer|T|F",
                            "THE WEB|General|one|" + one + "|F|T",
                            "THE WEB|Mine|added|" + added + "+&from=organizer|T|T"}));

    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard"});
    QVERIFY(xclip.waitForStarted());
    xclip.write("cats");
    xclip.closeWriteChannel();
    QVERIFY(xclip.waitForFinished(10000));
    server.clearRequests();
    // The keys stay down until the search has gone out: the program checks them when the hot
    // key arrives.
    QVERIFY(QProcess::execute("xdotool", {"keydown", "ctrl+shift+F12"}) == 0);
    const bool arrived = server.waitForRequest("/added?q=cats&from=organizer", 30000);
    QProcess::execute("xdotool", {"keyup", "ctrl+shift+F12"});
    QVERIFY(arrived);
    QVERIFY(server.waitForRequest("/one?q=cats", 30000));
    QCOMPARE(messages, QStringList());
    MessageBoxes::setSink({});
}

void TestOrganizerEndToEnd::outsideChangesReachTheRunningProgram()
{
    ProgramFolder::setOverride(m_env.freshProgramFolder());
    m_env.writeProgramFile("engines.dat", catalogueFile({"THE WEB|General|one|T"}));
    WriteSetting("HideInTray", "false");
    QStringList messages;
    MessageBoxes::setSink([&messages](const QString& m) { messages << m; });
    // A sync tool writes a new file beside engines.dat and renames it over it.
    auto syncTool = [this](const QByteArray& contents) {
        m_env.writeProgramFile("engines.dat.sync", contents);
        const QByteArray from = QFile::encodeName(m_env.programFile("engines.dat.sync"));
        const QByteArray to = QFile::encodeName(m_env.programFile("engines.dat"));
        QCOMPARE(std::rename(from.constData(), to.constData()), 0);
    };
    const QString reloaded =
        QStringLiteral("engines.dat was changed by another program and has been reloaded.");

    TavrilonApplication app;
    app.start();
    TMainForm* form = app.mainForm();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTreeWidget* tree = form->Sites();
    auto engines = [tree] {
        QStringList paths;
        for (int p = 0; p < tree->topLevelItemCount(); ++p) {
            const QTreeWidgetItem* profile = tree->topLevelItem(p);
            for (int c = 0; c < profile->childCount(); ++c) {
                const QTreeWidgetItem* category = profile->child(c);
                for (int e = 0; e < category->childCount(); ++e)
                    paths << profile->text(0) + u'/' + category->text(0) + u'/' +
                                 category->child(e)->text(0);
            }
        }
        return paths;
    };
    QCOMPARE(engines(), QStringList{"THE WEB/General/one"});

    // While the window is idle.
    syncTool(catalogueFile({"THE WEB|General|one|T", "THE WEB|General|two|T"}));
    QTRY_COMPARE(engines(), QStringList({"THE WEB/General/one", "THE WEB/General/two"}));
    QCOMPARE(form->status()->statusMemoLines().count(reloaded), 1);

    // While the organizer is open: its Apply keeps the outside engine and adds its own change.
    whenModal<TEngOrganizeForm>([&syncTool](TEngOrganizeForm* organizer) {
        syncTool(catalogueFile(
            {"THE WEB|General|one|T", "THE WEB|General|two|T", "THE WEB|News|three|T"}));
        QTreeWidgetItem* general = organizer->Sites()->topLevelItem(0)->child(0);
        QCOMPARE(general->text(0), "General");
        general->setCheckState(0, Qt::Unchecked);
        organizer->BitBtn3()->click();
    });
    form->action(MainAction::CustomizeSearch)->trigger();
    QCOMPARE(
        m_env.readProgramFile("engines.dat"),
        catalogueFile({"THE WEB|General|one|F", "THE WEB|General|two|F", "THE WEB|News|three|T"}));
    QCOMPARE(engines(),
             QStringList({"THE WEB/General/one", "THE WEB/General/two", "THE WEB/News/three"}));
    QCOMPARE(form->status()->statusMemoLines().count(reloaded), 2);
    QCOMPARE(messages, QStringList());
    MessageBoxes::setSink({});
}

TAV_TEST_MAIN(TestOrganizerEndToEnd, QApplication, TestMain::WebEngine)

#include "tst_organizerendtoend.moc"
