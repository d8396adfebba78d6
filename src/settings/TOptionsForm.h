#pragma once

#include "settings/TWizardForm.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QToolButton;

// "Options": shows the settings as they are stored when it opens and writes all of them on
// "&Apply" or "&Ok". The running main window is left as it is: each setting acts when its reader
// next asks for it.
class TOptionsForm : public TWizardForm
{
    Q_OBJECT
public:
    // sets: the web set names offered in the set list, in their menu order.
    explicit TOptionsForm(QWidget* parent, const QStringList& sets);

    void FormCreate();
    void OpenMaxClick();
    void SetLaunchClick();
    void FlatSpeedButton1Click();
    void FlatSpeedButton2Click();
    // True when every setting and the autostart entry were written.
    bool ApplyBClick();
    // Closes the dialog only when Apply wrote everything.
    void BitBtn3Click();

    QLabel* Label1() const { return m_label1; }
    QPushButton* ApplyB() const { return m_applyB; }
    QCheckBox* AutoUpdates() const { return m_autoUpdates; }
    QCheckBox* StartonWindowsstart1() const { return m_startonWindowsstart1; }
    QCheckBox* SetLaunch() const { return m_setLaunch; }
    QComboBox* SetName() const { return m_setName; }
    QLabel* StartWithL() const { return m_startWithL; }
    QComboBox* StartWith() const { return m_startWith; }
    QCheckBox* OpenMax() const { return m_openMax; }
    QCheckBox* StayTop() const { return m_stayTop; }
    QCheckBox* HideInTray() const { return m_hideInTray; }
    QCheckBox* QuickSearchBar() const { return m_quickSearchBar; }
    QCheckBox* SearchCategories() const { return m_searchCategories; }
    QCheckBox* EnableSounds() const { return m_enableSounds; }
    // "PageTimeout": seconds a page may take before it is stopped as failed; 0 is never.
    QSpinBox* PageTimeout() const { return m_pageTimeout; }
    QLineEdit* SearchCompWave() const { return m_searchCompWave; }
    QLineEdit* SetCompWave() const { return m_setCompWave; }
    QToolButton* FlatSpeedButton1() const { return m_flatSpeedButton1; }
    QToolButton* FlatSpeedButton2() const { return m_flatSpeedButton2; }

private:
    QWidget* buildApplicationTab();
    QWidget* buildSoundsTab();
    QCheckBox* makeBox(const char* objectName, const QString& caption, bool ticked,
                       QWidget* parent);
    // OpenDialog1: the chosen wave file, or the empty text when the user cancels.
    QString runOpenDialog1();
    void pickWave(QLineEdit* edit);

    QStringList m_sets;
    QLabel* m_label1 = nullptr;
    QPushButton* m_applyB = nullptr;
    QCheckBox* m_autoUpdates = nullptr;
    QCheckBox* m_startonWindowsstart1 = nullptr;
    QCheckBox* m_setLaunch = nullptr;
    QComboBox* m_setName = nullptr;
    QLabel* m_startWithL = nullptr;
    QComboBox* m_startWith = nullptr;
    QCheckBox* m_openMax = nullptr;
    QCheckBox* m_stayTop = nullptr;
    QCheckBox* m_hideInTray = nullptr;
    QCheckBox* m_quickSearchBar = nullptr;
    QCheckBox* m_searchCategories = nullptr;
    QCheckBox* m_enableSounds = nullptr;
    QSpinBox* m_pageTimeout = nullptr;
    QLineEdit* m_searchCompWave = nullptr;
    QLineEdit* m_setCompWave = nullptr;
    QToolButton* m_flatSpeedButton1 = nullptr;
    QToolButton* m_flatSpeedButton2 = nullptr;
};
