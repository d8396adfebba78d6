#pragma once

#include "catalogue/FileStamp.h"
#include "catalogue/RowList.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <utility>

// The working data of the sites and sets organizer and what its commands do to it. It works on
// copies of the four list files; nothing reaches the files before apply(). Site rows: caption
// name, sub-items address and status; set rows: caption name, sub-items names comma list,
// addresses comma list and status. An entry found in both editions of a list is shown once, as
// the private file has it.
class SitesSetsOrganizer
{
public:
    static const QString Public;
    static const QString Private;

    SitesSetsOrganizer();

    // Loads both site files into SitesList and both set files into SetsList and the chooser, and
    // sorts the three. Nothing is chosen; TempList is empty.
    void loadLists();

    RowList& SitesList() { return m_sitesList; }
    RowList& SetsList() { return m_setsList; }
    // The chooser's items (captions only), always in the locale's order.
    const RowList& Combo() const { return m_combo; }
    // The sites of the chosen set.
    RowList& TempList() { return m_tempList; }

    // The chooser's text; empty while nothing is chosen.
    QString chosen() const { return m_chosen; }
    // A choice in the chooser: shows the sites of the last set of that name and sets the buttons.
    void chooseSet(const QString& text);

    bool launchEnabled() const { return m_launchEnabled; }
    bool modifyEnabled() const { return m_modifyEnabled; }
    bool deleteEnabled() const { return m_deleteEnabled; }
    bool applyEnabled() const { return m_applyEnabled; }
    // Every change of a set or a site enables Apply.
    void changed() { m_applyEnabled = true; }

    // The ticked rows of a site list, in its order: the names and the addresses comma lists.
    static std::pair<QString, QString> tickedSites(const RowList& list);

    // A new private set of the ticked sites of siteList; nothing is validated.
    void newSet(const QString& name, const RowList& siteList);
    // The set named oldName (its last row) takes the new name and the ticked sites, and becomes
    // private. A new name leaves the chooser without a choice.
    void modifySet(const QString& oldName, const QString& newName, const RowList& siteList);

    // Whether the chosen set may be deleted; public sets are refused with publicSetMessage().
    bool chosenSetIsPrivate() const;
    static QString publicSetMessage();
    static QString deleteSetCaption();
    QString deleteSetQuestion() const;
    // Deletes the chosen set (its last row) and its chooser item; the chooser is left empty.
    void deleteChosenSet();

    // Writes the four files: the private sites and sets first, then the public ones, so that an
    // entry moving from a public file to a private one is never in neither, whatever write fails.
    // A file that another program changed since it was read is read again and gets the user's
    // changes (added, changed and deleted entries) on top; the lists then hold what is written.
    // Throws AppError before writing anything when an entry cannot be stored (a control
    // character), else at the first file that cannot be written or removed; what was written
    // before stays, and Apply stays enabled so the user can try again.
    void apply();
    // One line per file that the last apply() found changed and read again ("setspriv.inf was
    // changed by another program and has been reloaded."), also when it failed afterwards.
    const QStringList& reloadNotices() const { return m_reloadNotices; }
    // Runs before each file of apply() replaces the old one, with its path: a save can be stopped
    // between two of its files.
    void setBeforeEachWrite(std::function<void(const QString& path)> hook)
    {
        m_beforeEachWrite = std::move(hook);
    }

private:
    // One of the four list files as it was last read or written.
    struct ListFile {
        QString status;
        bool sets = false; // a set list file, else a site list file
        RowList rows;      // its records then, both editions apart
        FileStamp stamp;
    };

    void setChoiceButtons(bool chosen, bool isPrivate);
    QString pathOf(const ListFile& file) const;
    void parse(const ListFile& file, const QByteArray& bytes, RowList& rows) const;
    // The rows of the working lists that go into the file.
    RowList rowsFor(const ListFile& file) const;
    // SitesList, SetsList and the chooser as the files were last read or written.
    void showFiles();
    // The chooser's items from SetsList.
    void fillChooser();
    // Reads a file that another program changed and puts the user's changes on top of it.
    void reloadChanged(ListFile& file);

    RowList m_sitesList;
    RowList m_setsList;
    RowList m_combo;
    RowList m_tempList;
    QString m_chosen;
    bool m_launchEnabled = false;
    bool m_modifyEnabled = false;
    bool m_deleteEnabled = false;
    bool m_applyEnabled = false;
    // In the order apply() writes them.
    std::array<ListFile, 4> m_files;
    std::function<void(const QString&)> m_beforeEachWrite;
    QStringList m_reloadNotices;
};
