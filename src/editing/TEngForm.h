#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "Engine Settings": one engine's name and the two parts of its URL template, with the search
// address they make shown as the user types.
class TEngForm : public QDialog
{
    Q_OBJECT
public:
    explicit TEngForm(QWidget* parent = nullptr);

    QLineEdit* Edit1() const { return m_edit1; }
    QLineEdit* Edit2() const { return m_edit2; }
    QLineEdit* Edit3() const { return m_edit3; }
    QLabel* Label5() const { return m_label5; }
    QPushButton* BitBtn3() const { return m_bitBtn3; }
    QPushButton* BitBtn2() const { return m_bitBtn2; }

    void Edit2Change();

private:
    QLineEdit* m_edit1;
    QLineEdit* m_edit2;
    QLineEdit* m_edit3;
    QLabel* m_label5;
    QPushButton* m_bitBtn3;
    QPushButton* m_bitBtn2;
};
