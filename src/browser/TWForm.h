#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// A one-line input dialog; the caller sets its caption, label and starting text.
class TWForm : public QDialog
{
    Q_OBJECT
public:
    explicit TWForm(QWidget* parent = nullptr);

    QLabel* Label1() const { return m_label1; }
    QLineEdit* Edit1() const { return m_edit1; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Edit1KeyDown();

    QLabel* m_label1;
    QLineEdit* m_edit1;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
