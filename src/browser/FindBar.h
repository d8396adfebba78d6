#pragma once

#include <QFrame>
#include <QPointer>
#include <QRgb>

class QLabel;
class QLineEdit;
class QToolButton;
class QWebEnginePage;
class SlotPool;

// Find in the page in front: a small bar over the top right corner of the page. Typing finds the
// text as it is typed, Enter goes to the next match, Shift+Enter to the previous one, Escape
// closes the bar and takes the marks off the page. The bar shows which match is selected of how
// many ("2 of 5", "No matches").
class FindBar : public QFrame
{
    Q_OBJECT
public:
    explicit FindBar(SlotPool& pool);

    // Puts a bar over the top right corner of the pool's page area, below the tabs.
    static void placeOverPage(QWidget* bar, const SlotPool& pool);
    // A bar's field keeps Escape for itself rather than the window's keys (Escape also stops the
    // page): true when the event is that key's shortcut override, which is then accepted.
    static bool keepsEscape(QEvent* event);

    // Opens the bar for the page in front (or selects its text when it is open already); nothing
    // when no page is in front.
    void open();
    void closeBar();
    void findNext();
    void findPrevious();
    // F3 (forward) and Shift+F3 (backward): the next or previous match of the text in the bar;
    // opens the bar when it is closed, empty or was opened for another page.
    void findAgain(bool backward);
    // The field is marked red: the text has no match in the page.
    bool showsNoMatch() const;
    static constexpr QRgb NoMatchBackground = 0xffff6666;

    QLineEdit* edit() const { return m_edit; }
    QString countText() const;

Q_SIGNALS:
    // A search of the page has answered; countText() is up to date.
    void countChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void find(bool backward);
    void markNoMatch(bool noMatch);
    void place();
    void frontPageChanged();
    QWebEnginePage* frontPage() const;

    SlotPool& m_pool;
    QLineEdit* m_edit;
    QLabel* m_count;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_close;
    QPointer<QWebEnginePage> m_page;
    // Answers of searches overtaken by a newer one are dropped.
    int m_generation = 0;
    bool m_noMatch = false;
};
