/*
 * Builds the Import Engines dialog and drives it: choosing a source (a found browser profile, a
 * chosen file or a folder of OpenSearch files) reads its engines into a list of checkable rows,
 * with what was left out written beneath. m_found holds the engines read, in the same order as the
 * rows, so row i's check state picks m_found.at(i); each reading path clears both before refilling
 * them. Errors while reading are caught and shown both in the label and in a message box. accept
 * checks the picks, plans the import, asks the user, and only then applies it to the catalogue.
 */
#include "editing/TImportForm.h"

#include "catalogue/Collation.h"
#include "catalogue/DataModule.h"
#include "editing/EngineImport.h"
#include "editing/EngineImportPlan.h"
#include "editing/EntryTextValidator.h"
#include "editing/OpenSearchFiles.h"
#include "platform/ErrorGuard.h"
#include "platform/MessageBoxes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

TImportForm::TImportForm(TDM& dm, const QString& home, const QString& currentProfile,
                         QWidget* parent)
    : QDialog(parent), m_dm(dm), m_profiles(BrowserProfiles::find(home))
{
    setObjectName(QStringLiteral("ImportForm"));
    setWindowTitle(QStringLiteral("Import Engines"));
    auto* layout = new QVBoxLayout(this);

    auto* sourceRow = new QHBoxLayout;
    auto* sourceLabel = new QLabel(QStringLiteral("&From:"), this);
    m_source = new QComboBox(this);
    m_source->setObjectName(QStringLiteral("Source"));
    m_source->setAccessibleName(QStringLiteral("From"));
    sourceLabel->setBuddy(m_source);
    // Combo items follow m_profiles' order, so a combo index is directly an index into m_profiles
    // in sourceChanged.
    for (const BrowserProfiles::Profile& p : m_profiles)
        m_source->addItem(p.caption());
    m_chooseB = new QPushButton(QStringLiteral("C&hoose File..."), this);
    m_chooseB->setObjectName(QStringLiteral("ChooseB"));
    m_chooseB->setAccessibleName(QStringLiteral("Choose File..."));
    sourceRow->addWidget(sourceLabel);
    sourceRow->addWidget(m_source, 1);
    sourceRow->addWidget(m_chooseB);
    m_folderB = new QPushButton(QStringLiteral("Choose F&older..."), this);
    m_folderB->setObjectName(QStringLiteral("FolderB"));
    m_folderB->setAccessibleName(QStringLiteral("Choose Folder..."));
    sourceRow->addWidget(m_folderB);
    layout->addLayout(sourceRow);

    auto* note = new QLabel(
        QStringLiteral("Firefox keeps its own engines and those set by policy by name only: "
                       "only the engines you added yourself or installed from a site can be "
                       "imported from it."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* enginesLabel = new QLabel(QStringLiteral("&Engines:"), this);
    m_engines = new QListWidget(this);
    m_engines->setObjectName(QStringLiteral("Engines"));
    m_engines->setAccessibleName(QStringLiteral("Engines"));
    enginesLabel->setBuddy(m_engines);
    layout->addWidget(enginesLabel);
    layout->addWidget(m_engines, 1);
    m_leftOut = new QLabel(this);
    m_leftOut->setObjectName(QStringLiteral("LeftOut"));
    m_leftOut->setWordWrap(true);
    m_leftOut->setTextFormat(Qt::PlainText);
    m_leftOut->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_leftOut);

    auto* form = new QFormLayout;
    m_profile = new QComboBox(this);
    m_profile->setObjectName(QStringLiteral("Profile"));
    m_profile->setEditable(true);
    m_profile->setAccessibleName(QStringLiteral("Into profile"));
    // The target profiles are every distinct Profile value of the engine table, sorted by
    // collateCompare.
    QStringList profiles;
    for (int r = 0; r < dm.SearchEnginesT.RecordCount(); ++r)
        profiles << dm.SearchEnginesT.AsString(r, EngineField::Profile);
    profiles.removeDuplicates();
    std::sort(profiles.begin(), profiles.end(),
              [](const QString& a, const QString& b) { return collateCompare(a, b) < 0; });
    m_profile->addItems(profiles);
    // With no current profile the first sorted profile is offered; otherwise currentProfile is
    // shown even when the table lacks it, which the editable combo allows.
    m_profile->setCurrentText(currentProfile.isEmpty() && !profiles.isEmpty() ? profiles.first()
                                                                              : currentProfile);
    EntryTextValidator::attachTo(m_profile->lineEdit());
    m_category = new QLineEdit(this);
    m_category->setObjectName(QStringLiteral("Category"));
    m_category->setAccessibleName(QStringLiteral("Into new or existing category"));
    EntryTextValidator::attachTo(m_category);
    form->addRow(QStringLiteral("Into &profile:"), m_profile);
    form->addRow(QStringLiteral("Into &category:"), m_category);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    m_importB = buttons->addButton(QStringLiteral("&Import"), QDialogButtonBox::AcceptRole);
    m_importB->setObjectName(QStringLiteral("ImportB"));
    m_importB->setDefault(true);
    m_cancelB = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    m_cancelB->setObjectName(QStringLiteral("CancelB"));
    layout->addWidget(buttons);
    // accepted reaches the overridden accept, so Import always goes through its checks and
    // confirmation before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Each handler runs inside ErrorGuard::run, so an exception becomes a message box instead of
    // leaving the Qt event loop.
    connect(m_source, &QComboBox::currentIndexChanged, this,
            [this](int index) { ErrorGuard::run(this, [this, index] { sourceChanged(index); }); });
    connect(m_chooseB, &QPushButton::clicked, this,
            [this] { ErrorGuard::run(this, [this] { chooseFile(); }); });
    connect(m_folderB, &QPushButton::clicked, this,
            [this] { ErrorGuard::run(this, [this] { chooseFolder(); }); });
    resize(560, 520);

    // The items were added before currentIndexChanged was connected, so no signal showed the first
    // profile; it is read here directly. With no profiles nothing is read until a file or folder
    // is chosen.
    if (m_profiles.isEmpty())
        m_leftOut->setText(QStringLiteral("No browser profile was found in the usual places; "
                                          "choose a file."));
    else
        sourceChanged(0);
}

void TImportForm::sourceChanged(int index)
{
    // Rejects the -1 that an empty or cleared combo reports.
    if (index < 0 || index >= m_profiles.size())
        return;
    showFile(m_profiles.at(index).file, m_profiles.at(index).browser);
}

void TImportForm::chooseFile()
{
    const QString path = FileDialogs::getOpenFileName(
        this, QStringLiteral("Choose a file with search engines"), QString(),
        QStringLiteral("Search engine files (\"Web Data\" *.mozlz4 *.xml);;All files (*)"));
    // An empty path means the file dialog was cancelled; the list is then left as it was.
    if (!path.isEmpty())
        showFile(path, BrowserProfiles::browserOfFile(path));
}

void TImportForm::chooseFolder()
{
    const QString folder = FileDialogs::getExistingDirectory(
        this, QStringLiteral("Choose a folder of OpenSearch files"));
    if (!folder.isEmpty())
        showFolder(folder);
}

void TImportForm::showFolder(const QString& folder)
{
    m_engines->clear();
    m_found.clear();
    m_leftOut->clear();
    // The folder's own last name is proposed as the category, e.g. "/home/u/engines" gives
    // "engines".
    m_category->setText(QDir(folder).dirName());
    EngineImportResult result;
    QString error;
    // On failure the list stays empty after the clearing above, and the error text goes both to
    // the label and to a message box.
    if (!ErrorGuard::attempt([&] { result = OpenSearchFiles::readFolder(folder); }, &error)) {
        m_leftOut->setText(error);
        MessageBoxes::showError(this, error);
        return;
    }
    showResult(result, folder);
}

void TImportForm::showFile(const QString& path, const QString& browser)
{
    m_engines->clear();
    m_found.clear();
    m_leftOut->clear();
    // The browser name is proposed as the category.
    m_category->setText(browser);
    EngineImportResult result;
    QString error;
    if (!ErrorGuard::attempt([&] { result = EngineImport::readFile(path); }, &error)) {
        m_leftOut->setText(error);
        MessageBoxes::showError(this, error);
        return;
    }
    showResult(result, path);
}

void TImportForm::showResult(const EngineImportResult& result, const QString& path)
{
    m_found = result.engines;
    for (const ImportedEngine& engine : m_found) {
        // Row text is the name, a dash and the URL template, with " (POST)" added for POST
        // engines.
        auto* item = new QListWidgetItem(
            engine.name + QStringLiteral("  —  ") + engine.urlTemplate +
                (engine.method == u"POST" ? QStringLiteral(" (POST)") : QString()),
            m_engines);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Every engine starts checked, so Import right away takes them all.
        item->setCheckState(Qt::Checked);
    }
    // The left-out list takes precedence; the "holds no engine" note shows only when nothing was
    // read and nothing was left out.
    if (!result.leftOut.isEmpty())
        m_leftOut->setText(QStringLiteral("Left out:\n") + result.leftOut.join(u'\n'));
    else if (m_found.isEmpty())
        m_leftOut->setText(QStringLiteral("%1 holds no engine that can be imported.").arg(path));
}

void TImportForm::accept()
{
    QList<ImportedEngine> picks;
    // Relies on row i having been built from m_found.at(i) in showResult.
    for (int i = 0; i < m_engines->count(); ++i)
        if (m_engines->item(i)->checkState() == Qt::Checked)
            picks << m_found.at(i);
    const QString profile = m_profile->currentText();
    const QString category = m_category->text();
    // Checks run in this order: picks first, then blank or whitespace-only profile or category.
    // The texts themselves are passed on untrimmed.
    if (picks.isEmpty()) {
        MessageBoxes::showInformation(this, QStringLiteral("No engine is picked."));
        return;
    }
    if (profile.trimmed().isEmpty() || category.trimmed().isEmpty()) {
        MessageBoxes::showInformation(this,
                                      QStringLiteral("The engines need a profile and a category."));
        return;
    }
    // The plan splits the picks into engines to be added and doubles already in the category; it
    // only feeds the question, and apply gets the full picks again.
    const EngineImportPlan::Plan planned =
        EngineImportPlan::plan(m_dm.SearchEnginesT, profile, category, picks);
    QString question = QStringLiteral("Add %1 engines to the category %2 of the profile %3?")
                           .arg(QString::number(planned.added.size()), category, profile);
    if (!planned.doubles.isEmpty())
        question += QStringLiteral("\n\nAlready there, so left out: ") +
                    planned.doubles.join(QStringLiteral(", "));
    // Declining returns without closing, so the user can change the picks or the target.
    if (!MessageBoxes::confirm(this, QStringLiteral("Confirm Engine Import"), question))
        return;
    EngineImportPlan::apply(m_dm, profile, category, picks);
    // The dialog closes only after apply has returned.
    QDialog::accept();
}
