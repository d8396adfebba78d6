// Catalogue editing on a large catalogue: the main window's tree (loading it and ticking a whole
// category) and the engine organizer (opening it, a category's check mark, a rename, Apply), each
// on an engines.dat of 20,000 engines. Runs with any Qt platform (bench/editing.sh uses
// "offscreen").
#include "catalogue/DataModule.h"
#include "editing/TEngOrganizeForm.h"
#include "platform/ProgramFolder.h"
#include "search/CurrentProfileHost.h"
#include "search/SearchCategoriesPane.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace
{

constexpr int Engines = 20000;

// 'count' engines: all in the category "Everything" of "THE WEB" (the worst case for anything
// that goes by category), every fifth one switched off. Each size has its own program folder,
// which becomes the current one.
void useCatalogue(int count = Engines)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    std::unique_ptr<QTemporaryDir>& folder = folders[count];
    const bool written = folder != nullptr;
    if (!written)
        folder = std::make_unique<QTemporaryDir>();
    ProgramFolder::setOverride(folder->path());
    if (written)
        return;
    TDM dm;
    MemTable& t = dm.SearchEnginesT;
    for (int i = 0; i < count; ++i) {
        MemTable::Record r = t.NewRecord();
        t.SetText(r, EngineField::Profile, QStringLiteral("THE WEB"));
        t.SetText(r, EngineField::Category, QStringLiteral("Everything"));
        t.SetText(r, EngineField::Engine, QStringLiteral("Engine %1").arg(i));
        t.SetText(r, EngineField::URL,
                  QStringLiteral("https://search%1.example.org/find?q=+&format=html").arg(i));
        t.SetBoolean(r, EngineField::Private, false);
        t.SetBoolean(r, EngineField::Enabled, i % 5 != 0);
        t.AppendWithAllValues(std::move(r));
    }
    dm.SaveEngines();
}

class Host : public CurrentProfileHost
{
public:
    QString currentProfile() const override { return QStringLiteral("THE WEB"); }
    void setCurrentProfile(const QString&) override {}
    void setStatusText(StatusPanel, const QString&) override {}
    void addStatusMemoLine(const QString&) override {}
};

struct MainTree {
    explicit MainTree(int count = Engines)
    {
        useCatalogue(count);
        pane = std::make_unique<SearchCategoriesPane>(
            SearchCategoriesPane::Widgets{&sites, &status, &combo, nullptr},
            SearchCategoriesPane::Actions{}, host, dm);
    }
    TDM dm;
    QTreeWidget sites;
    QLabel status;
    QComboBox combo;
    Host host;
    std::unique_ptr<SearchCategoriesPane> pane;
};

void BM_MainTreeLoad(benchmark::State& state)
{
    MainTree tree(int(state.range(0)));
    for (auto _ : state)
        tree.pane->LoadEngineTree();
    state.counters["engines"] = tree.dm.SearchEnginesT.RecordCount();
}

// A click on the category's box: every engine of the category changes and the file is saved.
void BM_MainTreeTickCategory(benchmark::State& state)
{
    MainTree tree;
    tree.pane->LoadEngineTree();
    QTreeWidgetItem* category = tree.sites.topLevelItem(0)->child(0);
    bool checked = category->checkState(0) == Qt::Checked;
    for (auto _ : state) {
        checked = !checked;
        category->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
    state.counters["engines"] = category->childCount();
}

struct Organizer {
    Organizer() { useCatalogue(); }
    // The category node, selected, so that the right pane lists its 20,000 engines.
    QTreeWidgetItem* selectCategory(TEngOrganizeForm& form)
    {
        QTreeWidgetItem* category = form.Sites()->topLevelItem(0)->child(0);
        form.Sites()->setCurrentItem(category);
        return category;
    }
    TDM dm;
};

// Opening: engines.dat read, the working list and the tree built.
void BM_OrganizerOpen(benchmark::State& state)
{
    Organizer o;
    for (auto _ : state) {
        TEngOrganizeForm form(o.dm);
        benchmark::DoNotOptimize(form.Sites()->topLevelItemCount());
    }
    state.counters["engines"] = o.dm.SearchEnginesT.RecordCount();
}

// The user clicks a category's check box: every row of that name takes the mark.
void BM_OrganizerCategoryCheck(benchmark::State& state)
{
    Organizer o;
    TEngOrganizeForm form(o.dm);
    QTreeWidgetItem* category = o.selectCategory(form);
    bool checked = category->checkState(0) == Qt::Checked;
    for (auto _ : state) {
        checked = !checked;
        category->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
}

// An in-place rename of the selected category: every row renamed, the right pane refilled.
void BM_OrganizerRename(benchmark::State& state)
{
    Organizer o;
    TEngOrganizeForm form(o.dm);
    QTreeWidgetItem* category = o.selectCategory(form);
    int n = 0;
    for (auto _ : state)
        category->setText(0, QStringLiteral("Renamed %1").arg(++n));
}

// Apply: the working list sorted and written to the table and to engines.dat.
void BM_OrganizerApply(benchmark::State& state)
{
    Organizer o;
    TEngOrganizeForm form(o.dm);
    QTreeWidgetItem* category = o.selectCategory(form);
    bool checked = category->checkState(0) == Qt::Checked;
    for (auto _ : state) {
        state.PauseTiming();
        checked = !checked;
        category->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        state.ResumeTiming();
        form.ApplyB()->click();
    }
}

} // namespace

BENCHMARK(BM_OrganizerOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_OrganizerCategoryCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_OrganizerRename)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_OrganizerApply)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_MainTreeLoad)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_MainTreeTickCategory)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
