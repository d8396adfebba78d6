/*
 * Wires the quick search bar's button and Return key, the search menu and the "Search For..."
 * dialog to the host's search run. Each of them puts its query on the clipboard first and then
 * calls searchTheWeb. The constructor swaps the menu's search action for a clipboard entry of its
 * own, and SearchPopupPopup refreshes that entry's caption each time the menu opens. The dialog
 * path also makes the chosen profile current and stores it as the default before the run starts.
 */
#include "search/SearchEntryPoints.h"

#include "platform/ErrorGuard.h"
#include "platform/MessageBoxes.h"
#include "search/QueryText.h"
#include "search/SearchRun.h"
#include "search/TSearchForm.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

SearchEntryPoints::SearchEntryPoints(QLineEdit* edit1, QPushButton* searchButton,
                                     QMenu* searchPopup, QAction* searchTheWeb,
                                     QWidget* dialogParent, Host host)
    : QObject(dialogParent), m_edit1(edit1), m_searchTheWeb(searchTheWeb),
      m_dialogParent(dialogParent), m_host(std::move(host))
{
    // Both the button and Return run the same handler inside ErrorGuard::run, with the window as
    // parent, like the other signal handlers connected here.
    const auto search = [this] { ErrorGuard::run(m_dialogParent, [this] { BitBtn1Click(); }); };
    connect(searchButton, &QPushButton::clicked, this, search);
    connect(edit1, &QLineEdit::returnPressed, this, search);
    // The menu's clipboard entry has a caption of its own; choosing it runs the search action.
    m_searchClipboardPM = new QAction(searchTheWeb->text(), this);
    m_searchClipboardPM->setObjectName(QStringLiteral("SearchClipboardPM"));
    m_searchClipboardPM->setShortcut(searchTheWeb->shortcut());
    // The menu shows the key; the search action alone answers it, or Qt would find two owners
    // and trigger neither.
    m_searchClipboardPM->setShortcutContext(Qt::WidgetShortcut);
    connect(m_searchClipboardPM, &QAction::triggered, searchTheWeb, &QAction::trigger);
    // The menu then shows one entry instead of two, and choosing it still fires the window's own
    // search action.
    searchPopup->removeAction(searchTheWeb);
    searchPopup->addAction(m_searchClipboardPM);
    connect(searchPopup, &QMenu::aboutToShow, this,
            [this] { ErrorGuard::run(m_dialogParent, [this] { SearchPopupPopup(); }); });
}

void SearchEntryPoints::handOver(const QString& text)
{
    // The run takes its query from the clipboard, as SearchRun::SearchTheWebExecute does, so the
    // text has to be set before searchTheWeb is called.
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    m_host.searchTheWeb();
}

void SearchEntryPoints::BitBtn1Click()
{
    // An empty bar does nothing here, while SearchA1Execute shows the empty-query message instead.
    if (!m_edit1->text().isEmpty())
        handOver(m_edit1->text());
}

void SearchEntryPoints::profileChangedInDialog(const QString& profile)
{
    m_host.status(StatusPanel::Message, QStringLiteral("Actual profile is ") + profile + u'.');
    WriteDefaultProfile(profile);
}

void SearchEntryPoints::NewSearchExecute()
{
    // The dialog may report profile changes while it is still open; each report goes through
    // ErrorGuard so that an error stays inside the dialog's event handling.
    TSearchForm dialog(m_dialogParent, [this](const QString& profile) {
        ErrorGuard::run(m_dialogParent, [&] { profileChangedInDialog(profile); });
    });
    dialog.FormShow(m_host.profiles(), m_host.barProfileText());
    // Cancelling, or accepting with an empty query, leaves both the clipboard and the current
    // profile as they were.
    if (dialog.exec() != QDialog::Accepted || dialog.Edit1()->text().isEmpty())
        return;
    QGuiApplication::clipboard()->setText(dialog.Edit1()->text(), QClipboard::Clipboard);
    const QString profile = dialog.Combo()->currentText();
    // The profile is made current before the run starts, because searchFor reads the current
    // profile to pick its engines.
    m_host.useProfile(profile);
    profileChangedInDialog(profile);
    m_host.searchTheWeb();
}

void SearchEntryPoints::SearchPopupPopup()
{
    QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    // With an empty clipboard the entry is hidden, so the menu never offers a search for nothing.
    if (text.isEmpty()) {
        m_searchClipboardPM->setVisible(false);
        return;
    }
    text = QueryText::menuCaptionText(text);
    // A "&" of the text is shown as itself, not taken for a menu accelerator.
    text.replace(u'&', QStringLiteral("&&"));
    m_searchClipboardPM->setText(QStringLiteral("Search For '") + text + u'\'');
    m_searchClipboardPM->setVisible(true);
}

void SearchEntryPoints::SearchA1Execute()
{
    if (m_edit1->text().isEmpty())
        MessageBoxes::showInformation(m_dialogParent, SearchRun::emptyQueryMessage());
    else
        handOver(m_edit1->text());
}

void SearchEntryPoints::SearchA2Execute()
{
    // Behaves exactly like SearchA1Execute.
    SearchA1Execute();
}
