// The web set lists read at start and the organizer's working data, against real list files in a
// temporary program folder.
#include "catalogue/RowList.h"
#include "platform/AppError.h"
#include "platform/ProgramFolder.h"
#include "support/TestFiles.h"
#include "support/Unprivileged.h"
#include "websets/RowListModel.h"
#include "websets/SiteListEditor.h"
#include "websets/SitesSetsOrganizer.h"
#include "websets/WebSetLists.h"

#include <QDir>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using Rows = QList<QStringList>;

// Flattens each row to its caption followed by its sub-items, the shape the expected Rows below
// use. For the organizer's lists the last sub-item is the status, "public" or "private".
Rows rowsOf(const RowList& list)
{
    Rows rows;
    for (const RowList::Row& row : list)
        rows.append(QStringList{row.caption} + row.subItems);
    return rows;
}

QStringList captionsOf(const RowList& list)
{
    QStringList captions;
    for (const RowList::Row& row : list)
        captions.append(row.caption);
    return captions;
}

// Builds a RowList from Rows: the first string is the caption and the rest are sub-items, so each
// row must hold at least one string.
RowList listOf(const Rows& rows)
{
    RowList list;
    for (const QStringList& row : rows)
        list.append(row.first(), row.mid(1));
    return list;
}

// Ticks the first row with exactly this caption. QVERIFY2 returns from this helper only, so a
// missing caption fails the test while the caller carries on.
void tick(RowList& list, const QString& caption)
{
    const int row = list.findFirstCaption(caption);
    QVERIFY2(row >= 0, qPrintable(caption));
    list.setChecked(row, true);
}

// The list files hold CRLF lines. A site is a name line followed by an address line. A set is a
// name line, a line of comma-joined site names and a line of comma-joined addresses. The pub files
// hold the shipped entries and the priv files the user's.
const QByteArray SitesPub = "Wiki\r\nhttp://wiki.test/\r\nNews\r\nhttp://news.test/\r\n";
const QByteArray SitesPriv = "mail\r\nhttp://mail.test/\r\n";
const QByteArray SetsPub = "Daily\r\nNews,Wiki\r\nhttp://news.test/,http://wiki.test/\r\n";
const QByteArray SetsPriv = "mine\r\nmail\r\nhttp://mail.test/\r\n";

} // namespace

class TestWebSetData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void menuListsFromBothFiles();
    void missingSetFilesGiveNoSets();

    void removeCaption();
    void insertSortedKeepsOrder();
    void replaceCaptionMovesTheRow();
    void sortByColumn_data();
    void sortByColumn();
    void ticksTravelWithTheirRows();

    void organizerLoadsSortedAndChoosesNothing();
    void choosingSetsTheButtons_data();
    void choosingSetsTheButtons();
    void twoSetsOfOneNameShowTheLast();
    void changedPublicSetMovesToThePrivateFile();
    void deletingTheLastPrivateSetRemovesItsFile();
    void newSetWithNothingTickedIsANameAndTwoEmptyLines();
    void renamingTheChosenSetLeavesNoChoice();
    void renamedSiteIsNoLongerTickedInItsSet();
    void changedPublicSiteMovesToThePrivateFile();
    void tickedSitesFollowTheListOrderAfterSortingByURL();
    void deletingSites();
    void siteChangesReachTheFullListAtOnce();
    void readOnlyFolderKeepsApplyEnabled();
    void applyCutOffAtAnyWriteLosesNothing_data();
    void applyCutOffAtAnyWriteLosesNothing();
    void entryInBothFilesIsShownOnceAndWrittenOnce();
    void refusedEntryWritesNoFile();
    void outsideChangeIsKeptAtApply_data();
    void outsideChangeIsKeptAtApply();
    void outsideChangeToThePublicSitesWhileOneMoves();

private:
    void writeAll();
    QString file(const QString& name) const { return m_dir->filePath(name); }

    // Optional, so that init makes a fresh temporary folder for each test and cleanup destroys it
    // with its files.
    std::optional<QTemporaryDir> m_dir;
};

void TestWebSetData::initTestCase()
{
    // An order that differs from code points: lower case before upper, accents beside their
    // letters.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

void TestWebSetData::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    // The list files that the code under test reads and writes are found in this folder.
    ProgramFolder::setOverride(m_dir->path());
}

void TestWebSetData::cleanup()
{
    ProgramFolder::setOverride(QString());
    // A test may leave the folder read-only. Write permission must come back before reset, or the
    // temporary folder could not remove its files.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dir.reset();
}

void TestWebSetData::writeAll()
{
    writeFile(file("sitespub.inf"), SitesPub);
    writeFile(file("sitespriv.inf"), SitesPriv);
    writeFile(file("setspub.inf"), SetsPub);
    writeFile(file("setspriv.inf"), SetsPriv);
}

void TestWebSetData::menuListsFromBothFiles()
{
    // The public sets, in file order, are beta, an empty Zulu, éclair, and alpha with three names
    // but only two addresses.
    writeFile(file("setspub.inf"), "beta\r\nb1,b2\r\nhttp://b1/,http://b2/\r\n"
                                   "Zulu\r\n\r\n\r\n"
                                   "éclair\r\ne1\r\nhttp://e1/\r\n"
                                   "alpha\r\na1,a2,a3\r\nhttp://a1/,http://a2/\r\n");
    writeFile(file("setspriv.inf"), "Alpha\r\np1\r\nhttp://p1/\r\n"
                                    "beta\r\nb3\r\nhttp://b3/\r\n");
    WebSetLists lists;
    // build() reads both set files afresh each time. Zulu has no sites, so it appears in the menu
    // but gives no rows in Sets(). The public beta is dropped for the private one, and public rows
    // come before private ones.
    lists.build();
    // "beta" is in both files: the private one is the set (names are compared exactly, so
    // "alpha" and "Alpha" are two sets).
    QCOMPARE(lists.SetsForMenu(), (QStringList{"alpha", "Alpha", "beta", "éclair", "Zulu"}));
    // A name without an address of its own takes the last address.
    QCOMPARE(rowsOf(lists.Sets()), (Rows{{"éclair", "e1", "http://e1/"},
                                         {"alpha", "a1", "http://a1/"},
                                         {"alpha", "a2", "http://a2/"},
                                         {"alpha", "a3", "http://a2/"},
                                         {"Alpha", "p1", "http://p1/"},
                                         {"beta", "b3", "http://b3/"}}));
    // Built again after the organizer wrote the files: the lists hold the files as they are now.
    writeFile(file("setspriv.inf"), "New\r\nn1\r\nhttp://n1/\r\n");
    lists.build();
    // The public beta returns now that the private file no longer has it, so the rows b1, b2, e1,
    // a1, a2, a3 and n1 make 7.
    QCOMPARE(lists.SetsForMenu(), (QStringList{"alpha", "beta", "éclair", "New", "Zulu"}));
    QCOMPARE(lists.Sets().count(), 7);
    QCOMPARE(rowsOf(lists.Sets()).last(), (QStringList{"New", "n1", "http://n1/"}));
}

void TestWebSetData::missingSetFilesGiveNoSets()
{
    // No list file exists in the fresh folder.
    WebSetLists lists;
    lists.build();
    QCOMPARE(lists.SetsForMenu(), QStringList());
    QCOMPARE(lists.Sets().count(), 0);
}

void TestWebSetData::removeCaption()
{
    RowList list = listOf({{"a", "1"}, {"b", "2"}, {"a", "3"}, {"A", "4"}});
    // Only exact matches go, so "A" stays. The number of rows removed is returned.
    QCOMPARE(list.removeCaption("a"), 2);
    QCOMPARE(rowsOf(list), (Rows{{"b", "2"}, {"A", "4"}}));
    QCOMPARE(list.removeCaption("c"), 0);
    list.removeAt(0);
    QCOMPARE(rowsOf(list), (Rows{{"A", "4"}}));
}

void TestWebSetData::insertSortedKeepsOrder()
{
    RowList list = listOf({{"apple"}, {"Banana"}, {"cherry"}});
    // The returned index is where the row went. In en_US order lower case comes before upper, so
    // "banana" goes before "Banana", at 1. "Zoo" lands at 4, after apple, banana, Banana and
    // cherry.
    QCOMPARE(list.insertSorted("banana"), 1);
    QCOMPARE(list.insertSorted("Zoo"), 4);
    // An equal caption goes after the existing one, at 4, ahead of Zoo.
    QCOMPARE(list.insertSorted("cherry"), 4);
    QCOMPARE(captionsOf(list),
             (QStringList{"apple", "banana", "Banana", "cherry", "cherry", "Zoo"}));
}

void TestWebSetData::replaceCaptionMovesTheRow()
{
    RowList list = listOf({{"alpha"}, {"beta"}, {"gamma"}, {"beta"}});
    // Every row with the old caption is renamed and moved to its sorted place, and the count is
    // returned. In en_US order "Omega" comes after "gamma".
    QCOMPARE(list.replaceCaption("beta", "Omega"), 2);
    QCOMPARE(captionsOf(list), (QStringList{"alpha", "gamma", "Omega", "Omega"}));
    QCOMPARE(list.replaceCaption("none", "x"), 0);
}

void TestWebSetData::sortByColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("oldPositions");
    // Rows: caption, address, status.
    QTest::newRow("name ascending")
        << 0 << true << QStringList{"a", "B", "c", "d"} << QList<int>{2, 0, 3, 1};
    // oldPositions gives, for each new row, the index it had before. Descending by name gives d
    // (1), c (3), B (0), a (2).
    QTest::newRow("name descending")
        << 0 << false << QStringList{"d", "c", "B", "a"} << QList<int>{1, 3, 0, 2};
    QTest::newRow("URL ascending, ties keep their order")
        << 1 << true << QStringList{"c", "B", "d", "a"} << QList<int>{3, 0, 1, 2};
    // Descending by status puts "public" before "private", and each pair keeps its first order: B
    // (0), a (2), then d (1), c (3).
    QTest::newRow("status descending, ties keep their order")
        << 2 << false << QStringList{"B", "a", "d", "c"} << QList<int>{0, 2, 1, 3};
}

void TestWebSetData::sortByColumn()
{
    QFETCH(int, column);
    QFETCH(bool, ascending);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, oldPositions);
    RowList list = listOf({{"B", "http://x/", "public"},
                           {"d", "http://x/", "private"},
                           {"a", "http://z/", "public"},
                           {"c", "http://a/", "private"}});
    // sortByColumn returns the old index of each row, in the new order.
    QCOMPARE(list.sortByColumn(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder),
             oldPositions);
    QCOMPARE(captionsOf(list), captions);
}

void TestWebSetData::ticksTravelWithTheirRows()
{
    RowList list = listOf({{"d", "1"}, {"b", "2"}, {"c", "3"}, {"a", "4"}});
    QVERIFY(!list.isChecked(0));
    list.setChecked(1, true); // "b"
    list.setChecked(2, true); // "c"
    // Ticks belong to rows, not to positions: after the sort, b and c are still the ticked ones.
    list.sortByCaption();
    QCOMPARE(captionsOf(list), (QStringList{"a", "b", "c", "d"}));
    QCOMPARE(
        (QList<bool>{list.isChecked(0), list.isChecked(1), list.isChecked(2), list.isChecked(3)}),
        (QList<bool>{false, true, true, false}));
    // Removing b, appending e and inserting aa shift the positions. Only c, now at index 2, stays
    // ticked.
    list.removeAt(1);
    list.append("e", {"5"});
    list.insertSorted("aa");
    QCOMPARE(captionsOf(list), (QStringList{"a", "aa", "c", "d", "e"}));
    QCOMPARE((QList<bool>{list.isChecked(0), list.isChecked(1), list.isChecked(2),
                          list.isChecked(3), list.isChecked(4)}),
             (QList<bool>{false, false, true, false, false}));
    QCOMPARE(list.removeCaption("c"), 1);
    // Index 2 now holds d, which was never ticked, so no tick is left behind at a position.
    QVERIFY(!list.isChecked(2));
    list.clear();
    list.append("f", {});
    // After clear, a new row at an old index gets no tick.
    QVERIFY(!list.isChecked(0));
}

void TestWebSetData::organizerLoadsSortedAndChoosesNothing()
{
    // Captions that differ only in case are separate sites and separate sets.
    writeFile(file("sitespub.inf"), "zeta\r\nhttp://z/\r\nAlpha\r\nhttp://A/\r\n");
    writeFile(file("sitespriv.inf"), "alpha\r\nhttp://a/\r\n");
    writeFile(file("setspub.inf"), "Beta\r\nzeta\r\nhttp://z/\r\n");
    writeFile(file("setspriv.inf"), "beta\r\nalpha\r\nhttp://a/\r\nAnt\r\n\r\n\r\n");
    SitesSetsOrganizer org;
    org.loadLists();
    // One list from both files, sorted in en_US order, with each row marked by the file it came
    // from.
    QCOMPARE(rowsOf(org.SitesList()), (Rows{{"alpha", "http://a/", "private"},
                                            {"Alpha", "http://A/", "public"},
                                            {"zeta", "http://z/", "public"}}));
    // Ant is a private set with no sites, and beta (private) sorts before Beta (public).
    QCOMPARE(captionsOf(org.SetsList()), (QStringList{"Ant", "beta", "Beta"}));
    QCOMPARE(captionsOf(org.Combo()), (QStringList{"Ant", "beta", "Beta"}));
    // Nothing is chosen after loading, so the chosen-set list is empty and the buttons that act on
    // a choice are off. Nothing has changed, so Apply is off too.
    QCOMPARE(org.chosen(), QString());
    QCOMPARE(org.TempList().count(), 0);
    QVERIFY(!org.launchEnabled() && !org.modifyEnabled() && !org.deleteEnabled());
    QVERIFY(!org.applyEnabled());
}

void TestWebSetData::choosingSetsTheButtons_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("deletable");
    QTest::addColumn<Rows>("sites");
    // A public set can be launched and modified but not deleted.
    QTest::newRow("public set") << "Daily" << true << false
                                << Rows{{"News", "http://news.test/", "public"},
                                        {"Wiki", "http://wiki.test/", "public"}};
    QTest::newRow("private set") << "mine" << true << true
                                 << Rows{{"mail", "http://mail.test/", "private"}};
    // An empty choice chooses nothing and turns on no button.
    QTest::newRow("no choice") << "" << false << false << Rows{};
}

void TestWebSetData::choosingSetsTheButtons()
{
    QFETCH(QString, choice);
    QFETCH(bool, chosen);
    QFETCH(bool, deletable);
    QFETCH(Rows, sites);
    writeAll();
    SitesSetsOrganizer org;
    org.loadLists();
    org.chooseSet(choice);
    QCOMPARE(org.launchEnabled(), chosen);
    QCOMPARE(org.modifyEnabled(), chosen);
    QCOMPARE(org.deleteEnabled(), deletable);
    QCOMPARE(org.chosenSetIsPrivate(), deletable);
    // TempList shows the chosen set's sites, each with the status of the set's file.
    QCOMPARE(rowsOf(org.TempList()), sites);
}

void TestWebSetData::twoSetsOfOneNameShowTheLast()
{
    writeAll();
    SitesSetsOrganizer org;
    org.loadLists();
    RowList sites = org.SitesList();
    tick(sites, "Wiki");
    // A new set may repeat an existing name, and the Combo then lists Daily twice.
    org.newSet("Daily", sites);
    QCOMPARE(captionsOf(org.Combo()), (QStringList{"Daily", "Daily", "mine"}));
    org.chooseSet("Daily");
    // The later, private Daily wins. Its Wiki row shows "private" although the site itself is in
    // the public file, because the status follows the set.
    QCOMPARE(rowsOf(org.TempList()), (Rows{{"Wiki", "http://wiki.test/", "private"}}));
    QVERIFY(org.deleteEnabled());
}

void TestWebSetData::changedPublicSetMovesToThePrivateFile()
{
    writeAll();
    SitesSetsOrganizer org;
    org.loadLists();
    org.chooseSet("Daily");
    // Changed without changing anything: the same name and the same sites.
    SiteListEditor editor(
        org.SitesList(), [&] { org.changed(); }, SiteListEditor::ModifyMode, org.TempList());
    // In ModifyMode the editor lists every site and ticks those of the chosen set. mail is not in
    // Daily.
    QCOMPARE(captionsOf(editor.List()), (QStringList{"mail", "News", "Wiki"}));
    QCOMPARE(editor.List().isChecked(0), false);
    QCOMPARE(editor.List().isChecked(1), true);
    QCOMPARE(editor.List().isChecked(2), true);
    // Saving a public set, even unchanged, moves it to the private file.
    org.modifySet("Daily", "Daily", editor.List());
    QVERIFY(org.applyEnabled());
    QCOMPARE(org.chosen(), QString("Daily"));
    QVERIFY(!org.deleteEnabled()); // only once chosen again
    org.apply();
    QVERIFY(!org.applyEnabled());
    // With its only set gone, setspub.inf is no longer there after Apply.
    QCOMPARE(readFile(file("setspub.inf")), QByteArray("<missing>"));
    QCOMPARE(readFile(file("setspriv.inf")),
             QByteArray("Daily\r\nNews,Wiki\r\nhttp://news.test/,http://wiki.test/\r\n"
                        "mine\r\nmail\r\nhttp://mail.test/\r\n"));
    // The organizer writes its sites in name order.
    QCOMPARE(readFile(file("sitespub.inf")),
             QByteArray("News\r\nhttp://news.test/\r\nWiki\r\nhttp://wiki.test/\r\n"));
    QCOMPARE(readFile(file("sitespriv.inf")), SitesPriv);
    org.chooseSet("Daily");
    QVERIFY(org.deleteEnabled());
}

void TestWebSetData::deletingTheLastPrivateSetRemovesItsFile()
{
    writeAll();
    SitesSetsOrganizer org;
    org.loadLists();
    org.chooseSet("mine");
    QCOMPARE(org.deleteSetQuestion(), QString("Are you sure you want to delete mine ?"));
    QCOMPARE(SitesSetsOrganizer::deleteSetCaption(), QString("Confirm Site Set Delete"));
    // Deleting clears the choice and the chosen-set list at once.
    org.deleteChosenSet();
    QCOMPARE(captionsOf(org.Combo()), QStringList{"Daily"});
    QCOMPARE(org.chosen(), QString());
    QCOMPARE(org.TempList().count(), 0);
    QVERIFY(!org.launchEnabled() && !org.modifyEnabled() && !org.deleteEnabled());
    QCOMPARE(readFile(file("setspriv.inf")), SetsPriv); // nothing written before Apply
    org.apply();
    // With no private set left, the file is removed rather than written empty.
    QVERIFY(!QFile::exists(file("setspriv.inf")));
    QCOMPARE(readFile(file("setspub.inf")), SetsPub);
}

void TestWebSetData::newSetWithNothingTickedIsANameAndTwoEmptyLines()
{
    // No list file exists here.
    SitesSetsOrganizer org;
    org.loadLists();
    org.newSet("Empty", org.SitesList());
    QCOMPARE(captionsOf(org.Combo()), QStringList{"Empty"});
    QVERIFY(org.applyEnabled());
    org.apply();
    // A set with nothing ticked is written as its name and two empty lines.
    QCOMPARE(readFile(file("setspriv.inf")), QByteArray("Empty\r\n\r\n\r\n"));
    // There are no public entries, so no public file is made.
    QVERIFY(!QFile::exists(file("setspub.inf")));
    QVERIFY(!QFile::exists(file("sitespub.inf")));
}

void TestWebSetData::renamingTheChosenSetLeavesNoChoice()
{
    writeAll();
    SitesSetsOrganizer org;
    org.loadLists();
    org.chooseSet("mine");
    SiteListEditor editor(
        org.SitesList(), [&] { org.changed(); }, SiteListEditor::ModifyMode, org.TempList());
    tick(editor.List(), "Wiki");
    // The chosen name no longer exists after the rename, so the choice is cleared and every button
    // that needs one is off.
    org.modifySet("mine", "Alpha", editor.List());
    QCOMPARE(captionsOf(org.Combo()), (QStringList{"Alpha", "Daily"}));
    QCOMPARE(org.chosen(), QString());
    QVERIFY(!org.launchEnabled() && !org.modifyEnabled() && !org.deleteEnabled());
    // TempList still shows the edited sites, mail and the newly ticked Wiki, with the private
    // status of the set.
    QCOMPARE(rowsOf(org.TempList()), (Rows{{"mail", "http://mail.test/", "private"},
                                           {"Wiki", "http://wiki.test/", "private"}}));
    org.apply();
    // Site names and addresses are written in list order, joined by commas.
    QCOMPARE(readFile(file("setspriv.inf")),
             QByteArray("Alpha\r\nmail,Wiki\r\nhttp://mail.test/,http://wiki.test/\r\n"));
}

void TestWebSetData::renamedSiteIsNoLongerTickedInItsSet()
{
    writeAll();
    SitesSetsOrganizer org;
    org.loadLists();
    {
        // An editor in SitesMode works on the full site list. Its scope ends before the set is
        // chosen.
        SiteListEditor sites(
            org.SitesList(), [&] { org.changed(); }, SiteListEditor::SitesMode, org.SitesList());
        // Renaming a site counts as a change for the organizer, so Apply turns on.
        sites.modifySite(sites.List().findFirstCaption("News"), "Headlines", "http://h.test/");
    }
    QVERIFY(org.applyEnabled());
    org.chooseSet("Daily");
    SiteListEditor editor(
        org.SitesList(), [&] { org.changed(); }, SiteListEditor::ModifyMode, org.TempList());
    // The set still names News, which no longer exists, so Headlines is not ticked; only Wiki, at
    // index 2, is.
    QCOMPARE(captionsOf(editor.List()), (QStringList{"Headlines", "mail", "Wiki"}));
    QCOMPARE(editor.List().isChecked(0), false);
    QCOMPARE(editor.List().isChecked(2), true);
    org.modifySet("Daily", "Daily", editor.List());
    // Daily, saved again, moves to the private file with Wiki alone.
    org.apply();
    QCOMPARE(
        readFile(file("setspriv.inf")),
        QByteArray("Daily\r\nWiki\r\nhttp://wiki.test/\r\nmine\r\nmail\r\nhttp://mail.test/\r\n"));
}

void TestWebSetData::changedPublicSiteMovesToThePrivateFile()
{
    writeAll();
    SitesSetsOrganizer org;
    org.loadLists();
    SiteListEditor sites(
        org.SitesList(), [&] { org.changed(); }, SiteListEditor::SitesMode, org.SitesList());
    // Wiki starts out as a public site.
    QVERIFY(sites.isPublic(sites.List().findFirstCaption("Wiki")));
    sites.modifySite(sites.List().findFirstCaption("Wiki"), "Wiki", "https://wiki.test/new");
    // A changed public site becomes private at once in the editor's list.
    QCOMPARE(rowsOf(sites.List()), (Rows{{"mail", "http://mail.test/", "private"},
                                         {"News", "http://news.test/", "public"},
                                         {"Wiki", "https://wiki.test/new", "private"}}));
    org.apply();
    // Apply takes Wiki out of the public file and adds it at the end of the private one.
    QCOMPARE(readFile(file("sitespub.inf")), QByteArray("News\r\nhttp://news.test/\r\n"));
    QCOMPARE(readFile(file("sitespriv.inf")),
             QByteArray("mail\r\nhttp://mail.test/\r\nWiki\r\nhttps://wiki.test/new\r\n"));
}

void TestWebSetData::tickedSitesFollowTheListOrderAfterSortingByURL()
{
    // The names and the addresses run in opposite orders, so sorting by URL gives b, c, a.
    writeFile(file("sitespub.inf"),
              "a\r\nhttp://c.test/\r\nb\r\nhttp://a.test/\r\nc\r\nhttp://b.test/\r\n");
    SitesSetsOrganizer org;
    org.loadLists();
    SiteListEditor editor(
        org.SitesList(), [&] { org.changed(); }, SiteListEditor::NewMode, org.SitesList());
    // A model over the editor's list. Sorting the model sorts the list itself, as the order
    // written below shows.
    RowListModel model(editor.List(), {"Name", "URL", "Status"});
    model.setCheckable(true);
    model.sort(1, Qt::AscendingOrder);
    for (int row = 0; row < model.rowCount(); ++row)
        QVERIFY(model.setData(model.index(row, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model.data(model.index(0, 0)), QVariant("b"));
    QCOMPARE(model.data(model.index(0, 0), Qt::CheckStateRole), QVariant(Qt::Checked));
    org.newSet("By address", editor.List());
    org.apply();
    // The set names its ticked sites in the list's order after the sort: b, c, a, with the
    // addresses a.test, b.test, c.test.
    QCOMPARE(readFile(file("setspriv.inf")),
             QByteArray("By address\r\nb,c,a\r\nhttp://a.test/,http://b.test/,http://c.test/\r\n"));
}

void TestWebSetData::deletingSites()
{
    writeAll();
    // Two private sites share the name mail.
    writeFile(file("sitespriv.inf"), "mail\r\nhttp://mail.test/\r\nmail\r\nhttp://mail2.test/\r\n");
    SitesSetsOrganizer org;
    org.loadLists();
    SiteListEditor sites(
        org.SitesList(), [&] { org.changed(); }, SiteListEditor::SitesMode, org.SitesList());
    QVERIFY(sites.isPublic(sites.List().findFirstCaption("News")));
    QCOMPARE(SiteListEditor::publicSiteMessage(),
             QString("This is a public site. \nThis site is managed by HALVORAN and cannot be "
                     "deleted."));
    QCOMPARE(SiteListEditor::deleteSiteCaption(), QString("Confirm Site Delete"));
    QCOMPARE(sites.deleteSiteQuestion(0), QString("Are you sure you want to delete mail ?"));
    // Every site of that name leaves the full list; the dialog loses the one row.
    sites.deleteSite(0);
    QCOMPARE(captionsOf(sites.List()), (QStringList{"mail", "News", "Wiki"}));
    // The full list has lost both mail rows, while the dialog still shows the second one.
    QCOMPARE(captionsOf(org.SitesList()), (QStringList{"News", "Wiki"}));
    QVERIFY(org.applyEnabled());
    org.apply();
    // No private site remains, so the private site file is removed.
    QVERIFY(!QFile::exists(file("sitespriv.inf")));
    QCOMPARE(readFile(file("sitespub.inf")),
             QByteArray("News\r\nhttp://news.test/\r\nWiki\r\nhttp://wiki.test/\r\n"));
    // A set keeps the sites it was saved with.
    QCOMPARE(readFile(file("setspriv.inf")), SetsPriv);
}

void TestWebSetData::siteChangesReachTheFullListAtOnce()
{
    writeAll();
    SitesSetsOrganizer org;
    org.loadLists();
    {
        // A set dialog that will be cancelled: its site changes stay all the same.
        SiteListEditor editor(
            org.SitesList(), [&] { org.changed(); }, SiteListEditor::NewMode, org.SitesList());
        // newSite also adds the site to the full list, with private status and no tick.
        editor.newSite("Added", "http://added.test/");
        QCOMPARE(rowsOf(editor.List()).last(),
                 (QStringList{"Added", "http://added.test/", "private"}));
        QCOMPARE(editor.List().isChecked(editor.List().count() - 1), false);
    }
    // The site stays in the full list after the editor is gone, and no set has changed.
    QCOMPARE(rowsOf(org.SitesList()).last(),
             (QStringList{"Added", "http://added.test/", "private"}));
    QCOMPARE(captionsOf(org.SetsList()), (QStringList{"Daily", "mine"}));
    org.apply();
    QCOMPARE(readFile(file("sitespriv.inf")),
             QByteArray("mail\r\nhttp://mail.test/\r\nAdded\r\nhttp://added.test/\r\n"));
}

void TestWebSetData::readOnlyFolderKeepsApplyEnabled()
{
    writeAll();
    SitesSetsOrganizer org;
    org.loadLists();
    // A change, so that Apply has something to write.
    org.newSet("Late", org.SitesList());
    // Read and search for all and write for none: no file can be created in the folder.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner |
                                                     QFile::ReadGroup | QFile::ExeGroup |
                                                     QFile::ReadOther | QFile::ExeOther));
    // Puts write permission back if a check below returns early. It is dismissed once the
    // permission has been restored by hand.
    auto restore = qScopeGuard([this] {
        QFile::setPermissions(m_dir->path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // As an ordinary user: folder permissions stop nobody when the tests run as root.
    bool applyStillEnabled = false;
    // When the tests run as root, this code runs in a forked child, so applyStillEnabled is set
    // only in the child's memory. The result of the check therefore travels back as the thrown
    // message, while a plain rethrow keeps the original message.
    const UnprivilegedOutcome outcome = runUnprivileged([&] {
        try {
            org.apply();
        } catch (const AppError&) {
            applyStillEnabled = org.applyEnabled();
            if (!applyStillEnabled)
                throw AppError("Apply was disabled after a failed write");
            throw;
        }
    });
    QVERIFY(outcome.threw);
    // The private files are written first.
    QCOMPARE(outcome.message, "Cannot create file " + file("sitespriv.inf") + ": Permission denied");
    restore.dismiss();
    QVERIFY(QFile::setPermissions(m_dir->path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The failed Apply changed no file.
    QCOMPARE(readFile(file("sitespub.inf")), SitesPub);
    QCOMPARE(readFile(file("setspriv.inf")), SetsPriv);
    // Hidden files are listed too, so no leftover temporary file goes unseen.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"setspriv.inf", "setspub.inf", "sitespriv.inf", "sitespub.inf"}));
    // Once the folder can be written again, the same data saves.
    org.apply();
    // The organizer kept its unsaved set through the failure.
    QCOMPARE(readFile(file("setspriv.inf")), SetsPriv + "Late\r\n\r\n\r\n");
}

void TestWebSetData::applyCutOffAtAnyWriteLosesNothing_data()
{
    // How the Apply is stopped, and at which of its four file writes (from 1).
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("write");
    QTest::addColumn<QString>("readOnly");
    // Each of the four writes is cut off twice, once by a thrown error and once by killing the
    // process.
    for (int write = 1; write <= 4; ++write) {
        QTest::addRow("write %d fails", write) << "fails" << write << QString();
        QTest::addRow("killed at write %d", write) << "killed" << write << QString();
    }
    // The write column is unused in these rows; readOnly names the one file that refuses the save.
    QTest::newRow("sitespriv.inf read-only") << "read-only file" << 0 << "sitespriv.inf";
    QTest::newRow("setspriv.inf read-only") << "read-only file" << 0 << "setspriv.inf";
}

void TestWebSetData::applyCutOffAtAnyWriteLosesNothing()
{
    QFETCH(QString, how);
    QFETCH(int, write);
    writeAll();
    SitesSetsOrganizer org;
    org.loadLists();
    // The shipped set "Daily" and site "Wiki" are changed, so both move to the private files;
    // a new set and a new site join them.
    org.chooseSet("Daily");
    SiteListEditor editor(
        org.SitesList(), [&] { org.changed(); }, SiteListEditor::ModifyMode, org.TempList());
    // A changed public site becomes private.
    editor.modifySite(editor.List().findFirstCaption("Wiki"), "Wiki", "https://wiki.test/new");
    editor.newSite("Added", "http://added.test/");
    // Added is ticked so that Daily's new version names it.
    tick(editor.List(), "Added");
    // Daily, once saved, moves to the private file.
    org.modifySet("Daily", "Daily", editor.List());
    // Fresh is made from the same ticked list.
    org.newSet("Fresh", editor.List());

    int writes = 0;
    if (how == "fails") {
        // Counts the writes and throws at the chosen one.
        org.setBeforeEachWrite([&](const QString& path) {
            if (++writes == write)
                throw AppError("Cannot create file " + path);
        });
        QVERIFY_THROWS_EXCEPTION(AppError, org.apply());
        // The count shows that Apply stopped at the first error.
        QCOMPARE(writes, write);
        // A failed Apply leaves Apply on, so the user can try again.
        QVERIFY(org.applyEnabled());
    } else if (how == "killed") {
        // The organizer's process dies between two renames, as under a kill or a power cut.
        const pid_t child = fork();
        // Only the child applies. The parent's organizer is left as it was, and the parent waits
        // for the child to die.
        if (child == 0) {
            org.setBeforeEachWrite([&](const QString&) {
                if (++writes == write)
                    ::kill(getpid(), SIGKILL);
            });
            org.apply();
            // Reached only when no kill happened. _exit ends the child without running the test
            // framework's exit handling.
            _exit(0);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // The child must have died by SIGKILL, not returned from apply.
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    } else {
        QFETCH(QString, readOnly);
        // As an ordinary user, in a folder open to all, the file alone refuses the save.
        const QFileDevice::Permissions all(0x7777);
        QVERIFY(QFile::setPermissions(m_dir->path(), all));
        for (const QString& name : QDir(m_dir->path()).entryList(QDir::Files))
            QVERIFY(QFile::setPermissions(file(name), all & ~QFileDevice::Permissions(0x1111)));
        // The one file left with no write permission for anyone.
        QVERIFY(QFile::setPermissions(file(readOnly),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // Run unprivileged, because as root the file's permissions would not refuse the save.
        const UnprivilegedOutcome outcome = runUnprivileged([&] { org.apply(); });
        QVERIFY(outcome.threw);
        QVERIFY2(outcome.message.startsWith("Cannot create file " + file(readOnly)),
                 qPrintable(outcome.message));
        QVERIFY(QFile::setPermissions(file(readOnly), QFile::ReadOwner | QFile::WriteOwner));
    }

    // Cancel: the organizer's copies are gone, and what the files hold is all there is.
    SitesSetsOrganizer after;
    // A fresh organizer sees only what reached the files.
    after.loadLists();
    const Rows sites = rowsOf(after.SitesList());
    // Wiki is either still the old public site or already the new private one, and never missing.
    QVERIFY2(sites.contains(QStringList{"Wiki", "http://wiki.test/", "public"}) ||
                 sites.contains(QStringList{"Wiki", "https://wiki.test/new", "private"}),
             "the site Wiki is in no file");
    QVERIFY(sites.contains(QStringList{"News", "http://news.test/", "public"}));
    QVERIFY(sites.contains(QStringList{"mail", "http://mail.test/", "private"}));
    const Rows sets = rowsOf(after.SetsList());
    // Daily is either the old public version or the new private one that includes Added, its sites
    // in the order of the editor's list.
    QVERIFY2(sets.contains(QStringList{"Daily", "News,Wiki", "http://news.test/,http://wiki.test/",
                                       "public"}) ||
                 sets.contains(QStringList{"Daily", "News,Wiki,Added",
                                           "http://news.test/,https://wiki.test/new,"
                                           "http://added.test/",
                                           "private"}),
             "the set Daily is in no file");
    QVERIFY(sets.contains(QStringList{"mine", "mail", "http://mail.test/", "private"}));
    // Each entry once, however far the save came.
    QCOMPARE(captionsOf(after.SitesList()).count("Wiki"), 1);
    // A cut between the private and the public writes may leave Daily in both files, yet it must
    // load only once.
    QCOMPARE(captionsOf(after.SetsList()).count("Daily"), 1);
    QCOMPARE(captionsOf(after.Combo()).count("Daily"), 1);
}

void TestWebSetData::entryInBothFilesIsShownOnceAndWrittenOnce()
{
    // Left by an Apply cut off after the private files: the moved entries are in both editions.
    writeFile(file("sitespub.inf"), "Wiki\r\nhttp://old/\r\nNews\r\nhttp://news.test/\r\n");
    writeFile(file("sitespriv.inf"), "Wiki\r\nhttp://new/\r\n");
    writeFile(file("setspub.inf"), "Daily\r\nWiki\r\nhttp://old/\r\n");
    writeFile(file("setspriv.inf"), "Daily\r\nWiki\r\nhttp://new/\r\n");
    SitesSetsOrganizer org;
    org.loadLists();
    QCOMPARE(rowsOf(org.SitesList()),
             (Rows{{"News", "http://news.test/", "public"}, {"Wiki", "http://new/", "private"}}));
    QCOMPARE(captionsOf(org.Combo()), QStringList{"Daily"});
    org.chooseSet("Daily");
    QCOMPARE(rowsOf(org.TempList()), (Rows{{"Wiki", "http://new/", "private"}}));
    // The chosen Daily is the private one, so it can be deleted.
    QVERIFY(org.deleteEnabled());
    // The next Apply finishes the move.
    org.newSet("Other", org.SitesList());
    org.apply();
    // Apply drops the hidden public duplicates. setspub.inf is left with no set, so it is gone.
    QCOMPARE(readFile(file("sitespub.inf")), QByteArray("News\r\nhttp://news.test/\r\n"));
    QCOMPARE(readFile(file("sitespriv.inf")), QByteArray("Wiki\r\nhttp://new/\r\n"));
    QCOMPARE(readFile(file("setspub.inf")), QByteArray("<missing>"));
    QCOMPARE(readFile(file("setspriv.inf")),
             QByteArray("Daily\r\nWiki\r\nhttp://new/\r\nOther\r\n\r\n\r\n"));
}

void TestWebSetData::refusedEntryWritesNoFile()
{
    writeAll();
    SitesSetsOrganizer org;
    org.loadLists();
    // Texts that did not come through the dialogs, which clean them as they are typed.
    SiteListEditor editor(
        org.SitesList(), [&] { org.changed(); }, SiteListEditor::SitesMode, org.SitesList());
    // A valid site, so the refusal is not of the whole list.
    editor.newSite("Good", "http://good.test/");
    // An address with a line break would split the file's two-line site records.
    editor.modifySite(editor.List().findFirstCaption("Wiki"), "Wiki", "http://w/\nNext");
    // A set name with a line break. The site's error is the one reported.
    org.newSet("Evil\nName", org.SitesList());
    QString message;
    try {
        org.apply();
    } catch (const AppError& error) {
        message = error.message();
    }
    // Wiki became private when it was changed, so the refusal names sitespriv.inf.
    QCOMPARE(message, QString("The site \"Wiki\" cannot be saved in sitespriv.inf: its address "
                              "holds a line break or another control character."));
    QVERIFY(org.applyEnabled());
    // Entries are checked before any write, so every file keeps its bytes.
    QCOMPARE(readFile(file("sitespub.inf")), SitesPub);
    QCOMPARE(readFile(file("sitespriv.inf")), SitesPriv);
    QCOMPARE(readFile(file("setspub.inf")), SetsPub);
    QCOMPARE(readFile(file("setspriv.inf")), SetsPriv);
}

void TestWebSetData::outsideChangeIsKeptAtApply_data()
{
    // What another program does to setspriv.inf while the organizer is open, what the user does,
    // and what the file holds after Apply.
    QTest::addColumn<QString>("outside");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("reloaded");
    const QByteArray mine = "mine\r\nmail\r\nhttp://mail.test/\r\n";
    const QByteArray outsideSet = "Outside\r\nNews\r\nhttp://news.test/\r\n";
    const QByteArray fresh = "Fresh\r\nWiki\r\nhttp://wiki.test/\r\n";
    // The outside set is kept, and the user's new set follows it.
    QTest::newRow("set appended, user adds a set") << "append"
                                                   << "add" << mine + outsideSet + fresh << true;
    QTest::newRow("new file renamed over it, user adds a set")
        << "rename"
        << "add" << mine + outsideSet + fresh << true;
    // The user's delete takes mine away, while the outside set survives.
    QTest::newRow("set appended, user deletes a set") << "append"
                                                      << "delete" << outsideSet << true;
    // Both versions of mine are kept, the outside one first.
    QTest::newRow("both change the same set: both versions stay")
        << "change"
        << "modify"
        << QByteArray("mine\r\nmail\r\nhttp://mail2.test/\r\n"
                      "mine\r\nmail,Wiki\r\nhttp://mail.test/,http://wiki.test/\r\n")
        << true;
    // Only the user's set is left: mine went with the removed file.
    QTest::newRow("file removed, user adds a set") << "remove"
                                                   << "add" << fresh << true;
    // Rewriting the same bytes is no change, so there is no reload notice.
    QTest::newRow("written again with the same bytes") << "same"
                                                       << "add" << mine + fresh << false;
}

void TestWebSetData::outsideChangeIsKeptAtApply()
{
    QFETCH(QString, outside);
    QFETCH(QString, user);
    QFETCH(QByteArray, expected);
    QFETCH(bool, reloaded);
    writeAll();
    SitesSetsOrganizer org;
    org.loadLists();

    const QString path = file("setspriv.inf");
    const QByteArray outsideSet = "Outside\r\nNews\r\nhttp://news.test/\r\n";
    if (outside == "append") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        f.write(outsideSet);
    } else if (outside == "rename") {
        // A sync tool: a new file beside it, renamed over it.
        writeFile(path + ".sync", SetsPriv + outsideSet);
        // rename replaces the file in one step with a new file under the same name.
        QVERIFY(::rename(QFile::encodeName(path + ".sync"), QFile::encodeName(path)) == 0);
    } else if (outside == "change") {
        writeFile(path, "mine\r\nmail\r\nhttp://mail2.test/\r\n");
    } else if (outside == "remove") {
        QVERIFY(QFile::remove(path));
    } else {
        // The same content, written again.
        writeFile(path, SetsPriv);
    }

    // A copy of the full list, to be ticked for the new set.
    RowList sites = org.SitesList();
    if (user == "add") {
        tick(sites, "Wiki");
        org.newSet("Fresh", sites);
    } else if (user == "delete") {
        org.chooseSet("mine");
        org.deleteChosenSet();
    } else {
        org.chooseSet("mine");
        SiteListEditor editor(
            org.SitesList(), [&] { org.changed(); }, SiteListEditor::ModifyMode, org.TempList());
        tick(editor.List(), "Wiki");
        org.modifySet("mine", "mine", editor.List());
    }
    org.apply();
    QCOMPARE(readFile(path), expected);
    // One notice for the file that changed under the organizer, and none when the file did not
    // change.
    QCOMPARE(org.reloadNotices(),
             reloaded ? QStringList{"setspriv.inf was changed by another program and has been "
                                    "reloaded."}
                      : QStringList());
    // The other files were not touched from outside and keep what they held.
    QCOMPARE(readFile(file("setspub.inf")), SetsPub);
    QCOMPARE(readFile(file("sitespriv.inf")), SitesPriv);
    // The organizer shows the files as written, and a second Apply adds nothing twice.
    QCOMPARE(captionsOf(org.Combo()).contains("Outside"), expected.contains("Outside"));
    // Marks a change so that the second Apply writes again.
    org.changed();
    org.apply();
    // The outside content was already merged into the file, so rewriting adds nothing.
    QCOMPARE(readFile(path), expected);
    QCOMPARE(org.reloadNotices(), QStringList());
}

void TestWebSetData::outsideChangeToThePublicSitesWhileOneMoves()
{
    writeAll();
    SitesSetsOrganizer org;
    org.loadLists();
    SiteListEditor sites(
        org.SitesList(), [&] { org.changed(); }, SiteListEditor::SitesMode, org.SitesList());
    sites.modifySite(sites.List().findFirstCaption("Wiki"), "Wiki", "https://wiki.test/new");
    // An update of the shipped sites arrives meanwhile.
    writeFile(file("sitespub.inf"), SitesPub + "Maps\r\nhttp://maps.test/\r\n");
    org.apply();
    // The outside addition Maps is kept, while Wiki leaves the public file.
    QCOMPARE(readFile(file("sitespub.inf")),
             QByteArray("News\r\nhttp://news.test/\r\nMaps\r\nhttp://maps.test/\r\n"));
    QCOMPARE(readFile(file("sitespriv.inf")),
             QByteArray("mail\r\nhttp://mail.test/\r\nWiki\r\nhttps://wiki.test/new\r\n"));
    QCOMPARE(org.reloadNotices(),
             QStringList{"sitespub.inf was changed by another program and has been reloaded."});
    // The organizer's list now includes the reloaded site.
    QVERIFY(captionsOf(org.SitesList()).contains("Maps"));
}

QTEST_GUILESS_MAIN(TestWebSetData)
#include "tst_websetdata.moc"
