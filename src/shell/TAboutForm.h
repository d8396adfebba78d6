#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// "About Tavrilon 2000...": the icon, name and version, the maker's link and notices, the memory
// figures taken when the box opens, and the program's description on "&Information".
class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QTabWidget* PageControl1() const { return m_pageControl1; }
    QLabel* Wersja() const { return m_wersja; }
    QLabel* Label5() const { return m_label5; }
    QLabel* Label6() const { return m_label6; }
    QLabel* Label7() const { return m_label7; }
    QPlainTextEdit* Memo1() const { return m_memo1; }
    QPushButton* CloseButton() const { return m_close; }

    // The description on "&Information".
    static QString description();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setLinkUnderlined(bool underlined);

    QTabWidget* m_pageControl1;
    QLabel* m_wersja;
    QLabel* m_label5;
    QLabel* m_label6;
    QLabel* m_label7;
    QPlainTextEdit* m_memo1;
    QPushButton* m_close;
    // The left button went down on the link and has not come up yet.
    bool m_linkPressed = false;
};
