#include "websets/WebSetCommands.h"

#include "browser/RunStatusView.h"
#include "websets/TSASForm.h"

#include <QAction>
#include <QMenu>

namespace
{
const char* const TagProperty = "tag";
// Set entries are told from the fixed entries by this mark, not by their tag, so that the 1001st
// and 1011th sets open their own sets too.
const char* const SetEntryProperty = "webSetEntry";
} // namespace

WebSetCommands::WebSetCommands(Menus menus, WebSetRun::Parts runParts,
                               std::function<void(QObject*)> clicked,
                               std::function<void(const QString&)> launch, QWidget* dialogParent)
    : QObject(dialogParent), m_menus(menus), m_view(runParts.view), m_run(std::move(runParts)),
      m_clicked(std::move(clicked)), m_launch(std::move(launch)), m_dialogParent(dialogParent)
{
    m_menus.organize->setProperty(TagProperty, OrganizerTag);
    m_menus.OrganizeSitesSets1->menuAction()->setProperty(TagProperty, NothingTag);
    m_menus.OpenWebSet1->menuAction()->setProperty(TagProperty, NothingTag);
    for (QMenu* menu : {m_menus.OrganizeSitesSets1, m_menus.WebSetsMenu, m_menus.OpenWebSet1}) {
        QAction* separator = menu->addSeparator();
        separator->setProperty(TagProperty, menu == m_menus.WebSetsMenu ? 0 : NothingTag);
        menu->addAction(m_menus.organize);
    }
}

QAction* WebSetCommands::addSetEntry(QMenu* menu, const QString& name, int position)
{
    // An entry's text takes "&" for a mnemonic; set names are shown as they are.
    auto* entry = new QAction(QString(name).replace(u'&', QStringLiteral("&&")), menu);
    entry->setData(name);
    entry->setProperty(TagProperty, position);
    entry->setProperty(SetEntryProperty, true);
    QAction* first = menu->actions().value(0);
    menu->insertAction(first, entry);
    connect(entry, &QAction::triggered, this, [this, entry] { m_clicked(entry); });
    return entry;
}

void WebSetCommands::removeSetEntries()
{
    for (QMenu* menu : {m_menus.OrganizeSitesSets1, m_menus.WebSetsMenu, m_menus.OpenWebSet1}) {
        for (QAction* entry : menu->actions()) {
            if (!entry->property(SetEntryProperty).toBool())
                continue;
            menu->removeAction(entry);
            entry->deleteLater();
        }
    }
}

void WebSetCommands::BuildWebSetMenus()
{
    removeSetEntries();
    m_lists.build();
    const QStringList& names = m_lists.SetsForMenu();
    // Each entry goes in at the top, so starting from the last set leaves them in name order.
    for (int k = int(names.size()) - 1; k >= 0; --k) {
        addSetEntry(m_menus.OrganizeSitesSets1, names.at(k), k);
        addSetEntry(m_menus.WebSetsMenu, names.at(k), k);
        addSetEntry(m_menus.OpenWebSet1, names.at(k), k);
    }
}

void WebSetCommands::CustomizeSitesSets1Execute(QObject* sender)
{
    if (!sender)
        return;
    const int tag = sender->property(TagProperty).toInt();
    if (sender->property(SetEntryProperty).toBool()) {
        // The three menus hold the sets in the same order; the File menu copy names the set.
        const QAction* entry = m_menus.OrganizeSitesSets1->actions().value(tag);
        if (entry)
            m_launch(entry->data().toString());
        return;
    }
    if (tag == OrganizerTag) {
        m_reloaded.clear();
        TSASForm organizer(
            m_dialogParent, [this](const QString& name) { launchFromOrganizer(name); },
            [this](const QStringList& reloaded) { setsWritten(reloaded); });
        organizer.exec();
    }
    // NothingTag and any other fixed entry: nothing.
}

void WebSetCommands::setsWritten(const QStringList& reloaded)
{
    BuildWebSetMenus();
    for (const QString& line : reloaded)
        m_view.addStatusMemoLine(line);
    m_reloaded = reloaded;
}

void WebSetCommands::launchFromOrganizer(const QString& name)
{
    m_launch(name);
    for (const QString& line : std::as_const(m_reloaded))
        m_view.addStatusMemoLine(line);
    m_reloaded.clear();
}

void WebSetCommands::LaunchWebSet(const QString& name)
{
    m_run.LaunchWebSet(name, m_lists.Sets());
}
