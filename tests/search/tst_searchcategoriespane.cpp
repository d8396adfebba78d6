/*
 * Widget tests for SearchCategoriesPane and SetEngineEnabled that drive the pane as the user does.
 * Each test checks up to four things at once: the tree's rows and marks, the exact bytes of
 * engines.dat, the catalogue table in memory, and the calls the pane makes on its host. init
 * points ProgramFolder at a fresh temporary folder, routes message boxes into m_messages and
 * builds a PaneWindow; cleanup tears these down in reverse order and fails if any message was left
 * unchecked. Catalogues are written by catalogueFile in the writer's own layout, so comparing file
 * bytes shows whether a save happened and what it wrote. The last tests change engines.dat behind
 * the pane's back to check how it reloads.
 */
#include "catalogue/DataModule.h"
#include "platform/AppError.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "search/CurrentProfileHost.h"
#include "search/SearchCategoriesPane.h"
#include "search/SetEngineEnabled.h"
#include "settings/SettingsStore.h"
#include "support/TableDump.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <memory>

namespace
{

// Every engines.dat built here starts with this header. Its quoted fields end with a comma and CR
// LF, as every data line does except the last.
const QByteArray Header =
    "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n";

// engines.dat from records written "PROFILE|CATEGORY|ENGINE|T" (or F), laid out exactly as the
// catalogue writer lays it out, so that a save of the same records gives the same bytes.
QByteArray catalogueFile(const QStringList& records)
{
    QStringList lines;
    for (const QString& record : records) {
        const QStringList f = record.split(u'|');
        lines << QStringLiteral("\"%1\",\"%2\",\"%3\",\"http://%3.example/?q=+\",\"False\",\"%4\"")
                     .arg(f[0], f[1], f[2], f[3] == u"T" ? u"True" : u"False");
    }
    // Joining with ",\r\n" ends every line but the last with a comma. The final CR LF is added
    // only when there is at least one line, so an empty list gives the bare header.
    QByteArray data = Header + lines.join(QStringLiteral(",\r\n")).toUtf8();
    if (!records.isEmpty())
        data += "\r\n";
    return data;
}

// One line per row, indented by level, with the check mark where the row has a check box. A row
// whose check box and checkable flag disagree is marked "(!)".
QStringList dumpTree(const QTreeWidget& tree)
{
    QStringList lines;
    // std::function lets the lambda call itself for each child. Each level is indented by two more
    // spaces.
    std::function<void(const QTreeWidgetItem*, int)> dump = [&](const QTreeWidgetItem* row,
                                                                int level) {
        QString line = QString(level * 2, u' ') + row->text(0);
        // An invalid CheckStateRole value means the row has no check box at all, so the row gets
        // no mark.
        const QVariant state = row->data(0, Qt::CheckStateRole);
        if (state.isValid())
            line += state.toInt() == Qt::Checked ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
        // "(!)" is added when a row is user-checkable without a check state, or has a state
        // without being checkable. No expected dump in these tests contains it, so the pane must
        // keep the two in step.
        if (row->flags().testFlag(Qt::ItemIsUserCheckable) != state.isValid())
            line += QStringLiteral(" (!)");
        // Marks rows the user could rename in place. No expected dump contains it.
        if (row->flags().testFlag(Qt::ItemIsEditable))
            line += QStringLiteral(" (editable)");
        lines << line;
        for (int i = 0; i < row->childCount(); ++i)
            dump(row->child(i), level + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        dump(tree.topLevelItem(i), 0);
    return lines;
}

// "ALPHA/Web/Dup#2": the second row named Dup under ALPHA/Web. Without "#n" the first one.
QTreeWidgetItem* findRow(QTreeWidget& tree, const QString& path)
{
    // Walks one path step per level down from the invisible root. "ALPHA" is a top-level row and
    // "ALPHA/Web/One" is its grandchild.
    QTreeWidgetItem* parent = tree.invisibleRootItem();
    for (const QString& step : path.split(u'/')) {
        const QStringList nameAndIndex = step.split(u'#');
        // wanted drops by one on each row with the right name, and the row where it reaches zero
        // is taken. An index of 0, or one that toInt cannot read, starts wanted at 0; it then
        // never reaches zero again and the result is nullptr.
        int wanted = nameAndIndex.size() > 1 ? nameAndIndex[1].toInt() : 1;
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < parent->childCount() && !found; ++i) {
            if (parent->child(i)->text(0) == nameAndIndex[0] && --wanted == 0)
                found = parent->child(i);
        }
        // A missing step ends the walk with nullptr. Callers check for this with QVERIFY or with a
        // null point.
        if (!found)
            return nullptr;
        parent = found;
    }
    return parent;
}

// Stands in for the main window. It keeps every profile set, in order, in profiles; the memo lines
// in memo; and the last text of each status panel by its index, so tests can check what the pane
// reported.
class RecordingHost : public CurrentProfileHost
{
public:
    QString currentProfile() const override { return profile; }
    void setCurrentProfile(const QString& name) override
    {
        profile = name;
        profiles << name;
    }
    void setStatusText(StatusPanel panel, const QString& text) override
    {
        panels[static_cast<int>(panel)] = text;
    }
    void addStatusMemoLine(const QString& line) override { memo << line; }

    // Starts as "THE WEB", the same text that PaneWindow puts in the combo box.
    QString profile = QStringLiteral("THE WEB");
    QStringList memo;
    QStringList profiles;
    QMap<int, QString> panels;
};

// The main window's part of the pane: the tree, its status line and the quick search bar's
// profile box, laid out as a small window.
struct PaneWindow {
    // Builds the widgets as children of window so they are deleted with it. The pane gets the
    // tree, the status label and the combo, plus the three actions, the host and the catalogue.
    PaneWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        combo = new QComboBox(&window);
        combo->setEditable(true);
        combo->setEditText(QStringLiteral("THE WEB"));
        sites = new QTreeWidget(&window);
        panelStatus = new QLabel(QStringLiteral("Loading..."), &window);
        layout->addWidget(combo);
        layout->addWidget(sites, 1);
        layout->addWidget(panelStatus);
        customizeSearch.setEnabled(false);
        pane = std::make_unique<SearchCategoriesPane>(
            SearchCategoriesPane::Widgets{sites, panelStatus, combo, nullptr},
            SearchCategoriesPane::Actions{&newSearch, &customizeSearch, &checkUpdate}, host, dm);
        // Each tab the pane asks to bring forward is recorded in activated, by its caption.
        pane->setTabActivator([this](const QString& caption) { activated << caption; });
        window.resize(240, 520);
    }

    // Members are destroyed in reverse order. pane, declared last, therefore goes before the host,
    // the actions, the widgets and dm that it was given.
    TDM dm;
    QWidget window;
    QComboBox* combo;
    QTreeWidget* sites;
    QLabel* panelStatus;
    QAction newSearch{QStringLiteral("&New Search...")};
    QAction customizeSearch{QStringLiteral("Organize Search Categories...")};
    QAction checkUpdate{QStringLiteral("Check For Updates...")};
    RecordingHost host;
    QStringList activated;
    std::unique_ptr<SearchCategoriesPane> pane;
};

// A catalogue with three profiles for the clicking and menu tests.
const QStringList ThreeProfiles{"ALPHA|News|Daily|T", "ALPHA|Web|One|T", "ALPHA|Web|Two|F",
                                "BETA|Web|Three|T",   "BETA|Zoo|Four|T", "GAMMA|Misc|Five|F"};

} // namespace

class TestSearchCategoriesPane : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void setEngineEnabled_data();
    void setEngineEnabled();
    void treeRows_data();
    void treeRows();
    void treeOrderFollowsCollation();
    void loadingNeitherSavesNorReacts();
    void reloadReplacesTheTree();
    void missingCatalogueKeepsTheTree_data();
    void missingCatalogueKeepsTheTree();
    void engineCheck_data();
    void engineCheck();
    void spaceKeyTogglesAnEngine();
    void categoryCheck_data();
    void categoryCheck();
    void checksIgnoredWhileLoading();
    void failedSaveIsShownOnce_data();
    void failedSaveIsShownOnce();
    void clickOnRows_data();
    void clickOnRows();
    void switchToThisProfile();
    void keyboardOnRows();
    void comboTypingStoresEachText();
    void comboDropDownListsProfiles();
    void popupEntries();
    void popupVisibility_data();
    void popupVisibility();
    void enableAndDisable_data();
    void enableAndDisable();
    void expandAndCollapse();
    void doubleClickStartsNewSearch_data();
    void doubleClickStartsNewSearch();
    void look();
    void outsideChangeThenTickKeepsBoth_data();
    void outsideChangeThenTickKeepsBoth();
    void idleOutsideChangeReloadsTheTree_data();
    void idleOutsideChangeReloadsTheTree();
    void unreadableOutsideChangeIsNeverWrittenOver();

private:
    // Another program changes engines.dat: "append" adds a line to the file in place, "rename"
    // writes a new file and renames it over the old one, as sync tools do.
    void changeFromOutside(const QString& how, const QByteArray& contents);
    // engines.dat lives directly in the temporary program folder.
    QString enginesFile() const { return m_program->filePath(QStringLiteral("engines.dat")); }
    void load(const QStringList& records);
    QPoint rowCenter(const QString& path);

    // Recreated by init for every test, so each test starts with its own empty program folder.
    std::unique_ptr<QTemporaryDir> m_program;
    std::unique_ptr<PaneWindow> m_w;
    // Every text the pane shows in a message box, captured by the sink that init installs.
    QStringList m_messages;
};

void TestSearchCategoriesPane::init()
{
    // The override is set first, so engines.dat resolves inside the new folder. The settings file
    // is removed before the window is built.
    m_program = std::make_unique<QTemporaryDir>();
    ProgramFolder::setOverride(m_program->path());
    QFile::remove(SettingsFilePath());
    m_messages.clear();
    // The sink catches message boxes, so they neither block the test nor go unchecked.
    MessageBoxes::setSink([this](const QString& message) { m_messages << message; });
    m_w = std::make_unique<PaneWindow>();
    m_w->window.show();
    // Mouse and key events need the window on screen, hence the wait. The QVERIFY fails init if
    // the window never shows.
    QVERIFY(QTest::qWaitForWindowExposed(&m_w->window));
}

void TestSearchCategoriesPane::cleanup()
{
    // The pane and its window go first, while the sink and the folder override still exist.
    // Anything they show or write on the way out is therefore still caught.
    m_w.reset();
    MessageBoxes::setSink({});
    ProgramFolder::setOverride(QString());
    m_program.reset();
    // Every test that expects a message checks and clears them itself.
    QCOMPARE(m_messages, QStringList());
}

// Every load writes engines.dat afresh and then reloads the tree from it, so the file and the
// table start equal.
void TestSearchCategoriesPane::load(const QStringList& records)
{
    writeFile(enginesFile(), catalogueFile(records));
    m_w->pane->LoadEngineTree();
}

// Scrolls the row into view so that its rectangle lies inside the viewport. An unknown path gives
// a null point, which callers reject with isNull.
QPoint TestSearchCategoriesPane::rowCenter(const QString& path)
{
    QTreeWidgetItem* row = findRow(*m_w->sites, path);
    if (!row)
        return {};
    m_w->sites->scrollToItem(row);
    return m_w->sites->visualItemRect(row).center();
}

// The expected column holds dumpTable lines in the form
// PROFILE|CATEGORY|ENGINE|URL|PRIVATE|ENABLED, with ~ for the empty Private field.
void TestSearchCategoriesPane::setEngineEnabled_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("value");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("expected");

    // Dup twice under A/Web (told apart by their URLs), one with a null Private field.
    const QStringList before{"A|Web|Dup|u1|F|T", "A|Web|Dup|u2|F|T", "A|Web|one|u3|~|F",
                             "B|Web|Dup|u4|F|F"};
    // Copies before with one record replaced, so each row states only the change it expects.
    auto with = [&](int index, const char* line) {
        QStringList after = before;
        after[index] = QString::fromLatin1(line);
        return after;
    };
    // Only the first of two matching records changes. The rows below show that matching is exact
    // in case, and that a value already set leaves the table as it was.
    QTest::newRow("first of two equal records")
        << "A"
        << "Web" << false << "Dup" << with(0, "A|Web|Dup|u1|F|F");
    QTest::newRow("same engine in another profile")
        << "B"
        << "Web" << true << "Dup" << with(3, "B|Web|Dup|u4|F|T");
    QTest::newRow("only Enabled changes") << "A"
                                          << "Web" << true << "one" << with(2, "A|Web|one|u3|~|T");
    QTest::newRow("category differs in case") << "A"
                                              << "web" << false << "Dup" << before;
    QTest::newRow("engine differs in case") << "A"
                                            << "Web" << true << "One" << before;
    QTest::newRow("no such profile") << "C"
                                     << "Web" << true << "Dup" << before;
    QTest::newRow("value already set") << "A"
                                       << "Web" << true << "Dup" << before;
}

void TestSearchCategoriesPane::setEngineEnabled()
{
    QFETCH(QString, profile);
    QFETCH(QString, category);
    QFETCH(bool, value);
    QFETCH(QString, engine);
    QFETCH(QStringList, expected);
    // The third line leaves Private empty between two commas, which dumpTable shows as "~". Only
    // its Enabled field may change.
    writeFile(enginesFile(), Header + "\"A\",\"Web\",\"Dup\",\"u1\",\"False\",\"True\",\r\n"
                                      "\"A\",\"Web\",\"Dup\",\"u2\",\"False\",\"True\",\r\n"
                                      "\"A\",\"Web\",\"one\",\"u3\",,\"False\",\r\n"
                                      "\"B\",\"Web\",\"Dup\",\"u4\",\"False\",\"False\"\r\n");
    // LoadEngines fills dm directly, without going through the tree. The file bytes are kept so
    // the test can check afterwards that SetEngineEnabled wrote nothing.
    m_w->dm.LoadEngines();
    const QByteArray file = readFile(enginesFile());
    SetEngineEnabled(m_w->dm, profile, category, value, engine);
    QCOMPARE(dumpTable(m_w->dm.SearchEnginesT), expected);
    // Callers save; the function itself never writes.
    QCOMPARE(readFile(enginesFile()), file);
}

void TestSearchCategoriesPane::treeRows_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("status");

    // Profiles are top-level rows, categories sit below them and engines below those, all sorted.
    // A category's mark is its last record's in the file: News holds Zulu T then Mike F, so it
    // shows clear even though Zulu is listed after Mike. The status line counts every record.
    QTest::newRow("profiles sharing a category name")
        << catalogueFile(
               {"ALPHA|News|Daily|T", "ALPHA|Web|One|T", "BETA|Web|Two|F", "BETA|Zoo|Three|T"})
        << QStringList{"ALPHA", "  News [x]", "    Daily [x]", "  Web [x]", "    One [x]",
                       "BETA",  "  Web [ ]",  "    Two [ ]",   "  Zoo [x]", "    Three [x]"}
        << "4 engines.";
    // The category shows its last record in catalogue order, not in tree order.
    QTest::newRow("category follows its last record")
        << catalogueFile(
               {"ALPHA|News|Zulu|T", "ALPHA|News|Mike|F", "ALPHA|Shop|Mike|F", "ALPHA|Shop|Zulu|T"})
        << QStringList{"ALPHA",      "  News [ ]",   "    Mike [ ]", "    Zulu [x]",
                       "  Shop [x]", "    Mike [ ]", "    Zulu [x]"}
        << "4 engines.";
    // Two identical records are not merged. Each gets its own row, in file order, and the
    // category's clear mark comes from the second record.
    QTest::newRow("equal records give two rows")
        << catalogueFile({"ALPHA|Web|Dup|T", "ALPHA|Web|Dup|F"})
        << QStringList{"ALPHA", "  Web [ ]", "    Dup [x]", "    Dup [ ]"} << "2 engines.";
    // 5 engines across three profiles. The same engine name in two profiles gives two rows, and
    // under GAMMA, Four sorts before Three.
    QTest::newRow("count covers every profile")
        << catalogueFile({"ALPHA|Web|One|F", "BETA|Web|One|F", "BETA|Web|Two|T",
                          "GAMMA|Misc|Three|F", "GAMMA|Misc|Four|F"})
        << QStringList{"ALPHA",      "  Web [ ]",    "    One [ ]",  "BETA",
                       "  Web [x]",  "    One [ ]",  "    Two [x]",  "GAMMA",
                       "  Misc [ ]", "    Four [ ]", "    Three [ ]"}
        << "5 engines.";
    // A header with no records and a file with no bytes at all both load as an empty tree with "0
    // engines.".
    QTest::newRow("header only") << Header << QStringList() << "0 engines.";
    QTest::newRow("empty file") << QByteArray() << QStringList() << "0 engines.";
}

void TestSearchCategoriesPane::treeRows()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, tree);
    QFETCH(QString, status);
    writeFile(enginesFile(), file);
    // Loading from the file replaces whatever the tree held before.
    m_w->pane->LoadEngineTree();
    QCOMPARE(dumpTree(*m_w->sites), tree);
    QCOMPARE(m_w->panelStatus->text(), status);
}

void TestSearchCategoriesPane::treeOrderFollowsCollation()
{
    // Letter case and accents in the engine names; the catalogue does not order engines, so only
    // the tree's own sorting can put them in collation order.
    const QStringList fileOrder{"b", "a", "Zed", "B", "ä", "A", "10", "9", "apple", "Apple"};
    // Each name becomes an engine under P/C in the listed order. Any different order in the tree
    // must therefore come from the tree's own sort.
    QStringList records;
    for (const QString& name : fileOrder)
        records << "P|C|" + name + "|T";
    // Profiles and categories whose collation order differs from plain character order.
    records << "b|c|x|T"
            << "B|c|x|T"
            << "a|C|x|T"
            << "a|c|x|T";
    load(records);

    auto childTexts = [](const QTreeWidgetItem* parent) {
        QStringList texts;
        for (int i = 0; i < parent->childCount(); ++i)
            texts << parent->child(i)->text(0);
        return texts;
    };
    // This order depends on the collating locale that TAV_TEST_MAIN sets up at the end of the
    // file.
    const QStringList engines = childTexts(findRow(*m_w->sites, "P/C"));
    // The en_US.UTF-8 order of the test: lower case before upper case, accents after both,
    // digits by character.
    QCOMPARE(engines,
             (QStringList{"10", "9", "a", "A", "\u00E4", "apple", "Apple", "b", "B", "Zed"}));
    // profileNames follows the same collation: lower-case "a" and "b" come before "B", and all of
    // them before "P".
    QCOMPARE(m_w->pane->profileNames(), (QStringList{"a", "b", "B", "P"}));
    // The categories "c" and "C" under profile "a" likewise put lower case first.
    QCOMPARE(childTexts(findRow(*m_w->sites, "a")), (QStringList{"c", "C"}));
}

void TestSearchCategoriesPane::loadingNeitherSavesNorReacts()
{
    // LF line ends: any save would rewrite them as CR LF.
    const QByteArray file = "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\n"
                            "\"A\",\"Web\",\"One\",\"u\",\"False\",\"True\",\n"
                            "\"A\",\"Web\",\"Two\",\"u\",\"False\",\"False\"\n";
    writeFile(enginesFile(), file);
    QSignalSpy changes(m_w->sites, &QTreeWidget::itemChanged);
    // The load must not write: the LF file stays byte for byte as written, while the table holds
    // both records as read.
    m_w->pane->LoadEngineTree();
    QCOMPARE(dumpTree(*m_w->sites), (QStringList{"A", "  Web [ ]", "    One [x]", "    Two [ ]"}));
    QCOMPARE(readFile(enginesFile()), file);
    QCOMPARE(dumpTable(m_w->dm.SearchEnginesT),
             (QStringList{"A|Web|One|u|F|T", "A|Web|Two|u|F|F"}));
    QCOMPARE(m_w->panelStatus->text(), "2 engines.");
}

// A second load over an expanded tree leaves only the new rows, the new count and one record in
// the table.
void TestSearchCategoriesPane::reloadReplacesTheTree()
{
    load(ThreeProfiles);
    m_w->pane->ExpandAll1Click();
    load({"DELTA|Web|One|F"});
    QCOMPARE(dumpTree(*m_w->sites), (QStringList{"DELTA", "  Web [ ]", "    One [ ]"}));
    QCOMPARE(m_w->panelStatus->text(), "1 engines.");
    QCOMPARE(m_w->dm.SearchEnginesT.RecordCount(), 1);
}

void TestSearchCategoriesPane::missingCatalogueKeepsTheTree_data()
{
    QTest::addColumn<bool>("loadedBefore");
    QTest::newRow("first load") << false;
    QTest::newRow("after a load") << true;
}

// A missing engines.dat makes LoadEngineTree throw AppError, with the path in its message. The
// tree and the status line stay exactly as they were, yet in both rows the table is empty
// afterwards, even when the tree still shows two engines.
void TestSearchCategoriesPane::missingCatalogueKeepsTheTree()
{
    QFETCH(bool, loadedBefore);
    if (loadedBefore)
        load({"ALPHA|Web|One|T", "ALPHA|Web|Two|F"});
    QFile::remove(enginesFile());
    const QStringList tree = dumpTree(*m_w->sites);
    const QString status = m_w->panelStatus->text();
    QString message;
    try {
        m_w->pane->LoadEngineTree();
    } catch (const AppError& e) {
        message = e.message();
    }
    QCOMPARE(message, "Cannot open file " + enginesFile());
    QCOMPARE(dumpTree(*m_w->sites), tree);
    QCOMPARE(m_w->panelStatus->text(), status);
    // Before any load, the status still shows the "Loading..." text that PaneWindow gave the
    // label.
    QCOMPARE(status, loadedBefore ? "2 engines." : "Loading...");
    QCOMPARE(m_w->dm.SearchEnginesT.RecordCount(), 0);
}

// Ticking or clearing an engine saves at once. With several engines the category keeps its mark,
// even when its last ticked engine is cleared; with a single engine the category follows that
// engine.
void TestSearchCategoriesPane::engineCheck_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QStringList>("tree");

    QTest::newRow("clear one of several")
        << QStringList{"ALPHA|Web|One|T", "ALPHA|Web|Two|T"} << "ALPHA/Web/One" << false
        << QStringList{"ALPHA|Web|One|F", "ALPHA|Web|Two|T"}
        << QStringList{"ALPHA", "  Web [x]", "    One [ ]", "    Two [x]"};
    QTest::newRow("clear the last ticked of several")
        << QStringList{"ALPHA|Web|One|F", "ALPHA|Web|Two|T"} << "ALPHA/Web/Two" << false
        << QStringList{"ALPHA|Web|One|F", "ALPHA|Web|Two|F"}
        << QStringList{"ALPHA", "  Web [x]", "    One [ ]", "    Two [ ]"};
    QTest::newRow("tick one of several")
        << QStringList{"ALPHA|Web|One|F", "ALPHA|Web|Two|F"} << "ALPHA/Web/Two" << true
        << QStringList{"ALPHA|Web|One|F", "ALPHA|Web|Two|T"}
        << QStringList{"ALPHA", "  Web [ ]", "    One [ ]", "    Two [x]"};
    QTest::newRow("single engine: category follows the clear")
        << QStringList{"ALPHA|News|Solo|T", "ALPHA|Web|One|T"} << "ALPHA/News/Solo" << false
        << QStringList{"ALPHA|News|Solo|F", "ALPHA|Web|One|T"}
        << QStringList{"ALPHA", "  News [ ]", "    Solo [ ]", "  Web [x]", "    One [x]"};
    QTest::newRow("single engine: category follows the tick")
        << QStringList{"ALPHA|News|Solo|F", "ALPHA|Web|One|F"} << "ALPHA/News/Solo" << true
        << QStringList{"ALPHA|News|Solo|T", "ALPHA|Web|One|F"}
        << QStringList{"ALPHA", "  News [x]", "    Solo [x]", "  Web [ ]", "    One [ ]"};
    // Either of two equal rows writes to the first matching record. Clearing the second row
    // therefore sets record 0 to F, while record 1 stays T and the tree shows the second row
    // cleared.
    QTest::newRow("second equal row changes the first record")
        << QStringList{"ALPHA|Web|Dup|T", "ALPHA|Web|Dup|T"} << "ALPHA/Web/Dup#2" << false
        << QStringList{"ALPHA|Web|Dup|F", "ALPHA|Web|Dup|T"}
        << QStringList{"ALPHA", "  Web [x]", "    Dup [x]", "    Dup [ ]"};
    // Only the record in the row's own profile changes.
    QTest::newRow("same names in another profile stay")
        << QStringList{"ALPHA|Web|One|T", "BETA|Web|One|T"} << "BETA/Web/One" << false
        << QStringList{"ALPHA|Web|One|T", "BETA|Web|One|F"}
        << QStringList{"ALPHA", "  Web [x]", "    One [x]", "BETA", "  Web [ ]", "    One [ ]"};
}

void TestSearchCategoriesPane::engineCheck()
{
    QFETCH(QStringList, records);
    QFETCH(QString, row);
    QFETCH(bool, checked);
    QFETCH(QStringList, saved);
    QFETCH(QStringList, tree);
    load(records);
    QTreeWidgetItem* item = findRow(*m_w->sites, row);
    QVERIFY(item);
    // No save is called explicitly: the check change alone must leave the file in the saved
    // layout, byte for byte, with the status count unchanged.
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    QCOMPARE(dumpTree(*m_w->sites), tree);
    QCOMPARE(readFile(enginesFile()), catalogueFile(saved));
    QCOMPARE(m_w->panelStatus->text(), QString::number(records.size()) + " engines.");
}

// Space on the current engine toggles its mark, and each toggle is saved at once: first off, then
// back on.
void TestSearchCategoriesPane::spaceKeyTogglesAnEngine()
{
    load({"ALPHA|Web|One|T", "ALPHA|Web|Two|T"});
    m_w->pane->ExpandAll1Click();
    m_w->sites->setFocus();
    m_w->sites->setCurrentItem(findRow(*m_w->sites, "ALPHA/Web/Two"));
    QTest::keyClick(m_w->sites, Qt::Key_Space);
    QCOMPARE(readFile(enginesFile()), catalogueFile({"ALPHA|Web|One|T", "ALPHA|Web|Two|F"}));
    QTest::keyClick(m_w->sites, Qt::Key_Space);
    QCOMPARE(readFile(enginesFile()), catalogueFile({"ALPHA|Web|One|T", "ALPHA|Web|Two|T"}));
}

void TestSearchCategoriesPane::categoryCheck_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QStringList>("tree");

    // Checking a category sets every engine under it, in that profile only. The engine rows stay
    // sorted, so Three comes before Two.
    QTest::newRow("clearing disables every engine")
        << QStringList{"ALPHA|News|Solo|T", "ALPHA|Web|One|T", "ALPHA|Web|Two|F",
                       "ALPHA|Web|Three|T"}
        << "ALPHA/Web" << false
        << QStringList{"ALPHA|News|Solo|T", "ALPHA|Web|One|F", "ALPHA|Web|Two|F",
                       "ALPHA|Web|Three|F"}
        << QStringList{"ALPHA",       "  News [x]",    "    Solo [x]", "  Web [ ]",
                       "    One [ ]", "    Three [ ]", "    Two [ ]"};
    QTest::newRow("ticking enables every engine")
        << QStringList{"ALPHA|Web|One|F", "ALPHA|Web|Two|F"} << "ALPHA/Web" << true
        << QStringList{"ALPHA|Web|One|T", "ALPHA|Web|Two|T"}
        << QStringList{"ALPHA", "  Web [x]", "    One [x]", "    Two [x]"};
    QTest::newRow("only this profile's category")
        << QStringList{"ALPHA|Web|One|F", "BETA|Web|One|F"} << "ALPHA/Web" << true
        << QStringList{"ALPHA|Web|One|T", "BETA|Web|One|F"}
        << QStringList{"ALPHA", "  Web [x]", "    One [x]", "BETA", "  Web [ ]", "    One [ ]"};
    // Both rows stand for the first record, so the second record keeps its mark in the file.
    QTest::newRow("equal records: the first one changes")
        << QStringList{"ALPHA|Web|Dup|T", "ALPHA|Web|Dup|T"} << "ALPHA/Web" << false
        << QStringList{"ALPHA|Web|Dup|F", "ALPHA|Web|Dup|T"}
        << QStringList{"ALPHA", "  Web [ ]", "    Dup [ ]", "    Dup [ ]"};
}

void TestSearchCategoriesPane::categoryCheck()
{
    QFETCH(QStringList, records);
    QFETCH(QString, row);
    QFETCH(bool, checked);
    QFETCH(QStringList, saved);
    QFETCH(QStringList, tree);
    load(records);
    findRow(*m_w->sites, row)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    QCOMPARE(dumpTree(*m_w->sites), tree);
    QCOMPARE(readFile(enginesFile()), catalogueFile(saved));
}

// The lambda runs once, on the first insertion of top-level rows during the reload, and changes
// two marks while loading is still in progress.
void TestSearchCategoriesPane::checksIgnoredWhileLoading()
{
    const QStringList records{"ALPHA|News|Solo|T", "ALPHA|Web|One|T", "ALPHA|Web|Two|T"};
    load(records);
    const QByteArray file = readFile(enginesFile());
    const QStringList table = dumpTable(m_w->dm.SearchEnginesT);
    // The tree is filled again, and two marks change the moment its rows are in.
    bool changed = false;
    const QMetaObject::Connection whileLoading = QObject::connect(
        m_w->sites->model(), &QAbstractItemModel::rowsInserted, m_w->sites,
        [&](const QModelIndex& parent) {
            // Insertions under a parent, and every insertion after the first, are skipped, so only
            // the two marks are touched.
            if (changed || parent.isValid())
                return;
            changed = true;
            findRow(*m_w->sites, "ALPHA/Web")->setCheckState(0, Qt::Unchecked);
            findRow(*m_w->sites, "ALPHA/News/Solo")->setCheckState(0, Qt::Unchecked);
        });
    m_w->pane->LoadEngineTree();
    // Disconnected so that later row insertions in this test run nothing.
    QObject::disconnect(whileLoading);
    QVERIFY(changed);
    // Only the two marks themselves changed: no engine below, no category, no record, no file.
    QCOMPARE(dumpTree(*m_w->sites), (QStringList{"ALPHA", "  News [x]", "    Solo [ ]", "  Web [ ]",
                                                 "    One [x]", "    Two [x]"}));
    QCOMPARE(readFile(enginesFile()), file);
    QCOMPARE(dumpTable(m_w->dm.SearchEnginesT), table);
}

void TestSearchCategoriesPane::failedSaveIsShownOnce_data()
{
    QTest::addColumn<QString>("row");
    QTest::newRow("engine") << "ALPHA/Web/One";
    QTest::newRow("category") << "ALPHA/Web";
}

void TestSearchCategoriesPane::failedSaveIsShownOnce()
{
    QFETCH(QString, row);
    load({"ALPHA|Web|One|T", "ALPHA|Web|Two|T"});
    const QByteArray file = readFile(enginesFile());
    // A folder that does not exist cannot take the file, whoever runs the test.
    const QString gone = m_program->filePath("gone");
    // Moving the override after the load sends the save into a missing folder. enginesFile, built
    // from m_program, still names the old file.
    ProgramFolder::setOverride(gone);
    findRow(*m_w->sites, row)->setCheckState(0, Qt::Unchecked);
    // Exactly one message appears for the whole change, even when clearing the category changes
    // both of its engines.
    QCOMPARE(m_messages,
             QStringList{"Cannot create file " + gone + "/engines.dat: No such file or directory"});
    // Cleared here because cleanup fails on any message left over.
    m_messages.clear();
    QCOMPARE(readFile(enginesFile()), file);
    // The catalogue in memory took the change; the next successful save writes it.
    QCOMPARE(m_w->dm.SearchEnginesT.AsBoolean(0, EngineField::Enabled), false);
}

void TestSearchCategoriesPane::clickOnRows_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("activated");
    QTest::addColumn<QString>("profile");

    // A click on a profile row switches to that profile. A click on an engine row asks for the
    // engine's tab by its name. A click on a category row does neither.
    QTest::newRow("profile row") << "BETA" << QStringList() << "BETA";
    QTest::newRow("engine row") << "ALPHA/Web/Two" << QStringList{"Two"} << QString();
    QTest::newRow("category row") << "ALPHA/Web" << QStringList() << QString();
}

void TestSearchCategoriesPane::clickOnRows()
{
    QFETCH(QString, row);
    QFETCH(QStringList, activated);
    QFETCH(QString, profile);
    load(ThreeProfiles);
    m_w->pane->ExpandAll1Click();
    const QPoint at = rowCenter(row);
    QVERIFY(!at.isNull());
    QTest::mouseClick(m_w->sites->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(m_w->activated, activated);
    // An empty profile column means no switch: no profile set, the combo still reads "THE WEB",
    // nothing in status panel 1 and no stored default.
    if (profile.isEmpty()) {
        QCOMPARE(m_w->host.profiles, QStringList());
        QCOMPARE(m_w->combo->currentText(), "THE WEB");
        QVERIFY(!m_w->host.panels.contains(1));
        QCOMPARE(ReadDefaultProfile().value_or(QString()), QString());
    } else {
        QCOMPARE(m_w->host.profiles, QStringList{profile});
        QCOMPARE(m_w->combo->currentText(), profile);
        QCOMPARE(m_w->host.panels.value(1), "Actual profile is " + profile + ".");
        // value_or yields "<no store>" when nothing is stored, which no profile name equals, so a
        // missing value fails the compare.
        QCOMPARE(ReadDefaultProfile().value_or("<no store>"), profile);
    }
}

void TestSearchCategoriesPane::keyboardOnRows()
{
    load(ThreeProfiles);
    m_w->pane->ExpandAll1Click();
    m_w->window.activateWindow();
    // Keys are sent through xdotool to the window system rather than through QTest. The window
    // must therefore be active, with focus in the tree, before any key is sent. Each execute
    // returns the tool's exit code, 0 on success.
    QVERIFY(QTest::qWaitForWindowActive(&m_w->window));
    m_w->sites->setFocus();
    QTRY_VERIFY(m_w->sites->hasFocus());

    // Enter on a profile switches to it, as a click does.
    m_w->sites->setCurrentItem(findRow(*m_w->sites, "BETA"));
    QCOMPARE(QProcess::execute("xdotool", {"key", "Return"}), 0);
    // The key arrives through the event loop, so QTRY keeps waiting until the switch shows.
    QTRY_COMPARE(m_w->host.profiles, QStringList{"BETA"});
    QCOMPARE(m_w->combo->currentText(), "BETA");
    QCOMPARE(m_w->host.panels.value(1), QString("Actual profile is BETA."));
    QCOMPARE(ReadDefaultProfile().value_or("<no store>"), QString("BETA"));
    // Enter on an engine brings its tab forward, as a click does; the arrow keys move first.
    m_w->sites->setCurrentItem(findRow(*m_w->sites, "BETA/Web"));
    // Down moves from BETA/Web to its only engine, Three, and keypad Enter then activates it.
    QCOMPARE(QProcess::execute("xdotool", {"key", "Down", "KP_Enter"}), 0);
    QTRY_COMPARE(m_w->activated, QStringList{"Three"});
    QCOMPARE(m_w->host.profiles, QStringList{"BETA"});

    // Shift+F10 opens the tree's menu for the row, as the Menu key does.
    m_w->sites->setCurrentItem(findRow(*m_w->sites, "GAMMA"));
    QCOMPARE(QProcess::execute("xdotool", {"key", "shift+F10"}), 0);
    QMenu* menu = m_w->pane->SitesPopup();
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(m_w->pane->SwitchToThisProfile1()->isVisible());
    // The menu opened on a profile row shows the profile entry and hides Enable.
    QVERIFY(!m_w->pane->Enable1()->isVisible());
    const QRect row = m_w->sites->visualItemRect(findRow(*m_w->sites, "GAMMA"));
    // The menu must cover the point one pixel right of and below the row's centre, in screen
    // coordinates.
    QVERIFY(menu->geometry().contains(m_w->sites->viewport()->mapToGlobal(row.center()) +
                                      QPoint(1, 1)));
    menu->close();
}

void TestSearchCategoriesPane::switchToThisProfile()
{
    load(ThreeProfiles);
    m_w->sites->setCurrentItem(findRow(*m_w->sites, "GAMMA"));
    // Triggering the menu action on the current row has the same four effects as a click on that
    // row.
    m_w->pane->SwitchToThisProfile1()->trigger();
    QCOMPARE(m_w->host.profiles, QStringList{"GAMMA"});
    QCOMPARE(m_w->combo->currentText(), "GAMMA");
    QCOMPARE(m_w->host.panels.value(1), "Actual profile is GAMMA.");
    QCOMPARE(ReadDefaultProfile().value_or("<no store>"), "GAMMA");
}

void TestSearchCategoriesPane::comboTypingStoresEachText()
{
    // Every change of the edit text becomes the current profile at once: the host, status panel 1
    // and the stored default all follow each keystroke.
    load(ThreeProfiles);
    // With the profiles in its list, as after the user has opened it once.
    m_w->pane->ComboDropDown();
    // Typed with the focus in the box, as the user types: completion only acts there.
    m_w->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_w->window));
    m_w->combo->setFocus();
    QTRY_VERIFY(m_w->combo->lineEdit()->hasFocus());
    m_w->combo->lineEdit()->selectAll();
    // Deleting the selected "THE WEB" makes the empty string the profile, which is the first entry
    // in profiles.
    QTest::keyClick(m_w->combo, Qt::Key_Delete);
    QCOMPARE(m_w->host.profiles, QStringList{""});
    QString typed;
    for (const QChar c : QStringLiteral("BE")) {
        typed += c;
        QTest::keyClick(m_w->combo, c.toLatin1());
        QCOMPARE(m_w->host.profile, typed);
        QCOMPARE(m_w->host.panels.value(1), "Actual profile is " + typed + ".");
        QCOMPARE(ReadDefaultProfile().value_or("<no store>"), typed);
        QCOMPARE(m_w->combo->currentText(), typed);
    }
    // One profile per text, none skipped and none merged.
    QCOMPARE(m_w->host.profiles, (QStringList{"", "B", "BE"}));
    // Choosing from the list is a change of text like any other.
    m_w->combo->setCurrentIndex(m_w->combo->findText("GAMMA"));
    QCOMPARE(m_w->host.profile, "GAMMA");
    QCOMPARE(ReadDefaultProfile().value_or("<no store>"), "GAMMA");
}

void TestSearchCategoriesPane::comboDropDownListsProfiles()
{
    load(ThreeProfiles);
    m_w->combo->setEditText("typed text");
    // Cleared after setEditText, so that only changes made while opening the list would show up.
    m_w->host.profiles.clear();
    // The arrow of the box, as the user opens the list.
    const QPoint arrow(m_w->combo->width() - 6, m_w->combo->height() / 2);
    // Opening the list fills it with the catalogue's profile names, but keeps the typed text and
    // sets no profile.
    QTest::mouseClick(m_w->combo, Qt::LeftButton, {}, arrow);
    auto items = [this] {
        QStringList texts;
        for (int i = 0; i < m_w->combo->count(); ++i)
            texts << m_w->combo->itemText(i);
        return texts;
    };
    QCOMPARE(items(), (QStringList{"ALPHA", "BETA", "GAMMA"}));
    QCOMPARE(m_w->combo->currentText(), "typed text");
    m_w->combo->hidePopup();
    // A new catalogue replaces the list rather than adding to it.
    load({"DELTA|Web|One|T", "ALPHA|Web|One|T"});
    m_w->pane->ComboDropDown();
    QCOMPARE(items(), (QStringList{"ALPHA", "DELTA"}));
    QCOMPARE(m_w->combo->currentText(), "typed text");
    QCOMPARE(m_w->host.profiles, QStringList());
    // The stored default is still the text typed at the start; neither opening nor refilling the
    // list touched it.
    QCOMPARE(ReadDefaultProfile().value_or("<no store>"), "typed text");
}

void TestSearchCategoriesPane::popupEntries()
{
    QStringList captions;
    // Separators are listed as "-". The ones at index 4 and 7 are N10 and N12, which
    // popupVisibility shows and hides together with their groups.
    for (const QAction* action : m_w->pane->SitesPopup()->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(captions, (QStringList{"&New Search...", "-", "Enable", "Disable", "-", "Expand All",
                                    "Collapse All", "-", "Switch To This Profile", "-",
                                    "Organize Search Categories...", "Check For Updates..."}));
    QCOMPARE(m_w->pane->SitesPopup()->actions().at(4), m_w->pane->N10());
    QCOMPARE(m_w->pane->SitesPopup()->actions().at(7), m_w->pane->N12());
}

void TestSearchCategoriesPane::popupVisibility_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("enable");  // Enable, Disable and N10
    QTest::addColumn<bool>("profile"); // Switch To This Profile and N12

    // Enable, Disable and N10 show only for category and engine rows. The profile entry and N12
    // show for profile rows and for empty space. Expand All and Collapse All always show.
    QTest::newRow("no row") << QString() << false << true;
    QTest::newRow("profile") << "BETA" << false << true;
    QTest::newRow("category") << "BETA/Web" << true << false;
    QTest::newRow("engine") << "BETA/Web/Three" << true << false;
}

void TestSearchCategoriesPane::popupVisibility()
{
    QFETCH(QString, row);
    QFETCH(bool, enable);
    QFETCH(bool, profile);
    load(ThreeProfiles);
    m_w->pane->ExpandAll1Click();
    QWidget* viewport = m_w->sites->viewport();
    // Below the last row when no row is wanted.
    const QPoint at = row.isEmpty() ? QPoint(10, viewport->height() - 5) : rowCenter(row);
    // The event goes straight to the viewport with both its local and its global position, as a
    // right click would deliver it.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QMenu* menu = m_w->pane->SitesPopup();
    QTRY_VERIFY(menu->isVisible());
    // The right click selects the row under the pointer.
    const QList<QTreeWidgetItem*> selected = m_w->sites->selectedItems();
    QCOMPARE(selected.size(), row.isEmpty() ? 0 : 1);
    if (!row.isEmpty())
        QCOMPARE(selected.first(), findRow(*m_w->sites, row));
    QCOMPARE(m_w->pane->Enable1()->isVisible(), enable);
    QCOMPARE(m_w->pane->Disable1()->isVisible(), enable);
    QCOMPARE(m_w->pane->N10()->isVisible(), enable);
    QCOMPARE(m_w->pane->SwitchToThisProfile1()->isVisible(), profile);
    QCOMPARE(m_w->pane->N12()->isVisible(), profile);
    QVERIFY(m_w->pane->ExpandAll1()->isVisible() && m_w->pane->CollapseAll1()->isVisible());
    menu->close();
}

void TestSearchCategoriesPane::enableAndDisable_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("enable");
    QTest::addColumn<QStringList>("saved"); // empty: no save
    QTest::addColumn<QStringList>("tree");

    const QStringList allOff{"ALPHA|Web|One|F", "ALPHA|Web|Two|F"};
    const QStringList allOn{"ALPHA|Web|One|T", "ALPHA|Web|Two|T"};
    const QStringList treeOff{"ALPHA", "  Web [ ]", "    One [ ]", "    Two [ ]"};
    const QStringList treeOn{"ALPHA", "  Web [x]", "    One [x]", "    Two [x]"};
    // Enabling an engine turns on every engine of its category. Disabling one clears only that
    // engine, and the category's mark clears once no engine stays ticked. A profile row changes
    // nothing.
    QTest::newRow("enable engine: the whole category follows")
        << allOff << "ALPHA/Web/One" << true << allOn << treeOn;
    QTest::newRow("disable engine while another stays ticked")
        << allOn << "ALPHA/Web/One" << false << QStringList{"ALPHA|Web|One|F", "ALPHA|Web|Two|T"}
        << QStringList{"ALPHA", "  Web [x]", "    One [ ]", "    Two [x]"};
    QTest::newRow("disable the last ticked engine: category clears")
        << QStringList{"ALPHA|Web|One|F", "ALPHA|Web|Two|T"} << "ALPHA/Web/Two" << false << allOff
        << treeOff;
    QTest::newRow("enable category") << allOff << "ALPHA/Web" << true << allOn << treeOn;
    QTest::newRow("disable category") << allOn << "ALPHA/Web" << false << allOff << treeOff;
    // The category's mark is already ticked (its last engine is on); enabling still applies it.
    QTest::newRow("enable a ticked category") << QStringList{"ALPHA|Web|One|F", "ALPHA|Web|Two|T"}
                                              << "ALPHA/Web" << true << allOn << treeOn;
    QTest::newRow("profile row: nothing") << allOff << "ALPHA" << true << QStringList() << treeOff;
}

void TestSearchCategoriesPane::enableAndDisable()
{
    QFETCH(QStringList, records);
    QFETCH(QString, row);
    QFETCH(bool, enable);
    QFETCH(QStringList, saved);
    QFETCH(QStringList, tree);
    load(records);
    // engines.dat in the writer's layout but with LF line ends: only a save restores CR LF.
    QByteArray unsaved = catalogueFile(records);
    unsaved.replace("\r\n", "\n");
    writeFile(enginesFile(), unsaved);
    m_w->sites->setCurrentItem(findRow(*m_w->sites, row));
    (enable ? m_w->pane->Enable1() : m_w->pane->Disable1())->trigger();
    QCOMPARE(dumpTree(*m_w->sites), tree);
    // An empty saved column means no save, so the LF file must be left as written.
    QCOMPARE(readFile(enginesFile()), saved.isEmpty() ? unsaved : catalogueFile(saved));
}

void TestSearchCategoriesPane::expandAndCollapse()
{
    load(ThreeProfiles);
    QTreeWidget& tree = *m_w->sites;
    // Lists every expanded row that has children, whatever its parent's state, so an expanded
    // child inside a collapsed parent still shows.
    auto expanded = [&tree] {
        QStringList paths;
        std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* row,
                                                                         const QString& path) {
            if (row->childCount() > 0 && row->isExpanded())
                paths << path;
            for (int i = 0; i < row->childCount(); ++i)
                walk(row->child(i), path + "/" + row->child(i)->text(0));
        };
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            walk(tree.topLevelItem(i), tree.topLevelItem(i)->text(0));
        return paths;
    };
    // Expand All opens every branch down to the categories. Engines have no children and never
    // appear in the list.
    m_w->pane->ExpandAll1()->trigger();
    QCOMPARE(expanded(), (QStringList{"ALPHA", "ALPHA/News", "ALPHA/Web", "BETA", "BETA/Web",
                                      "BETA/Zoo", "GAMMA", "GAMMA/Misc"}));
    m_w->pane->CollapseAll1()->trigger();
    QCOMPARE(expanded(), QStringList());

    // Expanding one branch collapses its expanded siblings, and only those.
    findRow(tree, "ALPHA")->setExpanded(true);
    findRow(tree, "ALPHA/Web")->setExpanded(true);
    QCOMPARE(expanded(), (QStringList{"ALPHA", "ALPHA/Web"}));
    findRow(tree, "ALPHA/News")->setExpanded(true);
    QCOMPARE(expanded(), (QStringList{"ALPHA", "ALPHA/News"}));
    findRow(tree, "BETA")->setExpanded(true);
    // Expanding BETA collapses its sibling ALPHA, but ALPHA/News stays expanded inside it.
    QCOMPARE(expanded(), (QStringList{"ALPHA/News", "BETA"}));
    // The same by the keyboard.
    tree.setFocus();
    tree.setCurrentItem(findRow(tree, "GAMMA"));
    // The Right key expands GAMMA, which collapses BETA as setExpanded did.
    QTest::keyClick(&tree, Qt::Key_Right);
    QCOMPARE(expanded(), (QStringList{"ALPHA/News", "GAMMA"}));
}

void TestSearchCategoriesPane::doubleClickStartsNewSearch_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("runs");
    QTest::newRow("enabled") << true << 1;
    QTest::newRow("disabled") << false << 0;
}

void TestSearchCategoriesPane::doubleClickStartsNewSearch()
{
    QFETCH(bool, enabled);
    QFETCH(int, runs);
    load(ThreeProfiles);
    // A double click anywhere in the viewport, on a row or below all rows, triggers New Search
    // once. With the action disabled, nothing is triggered.
    m_w->newSearch.setEnabled(enabled);
    QSignalSpy triggered(&m_w->newSearch, &QAction::triggered);
    QTest::mouseDClick(m_w->sites->viewport(), Qt::LeftButton, {}, rowCenter("GAMMA"));
    QCOMPARE(triggered.size(), runs);
    // Also below the rows.
    QTest::mouseDClick(m_w->sites->viewport(), Qt::LeftButton, {},
                       QPoint(10, m_w->sites->viewport()->height() - 5));
    QCOMPARE(triggered.size(), 2 * runs);
}

void TestSearchCategoriesPane::look()
{
    load(ThreeProfiles);
    QTreeWidget& tree = *m_w->sites;
    m_w->pane->ExpandAll1Click();
    // Pins down the tree's fixed look: the indentation, the row height at every level, no in-place
    // editing, no header, and a tooltip equal to the row text.
    QCOMPARE(tree.indentation(), 19);
    for (const char* path : {"ALPHA", "ALPHA/Web", "ALPHA/Web/One"})
        QCOMPARE(tree.visualItemRect(findRow(tree, path)).height(), 20);
    QCOMPARE(tree.editTriggers(),
             QAbstractItemView::EditTriggers(QAbstractItemView::NoEditTriggers));
    QVERIFY(tree.isHeaderHidden());
    QCOMPARE(findRow(tree, "ALPHA/Web/One")->toolTip(0), "One");

    tree.setCurrentItem(findRow(tree, "BETA"));
    const QImage image = tree.viewport()->grab().toImage();
    const QRect selected = tree.visualItemRect(findRow(tree, "BETA"));
    const qreal ratio = image.devicePixelRatio();
    // The grabbed image may be scaled by the device pixel ratio, so each logical point is
    // multiplied by it before a pixel is read.
    auto pixel = [&](QPoint p) { return image.pixelColor((QPointF(p) * ratio).toPoint()).rgb(); };
    // A point near the bottom-right corner, below all rows, must show the background colour. A
    // point inside the selected row, near its right edge, must show the selection colour.
    QCOMPARE(pixel({tree.viewport()->width() - 3, tree.viewport()->height() - 3}),
             QColor(0, 86, 149).rgb());
    QCOMPARE(pixel({selected.right() - 2, selected.center().y()}), QColor(255, 0, 128).rgb());
    QCOMPARE(tree.palette().color(QPalette::Text), QColor(Qt::white));
}

void TestSearchCategoriesPane::changeFromOutside(const QString& how, const QByteArray& contents)
{
    // "append" truncates the existing file and writes the whole of contents into it, so the same
    // file changes in place. Any other value writes a new file beside it and renames that over
    // engines.dat, which swaps one file for another.
    if (how == u"append") {
        QFile file(enginesFile());
        // A QVERIFY failure inside this helper only returns from the helper, but the failure is
        // still recorded for the test.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    } else {
        const QString fresh = m_program->filePath(QStringLiteral("engines.dat.sync"));
        writeFile(fresh, contents);
        // rename(2) replaces the old file in one step, as sync tools do.
        QCOMPARE(std::rename(QFile::encodeName(fresh).constData(),
                             QFile::encodeName(enginesFile()).constData()),
                 0);
    }
}

void TestSearchCategoriesPane::outsideChangeThenTickKeepsBoth_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("saved");
    // Each row picks how the file changes and which row is cleared afterwards.
    const QStringList engineTicked{"ALPHA|News|Solo|T", "ALPHA|Web|One|T", "ALPHA|Web|Two|F",
                                   "ALPHA|Web|Outside|T"};
    // Read again, the category holds the outside engine too, and clears it with the others.
    const QStringList categoryCleared{"ALPHA|News|Solo|T", "ALPHA|Web|One|F", "ALPHA|Web|Two|F",
                                      "ALPHA|Web|Outside|F"};
    QTest::newRow("appended, engine") << "append"
                                      << "ALPHA/Web/Two" << engineTicked;
    QTest::newRow("renamed over, engine") << "rename"
                                          << "ALPHA/Web/Two" << engineTicked;
    QTest::newRow("appended, category") << "append"
                                        << "ALPHA/Web" << categoryCleared;
    QTest::newRow("renamed over, category") << "rename"
                                            << "ALPHA/Web" << categoryCleared;
}

void TestSearchCategoriesPane::outsideChangeThenTickKeepsBoth()
{
    QFETCH(QString, how);
    QFETCH(QString, row);
    QFETCH(QStringList, saved);
    const QStringList records{"ALPHA|News|Solo|T", "ALPHA|Web|One|T", "ALPHA|Web|Two|T"};
    load(records);
    // The outside change adds the engine Outside. The pane notices it when the tick arrives: it
    // reads the file again, applies the tick to the new catalogue and saves, so both the outside
    // line and the tick survive.
    changeFromOutside(how, catalogueFile(records + QStringList{"ALPHA|Web|Outside|T"}));
    QTreeWidgetItem* item = findRow(*m_w->sites, row);
    QVERIFY(item);
    // The engine is cleared; the category is cleared, its mark showing its last engine's.
    item->setCheckState(0, Qt::Unchecked);
    QCOMPARE(readFile(enginesFile()), catalogueFile(saved));
    // A single memo line tells the user that the file was reloaded.
    QCOMPARE(m_w->host.memo,
             QStringList{"engines.dat was changed by another program and has been reloaded."});
    // The new row may show up in the tree only later, hence QTRY.
    QTRY_VERIFY(findRow(*m_w->sites, "ALPHA/Web/Outside"));
    QCOMPARE(m_w->panelStatus->text(), "4 engines.");
    // The next tick finds nothing new: the file is what the program wrote.
    findRow(*m_w->sites, "ALPHA/News/Solo")->setCheckState(0, Qt::Unchecked);
    QStringList next = saved;
    next[0] = "ALPHA|News|Solo|F";
    QCOMPARE(readFile(enginesFile()), catalogueFile(next));
    // No second memo line appears, because the file now matches what the pane itself wrote.
    QCOMPARE(m_w->host.memo.size(), 1);
}

void TestSearchCategoriesPane::idleOutsideChangeReloadsTheTree_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("appended") << "append";
    QTest::newRow("renamed over") << "rename";
}

void TestSearchCategoriesPane::idleOutsideChangeReloadsTheTree()
{
    QFETCH(QString, how);
    const QStringList records{"ALPHA|News|Solo|T", "ALPHA|Web|One|T", "BETA|Web|Two|F"};
    load(records);
    m_w->pane->ExpandAll1Click();
    m_w->sites->setCurrentItem(findRow(*m_w->sites, "BETA/Web/Two"));
    const QByteArray outside = catalogueFile(records + QStringList{"GAMMA|New|Three|T"});
    // With no tick at all, the pane notices the change on its own and reloads, so the test waits
    // for the status to count the fourth engine.
    changeFromOutside(how, outside);
    QTRY_COMPARE(m_w->panelStatus->text(), "4 engines.");
    // GAMMA's category New is ticked because its only engine is.
    QCOMPARE(dumpTree(*m_w->sites),
             QStringList({"ALPHA", "  News [x]", "    Solo [x]", "  Web [x]", "    One [x]", "BETA",
                          "  Web [ ]", "    Two [ ]", "GAMMA", "  New [x]", "    Three [x]"}));
    QCOMPARE(m_w->host.memo,
             QStringList{"engines.dat was changed by another program and has been reloaded."});
    // The open rows and the selected one stay as they were.
    QVERIFY(findRow(*m_w->sites, "ALPHA/Web")->isExpanded());
    QCOMPARE(m_w->sites->currentItem(), findRow(*m_w->sites, "BETA/Web/Two"));
    // Reading is all: the file stays as the other program wrote it.
    QCOMPARE(readFile(enginesFile()), outside);
    // What was read is now the catalogue: a tick writes it without reading it again.
    findRow(*m_w->sites, "GAMMA/New/Three")->setCheckState(0, Qt::Unchecked);
    QCOMPARE(readFile(enginesFile()), catalogueFile(records + QStringList{"GAMMA|New|Three|F"}));
    QCOMPARE(m_w->host.memo.size(), 1);
}

void TestSearchCategoriesPane::unreadableOutsideChangeIsNeverWrittenOver()
{
    const QStringList records{"ALPHA|Web|One|T", "ALPHA|Web|Two|T"};
    load(records);
    const QStringList tree = dumpTree(*m_w->sites);
    // Another program writes a line the catalogue cannot read.
    const QByteArray broken = catalogueFile(records) +
                              "\"ALPHA\",\"Web\",\"Three\",\"http://three/?q=+\",\"False\","
                              "\"Yes\"\r\n";
    // "Yes" in Enabled cannot be read. The pane shows the read error, keeps the tree, later
    // refuses a tick with the same message instead of saving over the file, and writes no memo
    // line.
    changeFromOutside("rename", broken);
    const QString error = "'Yes' is not a valid boolean value for field 'Enabled'";
    // The error appears once the change is noticed, hence QTRY.
    QTRY_COMPARE(m_messages, QStringList{error});
    QCOMPARE(dumpTree(*m_w->sites), tree);
    // A tick is refused with the same message rather than written over the file.
    m_messages.clear();
    findRow(*m_w->sites, "ALPHA/Web/Two")->setCheckState(0, Qt::Unchecked);
    QCOMPARE(m_messages, QStringList{error});
    m_messages.clear();
    QCOMPARE(readFile(enginesFile()), broken);
    QVERIFY(m_w->host.memo.isEmpty());
    // Mended outside, the file is read again.
    changeFromOutside("rename", catalogueFile(records + QStringList{"ALPHA|Web|Three|F"}));
    QTRY_COMPARE(m_w->panelStatus->text(), "3 engines.");
    QVERIFY(findRow(*m_w->sites, "ALPHA/Web/Three"));
    QCOMPARE(m_messages, QStringList());
}

// Builds a QApplication with the CollatingLocale and IsolatedHome options.
// treeOrderFollowsCollation depends on the first of these.
TAV_TEST_MAIN(TestSearchCategoriesPane, QApplication, TestMain::CollatingLocale | TestMain::IsolatedHome)

#include "tst_searchcategoriespane.moc"
