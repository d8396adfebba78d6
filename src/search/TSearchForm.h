#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;

// The "Search For..." dialog: a search text and the profile to search in.
class TSearchForm : public QDialog
{
    Q_OBJECT
public:
    // onProfileChange is told every change of the profile text (typed or chosen).
    TSearchForm(QWidget* parent, std::function<void(const QString&)> onProfileChange);

    // Fills the profile box with the profiles and shows the given one.
    void FormShow(const QStringList& profiles, const QString& shownProfile);

    QLineEdit* Edit1() const { return m_edit1; }
    QComboBox* Combo() const { return m_combo; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();

    QLineEdit* m_edit1;
    QComboBox* m_combo;
    std::function<void(const QString&)> m_onProfileChange;
    bool m_filling = false;
};
