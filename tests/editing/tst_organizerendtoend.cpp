// The organizer in the real program: an engine made in the engine manager, put into a category,
// applied, ticked in the main window's tree and searched with the global hot key; its request
// reaches the local test server.
#include "AppTestEnvironment.h"
#include "TestHttpServer.h"
#include "app/TMainForm.h"
#include "app/TavrilonApplication.h"
#include "editing/CatalogueFixture.h"
#include "editing/ModalDriver.h"
#include "editing/TEngForm.h"
#include "editing/TEngOrganizeForm.h"
#include "editing/TEnginesForm.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/WebEngineSetup.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

class tst_OrganizerEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addedEngineIsSearchedWithTheHotKey();

private:
    AppTestEnvironment m_env;
};

void tst_OrganizerEndToEnd::addedEngineIsSearchedWithTheHotKey()
{
    TestHttpServer server;
    ProgramFolder::setOverride(m_env.freshProgramFolder());
    const QString one = server.urlText("/one?q=+");
    m_env.writeProgramFile("engines.dat", catalogueFile({"THE WEB|General|one|" + one + "|F|T"}));
    WriteSetting("HideInTray", "false");
    QStringList messages;
    MessageBoxes::setSink([&messages](const QString& m) { messages << m; });

    TavrilonApplication app;
    app.start();
    TMainForm* form = app.mainForm();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QAction* organize = form->action("CustomizeSearch");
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

int main(int argc, char** argv)
{
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    tst_OrganizerEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_organizerendtoend.moc"
