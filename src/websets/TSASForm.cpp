/*
 * Shows the sets organizer dialog: a chooser of sets, the sites of the chosen set, command
 * buttons, and Ok, Cancel and Apply. Every command goes to the SitesSetsOrganizer member.
 * Afterwards the widgets are refreshed from the organizer's state: showState refills the chooser
 * and sets which buttons are enabled. New, Modify and Sites open TSetActionFrm on the organizer's
 * site lists, with siteChanged as its callback, so a site edit marks the organizer changed and
 * enables Apply at once. Apply writes through the organizer, reloads the site view, shows the
 * reload notices and hands them to the written callback. Ok, and Launch when Apply is enabled, run
 * Apply first and stop if it fails.
 */
#include "websets/TSASForm.h"
#include "platform/DialogKeys.h"

#include "platform/ErrorGuard.h"
#include "platform/MessageBoxes.h"
#include "shell/OutsideLinks.h"
#include "websets/RowListModel.h"
#include "websets/RowListView.h"
#include "websets/TSetActionFrm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The site view's model reads the organizer's TempList, so after every change of the chosen set
// the view must be told through rowsReloaded.
TSASForm::TSASForm(QWidget* owner, std::function<void(const QString&)> launchWebSet,
                   std::function<void(const QStringList&)> written)
    : QDialog(owner), m_launchWebSet(std::move(launchWebSet)), m_written(std::move(written))
{
    setObjectName(QStringLiteral("SASForm"));
    setWindowTitle(QStringLiteral("Organize Sites & Sets..."));

    auto* title = new QLabel(QStringLiteral("Sites & sets"), this);
    QFont bold = title->font();
    bold.setBold(true);
    // The title is 1.3 times the default size, so a 9 pt font becomes 11.7 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    auto* selectLabel = new QLabel(QStringLiteral("Select set"), this);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("Combo"));
    m_combo->setAccessibleName(QStringLiteral("Select set"));
    // Not editable, so the only names that can be chosen are the ones showChooser puts in from the
    // organizer.
    m_combo->setEditable(false);
    m_combo->setMinimumWidth(220);
    selectLabel->setBuddy(m_combo);
    // currentIndexChanged also fires when the code changes the index, which is why showChooser
    // blocks the combo's signals while it refills it.
    connect(m_combo, &QComboBox::currentIndexChanged, this, ErrorGuard::slot(this, &TSASForm::ComboChange));

    m_tempModel = new RowListModel(
        m_organizer.TempList(),
        {QStringLiteral("Name"), QStringLiteral("URL"), QStringLiteral("Status")}, this);
    m_tempList = new RowListView(m_tempModel, this);
    m_tempList->setObjectName(QStringLiteral("TempList"));
    m_tempList->setAccessibleName(QStringLiteral("Sites of the set"));
    m_tempList->setColumnWidth(0, 160);
    m_tempList->setColumnWidth(1, 200);
    m_tempList->setMinimumSize(460, 260);

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("Notice"));
    m_notice->setAccessibleName(QStringLiteral("Files read again"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->hide();

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Without this, a QDialog makes the focused push button the default and Enter would press
        // it; DialogKeys::apply gets Ok as the default button instead.
        b->setAutoDefault(false);
        return b;
    };
    m_flatButton4 = button("FlatButton4", QStringLiteral("New..."));
    m_launchB = button("LaunchB", QStringLiteral("Launch"));
    m_modifyB = button("ModifyB", QStringLiteral("Modify..."));
    m_deleteB = button("DeleteB", QStringLiteral("Delete"));
    m_flatButton1 = button("FlatButton1", QStringLiteral("Check for updates"));
    m_flatButton6 = button("FlatButton6", QStringLiteral("Sites..."));
    m_bitBtn3 = button("BitBtn3", QStringLiteral("&Ok"));
    m_bitBtn2 = button("BitBtn2", QStringLiteral("&Cancel"));
    m_applyB = button("ApplyB", QStringLiteral("&Apply"));
    connect(m_flatButton4, &QPushButton::clicked, this, &TSASForm::FlatButton4Click);
    connect(m_launchB, &QPushButton::clicked, this, ErrorGuard::slot(this, &TSASForm::LaunchBClick));
    connect(m_modifyB, &QPushButton::clicked, this, ErrorGuard::slot(this, &TSASForm::ModifyBClick));
    connect(m_deleteB, &QPushButton::clicked, this, ErrorGuard::slot(this, &TSASForm::DeleteBClick));
    connect(m_flatButton1, &QPushButton::clicked, this, &TSASForm::FlatButton1Click);
    connect(m_flatButton6, &QPushButton::clicked, this, &TSASForm::FlatButton6Click);
    connect(m_applyB, &QPushButton::clicked, this, &TSASForm::ApplyBClick);
    connect(m_bitBtn3, &QPushButton::clicked, this, &TSASForm::BitBtn3Click);
    // Cancel closes the dialog without calling the organizer's apply, so nothing is written.
    connect(m_bitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {m_flatButton4, m_launchB, m_modifyB, m_deleteB})
        side->addWidget(b);
    side->addStretch(1);
    side->addWidget(m_flatButton6);
    side->addWidget(m_flatButton1);
    auto* chooser = new QHBoxLayout;
    chooser->addWidget(selectLabel);
    chooser->addWidget(m_combo, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(chooser);
    left->addWidget(m_tempList, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_bitBtn3);
    bottom->addWidget(m_bitBtn2);
    bottom->addWidget(m_applyB);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(title);
    outer->addLayout(middle, 1);
    outer->addWidget(m_notice);
    outer->addLayout(bottom);

    // FormCreate
    m_organizer.loadLists();
    // loadLists must come before showState, which takes the chooser's items, its choice and the
    // buttons' states from the organizer.
    showState();
    // The size is fixed while the notice is hidden; showNotice fixes it again when the notice
    // appears or disappears.
    setFixedSize(sizeHint());
    DialogKeys::apply(this, m_bitBtn3);
}

void TSASForm::showState()
{
    showChooser();
    showButtons();
}

void TSASForm::showChooser()
{
    // Refilling is no choice of the user's.
    const QSignalBlocker quiet(m_combo);
    m_combo->clear();
    for (const RowList::Row& item : m_organizer.Combo())
        m_combo->addItem(item.caption);
    const QString chosen = m_organizer.chosen();
    // Index -1 leaves the chooser showing no choice when the organizer has none; otherwise the
    // chosen caption is looked up, so a chosen "Work" third in the list gives index 2.
    m_combo->setCurrentIndex(chosen.isEmpty() ? -1 : m_organizer.Combo().findFirstCaption(chosen));
}

void TSASForm::showButtons()
{
    m_launchB->setEnabled(m_organizer.launchEnabled());
    m_modifyB->setEnabled(m_organizer.modifyEnabled());
    m_deleteB->setEnabled(m_organizer.deleteEnabled());
    m_applyB->setEnabled(m_organizer.applyEnabled());
}

void TSASForm::siteChanged()
{
    m_organizer.changed();
    // Apply is enabled directly, without showState, so it shows the change while the child dialog
    // is still open.
    m_applyB->setEnabled(true);
}

void TSASForm::ComboChange()
{
    // A negative index means no item is current, and the organizer is then given an empty name
    // rather than stale text.
    m_organizer.chooseSet(m_combo->currentIndex() < 0 ? QString() : m_combo->currentText());
    // chooseSet changes what TempList holds, so the view reloads after it, never before.
    m_tempList->rowsReloaded();
    // The chooser's items stay as they are while the chooser reports a choice.
    showButtons();
}

void TSASForm::FlatButton4Click()
{
    // A new set starts from the full site list, passed both as the set's sites and as the list
    // that site edits go into.
    TSetActionFrm dialog(
        this, [this] { siteChanged(); }, QString(), m_organizer.SitesList(),
        m_organizer.SitesList(), SiteListEditor::NewMode);
    if (dialog.exec() == QDialog::Accepted)
        m_organizer.newSet(dialog.Edit1()->text(), dialog.editor().List());
    // This also runs after Cancel, because site edits made in the dialog have already reached the
    // organizer through siteChanged.
    showState();
}

void TSASForm::LaunchBClick()
{
    // The main window opens sets from the files: a set not written yet would open nothing.
    const QString name = m_organizer.chosen();
    // The name is read before Apply, which refills the chooser through showState. If Apply fails,
    // its error has already been shown and the dialog stays open.
    if (m_organizer.applyEnabled() && !ApplyBClick())
        return;
    m_launchWebSet(name);
    // The organizer closes only after the main window has been asked to open the set.
    accept();
}

void TSASForm::ModifyBClick()
{
    // The old name is kept before the dialog opens, so modifySet can find the set even if the user
    // renames it.
    const QString oldName = m_organizer.chosen();
    TSetActionFrm dialog(
        this, [this] { siteChanged(); }, oldName, m_organizer.TempList(), m_organizer.SitesList(),
        SiteListEditor::ModifyMode);
    if (dialog.exec() == QDialog::Accepted) {
        m_organizer.modifySet(oldName, dialog.Edit1()->text(), dialog.editor().List());
        // The view reloads only when accepted: only then has modifySet changed the set's sites.
        m_tempList->rowsReloaded();
    }
    showState();
}

void TSASForm::DeleteBClick()
{
    if (!m_organizer.chosenSetIsPrivate()) {
        // A set that is not private gets only the message; nothing is deleted.
        MessageBoxes::showInformation(this, SitesSetsOrganizer::publicSetMessage());
        return;
    }
    if (!MessageBoxes::confirm(this, SitesSetsOrganizer::deleteSetCaption(),
                               m_organizer.deleteSetQuestion()))
        return;
    // The organizer deletes the set only after the user has confirmed.
    m_organizer.deleteChosenSet();
    m_tempList->rowsReloaded();
    showState();
}

void TSASForm::FlatButton6Click()
{
    // Its changes are in the full site list already, whatever the result.
    TSetActionFrm dialog(
        this, [this] { siteChanged(); }, QString(), m_organizer.SitesList(),
        m_organizer.SitesList(), SiteListEditor::SitesMode);
    dialog.exec();
}

void TSASForm::FlatButton1Click()
{
    // This button has no state of its own; it only opens the page.
    OutsideLinks::openMakerPage(this);
}

bool TSASForm::ApplyBClick()
{
    bool written = true;
    QString error;
    // When the attempt reports failure, error holds the message that is then shown.
    if (!ErrorGuard::attempt([this] { m_organizer.apply(); }, &error)) {
        // Nothing may be lost silently: Apply stays enabled so that the user can try again.
        written = false;
        m_organizer.changed();
        MessageBoxes::showError(this, error);
    }
    // Files read again change what the dialog shows, also when a later write failed.
    m_tempList->rowsReloaded();
    showState();
    // showNotice comes after showState, and it fixes the dialog's size again to fit the notice.
    showNotice();
    // Some files may be written even when a later one failed: the menus follow the files.
    if (m_written)
        m_written(m_organizer.reloadNotices());
    // Ok and Launch act on this result: they close the dialog only when Apply succeeded.
    return written;
}

void TSASForm::showNotice()
{
    const QStringList& notices = m_organizer.reloadNotices();
    // Each notice gets its own line, so two notices give two lines. With an empty list the label
    // is hidden.
    m_notice->setText(notices.join(u'\n'));
    m_notice->setVisible(!notices.isEmpty());
    // Showing or hiding the notice changes the height the dialog needs, so the fixed size is taken
    // again from the size hint.
    setFixedSize(sizeHint());
}

void TSASForm::BitBtn3Click()
{
    // Ok always runs Apply, even when Apply is disabled. On failure the dialog stays open with the
    // error shown.
    if (ApplyBClick())
        accept();
}
