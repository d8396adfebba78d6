#pragma once

#include "websets/SitesSetsOrganizer.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class RowListModel;
class RowListView;

// "Organize Sites & Sets...": the sets with their sites, the commands on them, and Apply, which
// writes the four list files. It works on copies; only Apply, Ok and Launch write, and only
// "Launch" and the news of a write reach outside the dialog (through the main window).
class TSASForm : public QDialog
{
    Q_OBJECT
public:
    // launchWebSet is the main window's LaunchWebSet. written runs after every Apply that may have
    // written a file, with the lines that say which files another program had changed.
    TSASForm(QWidget* owner, std::function<void(const QString&)> launchWebSet,
             std::function<void(const QStringList& reloaded)> written = {});

    SitesSetsOrganizer& organizer() { return m_organizer; }
    QComboBox* Combo() const { return m_combo; }
    RowListView* TempList() const { return m_tempList; }
    QPushButton* FlatButton4() const { return m_flatButton4; }
    QPushButton* LaunchB() const { return m_launchB; }
    QPushButton* ModifyB() const { return m_modifyB; }
    QPushButton* DeleteB() const { return m_deleteB; }
    QPushButton* FlatButton1() const { return m_flatButton1; }
    QPushButton* FlatButton6() const { return m_flatButton6; }
    QPushButton* BitBtn3() const { return m_bitBtn3; }
    QPushButton* BitBtn2() const { return m_bitBtn2; }
    QPushButton* ApplyB() const { return m_applyB; }
    // Says which files were read again at the last Apply; hidden when none was.
    QLabel* Notice() const { return m_notice; }

    void ComboChange();
    void FlatButton4Click();
    void LaunchBClick();
    void ModifyBClick();
    void DeleteBClick();
    void FlatButton6Click();
    void FlatButton1Click();
    // Both return whether the four files were written; a failure has been shown.
    bool ApplyBClick();
    void BitBtn3Click();

private:
    // The chooser's items and choice, and the buttons, from the organizer's state.
    void showState();
    void showChooser();
    void showButtons();
    void siteChanged();
    void showNotice();

    SitesSetsOrganizer m_organizer;
    std::function<void(const QString&)> m_launchWebSet;
    std::function<void(const QStringList&)> m_written;
    QLabel* m_notice;
    RowListModel* m_tempModel;
    QComboBox* m_combo;
    RowListView* m_tempList;
    QPushButton* m_flatButton4;
    QPushButton* m_launchB;
    QPushButton* m_modifyB;
    QPushButton* m_deleteB;
    QPushButton* m_flatButton1;
    QPushButton* m_flatButton6;
    QPushButton* m_bitBtn3;
    QPushButton* m_bitBtn2;
    QPushButton* m_applyB;
};
