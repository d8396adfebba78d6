#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

// Asks for a local file to open, typed or picked with the "..." button.
class TFileForm : public QDialog
{
    Q_OBJECT
public:
    explicit TFileForm(QWidget* parent = nullptr);

    QLineEdit* File() const { return m_file; }
    QToolButton* FlatSpeedButton1() const { return m_browse; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The "..." button: a picked file's full path replaces the text of File.
    void FlatSpeedButton1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_file;
    QToolButton* m_browse;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
