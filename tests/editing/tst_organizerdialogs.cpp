// The engine organizer, the engine list and the engine editor as windows: what the user sees,
// clicks and types, on engines.dat fixtures in a temporary program folder.
#include "catalogue/DataModule.h"
#include "editing/CatalogueFixture.h"
#include "editing/TEngForm.h"
#include "editing/TEngOrganizeForm.h"
#include "editing/TEnginesForm.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "support/ModalDriver.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace
{

// Six engines, with Web in both profiles. THE WEB/Web holds Alpha marked T, yet its tree node
// shows unchecked. A category's check mark is therefore not simply whether any of its engines is
// T.
const QStringList TwoProfiles = {
    "MUSIC|Shops|Disco|T",  "MUSIC|Web|Tune|F",    "MUSIC|Web|Song|T",
    "THE WEB|News|Paper|F", "THE WEB|Web|Alpha|T", "THE WEB|Web|Beta|F",
};

// One line per node, categories indented, with their check marks.
QStringList dumpTree(const QTreeWidget* tree)
{
    QStringList lines;
    for (int p = 0; p < tree->topLevelItemCount(); ++p) {
        const QTreeWidgetItem* profile = tree->topLevelItem(p);
        lines << profile->text(0);
        for (int c = 0; c < profile->childCount(); ++c) {
            const QTreeWidgetItem* category = profile->child(c);
            lines << "  " + category->text(0) +
                         (category->checkState(0) == Qt::Checked ? " [x]" : " [ ]");
        }
    }
    return lines;
}

// The text of one column for every top-level row. Column 1 of TempList and column 2 of the
// manager's list show "public" or "private".
QStringList column(const QTreeWidget* list, int col = 0)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(col);
    return texts;
}

// With no category given, returns the first profile node of that name. Otherwise it keeps looking
// through further same-named profiles for the category. It returns nullptr when nothing matches,
// so QVERIFY(node(...)) tests that a node exists.
QTreeWidgetItem* node(QTreeWidget* tree, const QString& profile, const QString& category = {})
{
    for (int p = 0; p < tree->topLevelItemCount(); ++p) {
        QTreeWidgetItem* profileNode = tree->topLevelItem(p);
        if (profileNode->text(0) != profile)
            continue;
        if (category.isEmpty())
            return profileNode;
        for (int c = 0; c < profileNode->childCount(); ++c)
            if (profileNode->child(c)->text(0) == category)
                return profileNode->child(c);
    }
    return nullptr;
}

// nth counts from 1 among rows with the same text; row(list, "Song", 2) is the second Song. An nth
// of 0 or less never reaches zero on decrement, so it returns nullptr.
QTreeWidgetItem* row(QTreeWidget* list, const QString& name, int nth = 1)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == name && --nth == 0)
            return list->topLevelItem(i);
    return nullptr;
}

} // namespace

class TestOrganizerDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void exampleLineFollowsEachKeystroke_data();
    void exampleLineFollowsEachKeystroke();
    void openingShowsTheCatalogueAndChangesNothing();
    void okAppliesCancelDrops_data();
    void okAppliesCancelDrops();
    void okWithAFailedApplyStaysOpen();
    void menuShowsWhatFitsTheNode();
    void delKeyDeletesTheCategoryAfterYes();
    void renameInPlaceChangesEveryProfile();
    void newProfileWithoutEnginesGoneAfterReload();
    void newEngineInNewCategoryThroughTheDialogs();
    void managerCancelKeepsItsChanges();
    void editorTakesThePlaceOfTheQuery();
    void modifyEnginesListLeavesExactlyTheChecked();
    void applyTakesInAnOutsideChange();
    void modifyEnginesListOkWithoutChange();
    void pastedLineBreakBecomesASpace();
    void longAddressStaysOnScreen_data();
    void longAddressStaysOnScreen();

private:
    QString enginesFile() const { return m_program->filePath(QStringLiteral("engines.dat")); }
    // Opens the organizer on the fixture as a shown, active window.
    void open(const QStringList& records);
    // Key clicks go to the focus widget, and that needs the window to be shown and active first.
    void activate(QWidget* window);

    std::unique_ptr<QTemporaryDir> m_program;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TEngOrganizeForm> m_form;
    // Every message the forms would show lands here instead of a box. cleanup requires it to be
    // empty, so a test that expects a message must check it and clear it.
    QStringList m_messages;
    // Each confirmation asked, recorded as caption:question, and answered with m_answer.
    QStringList m_questions;
    bool m_answer = true;
};

void TestOrganizerDialogs::init()
{
    m_program = std::make_unique<QTemporaryDir>();
    ProgramFolder::setOverride(m_program->path());
    m_dm = std::make_unique<TDM>();
    m_messages.clear();
    m_questions.clear();
    m_answer = true;
    // Both hooks are set before any form exists, so no real message box can block a test.
    MessageBoxes::setSink([this](const QString& message) { m_messages << message; });
    MessageBoxes::setConfirmAnswerer([this](const QString& caption, const QString& question) {
        m_questions << caption + u':' + question;
        return m_answer;
    });
}

void TestOrganizerDialogs::cleanup()
{
    // Any whenModal still waiting is cancelled before the forms are destroyed.
    cancelModalWaits();
    m_form.reset();
    m_dm.reset();
    MessageBoxes::setSink({});
    MessageBoxes::setConfirmAnswerer({});
    ProgramFolder::setOverride(QString());
    m_program.reset();
    // Fails the test if a message appeared that the test did not expect and clear.
    QCOMPARE(m_messages, QStringList());
}

void TestOrganizerDialogs::activate(QWidget* window)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void TestOrganizerDialogs::open(const QStringList& records)
{
    writeFile(enginesFile(), catalogueFile(records));
    m_form = std::make_unique<TEngOrganizeForm>(*m_dm);
    activate(m_form.get());
}

void TestOrganizerDialogs::exampleLineFollowsEachKeystroke_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("lines");
    // Edit2 is the text before the query, and the example line is Edit2, then music+software, then
    // Edit3. With Edit3 at its default &maxhits=100&simple=1, typing h gives "h" +
    // "music+software" + "&maxhits=100&simple=1", which is the first line.
    QTest::newRow("URL before query") << "Edit2"
                                      << QStringList{"hmusic+software&maxhits=100&simple=1",
                                                     "h?music+software&maxhits=100&simple=1",
                                                     "h?+music+software&maxhits=100&simple=1"};
    QTest::newRow("URL after query")
        << "Edit3"
        << QStringList{"http://www.example.com/search.cgi?query=music+software&",
                       "http://www.example.com/search.cgi?query=music+software&n",
                       "http://www.example.com/search.cgi?query=music+software&n="};
}

void TestOrganizerDialogs::exampleLineFollowsEachKeystroke()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, lines);
    TEngForm form;
    // The example built from the editor's default fields before anything is typed.
    QCOMPARE(form.Label5()->text(),
             "http://www.example.com/search.cgi?query=music+software&maxhits=100&simple=1");
    activate(&form);
    auto* field = form.findChild<QLineEdit*>(edit);
    QVERIFY(field);
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    // Ctrl+A then Delete empties the field with keys. Each later keystroke is then one edit, and
    // the example can be checked after it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    const QString typed = edit == "Edit2" ? "h?+" : "&n=";
    for (int i = 0; i < typed.size(); ++i) {
        // Types one character at a time into the focused field and compares the example after each
        // one.
        QTest::keyClicks(QApplication::focusWidget(), typed.mid(i, 1));
        QCOMPARE(form.Label5()->text(), lines.at(i));
    }
}

void TestOrganizerDialogs::openingShowsTheCatalogueAndChangesNothing()
{
    open(TwoProfiles);
    QCOMPARE(dumpTree(m_form->Sites()), QStringList({"MUSIC", "  Shops [x]", "  Web [x]", "THE WEB",
                                                     "  News [ ]", "  Web [ ]"}));
    // Opening changes nothing, so Apply starts disabled.
    QVERIFY(!m_form->ApplyB()->isEnabled());
    QCOMPARE(m_form->windowTitle(), "Organize Search Engines...");
    m_form->Sites()->setCurrentItem(node(m_form->Sites(), "MUSIC", "Web"));
    QCOMPARE(column(m_form->TempList()), QStringList({"Tune", "Song"}));
    QCOMPARE(column(m_form->TempList(), 1), QStringList({"public", "public"}));
    QTest::mouseClick(m_form->BitBtn3(), Qt::LeftButton);
    // Ok with nothing changed still closes the form as accepted and leaves the bytes of
    // engines.dat as they were.
    QCOMPARE(m_form->result(), int(QDialog::Accepted));
    QCOMPARE(readFile(enginesFile()), catalogueFile(TwoProfiles));
}

void TestOrganizerDialogs::okAppliesCancelDrops_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("stored");
    // Clearing the Shops check turns Disco's T into F in the stored record. Cancel stores nothing,
    // so the fixture stays as written.
    QTest::newRow("ok") << "BitBtn3" << QStringList{"MUSIC|Shops|Disco|F", "MUSIC|Web|Tune|F",
                                                    "MUSIC|Web|Song|T",    "THE WEB|News|Paper|F",
                                                    "THE WEB|Web|Alpha|T", "THE WEB|Web|Beta|F"};
    QTest::newRow("cancel") << "BitBtn2" << TwoProfiles;
}

void TestOrganizerDialogs::okAppliesCancelDrops()
{
    QFETCH(QString, button);
    QFETCH(QStringList, stored);
    open(TwoProfiles);
    // The user clears "Shops" with the keyboard.
    m_form->Sites()->setFocus();
    m_form->Sites()->setCurrentItem(node(m_form->Sites(), "MUSIC", "Shops"));
    // Space toggles the check of the current category, as a user would with the keyboard.
    QTest::keyClick(m_form->Sites(), Qt::Key_Space);
    QCOMPARE(node(m_form->Sites(), "MUSIC", "Shops")->checkState(0), Qt::Unchecked);
    QVERIFY(m_form->ApplyB()->isEnabled());
    QTest::mouseClick(m_form->findChild<QPushButton*>(button), Qt::LeftButton);
    // Both Ok and Cancel close the form.
    QVERIFY(!m_form->isVisible());
    QCOMPARE(readFile(enginesFile()), catalogueFile(stored));
}

void TestOrganizerDialogs::okWithAFailedApplyStaysOpen()
{
    open(TwoProfiles);
    node(m_form->Sites(), "MUSIC", "Shops")->setCheckState(0, Qt::Unchecked);
    // A folder where engines.dat should be: the save cannot replace it, also for root.
    QVERIFY(QFile::remove(enginesFile()));
    QVERIFY(QDir().mkdir(enginesFile()));
    QTest::mouseClick(m_form->BitBtn3(), Qt::LeftButton);
    // The message reports the system's reason for the failed create.
    QCOMPARE(m_messages, QStringList{"Cannot create file " + enginesFile() + ": Is a directory"});
    // Cleared so cleanup does not take it as unexpected.
    m_messages.clear();
    QVERIFY(m_form->isVisible());
    // The failed apply kept the change pending, so the user can try again.
    QVERIFY(m_form->ApplyB()->isEnabled());
    // Once the file can be written, Ok applies and closes.
    QVERIFY(QDir().rmdir(enginesFile()));
    QTest::mouseClick(m_form->BitBtn3(), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(readFile(enginesFile()),
             catalogueFile({"MUSIC|Shops|Disco|F", "MUSIC|Web|Tune|F", "MUSIC|Web|Song|T",
                            "THE WEB|News|Paper|F", "THE WEB|Web|Alpha|T", "THE WEB|Web|Beta|F"}));
}

void TestOrganizerDialogs::menuShowsWhatFitsTheNode()
{
    open(TwoProfiles);
    QMenu* menu = m_form->PopupMenu1();
    auto shown = [&] {
        QStringList visible;
        for (QAction* a : menu->actions())
            if (a->isVisible() && !a->isSeparator())
                visible << a->text();
        return visible;
    };
    const QStringList all = {"Add Profile...", "Add Category In This Profile...",
                             "Modify engines list in this category...",
                             "Export As OpenSearch Files...", "Delete"};
    // Before any popup, every item is visible.
    QCOMPARE(shown(), all);
    m_form->Sites()->setCurrentItem(node(m_form->Sites(), "MUSIC"));
    // Updates the items for the current node. A profile hides the modify item, and a category
    // hides Add Profile.
    m_form->PopupMenu1Popup();
    QCOMPARE(shown(), QStringList({"Add Profile...", "Add Category In This Profile...",
                                   "Export As OpenSearch Files...", "Delete"}));
    m_form->Sites()->setCurrentItem(node(m_form->Sites(), "MUSIC", "Web"));
    m_form->PopupMenu1Popup();
    QCOMPARE(shown(), QStringList({"Add Category In This Profile...",
                                   "Modify engines list in this category...",
                                   "Export As OpenSearch Files...", "Delete"}));
    // Without a selection the items stay as they were.
    m_form->Sites()->clearSelection();
    m_form->PopupMenu1Popup();
    QCOMPARE(shown(), QStringList({"Add Category In This Profile...",
                                   "Modify engines list in this category...",
                                   "Export As OpenSearch Files...", "Delete"}));
    // The same Delete action is reachable by the Delete key, which
    // delKeyDeletesTheCategoryAfterYes uses.
    QCOMPARE(m_form->Delete()->shortcut(), QKeySequence(Qt::Key_Delete));
}

void TestOrganizerDialogs::delKeyDeletesTheCategoryAfterYes()
{
    open(TwoProfiles);
    m_form->Sites()->setFocus();
    m_form->Sites()->setCurrentItem(node(m_form->Sites(), "THE WEB", "Web"));
    QCOMPARE(column(m_form->TempList()), QStringList({"Alpha", "Beta"}));
    // The first Delete press is answered No and must change nothing.
    m_answer = false;
    QTest::keyClick(m_form->Sites(), Qt::Key_Delete);
    QCOMPARE(column(m_form->TempList()), QStringList({"Alpha", "Beta"}));
    QVERIFY(!m_form->ApplyB()->isEnabled());
    m_answer = true;
    QTest::keyClick(m_form->Sites(), Qt::Key_Delete);
    // Both presses asked the same question, the first answered No and the second Yes.
    QCOMPARE(
        m_questions,
        QStringList(2, "Confirm Category Delete:Are you sure you want to delete Web category ?"));
    // The node stays until the next load, with nothing in it.
    QVERIFY(node(m_form->Sites(), "THE WEB", "Web"));
    // After Yes the category is emptied at once, and the Apply button below writes the deletion.
    QCOMPARE(column(m_form->TempList()), QStringList());
    QVERIFY(m_form->ApplyB()->isEnabled());
    QTest::mouseClick(m_form->ApplyB(), Qt::LeftButton);
    QVERIFY(!m_form->ApplyB()->isEnabled());
    QCOMPARE(readFile(enginesFile()), catalogueFile({"MUSIC|Shops|Disco|T", "MUSIC|Web|Tune|F",
                                                     "MUSIC|Web|Song|T", "THE WEB|News|Paper|F"}));
}

void TestOrganizerDialogs::renameInPlaceChangesEveryProfile()
{
    open(TwoProfiles);
    QTreeWidget* sites = m_form->Sites();
    sites->setFocus();
    sites->setCurrentItem(node(sites, "MUSIC", "Web"));
    // F2 opens the in-place editor. Its QLineEdit takes the focus, which is how the test finds it.
    QTest::keyClick(sites, Qt::Key_F2);
    QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    editor->selectAll();
    QTest::keyClicks(editor, "Net");
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once the key has been handled.
    QTRY_VERIFY(m_form->ApplyB()->isEnabled());
    // The node moves to its place in text order; the other profile's node keeps its text but
    // its engines went with the name.
    QCOMPARE(dumpTree(sites), QStringList({"MUSIC", "  Net [x]", "  Shops [x]", "THE WEB",
                                           "  News [ ]", "  Web [ ]"}));
    // The rename reached THE WEB too, as engines.dat shows Alpha and Beta under Net there. THE
    // WEB's node still reads Web and is left with no engines.
    sites->setCurrentItem(node(sites, "THE WEB", "Web"));
    QCOMPARE(column(m_form->TempList()), QStringList());
    QTest::mouseClick(m_form->ApplyB(), Qt::LeftButton);
    QCOMPARE(readFile(enginesFile()),
             catalogueFile({"MUSIC|Shops|Disco|T", "MUSIC|Net|Tune|F", "MUSIC|Net|Song|T",
                            "THE WEB|News|Paper|F", "THE WEB|Net|Alpha|T", "THE WEB|Net|Beta|F"}));
}

void TestOrganizerDialogs::newProfileWithoutEnginesGoneAfterReload()
{
    open(TwoProfiles);
    // Adding opens an in-place editor on a new profile named New Profile.
    m_form->AddCat()->trigger();
    QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QCOMPARE(editor->text(), "New Profile");
    editor->selectAll();
    QTest::keyClicks(editor, "Fresh");
    QTest::keyClick(editor, Qt::Key_Return);
    // The new profile takes its place in text order, ahead of MUSIC.
    QTRY_COMPARE(column(m_form->Sites()), QStringList({"Fresh", "MUSIC", "THE WEB"}));
    QTest::mouseClick(m_form->BitBtn3(), Qt::LeftButton);
    // A profile without engines leaves engines.dat as it was, so a new form built from the file no
    // longer shows it.
    QCOMPARE(readFile(enginesFile()), catalogueFile(TwoProfiles));
    m_form = std::make_unique<TEngOrganizeForm>(*m_dm);
    QCOMPARE(column(m_form->Sites()), QStringList({"MUSIC", "THE WEB"}));
}

void TestOrganizerDialogs::newEngineInNewCategoryThroughTheDialogs()
{
    open({"THE WEB|News|Paper|T"});
    // The manager: "New..." with the editor's "&Add", then the manager's Ok.
    whenModal<TEnginesForm>([](TEnginesForm* manager) {
        QCOMPARE(manager->windowTitle(), "Organize Engines...");
        QVERIFY(!manager->Panel5()->isVisible());
        whenModal<TEngForm>([](TEngForm* editor) {
            QCOMPARE(editor->windowTitle(), "New Search Engine...");
            QCOMPARE(editor->BitBtn3()->text(), "&Add");
            editor->Edit1()->setText("Mine");
            editor->Edit2()->setText("http://mine.example/?q=");
            editor->Edit3()->setText("&n=5");
            editor->BitBtn3()->click();
        });
        manager->NewB()->click();
        QCOMPARE(column(manager->List()), QStringList({"Mine", "Paper"}));
        // The engine just made shows as private, while Paper from the file shows as public.
        QCOMPARE(column(manager->List(), 2), QStringList({"private", "public"}));
        manager->BitBtn3()->click();
    });
    // FlatButton6 opens the manager whose handler was set up above.
    QTest::mouseClick(m_form->FlatButton6(), Qt::LeftButton);
    QVERIFY(m_form->ApplyB()->isEnabled());

    // The picker puts it into a new category of the selected profile.
    m_form->Sites()->setCurrentItem(node(m_form->Sites(), "THE WEB", "News"));
    // The same form class, opened through AddSubcat, serves as a picker for a new category.
    whenModal<TEnginesForm>([](TEnginesForm* picker) {
        QCOMPARE(picker->windowTitle(), "Add New Search Subcategory...");
        QCOMPARE(picker->Edit1()->text(), "New Search Subcategory");
        picker->Edit1()->setText("Own");
        row(picker->List(), "Mine")->setCheckState(0, Qt::Checked);
        picker->BitBtn3()->click();
    });
    m_form->AddSubcat()->trigger();
    QCOMPARE(dumpTree(m_form->Sites()), QStringList({"THE WEB", "  News [x]", "  Own [x]"}));
    QCOMPARE(column(m_form->TempList()), QStringList({"Mine"}));
    QCOMPARE(column(m_form->TempList(), 1), QStringList({"private"}));
    QTest::mouseClick(m_form->ApplyB(), Qt::LeftButton);
    // The new engine is stored twice: under the two <Not defined> names and in Own. Its address
    // joins Edit2, a + where the query goes, and Edit3.
    QCOMPARE(readFile(enginesFile()),
             catalogueFile({"<Not defined>|<Not defined>|Mine|http://mine.example/?q=+&n=5|T|F",
                            "THE WEB|News|Paper|T",
                            "THE WEB|Own|Mine|http://mine.example/?q=+&n=5|T|T"}));
}

void TestOrganizerDialogs::managerCancelKeepsItsChanges()
{
    open({"THE WEB|News|Paper|T", "THE WEB|News|Plain|http://plain/|F|T"});
    whenModal<TEnginesForm>([](TEnginesForm* manager) {
        // Modify and Delete stay disabled until a row is current.
        QVERIFY(!manager->ModifyB()->isEnabled());
        QVERIFY(!manager->DeleteB()->isEnabled());
        manager->List()->setCurrentItem(row(manager->List(), "Plain"));
        QVERIFY(manager->ModifyB()->isEnabled());
        whenModal<TEngForm>([](TEngForm* editor) {
            QCOMPARE(editor->windowTitle(), "Modify Search Engine...");
            QCOMPARE(editor->Edit1()->text(), "Plain");
            // A stored address with no place for the query opens with an empty Edit2 and the whole
            // address in Edit3. The example line then puts the query in front of it.
            QCOMPARE(editor->Edit2()->text(), "");
            QCOMPARE(editor->Edit3()->text(), "http://plain/");
            QCOMPARE(editor->Label5()->text(), "music+softwarehttp://plain/");
            editor->Edit1()->setText("Plainer");
            editor->BitBtn3()->click();
        });
        manager->ModifyB()->click();
        QCOMPARE(column(manager->List()), QStringList({"Paper", "Plainer"}));
        // The manager is closed with Cancel, yet the rename to Plainer still reaches engines.dat
        // below.
        manager->BitBtn2()->click();
    });
    QTest::mouseClick(m_form->FlatButton6(), Qt::LeftButton);
    // The address leaves no place for the query: the editor says so, and keeps it after a Yes.
    QCOMPARE(m_questions,
             QStringList{"Confirm Engine Address:The address has no place for the query: the "
                         "query would stand before it.\n\nPut the address up to the query into "
                         "\"URL before query\", or type %s where the query goes.\n\nKeep this "
                         "address anyway?"});
    QVERIFY(m_form->ApplyB()->isEnabled());
    QTest::mouseClick(m_form->ApplyB(), Qt::LeftButton);
    QCOMPARE(readFile(enginesFile()),
             catalogueFile({"THE WEB|News|Paper|T", "THE WEB|News|Plainer|+http://plain/|T|T"}));
}

void TestOrganizerDialogs::editorTakesThePlaceOfTheQuery()
{
    TEngForm form;
    form.show();
    // %s marks where the query goes, so the example puts music+software there and the editor asks
    // nothing.
    form.Edit2()->setText("http://a.example/?q=%s&lang=en");
    form.Edit3()->setText("");
    QCOMPARE(form.Label5()->text(), "http://a.example/?q=music+software&lang=en");
    form.BitBtn3()->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(m_questions, QStringList());

    // No place for the query: said before it is kept; No leaves the editor open.
    TEngForm noPlace;
    noPlace.show();
    noPlace.Edit2()->setText("");
    noPlace.Edit3()->setText("http://a.example/");
    // No is the answer to the one question that the no-place address raises.
    m_answer = false;
    noPlace.BitBtn3()->click();
    QCOMPARE(m_questions.size(), 1);
    QVERIFY(m_questions.first().startsWith("Confirm Engine Address:The address has no place"));
    QVERIFY(noPlace.isVisible());
    noPlace.Edit2()->setText("http://a.example/?q=");
    // Edit2 now gives the query a place, so this Ok asks nothing more and accepts.
    noPlace.BitBtn3()->click();
    QCOMPARE(m_questions.size(), 1);
    QVERIFY(!noPlace.isVisible());
    QCOMPARE(noPlace.result(), int(QDialog::Accepted));
}

void TestOrganizerDialogs::modifyEnginesListLeavesExactlyTheChecked()
{
    // Song is in both A/Web and B/Web, and Radio is only in B.
    open({"A|Web|Tune|T", "A|Web|Song|F", "B|Other|Radio|T", "B|Web|Song|T"});
    m_form->Sites()->setCurrentItem(node(m_form->Sites(), "A", "Web"));
    whenModal<TEnginesForm>([](TEnginesForm* picker) {
        QCOMPARE(picker->windowTitle(), "Modify Engines List In This Set...");
        QCOMPARE(picker->Edit1()->text(), "Web");
        QStringList checked;
        for (int i = 0; i < picker->List()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = picker->List()->topLevelItem(i);
            checked << item->text(0) + (item->checkState(0) == Qt::Checked ? "+" : "-");
        }
        // Only the category's own Song is ticked, not profile B's of the same name.
        QCOMPARE(checked, QStringList({"Radio-", "Song+", "Song-", "Tune+"}));
        row(picker->List(), "Radio")->setCheckState(0, Qt::Checked);
        row(picker->List(), "Tune")->setCheckState(0, Qt::Unchecked);
        // The second Song row is profile B's, which was already unticked, so this leaves it as it
        // was.
        row(picker->List(), "Song", 2)->setCheckState(0, Qt::Unchecked);
        picker->BitBtn3()->click();
    });
    m_form->Modify()->trigger();
    QCOMPARE(column(m_form->TempList()), QStringList({"Radio", "Song"}));
    QVERIFY(m_form->ApplyB()->isEnabled());
    QTest::mouseClick(m_form->ApplyB(), Qt::LeftButton);
    // Radio joins A/Web with the flag from B's record, Song keeps its F, and Tune leaves A/Web.
    QCOMPARE(readFile(enginesFile()),
             catalogueFile({"A|Web|Radio|T", "A|Web|Song|F", "B|Other|Radio|T", "B|Web|Song|T"}));
}

void TestOrganizerDialogs::applyTakesInAnOutsideChange()
{
    open(TwoProfiles);
    QStringList memo;
    // Collects the status lines the form reports during apply.
    m_form->setStatusMemo([&memo](const QString& line) { memo << line; });
    node(m_form->Sites(), "MUSIC", "Shops")->setCheckState(0, Qt::Unchecked);
    // Another program writes a new engines.dat and renames it over the old one.
    const QString fresh = m_program->filePath("engines.dat.new");
    // The outside copy is the fixture plus one engine in a new category, Extra.
    writeFile(fresh, catalogueFile(TwoProfiles + QStringList{"THE WEB|Extra|Gamma|T"}));
    QVERIFY(QFile::remove(enginesFile()));
    QVERIFY(QFile::rename(fresh, enginesFile()));
    m_form->Sites()->setCurrentItem(node(m_form->Sites(), "THE WEB", "Web"));
    QTest::mouseClick(m_form->ApplyB(), Qt::LeftButton);
    // Apply merges the two: the user's cleared Shops, shown by Disco's F, is saved together with
    // the outside Gamma.
    QCOMPARE(readFile(enginesFile()),
             catalogueFile({"MUSIC|Shops|Disco|F", "MUSIC|Web|Tune|F", "MUSIC|Web|Song|T",
                            "THE WEB|News|Paper|F", "THE WEB|Web|Alpha|T", "THE WEB|Web|Beta|F",
                            "THE WEB|Extra|Gamma|T"}));
    QCOMPARE(memo,
             QStringList{"engines.dat was changed by another program and has been reloaded."});
    // The tree is rebuilt from the merged file, so Extra now appears, and Apply is disabled again.
    QCOMPARE(dumpTree(m_form->Sites()), QStringList({"MUSIC", "  Shops [ ]", "  Web [x]", "THE WEB",
                                                     "  Extra [x]", "  News [ ]", "  Web [ ]"}));
    QVERIFY(!m_form->ApplyB()->isEnabled());
    // The selected category stays selected, its engines shown.
    QCOMPARE(m_form->Sites()->currentItem(), node(m_form->Sites(), "THE WEB", "Web"));
    QCOMPARE(column(m_form->TempList()), QStringList({"Alpha", "Beta"}));
}

void TestOrganizerDialogs::modifyEnginesListOkWithoutChange()
{
    // Two engines of the same name in one profile, in different categories with different
    // addresses.
    const QStringList records{
        "DEVELOPER|Code|GitHub|https://github.com/search?q=+|F|T",
        "DEVELOPER|People|GitHub|https://github.com/search?type=users&q=+|F|T",
        "DEVELOPER|People|Hub|T"};
    open(records);
    m_form->Sites()->setCurrentItem(node(m_form->Sites(), "DEVELOPER", "Code"));
    QStringList ticked;
    whenModal<TEnginesForm>([&ticked](TEnginesForm* picker) {
        for (int i = 0; i < picker->List()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = picker->List()->topLevelItem(i);
            if (item->checkState(0) == Qt::Checked)
                ticked << item->text(0) + u' ' + item->toolTip(0);
        }
        picker->BitBtn3()->click();
    });
    m_form->Modify()->trigger();
    // Only Code's engine is ticked; the tooltip gives its address, which tells it apart from
    // People's.
    QCOMPARE(ticked, QStringList{"GitHub https://github.com/search?q=+"});
    QCOMPARE(column(m_form->TempList()), QStringList({"GitHub"}));
    QTest::mouseClick(m_form->ApplyB(), Qt::LeftButton);
    // Ok without a change writes the same bytes, so People's same-named engine is not pulled into
    // Code.
    QCOMPARE(readFile(enginesFile()), catalogueFile(records));
}

void TestOrganizerDialogs::pastedLineBreakBecomesASpace()
{
    // An outside clipboard program puts text with a line break on the system clipboard. The QTRY
    // waits until the application's clipboard sees it.
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard"});
    QVERIFY(xclip.waitForStarted());
    xclip.write("Evil\nName");
    xclip.closeWriteChannel();
    QVERIFY(xclip.waitForFinished(10000));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), "Evil\nName");

    open({"THE WEB|News|Paper|T"});
    // Pasted into the engine editor's name.
    QString pasted;
    whenModal<TEnginesForm>([this, &pasted](TEnginesForm* manager) {
        whenModal<TEngForm>([this, &pasted](TEngForm* editor) {
            activate(editor);
            editor->Edit1()->setFocus();
            // Selecting all first makes the paste replace the whole name.
            editor->Edit1()->selectAll();
            QTest::keyClick(editor->Edit1(), Qt::Key_V, Qt::ControlModifier);
            pasted = editor->Edit1()->text();
            editor->BitBtn3()->click();
        });
        manager->NewB()->click();
        manager->BitBtn3()->click();
    });
    QTest::mouseClick(m_form->FlatButton6(), Qt::LeftButton);
    QCOMPARE(pasted, "Evil Name");

    // Pasted into a category's name in the tree.
    activate(m_form.get());
    QTreeWidget* sites = m_form->Sites();
    sites->setFocus();
    sites->setCurrentItem(node(sites, "THE WEB", "News"));
    QTest::keyClick(sites, Qt::Key_F2);
    QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->text(), "Evil Name");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(node(sites, "THE WEB", "Evil Name"));
    QTest::mouseClick(m_form->ApplyB(), Qt::LeftButton);
    QCOMPARE(readFile(enginesFile()),
             catalogueFile({"<Not defined>|<Not defined>|Evil Name|"
                            "http://www.example.com/search.cgi?query=+&maxhits=100&simple=1|T|F",
                            "THE WEB|Evil Name|Paper|T"}));
}

void TestOrganizerDialogs::longAddressStaysOnScreen_data()
{
    QTest::addColumn<bool>("typed");
    // Filling the field before showing and typing while shown reach the layout in two different
    // ways, and the form must fit in both.
    QTest::newRow("filled before showing") << false;
    QTest::newRow("typed while shown") << true;
}

void TestOrganizerDialogs::longAddressStaysOnScreen()
{
    QFETCH(bool, typed);
    // 333 characters: 40 of host and path, then 293 of parameters.
    const QString address =
        QStringLiteral("https://search.example.com/find.cgi?q=x&") + QString(293, u'p');
    QCOMPARE(address.size(), 333);
    TEngForm form;
    if (!typed)
        form.Edit2()->setText(address);
    activate(&form);
    if (typed) {
        form.Edit2()->setFocus();
        form.Edit2()->selectAll();
        QTest::keyClicks(form.Edit2(), address);
        QCOMPARE(form.Edit2()->text(), address);
    }
    QCOMPARE(form.Label5()->text(), address + "music+software&maxhits=100&simple=1");
    // The whole frame, including the title bar, must fit within the screen area left for windows.
    const QRect screen = form.screen()->availableGeometry();
    QVERIFY2(form.frameGeometry().width() <= screen.width(),
             qPrintable(QString::number(form.frameGeometry().width())));
    QVERIFY(form.frameGeometry().height() <= screen.height());
    for (QWidget* button :
         {static_cast<QWidget*>(form.BitBtn3()), static_cast<QWidget*>(form.BitBtn2())}) {
        // Each button's rectangle in screen coordinates must lie fully inside that area, so both
        // can still be clicked.
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        QVERIFY2(screen.contains(onScreen), qPrintable(button->objectName()));
    }
    // The example is shown whole, wrapped, not cut off at the bottom.
    QLabel* example = form.Label5();
    // The label wraps its text. Its height must reach what the wrapped text needs at its width and
    // be more than two lines' height.
    QVERIFY(example->hasHeightForWidth());
    QVERIFY(example->height() >= example->heightForWidth(example->width()));
    QVERIFY(example->height() > 2 * example->fontMetrics().height());
}

// Runs under a QApplication, because these tests show real windows and use the clipboard.
TAV_TEST_MAIN(TestOrganizerDialogs, QApplication, TestMain::CollatingLocale)

#include "tst_organizerdialogs.moc"
