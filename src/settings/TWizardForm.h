#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

// The base of the program's wizard-like dialogs: a picture panel on the left (hidden here), the
// page control filling the rest, and "&Ok" and "&Cancel" at the bottom right.
class TWizardForm : public QDialog
{
    Q_OBJECT
public:
    explicit TWizardForm(QWidget* parent = nullptr);

    QFrame* Panel1() const { return m_panel1; }
    QLabel* Image1() const { return m_image1; }
    QLabel* Label2() const { return m_label2; }
    QTabWidget* PageControl1() const { return m_pageControl1; }
    QFrame* Panel3() const { return m_panel3; }
    QPushButton* BitBtn3() const { return m_bitBtn3; }
    QPushButton* BitBtn2() const { return m_bitBtn2; }

protected:
    // The left panel's layout, for forms that add to it.
    QLayout* panel1Layout() const;
    // The bottom row of buttons, for forms that add one.
    QLayout* buttonRow() const;

private:
    QFrame* m_panel1;
    QLabel* m_image1;
    QLabel* m_label2;
    QFrame* m_panel2;
    QTabWidget* m_pageControl1;
    QFrame* m_panel3;
    QPushButton* m_bitBtn3;
    QPushButton* m_bitBtn2;
};
