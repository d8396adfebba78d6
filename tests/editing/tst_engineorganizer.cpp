// The engine organizer's rules on its working list, the engine picker and Apply, without a
// window, against engines.dat fixtures in a temporary program folder.
#include "catalogue/DataModule.h"
#include "editing/CatalogueFixture.h"
#include "editing/EngineOrganizer.h"
#include "editing/EnginePicker.h"
#include "editing/UrlTemplate.h"
#include "platform/AppError.h"
#include "platform/ProgramFolder.h"
#include "support/TableDump.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/Unprivileged.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace
{

// The rows of a working list as "PROFILE|CATEGORY|ENGINE|URL|STATUS|x" (x: checked, -: not).
QStringList dumpRows(const QList<EngineWorkList::Row>& rows)
{
    // Rows keep the working list's order, so a comparison against a dump checks both the content
    // and the sequence of rows.
    QStringList lines;
    for (const EngineWorkList::Row& r : rows)
        lines << QStringList{r.profile, r.category,
                             r.name,    r.url,
                             r.status,  r.checked ? QStringLiteral("x") : QStringLiteral("-")}
                     .join(u'|');
    return lines;
}

// Only the engine names in row order, so that tests can check the order and any repeated names
// without URLs or marks.
QStringList names(const QList<EngineWorkList::Row>& rows)
{
    QStringList list;
    for (const EngineWorkList::Row& r : rows)
        list << r.name;
    return list;
}

// Two profiles that share the category name "Web", with mixed marks.
const QStringList TwoProfiles = {
    "MUSIC|Shops|Disco|T",  "MUSIC|Web|Tune|F",    "MUSIC|Web|Song|T",
    "THE WEB|News|Paper|F", "THE WEB|Web|Alpha|T", "THE WEB|Web|Beta|F",
};

} // namespace

class TestEngineOrganizer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and before every data row, so no state carries
    // over from one case to the next.
    void init();
    void cleanup();

    void treeShowsLastMarkOfEachCategory();
    void treeOrderFollowsTheLocale();
    void openThenApplyKeepsEveryEnabled();
    void checkMarkGoesByCategoryNameInEveryProfile();
    void renames_data();
    void renames();
    void deleteCategoryOnlyInItsProfile();
    void deleteProfileOnlyItsRows();
    void deleteAnsweredNoChangesNothing();
    void newCategoryWithoutEnginesGoneAfterReload();
    void applySortsByProfileAndAppendsUnsorted();
    void okAppliesPendingChanges();
    void okWithoutChangesWritesNothing();
    void readOnlyFolderKeepsApplyEnabled();
    void applyKeepsAnOutsideChange_data();
    void applyKeepsAnOutsideChange();

    void pickerModes_data();
    void pickerModes();
    void newEngineLandsUnderNotDefined();
    void modifyTemplateWithoutMarker();
    void modifyChangesOnlyTheLastRowOfTheName();
    void deleteRemovesEveryRowOfTheName();
    void modifyAfterDeleteChangesOnlyTheList();
    void deletePublicRefused_data();
    void deletePublicRefused();
    void deleteAnsweredNo();
    void modifyCategoryKeepsExactlyThePicks();
    void picksOfOneEngineFromSeveralProfilesLandOnce_data();
    void picksOfOneEngineFromSeveralProfilesLandOnce();
    void modifyWithoutChangeKeepsTheCategory_data();
    void modifyWithoutChangeKeepsTheCategory();
    void entriesLoseControlCharacters_data();
    void entriesLoseControlCharacters();
    void templateParts_data();
    void templateParts();
    void editorRecognisesTheQueryPlace_data();
    void editorRecognisesTheQueryPlace();

private:
    // Valid only between init and cleanup, while m_program exists.
    QString enginesFile() const { return m_program->filePath(QStringLiteral("engines.dat")); }
    // Writes the fixture and then loads it through the organizer; the tree that loadCatalogue
    // returns is discarded here.
    void load(const QStringList& records);
    // A picker on the working list; its changes count how often Apply was enabled.
    std::unique_ptr<EnginePicker> picker(EnginePicker::Mode mode, const QString& category = {},
                                         const QString& profile = {});
    // The callback records each question as "caption:question", so tests can check that a
    // confirmation was asked, how often and with what wording. It then returns the fixed answer.
    // It captures this, so it must not outlive the test object.
    EngineOrganizer::Confirm answer(bool yes)
    {
        return [this, yes](const QString& caption, const QString& question) {
            m_questions << caption + u':' + question;
            return yes;
        };
    }

    // Owned here and reset last in cleanup, so the folder is deleted only after the organizer and
    // the data module are gone.
    std::unique_ptr<QTemporaryDir> m_program;
    std::unique_ptr<TDM> m_dm;
    // Built on *m_dm by reference, so it is created after m_dm and destroyed before it.
    std::unique_ptr<EngineOrganizer> m_org;
    // Filled only by callbacks from answer(); cleared in init.
    QStringList m_questions;
    // Informational messages that deleteEngine reports through its message callback.
    QStringList m_messages;
    // Counts the picker's change callbacks; each one also enables Apply on the organizer.
    int m_applyEnables = 0;
};

void TestEngineOrganizer::init()
{
    m_program = std::make_unique<QTemporaryDir>();
    // Every engines.dat read and write by the organizer goes to the temporary folder and not to a
    // real program folder.
    ProgramFolder::setOverride(m_program->path());
    m_dm = std::make_unique<TDM>();
    // The organizer needs the data module to exist first, since it takes it by reference.
    m_org = std::make_unique<EngineOrganizer>(*m_dm);
    m_questions.clear();
    m_messages.clear();
    m_applyEnables = 0;
}

void TestEngineOrganizer::cleanup()
{
    // Teardown runs in reverse order of init, so that no object holds a reference into one already
    // destroyed.
    m_org.reset();
    m_dm.reset();
    ProgramFolder::setOverride(QString());
    // readOnlyFolderKeepsApplyEnabled removes write access from the folder. Owner access is
    // restored here so that the temporary directory can delete its contents when it is reset.
    QFile::setPermissions(m_program->path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_program.reset();
}

void TestEngineOrganizer::load(const QStringList& records)
{
    // catalogueFile turns the short or long fixture records into the file format that the
    // organizer reads.
    writeFile(enginesFile(), catalogueFile(records));
    m_org->loadCatalogue();
}

std::unique_ptr<EnginePicker> TestEngineOrganizer::picker(EnginePicker::Mode mode,
                                                          const QString& category,
                                                          const QString& profile)
{
    // The picker works on the organizer's own working list, so its edits are seen by Apply.
    // category and profile stay empty for Sites mode.
    return std::make_unique<EnginePicker>(
        m_org->EnginesList(),
        [this] {
            // Counted before enabling, so tests can assert that an edit reported exactly one
            // change, or none.
            ++m_applyEnables;
            m_org->enableApply();
        },
        category, profile, mode);
}

void TestEngineOrganizer::treeShowsLastMarkOfEachCategory()
{
    writeFile(enginesFile(), catalogueFile({"B|Web|One|T", "B|Web|Two|F", "A|Web|Three|F",
                                            "A|Web|Four|T", "A|News|Five|T"}));
    using P = EngineOrganizer::ProfileNode;
    using C = EngineOrganizer::CategoryNode;
    // Trace: profiles are sorted, so A comes before B. A's Web reads Three F and then Four T, so
    // its last mark, T, wins. B's Web ends with Two F, so it shows unchecked. News in A has only
    // Five, which is T.
    const QList<P> expected = {P{"A", {C{"News", true}, C{"Web", true}}},
                               P{"B", {C{"Web", false}}}};
    QCOMPARE(m_org->loadCatalogue(), expected);
    // A fresh load leaves nothing pending.
    QVERIFY(!m_org->applyEnabled());
    // The working list is the table, every row public with its own mark.
    QCOMPARE(dumpRows(m_org->EnginesList().rows()),
             QStringList({"A|News|Five|http://Five.example/?q=+|public|x",
                          "A|Web|Three|http://Three.example/?q=+|public|-",
                          "A|Web|Four|http://Four.example/?q=+|public|x",
                          "B|Web|One|http://One.example/?q=+|public|x",
                          "B|Web|Two|http://Two.example/?q=+|public|-"}));
}

void TestEngineOrganizer::treeOrderFollowsTheLocale()
{
    // en_US puts lower case before upper case and both before the next letter; code points
    // would give Alpha, alpha, beta.
    writeFile(enginesFile(),
              catalogueFile({"beta|x|E1|T", "Alpha|x|E2|T", "alpha|Zed|E3|T", "alpha|zed|E4|T"}));
    // The tree is flattened into indented lines, so that profile order and category order are
    // checked in one comparison.
    QStringList order;
    for (const EngineOrganizer::ProfileNode& p : m_org->loadCatalogue()) {
        order << p.name;
        for (const EngineOrganizer::CategoryNode& c : p.categories)
            order << "  " + c.name;
    }
    // Categories inside a profile follow the same rule: "zed" comes before "Zed" under alpha.
    QCOMPARE(order, QStringList({"alpha", "  zed", "  Zed", "Alpha", "  x", "beta", "  x"}));
}

void TestEngineOrganizer::openThenApplyKeepsEveryEnabled()
{
    load(TwoProfiles);
    // A change elsewhere makes Apply write every row.
    QVERIFY(m_org->renameCategory("Shops", "Stores"));
    // Apply turns itself off once the write succeeds.
    m_org->apply();
    QVERIFY(!m_org->applyEnabled());
    // Only Disco's category changes. Tune and Beta keep their F marks, and the row order stays the
    // same because MUSIC already sorts before THE WEB.
    QCOMPARE(readFile(enginesFile()),
             catalogueFile({"MUSIC|Stores|Disco|T", "MUSIC|Web|Tune|F", "MUSIC|Web|Song|T",
                            "THE WEB|News|Paper|F", "THE WEB|Web|Alpha|T", "THE WEB|Web|Beta|F"}));
}

void TestEngineOrganizer::checkMarkGoesByCategoryNameInEveryProfile()
{
    load(TwoProfiles);
    // A category check mark applies by name, so unticking "Web" clears the Web rows of MUSIC and
    // of THE WEB alike. Shops and News keep their marks.
    m_org->SitesChecked("Web", false);
    QVERIFY(m_org->applyEnabled());
    m_org->apply();
    QCOMPARE(readFile(enginesFile()),
             catalogueFile({"MUSIC|Shops|Disco|T", "MUSIC|Web|Tune|F", "MUSIC|Web|Song|F",
                            "THE WEB|News|Paper|F", "THE WEB|Web|Alpha|F", "THE WEB|Web|Beta|F"}));
    // Ticking the category again sets every Web row to T, including Tune and Beta, which started
    // as F. Individual marks are not restored.
    m_org->SitesChecked("Web", true);
    m_org->apply();
    QCOMPARE(readFile(enginesFile()),
             catalogueFile({"MUSIC|Shops|Disco|T", "MUSIC|Web|Tune|T", "MUSIC|Web|Song|T",
                            "THE WEB|News|Paper|F", "THE WEB|Web|Alpha|T", "THE WEB|Web|Beta|T"}));
}

void TestEngineOrganizer::renames_data()
{
    // true means renameCategory is called, false means renameProfile.
    QTest::addColumn<bool>("category");
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("category in every profile")
        << true << "Web"
        << "Net"
        << QStringList{"MUSIC|Shops|Disco|T",  "MUSIC|Net|Tune|F",    "MUSIC|Net|Song|T",
                       "THE WEB|News|Paper|F", "THE WEB|Net|Alpha|T", "THE WEB|Net|Beta|F"};
    QTest::newRow("profile") << false << "MUSIC"
                             << "SOUND"
                             << QStringList{"SOUND|Shops|Disco|T", "SOUND|Web|Tune|F",
                                            "SOUND|Web|Song|T",    "THE WEB|News|Paper|F",
                                            "THE WEB|Web|Alpha|T", "THE WEB|Web|Beta|F"};
    // Apply sorts by profile: the renamed profile now comes after THE WEB.
    QTest::newRow("profile moves")
        << false << "MUSIC"
        << "ZOO" << QStringList{"THE WEB|News|Paper|F", "THE WEB|Web|Alpha|T", "THE WEB|Web|Beta|F",
                                "ZOO|Shops|Disco|T",    "ZOO|Web|Tune|F",      "ZOO|Web|Song|T"};
}

void TestEngineOrganizer::renames()
{
    QFETCH(bool, category);
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    QFETCH(QStringList, expected);
    load(TwoProfiles);
    // Renaming to the same name is refused and must not enable Apply.
    QVERIFY(!(category ? m_org->renameCategory(oldName, oldName)
                       : m_org->renameProfile(oldName, oldName)));
    QVERIFY(!m_org->applyEnabled());
    QVERIFY(category ? m_org->renameCategory(oldName, newName)
                     : m_org->renameProfile(oldName, newName));
    QVERIFY(m_org->applyEnabled());
    m_org->apply();
    QCOMPARE(readFile(enginesFile()), catalogueFile(expected));
}

void TestEngineOrganizer::deleteCategoryOnlyInItsProfile()
{
    load(TwoProfiles);
    // Deletion is scoped to the given profile, even though the check-mark rule matches category
    // names across profiles. MUSIC's Web rows must survive.
    QVERIFY(m_org->deleteCategory("THE WEB", "Web", answer(true)));
    QCOMPARE(m_questions,
             QStringList{"Confirm Category Delete:Are you sure you want to delete Web category ?"});
    // The category's rows are gone from the working list at once, before Apply writes anything.
    QVERIFY(m_org->categoryEngines("THE WEB", "Web").isEmpty());
    m_org->apply();
    QCOMPARE(readFile(enginesFile()), catalogueFile({"MUSIC|Shops|Disco|T", "MUSIC|Web|Tune|F",
                                                     "MUSIC|Web|Song|T", "THE WEB|News|Paper|F"}));
}

void TestEngineOrganizer::deleteProfileOnlyItsRows()
{
    load(TwoProfiles);
    // The category list passed in covers MUSIC's own categories. THE WEB's Web category, which has
    // the same name, is not touched.
    QVERIFY(m_org->deleteProfile("MUSIC", {"Shops", "Web"}, answer(true)));
    QCOMPARE(m_questions,
             QStringList{"Confirm Profile Delete:Are you sure you want to delete MUSIC profile ?"});
    QVERIFY(m_org->applyEnabled());
    m_org->apply();
    QCOMPARE(readFile(enginesFile()),
             catalogueFile({"THE WEB|News|Paper|F", "THE WEB|Web|Alpha|T", "THE WEB|Web|Beta|F"}));
}

void TestEngineOrganizer::deleteAnsweredNoChangesNothing()
{
    load(TwoProfiles);
    // A "no" answer makes both deletions return false. Each call still asks exactly once, which
    // the count of two checks.
    QVERIFY(!m_org->deleteProfile("MUSIC", {"Shops", "Web"}, answer(false)));
    QVERIFY(!m_org->deleteCategory("MUSIC", "Web", answer(false)));
    QCOMPARE(m_questions.size(), 2);
    QVERIFY(!m_org->applyEnabled());
    // All six loaded rows are still in the working list.
    QCOMPARE(m_org->EnginesList().count(), 6);
}

void TestEngineOrganizer::newCategoryWithoutEnginesGoneAfterReload()
{
    load(TwoProfiles);
    // A category with no engines enables Apply, but it has no rows to write.
    m_org->addCategory("MUSIC", "Empty", {});
    QVERIFY(m_org->applyEnabled());
    m_org->apply();
    using P = EngineOrganizer::ProfileNode;
    using C = EngineOrganizer::CategoryNode;
    // After the reload, only categories that hold rows come back. The marks follow the last-row
    // rule: Song T gives MUSIC Web true, and Beta F gives THE WEB Web false.
    const QList<P> expected = {P{"MUSIC", {C{"Shops", true}, C{"Web", true}}},
                               P{"THE WEB", {C{"News", false}, C{"Web", false}}}};
    QCOMPARE(m_org->loadCatalogue(), expected);
}

void TestEngineOrganizer::applySortsByProfileAndAppendsUnsorted()
{
    load(TwoProfiles);
    // The new category's rows go to the end of the list; Apply sorts by profile only, so they
    // stay behind "Web" in the file, and the check-mark rule for "News" ticks Paper too.
    m_org->addCategory("MUSIC", "News",
                       {EngineWorkList::Row{"Radio", "http://radio/?+", "public", "", "", false}});
    m_org->apply();
    QCOMPARE(readFile(enginesFile()),
             catalogueFile({"MUSIC|Shops|Disco|T", "MUSIC|Web|Tune|F", "MUSIC|Web|Song|T",
                            "MUSIC|News|Radio|http://radio/?+|F|T", "THE WEB|News|Paper|T",
                            "THE WEB|Web|Alpha|T", "THE WEB|Web|Beta|F"}));
    // The table holds the records in that order until the next load.
    QCOMPARE(dumpTable(m_dm->SearchEnginesT).at(3), "MUSIC|News|Radio|http://radio/?+|F|T");
}

void TestEngineOrganizer::okAppliesPendingChanges()
{
    load(TwoProfiles);
    m_org->SitesChecked("Shops", false);
    // okClicked writes pending changes just as Apply does, and it leaves Apply disabled.
    m_org->okClicked();
    QVERIFY(!m_org->applyEnabled());
    QCOMPARE(readFile(enginesFile()),
             catalogueFile({"MUSIC|Shops|Disco|F", "MUSIC|Web|Tune|F", "MUSIC|Web|Song|T",
                            "THE WEB|News|Paper|F", "THE WEB|Web|Alpha|T", "THE WEB|Web|Beta|F"}));
}

void TestEngineOrganizer::okWithoutChangesWritesNothing()
{
    // A file the writer would lay out differently: an untouched file stays as it is.
    const QByteArray odd = "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\"\r\n"
                           "\"P\",\"C\",\"E\",\"http://e/?+\",\"True\",\"T\"\r\n";
    writeFile(enginesFile(), odd);
    m_org->loadCatalogue();
    // The quoted, CRLF-terminated layout still loads as one row.
    QCOMPARE(m_org->EnginesList().count(), 1);
    m_org->okClicked();
    // The comparison is byte for byte: with nothing pending, Ok must not rewrite the file.
    QCOMPARE(readFile(enginesFile()), odd);
}

void TestEngineOrganizer::readOnlyFolderKeepsApplyEnabled()
{
    load(TwoProfiles);
    m_org->SitesChecked("Web", false);
    // With no write access on the folder, the organizer cannot create engines.dat when it tries to
    // write it.
    QFile::setPermissions(m_program->path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                 QFile::ExeOther | QFile::ReadGroup |
                                                 QFile::ExeGroup);
    // The child reports Apply's state after the failure along with the message.
    const UnprivilegedOutcome outcome = runUnprivileged([this] {
        try {
            // The apply call runs in the unprivileged child, so the folder permissions actually
            // block it.
            m_org->apply();
        } catch (const AppError& e) {
            // The rethrown message carries Apply's state across to the parent, which sees only the
            // message.
            throw AppError(e.message() + (m_org->applyEnabled() ? QStringLiteral(" / enabled")
                                                                : QStringLiteral(" / disabled")));
        }
    });
    QVERIFY(outcome.threw);
    QCOMPARE(outcome.message,
             "Cannot create file " + enginesFile() + ": Permission denied / enabled");
    // The file on disk is still the one loaded at the start.
    QCOMPARE(readFile(enginesFile()), catalogueFile(TwoProfiles));
}

void TestEngineOrganizer::applyKeepsAnOutsideChange_data()
{
    // The columns are the organizer change to make, the file a sync tool writes while the
    // organizer is open, and what Apply must then store.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("outside");
    QTest::addColumn<QStringList>("stored");
    const QStringList base{"MUSIC|Shops|Disco|T", "MUSIC|Web|Tune|F", "THE WEB|News|Paper|F",
                           "THE WEB|Web|Alpha|T"};
    // The outside file adds Extra to THE WEB News. Apply keeps Extra and still clears Alpha, the
    // only Web row marked T.
    QTest::newRow("added outside, category cleared")
        << "clear Web" << base + QStringList{"THE WEB|News|Extra|T"}
        << QStringList{"MUSIC|Shops|Disco|T", "MUSIC|Web|Tune|F", "THE WEB|News|Paper|F",
                       "THE WEB|News|Extra|T", "THE WEB|Web|Alpha|F"};
    // Disco was removed outside, so it stays gone. The user's new category Mine, holding Paper, is
    // appended and marked checked.
    QTest::newRow("removed outside, category added")
        << "add Mine"
        << QStringList{"MUSIC|Web|Tune|F", "THE WEB|News|Paper|F", "THE WEB|Web|Alpha|T"}
        << QStringList{"MUSIC|Web|Tune|F", "THE WEB|News|Paper|F", "THE WEB|Web|Alpha|T",
                       "THE WEB|Mine|Paper|T"};
    // Alpha was switched off outside and keeps F. The user's rename of Shops to Stores is still
    // applied.
    QTest::newRow("switched off outside, category renamed")
        << "rename Shops"
        << QStringList{"MUSIC|Shops|Disco|T", "MUSIC|Web|Tune|F", "THE WEB|News|Paper|F",
                       "THE WEB|Web|Alpha|F"}
        << QStringList{"MUSIC|Stores|Disco|T", "MUSIC|Web|Tune|F", "THE WEB|News|Paper|F",
                       "THE WEB|Web|Alpha|F"};
    // Beta was added outside to the same Web category that the user set to Alpha and Paper. All
    // three rows end up stored, with Beta last.
    QTest::newRow("added outside to the category the user changed")
        << "modify Web" << base + QStringList{"THE WEB|Web|Beta|T"}
        << QStringList{"MUSIC|Shops|Disco|T", "MUSIC|Web|Tune|F",    "THE WEB|News|Paper|F",
                       "THE WEB|Web|Alpha|T", "THE WEB|Web|Paper|T", "THE WEB|Web|Beta|T"};
}

void TestEngineOrganizer::applyKeepsAnOutsideChange()
{
    QFETCH(QString, change);
    QFETCH(QStringList, outside);
    QFETCH(QStringList, stored);
    load(
        {"MUSIC|Shops|Disco|T", "MUSIC|Web|Tune|F", "THE WEB|News|Paper|F", "THE WEB|Web|Alpha|T"});
    // Both rows are taken from the freshly loaded list, before any change or outside write.
    const EngineWorkList::Row paper = m_org->categoryEngines("THE WEB", "News").at(0);
    const EngineWorkList::Row alpha = m_org->categoryEngines("THE WEB", "Web").at(0);
    if (change == u"clear Web")
        m_org->SitesChecked("Web", false);
    else if (change == u"add Mine")
        m_org->addCategory("THE WEB", "Mine", {paper});
    else if (change == u"rename Shops")
        m_org->renameCategory("Shops", "Stores");
    else
        m_org->modifyCategory("THE WEB", "Web", {alpha, paper});
    // A sync tool writes the file anew while the organizer is open.
    writeFile(m_program->filePath("engines.new"), catalogueFile(outside));
    QVERIFY(QFile::remove(enginesFile()));
    QVERIFY(QFile::rename(m_program->filePath("engines.new"), enginesFile()));
    // apply returns true here because it had something to write.
    QVERIFY(m_org->apply());
    QCOMPARE(readFile(enginesFile()), catalogueFile(stored));
    QVERIFY(!m_org->applyEnabled());
    // The tree shows the catalogue as written.
    QStringList tree;
    for (const EngineOrganizer::ProfileNode& profile : m_org->treeNodes()) {
        for (const EngineOrganizer::CategoryNode& category : profile.categories)
            tree << profile.name + u'/' + category.name;
    }
    // Merging the outside file must not give the tree a profile/category pair twice.
    QCOMPARE(tree.size(), QSet<QString>(tree.begin(), tree.end()).size());
    // Apply again: nothing new on disk, the same file.
    m_org->enableApply();
    // With no pending change and nothing new on disk, apply returns false even though Apply was
    // enabled, and the file is left as written.
    QVERIFY(!m_org->apply());
    QCOMPARE(readFile(enginesFile()), catalogueFile(stored));
}

void TestEngineOrganizer::pickerModes_data()
{
    QTest::addColumn<EnginePicker::Mode>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("showsCategory");
    QTest::addColumn<QString>("categoryName");
    QTest::addColumn<QStringList>("checked");
    // Sites mode has no category field, nothing to tick and an empty category name.
    QTest::newRow("sites") << EnginePicker::Mode::Sites << "Organize Engines..." << false << ""
                           << QStringList{};
    // AddSubcat starts with a default category name and no ticked rows.
    QTest::newRow("addsubcat") << EnginePicker::Mode::AddSubcat << "Add New Search Subcategory..."
                               << true << "New Search Subcategory" << QStringList{};
    // The category's own rows are checked, not the rows of the same names elsewhere.
    QTest::newRow("modifycat") << EnginePicker::Mode::ModifyCat
                               << "Modify Engines List In This Set..." << true << "Web"
                               << QStringList{"Song", "Tune"};
}

void TestEngineOrganizer::pickerModes()
{
    QFETCH(EnginePicker::Mode, mode);
    QFETCH(QString, caption);
    QFETCH(bool, showsCategory);
    QFETCH(QString, categoryName);
    QFETCH(QStringList, checked);
    load({"A|Web|Tune|T", "A|Web|Song|F", "B|Other|Tune|T", "B|Other|beta|T", "B|Other|Alpha|T"});
    // Every mode gets the same category and profile, so only the mode decides what the picker
    // shows.
    auto p = picker(mode, "Web", "A");
    QCOMPARE(p->caption(), caption);
    QCOMPARE(p->showsCategory(), showsCategory);
    // Rows are checkable exactly when a category is shown, in all three modes.
    QCOMPARE(p->checkable(), showsCategory);
    QCOMPARE(p->categoryName(), categoryName);
    // Every row of the working list, by name in the locale's order; equal names keep theirs.
    QCOMPARE(dumpRows(p->List()).replaceInStrings(QRegularExpression("\\|[x-]$"), ""),
             QStringList({"B|Other|Alpha|http://Alpha.example/?q=+|public",
                          "B|Other|beta|http://beta.example/?q=+|public",
                          "A|Web|Song|http://Song.example/?q=+|public",
                          "A|Web|Tune|http://Tune.example/?q=+|public",
                          "B|Other|Tune|http://Tune.example/?q=+|public"}));
    // checkedRows returns the ticked rows in picker order.
    QCOMPARE(names(p->checkedRows()), checked);
}

void TestEngineOrganizer::newEngineLandsUnderNotDefined()
{
    load({"A|Web|Zulu|T"});
    auto p = picker(EnginePicker::Mode::Sites);
    // The engine is split into the text before and after the query. "Mine" sorts before "Zulu", so
    // it lands at index 0.
    const int index = p->newEngine("Mine", "http://mine.example/find?q=", "&x=1");
    QCOMPARE(index, 0);
    // One new engine reports exactly one change.
    QCOMPARE(m_applyEnables, 1);
    QCOMPARE(dumpRows(p->List()).first(),
             "<Not defined>|<Not defined>|Mine|http://mine.example/find?q=+&x=1|private|-");
    m_org->apply();
    // Written with the private flag T and the enabled flag F, ahead of profile A.
    QCOMPARE(readFile(enginesFile()),
             catalogueFile({"<Not defined>|<Not defined>|Mine|http://mine.example/find?q=+&x=1|T|F",
                            "A|Web|Zulu|T"}));
}

void TestEngineOrganizer::modifyTemplateWithoutMarker()
{
    load({"A|Web|Plain|http://plain.example/all|F|T"});
    auto p = picker(EnginePicker::Mode::Sites);
    // There is no "+" in the address, so the whole address counts as text after the query.
    const UrlTemplate::Parts parts = p->templateOf(0);
    QCOMPARE(parts.before, QString());
    QCOMPARE(parts.after, "http://plain.example/all");
    p->modifyEngine(0, "Plain", parts.before, parts.after);
    // Any modification makes the row private.
    QCOMPARE(p->List().at(0).status, "private");
    m_org->apply();
    // Rebuilding the address from the parts puts the marker first, so the stored URL gains a
    // leading "+".
    QCOMPARE(readFile(enginesFile()), catalogueFile({"A|Web|Plain|+http://plain.example/all|T|T"}));
}

void TestEngineOrganizer::modifyChangesOnlyTheLastRowOfTheName()
{
    load({"A|News|Both|http://old/?q=+|F|T", "A|Web|Both|http://old/?q=+|F|F"});
    auto p = picker(EnginePicker::Mode::Sites);
    // The picker's first row is the News row; the working list's last "Both" is the Web row.
    QCOMPARE(p->List().at(0).category, "News");
    // The picker changes its own row 0 (News) and re-sorts by name, while the working list changes
    // its last "Both", the Web row. Afterwards the two lists disagree on which category holds
    // Changed.
    p->modifyEngine(0, "Changed", "http://new/?q=", "");
    QCOMPARE(m_applyEnables, 1);
    QCOMPARE(dumpRows(p->List()), QStringList({"A|Web|Both|http://old/?q=+|public|-",
                                               "A|News|Changed|http://new/?q=+|private|-"}));
    m_org->apply();
    // The working list was sorted by name: Both (News) before Changed (Web).
    QCOMPARE(readFile(enginesFile()), catalogueFile({"A|News|Both|http://old/?q=+|F|T",
                                                     "A|Web|Changed|http://new/?q=+|T|F"}));
}

void TestEngineOrganizer::deleteRemovesEveryRowOfTheName()
{
    load({"A|Web|Keep|T"});
    auto manager = picker(EnginePicker::Mode::Sites);
    // Keep, then Mine: the new engine is at index 1.
    const int index = manager->newEngine("Mine", "http://mine/?q=", "");
    QCOMPARE(index, 1);
    // Put it into two categories the way the picker does.
    const QList<EngineWorkList::Row> mine = {manager->List().at(index)};
    QCOMPARE(mine.first().name, "Mine");
    m_org->addCategory("A", "Web", mine);
    m_org->addCategory("B", "Other", mine);
    // Keep, the unassigned Mine, and one Mine row each in A/Web and B/Other make four rows.
    QCOMPARE(m_org->EnginesList().count(), 4);

    auto p = picker(EnginePicker::Mode::Sites);
    QCOMPARE(names(p->List()), QStringList({"Keep", "Mine", "Mine", "Mine"}));
    // Mine is private, so the delete asks for confirmation instead of refusing with a message.
    QVERIFY(p->deleteEngine(2, answer(true),
                            [this](const QString& message) { m_messages << message; }));
    QCOMPARE(m_questions,
             QStringList{"Confirm Engine Delete:Are you sure you want to delete Mine ?"});
    // No refusal message for a private engine.
    QCOMPARE(m_messages, QStringList());
    // Only the chosen row leaves the dialog's list; every row of the name leaves the working list.
    QCOMPARE(names(p->List()), QStringList({"Keep", "Mine", "Mine"}));
    QCOMPARE(dumpRows(m_org->EnginesList().rows()),
             QStringList{"A|Web|Keep|http://Keep.example/?q=+|public|x"});
    m_org->apply();
    QCOMPARE(readFile(enginesFile()), catalogueFile({"A|Web|Keep|T"}));
}

void TestEngineOrganizer::modifyAfterDeleteChangesOnlyTheList()
{
    load({"A|Web|Keep|T"});
    auto p = picker(EnginePicker::Mode::Sites);
    p->newEngine("Mine", "http://mine/?q=", "");
    m_org->addCategory("A", "Web", {p->List().at(1)});
    auto manager = picker(EnginePicker::Mode::Sites);
    QCOMPARE(names(manager->List()), QStringList({"Keep", "Mine", "Mine"}));
    // The dialog drops only the chosen row, and the working list loses every row named Mine.
    QVERIFY(manager->deleteEngine(1, answer(true), [this](const QString& m) { m_messages << m; }));
    // The other "Mine" row still shows, though the working list holds none of that name.
    QCOMPARE(manager->modifyEngine(1, "Other", "http://other/?q=", ""), 1);
    QCOMPARE(dumpRows(manager->List()).last(), "A|Web|Other|http://other/?q=+|private|-");
    // With no "Mine" left in the working list, the modification reaches only the dialog.
    QCOMPARE(dumpRows(m_org->EnginesList().rows()),
             QStringList{"A|Web|Keep|http://Keep.example/?q=+|public|x"});
}

void TestEngineOrganizer::deletePublicRefused_data()
{
    QTest::addColumn<QString>("storedPrivate");
    // Both cases are refused: a row loaded from the file is public whatever its private column
    // says.
    QTest::newRow("stored private") << "T";
    QTest::newRow("stored public") << "F";
}

void TestEngineOrganizer::deletePublicRefused()
{
    QFETCH(QString, storedPrivate);
    load({"A|Web|Stored|http://s/?q=+|" + storedPrivate + "|T"});
    auto p = picker(EnginePicker::Mode::Sites);
    // The refusal happens before any question: the message callback fires, the confirmation does
    // not.
    QVERIFY(!p->deleteEngine(0, answer(true),
                             [this](const QString& message) { m_messages << message; }));
    QCOMPARE(m_messages, QStringList{"This is a public search engine. \nThis search engine is "
                                     "managed by HALVORAN and cannot be deleted."});
    QCOMPARE(m_questions, QStringList());
    // The row stays in both lists, and no change is reported.
    QCOMPARE(p->List().size(), 1);
    QCOMPARE(m_org->EnginesList().count(), 1);
    QCOMPARE(m_applyEnables, 0);
}

void TestEngineOrganizer::deleteAnsweredNo()
{
    load({"A|Web|Keep|T"});
    auto p = picker(EnginePicker::Mode::Sites);
    // A new engine is private, so it can be deleted, which isolates the effect of the "no" answer.
    p->newEngine("Mine", "x", "y");
    // Declining returns false after exactly one question and leaves both lists as they were.
    QVERIFY(!p->deleteEngine(1, answer(false), [this](const QString& m) { m_messages << m; }));
    QCOMPARE(m_questions.size(), 1);
    QCOMPARE(names(p->List()), QStringList({"Keep", "Mine"}));
    QCOMPARE(m_org->EnginesList().count(), 2);
}

void TestEngineOrganizer::modifyCategoryKeepsExactlyThePicks()
{
    load({"A|Web|Tune|T", "A|Web|Song|F", "A|Web|Gone|T", "B|Web|Song|T", "B|Other|Radio|T",
          "B|Other|Zeta|F"});
    auto p = picker(EnginePicker::Mode::ModifyCat, "Web", "A");
    // Picker order is by name: Gone, Radio, Song (A), Song (B), Tune, Zeta.
    QCOMPARE(names(p->List()), QStringList({"Gone", "Radio", "Song", "Song", "Tune", "Zeta"}));
    // The category's own rows come checked: profile B's Song is another row.
    QCOMPARE(names(p->checkedRows()), QStringList({"Gone", "Song", "Tune"}));
    p->setChecked(0, false); // Gone out
    p->setChecked(1, true);  // Radio in
    // Gone leaves the category, and Radio joins it checked. Song keeps its F and Tune its T.
    m_org->modifyCategory("A", "Web", p->checkedRows());
    QVERIFY(m_org->applyEnabled());
    // The category's rows are the checked picks in the picker's order; the engines it held keep
    // their marks, a new one comes checked; profile B is untouched.
    QCOMPARE(dumpRows(m_org->categoryEngines("A", "Web")),
             QStringList({"A|Web|Radio|http://Radio.example/?q=+|public|x",
                          "A|Web|Song|http://Song.example/?q=+|public|-",
                          "A|Web|Tune|http://Tune.example/?q=+|public|x"}));
    m_org->apply();
    // A's rows come first, then B's rows, which are unchanged.
    QCOMPARE(readFile(enginesFile()),
             catalogueFile({"A|Web|Radio|T", "A|Web|Song|F", "A|Web|Tune|T", "B|Other|Radio|T",
                            "B|Other|Zeta|F", "B|Web|Song|T"}));
}

void TestEngineOrganizer::picksOfOneEngineFromSeveralProfilesLandOnce_data()
{
    QTest::addColumn<bool>("modify");
    QTest::newRow("modifycat") << true;
    QTest::newRow("addsubcat") << false;
}

void TestEngineOrganizer::picksOfOneEngineFromSeveralProfilesLandOnce()
{
    QFETCH(bool, modify);
    // Tune is the same engine in A and B; Song in B has another address than Song in A.
    load({"A|Web|Tune|T", "A|Web|Song|T", "B|Other|Tune|T",
          "B|Other|Song|http://other.example/?q=+|F|T"});
    auto p = modify ? picker(EnginePicker::Mode::ModifyCat, "Web", "A")
                    : picker(EnginePicker::Mode::AddSubcat);
    // Every picker row is ticked, including B's copies of Tune and Song.
    for (int i = 0; i < p->List().size(); ++i)
        p->setChecked(i, true);
    // The ticks come back in picker order: name first, then list order for equal names.
    QCOMPARE(names(p->checkedRows()), QStringList({"Song", "Song", "Tune", "Tune"}));
    if (modify)
        m_org->modifyCategory("A", "Web", p->checkedRows());
    else
        m_org->addCategory("A", "New", p->checkedRows());
    // One row per engine: the second Tune is the first one again, the second Song is not.
    const QString category = modify ? QStringLiteral("Web") : QStringLiteral("New");
    // Rows are merged by name and address together. B's Tune equals A's and collapses into it; B's
    // Song has another address and stays.
    QCOMPARE(dumpRows(m_org->categoryEngines("A", category)),
             QStringList({"A|" + category + "|Song|http://Song.example/?q=+|public|x",
                          "A|" + category + "|Song|http://other.example/?q=+|public|x",
                          "A|" + category + "|Tune|http://Tune.example/?q=+|public|x"}));
}

void TestEngineOrganizer::modifyWithoutChangeKeepsTheCategory_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("checked");
    // A same-named engine with another address in another category must not join Code.
    QTest::newRow("same name, other address, other category")
        << QStringList{"DEVELOPER|Code|GitHub|https://github.com/search?q=+|F|T",
                       "DEVELOPER|Code|Lab|T",
                       "DEVELOPER|People|GitHub|https://github.com/search?type=users&q=+|F|F"}
        << QStringList{"DEVELOPER|Code|GitHub|https://github.com/search?q=+|public|x",
                       "DEVELOPER|Code|Lab|http://Lab.example/?q=+|public|x"};
    // The identical engine in another profile is another row and must not be ticked.
    QTest::newRow("same engine in another profile")
        << QStringList{"DEVELOPER|Code|GitHub|https://github.com/search?q=+|F|T",
                       "THE WEB|Code|GitHub|https://github.com/search?q=+|F|F",
                       "THE WEB|Code|Lab|F"}
        << QStringList{"DEVELOPER|Code|GitHub|https://github.com/search?q=+|public|x"};
}

void TestEngineOrganizer::modifyWithoutChangeKeepsTheCategory()
{
    QFETCH(QStringList, records);
    QFETCH(QStringList, checked);
    load(records);
    auto p = picker(EnginePicker::Mode::ModifyCat, "Code", "DEVELOPER");
    // Only DEVELOPER's own Code rows come ticked.
    QCOMPARE(dumpRows(p->checkedRows()), checked);
    // Ok with nothing changed, then Apply: the catalogue is as it was.
    m_org->modifyCategory("DEVELOPER", "Code", p->checkedRows());
    m_org->apply();
    // Passing back the ticks unchanged leaves the category, and so the written file, as loaded.
    QCOMPARE(readFile(enginesFile()), catalogueFile(records));
}

void TestEngineOrganizer::entriesLoseControlCharacters_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("stored");
    // Each entry route receives a name with a line break, and address parts that carry CR LF and a
    // tab.
    QTest::newRow("new engine") << "new engine"
                                << QStringList{"<Not defined>|<Not defined>|Evil Name|"
                                               "http://evil/?q= + &x=1|T|F",
                                               "THE WEB|Web|Alpha|T"};
    QTest::newRow("modified engine")
        << "modified engine" << QStringList{"THE WEB|Web|Evil Name|http://evil/?q= + &x=1|T|T"};
    QTest::newRow("renamed category")
        << "renamed category" << QStringList{"THE WEB|Evil Name|Alpha|T"};
    QTest::newRow("renamed profile") << "renamed profile" << QStringList{"Evil Name|Web|Alpha|T"};
    // The new category copies Alpha and is written after the existing Web row.
    QTest::newRow("added category")
        << "added category" << QStringList{"THE WEB|Web|Alpha|T", "THE WEB|Evil Name|Alpha|T"};
}

void TestEngineOrganizer::entriesLoseControlCharacters()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, stored);
    load({"THE WEB|Web|Alpha|T"});
    // A name pasted with a line break, address parts with CR LF and a tab.
    const QString name = QStringLiteral("Evil\nName");
    if (entry == u"new engine") {
        // The temporary picker is destroyed after the call, but its edit stays in the organizer's
        // working list.
        picker(EnginePicker::Mode::Sites)->newEngine(name, "http://evil/?q=\r\n", "\t&x=1");
    } else if (entry == u"modified engine") {
        picker(EnginePicker::Mode::Sites)->modifyEngine(0, name, "http://evil/?q=\r\n", "\t&x=1");
    } else if (entry == u"renamed category") {
        QVERIFY(m_org->renameCategory("Web", name));
    } else if (entry == u"renamed profile") {
        QVERIFY(m_org->renameProfile("THE WEB", name));
    } else {
        // The new category takes the rows of the existing Web category, so Alpha appears twice
        // under different category names.
        m_org->addCategory("THE WEB", name, m_org->categoryEngines("THE WEB", "Web"));
    }
    m_org->apply();
    QCOMPARE(readFile(enginesFile()), catalogueFile(stored));
}

void TestEngineOrganizer::templateParts_data()
{
    QTest::addColumn<QString>("urlTemplate");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("example");
    // Split happens at the first "+", and the example puts "music+software" in its place.
    QTest::newRow("marker") << "http://a/?q=+&n=1"
                            << "http://a/?q="
                            << "&n=1"
                            << "http://a/?q=music+software&n=1";
    // Only the first "+" is the marker; later ones stay in the text after it.
    QTest::newRow("later plus stays after") << "http://a/?q=+&x=a+b"
                                            << "http://a/?q="
                                            << "&x=a+b"
                                            << "http://a/?q=music+software&x=a+b";
    // Without a marker, the whole address is text after the query, so the example starts with the
    // query.
    QTest::newRow("no marker") << "http://a/"
                               << ""
                               << "http://a/"
                               << "music+softwarehttp://a/";
    QTest::newRow("marker only") << "+"
                                 << ""
                                 << ""
                                 << "music+software";
}

void TestEngineOrganizer::templateParts()
{
    QFETCH(QString, urlTemplate);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, example);
    // The split and the example's query text are fixed, so the expected strings are compared
    // exactly.
    const UrlTemplate::Parts parts = UrlTemplate::split(urlTemplate);
    QCOMPARE(parts.before, before);
    QCOMPARE(parts.after, after);
    // make always reinserts the marker between the parts, so a template without "+" comes back
    // with a leading "+".
    QCOMPARE(UrlTemplate::make(before, after),
             urlTemplate.contains(u'+') ? urlTemplate : "+" + urlTemplate);
    QCOMPARE(UrlTemplate::example(before, after), example);
}

void TestEngineOrganizer::editorRecognisesTheQueryPlace_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("urlTemplate");
    QTest::addColumn<QString>("example");
    QTest::addColumn<bool>("hasPlace");
    // A "%s" in the text before the query becomes the "+" marker.
    QTest::newRow("%s in before") << "http://a/?q=%s&lang=en"
                                  << ""
                                  << "http://a/?q=+&lang=en"
                                  << "http://a/?q=music+software&lang=en" << true;
    // "{searchTerms}" in the text after the query is recognised the same way.
    QTest::newRow("{searchTerms} in after") << "http://a/"
                                            << "?lang=en&q={searchTerms}"
                                            << "http://a/?lang=en&q=+"
                                            << "http://a/?lang=en&q=music+software" << true;
    // Only the first placeholder becomes the marker; the second "%s" stays as literal text.
    QTest::newRow("first of two") << "http://a/?q=%s&r=%s"
                                  << ""
                                  << "http://a/?q=+&r=%s"
                                  << "http://a/?q=music+software&r=%s" << true;
    // Parts without any placeholder are joined with "+", and that counts as a query place because
    // the part before it is not empty.
    QTest::newRow("parts without a marker") << "http://a/?q="
                                            << "&n=1"
                                            << "http://a/?q=+&n=1"
                                            << "http://a/?q=music+software&n=1" << true;
    // Everything sits after the marker, so the query would lead the address and no query place is
    // recognised.
    QTest::newRow("whole address after the query") << ""
                                                   << "http://a/?q="
                                                   << "+http://a/?q="
                                                   << "music+softwarehttp://a/?q=" << false;
    // A placeholder at the very start leaves nothing before it, which again gives no query place.
    QTest::newRow("marker first") << "%shttp://a/"
                                  << ""
                                  << "+http://a/"
                                  << "music+softwarehttp://a/" << false;
}

void TestEngineOrganizer::editorRecognisesTheQueryPlace()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, urlTemplate);
    QFETCH(QString, example);
    QFETCH(bool, hasPlace);
    // make, example and hasQueryPlace each take the same two parts from the row.
    QCOMPARE(UrlTemplate::make(before, after), urlTemplate);
    QCOMPARE(UrlTemplate::example(before, after), example);
    QCOMPARE(UrlTemplate::hasQueryPlace(before, after), hasPlace);
    // The engine manager stores what the editor recognised.
    load({"THE WEB|Web|Alpha|T"});
    auto manager = picker(EnginePicker::Mode::Sites);
    const int row = manager->newEngine("Typed", before, after);
    // newEngine stores exactly the template that make builds from the same parts.
    QCOMPARE(manager->List().at(row).url, urlTemplate);
}

// The third argument sets up the locale that the order expectations in treeOrderFollowsTheLocale
// and pickerModes rely on.
TAV_TEST_MAIN(TestEngineOrganizer, QCoreApplication, TestMain::CollatingLocale)

#include "tst_engineorganizer.moc"
