#pragma once

#include "editing/BrowserProfiles.h"
#include "editing/ImportedEngine.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TDM;

// "Import Engines": the engines of a browser profile found in the usual places, or of a chosen
// file, to be picked and put into a category of a profile. Nothing is written before the user
// confirms; the import is then one change of the catalogue (EngineImportPlan).
class TImportForm : public QDialog
{
    Q_OBJECT
public:
    // home: where the browser profiles are looked for; currentProfile: the profile offered first.
    TImportForm(TDM& dm, const QString& home, const QString& currentProfile,
                QWidget* parent = nullptr);

    QComboBox* Source() const { return m_source; }
    QPushButton* ChooseB() const { return m_chooseB; }
    QPushButton* FolderB() const { return m_folderB; }
    QListWidget* Engines() const { return m_engines; }
    QLabel* LeftOut() const { return m_leftOut; }
    QComboBox* Profile() const { return m_profile; }
    QLineEdit* Category() const { return m_category; }
    QPushButton* ImportB() const { return m_importB; }
    QPushButton* CancelB() const { return m_cancelB; }

    // Reads the file's engines into the list (a message names a file that cannot be read).
    void showFile(const QString& path, const QString& browser);
    // The same for every OpenSearch description in a folder.
    void showFolder(const QString& folder);
    void accept() override;

private:
    void sourceChanged(int index);
    void chooseFile();
    void chooseFolder();
    void showResult(const EngineImportResult& result, const QString& source);

    TDM& m_dm;
    QList<BrowserProfiles::Profile> m_profiles;
    QList<ImportedEngine> m_found;
    QComboBox* m_source;
    QPushButton* m_chooseB;
    QPushButton* m_folderB;
    QListWidget* m_engines;
    QLabel* m_leftOut;
    QComboBox* m_profile;
    QLineEdit* m_category;
    QPushButton* m_importB;
    QPushButton* m_cancelB;
};
