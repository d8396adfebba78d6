#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Site": the name and address of one site. Its callers fill and read it.
class TSiteForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSiteForm(QWidget* parent = nullptr);

    QLineEdit* Edit1() const { return m_edit1; }
    QLineEdit* Edit2() const { return m_edit2; }
    QPushButton* BitBtn3() const { return m_bitBtn3; }
    QPushButton* BitBtn2() const { return m_bitBtn2; }

private:
    QLineEdit* m_edit1;
    QLineEdit* m_edit2;
    QPushButton* m_bitBtn3;
    QPushButton* m_bitBtn2;
};
