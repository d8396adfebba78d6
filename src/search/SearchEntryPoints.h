#pragma once

#include "browser/RunStatusView.h"

#include <QObject>
#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

// The ways a search starts besides the hot key: the quick search bar, the "Search For..."
// dialog and the search menu. Each puts its text on the clipboard and starts the one search run.
class SearchEntryPoints : public QObject
{
    Q_OBJECT
public:
    // What the entry points need from the main window.
    struct Host {
        std::function<void()> searchTheWeb;              // the search run
        std::function<QString()> barProfileText;         // the text of the bar's profile box
        std::function<QStringList()> profiles;           // the profiles of the tree, in tree order
        std::function<void(const QString&)> useProfile;  // becomes the current profile
        std::function<void(StatusPanel, const QString&)> status;
    };

    SearchEntryPoints(QLineEdit* edit1, QPushButton* searchButton, QMenu* searchPopup,
                      QAction* searchTheWeb, QWidget* dialogParent, Host host);

    // Puts the text on the clipboard, replacing what it held, and starts the search run.
    void handOver(const QString& text);
    void BitBtn1Click();
    void NewSearchExecute();
    void SearchPopupPopup();
    void SearchA1Execute();
    void SearchA2Execute();
    QAction* SearchClipboardPM() const { return m_searchClipboardPM; }

private:
    void profileChangedInDialog(const QString& profile);

    QLineEdit* m_edit1;
    QAction* m_searchTheWeb;
    QAction* m_searchClipboardPM;
    QWidget* m_dialogParent;
    Host m_host;
};
