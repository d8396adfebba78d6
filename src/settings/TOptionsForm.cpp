/*
 * The options dialog, built on TWizardForm: a side panel, an Application tab and a Sounds tab,
 * plus an Apply button added to the button row. Every control's change handler enables Apply.
 * FormCreate loads values through OptionsSettings, which fires those same handlers, and then
 * disables Apply again. Apply collects the controls into OptionsSettings::Values and writes them
 * plus the page timeout; BitBtn3 is rewired to apply first and close only when that succeeds.
 */
#include "settings/TOptionsForm.h"
#include "platform/DialogKeys.h"

#include "platform/ErrorGuard.h"
#include "platform/MessageBoxes.h"
#include "platform/SchemeColours.h"
#include "settings/OptionsSettings.h"
#include "settings/SettingsStore.h"
#include "shell/AppIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TOptionsForm::TOptionsForm(QWidget* parent, const QStringList& sets)
    : TWizardForm(parent), m_sets(sets)
{
    setObjectName(QStringLiteral("OptionsForm"));

    // The white left panel with its picture and the note under "Options".
    Panel1()->setAutoFillBackground(true);
    SchemeColours::keepBackground(Panel1(), QPalette::Window, QPalette::WindowText, Qt::white,
                                  QColor(51, 102, 153));
    Panel1()->setFixedWidth(150);
    Image1()->setPixmap(AppIcons::splashPicture(96));
    m_label1 = new QLabel(QStringLiteral("These settings will be automatically saved."), Panel1());
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setWordWrap(true);
    panel1Layout()->addWidget(m_label1);
    // The stretch after the note keeps the picture and note at the top of the panel.
    static_cast<QVBoxLayout*>(panel1Layout())->addStretch(1);
    Panel1()->show();

    PageControl1()->addTab(buildApplicationTab(), style()->standardIcon(QStyle::SP_ComputerIcon),
                           QStringLiteral("Application"));
    PageControl1()->addTab(buildSoundsTab(), style()->standardIcon(QStyle::SP_MediaVolume),
                           QStringLiteral("Sounds"));

    m_applyB = new QPushButton(QStringLiteral("&Apply"), Panel3());
    m_applyB->setObjectName(QStringLiteral("ApplyB"));
    // Starts disabled; the first change from any control enables it.
    m_applyB->setEnabled(false);
    buttonRow()->addWidget(m_applyB);

    // The direct accept connection is removed so that this button closes the dialog only through
    // BitBtn3Click, after a successful apply.
    disconnect(BitBtn3(), &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn3(), &QPushButton::clicked, this, &TOptionsForm::BitBtn3Click);
    connect(m_applyB, &QPushButton::clicked, this, &TOptionsForm::ApplyBClick);

    setFixedSize(634, 349);
    // FormCreate comes after every control exists and is connected, so loading runs the handlers
    // and its last step can disable Apply again.
    FormCreate();
    DialogKeys::apply(this, BitBtn3());
}

QCheckBox* TOptionsForm::makeBox(const char* objectName, const QString& caption, bool ticked,
                                 QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setChecked(ticked);
    // Like a click, every change of state (also from code) reaches the handler.
    connect(box, &QCheckBox::toggled, this, &TOptionsForm::OpenMaxClick);
    return box;
}

QWidget* TOptionsForm::buildApplicationTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet2"));
    auto* grid = new QGridLayout(tab);

    m_autoUpdates =
        makeBox("AutoUpdates", QStringLiteral("Automatically check for updates"), true, tab);
    // The ticked design state is replaced in FormCreate by whether the autostart entry exists.
    m_startonWindowsstart1 =
        makeBox("StartonWindowsstart1", QStringLiteral("Launch on Windows start"), true, tab);
    m_startonWindowsstart1->setToolTip(
        QStringLiteral("Start Tavrilon 2000 whenever you log in to this desktop, through an entry "
                       "in your session's autostart folder (~/.config/autostart)."));

    m_setLaunch = new QCheckBox(QStringLiteral("Automatically launch set"), tab);
    m_setLaunch->setObjectName(QStringLiteral("SetLaunch"));
    // Built outside makeBox because its handler also enables or disables the set list.
    connect(m_setLaunch, &QCheckBox::toggled, this, ErrorGuard::slot(this, &TOptionsForm::SetLaunchClick));
    m_setName = new QComboBox(tab);
    m_setName->setObjectName(QStringLiteral("SetName"));
    m_setName->setAccessibleName(QStringLiteral("Set to launch"));
    // Disabled until "Automatically launch set" is ticked; SetLaunchClick keeps the two in step.
    m_setName->setEnabled(false);
    connect(m_setName, &QComboBox::currentIndexChanged, this, &TOptionsForm::OpenMaxClick);

    m_startWithL = new QLabel(QStringLiteral("Start application with"), tab);
    m_startWithL->setObjectName(QStringLiteral("StartWithL"));
    m_startWith = new QComboBox(tab);
    m_startWith->setObjectName(QStringLiteral("StartWith"));
    m_startWith->setAccessibleName(QStringLiteral("Start application with"));
    m_startWith->setEditable(true);
    m_startWith->addItems({QStringLiteral("E-MAIL"), QStringLiteral("FTP"), QStringLiteral("WWW"),
                           QStringLiteral("NEWS"), QStringLiteral("TELNET"),
                           QStringLiteral("START PAGE")});
    // The start-with controls are hidden, but they are still loaded and written, so the StartWith
    // setting passes through them.
    m_startWith->setEditText(QStringLiteral("START PAGE"));
    m_startWithL->setBuddy(m_startWith);
    connect(m_startWith, &QComboBox::editTextChanged, this, &TOptionsForm::OpenMaxClick);
    m_startWithL->hide();
    m_startWith->hide();

    m_openMax = makeBox("OpenMax", QStringLiteral("Open maximized"), false, tab);
    m_stayTop = makeBox("StayTop", QStringLiteral("Stay on top"), false, tab);
    m_hideInTray = makeBox("HideInTray", QStringLiteral("Hide in tray"), true, tab);
    m_quickSearchBar =
        makeBox("QuickSearchBar", QStringLiteral("Display Quick SearchBar"), true, tab);
    m_searchCategories =
        makeBox("SearchCategories", QStringLiteral("Display Search Categories"), true, tab);

    grid->addWidget(m_autoUpdates, 0, 0, 1, 2);
    grid->addWidget(m_startonWindowsstart1, 1, 0, 1, 2);
    grid->addWidget(m_setLaunch, 2, 0);
    grid->addWidget(m_setName, 2, 1);
    grid->addWidget(m_startWithL, 3, 0);
    grid->addWidget(m_startWith, 3, 1);
    grid->addWidget(m_openMax, 4, 0);
    grid->addWidget(m_quickSearchBar, 4, 1);
    grid->addWidget(m_stayTop, 5, 0);
    grid->addWidget(m_searchCategories, 5, 1);
    grid->addWidget(m_hideInTray, 6, 0);

    auto* pageTimeoutL = new QLabel(QStringLiteral("Stop a page not loaded after"), tab);
    pageTimeoutL->setObjectName(QStringLiteral("PageTimeoutL"));
    m_pageTimeout = new QSpinBox(tab);
    m_pageTimeout->setObjectName(QStringLiteral("PageTimeout"));
    m_pageTimeout->setAccessibleName(QStringLiteral("Stop a page not loaded after (seconds)"));
    // Up to an hour. The special value text shows 0 as "never", matching pageTimeoutSeconds, where
    // 0 means no limit.
    m_pageTimeout->setRange(0, 3600);
    m_pageTimeout->setValue(30);
    m_pageTimeout->setSuffix(QStringLiteral(" s"));
    m_pageTimeout->setSpecialValueText(QStringLiteral("never"));
    pageTimeoutL->setBuddy(m_pageTimeout);
    connect(m_pageTimeout, &QSpinBox::valueChanged, this, &TOptionsForm::OpenMaxClick);
    grid->addWidget(pageTimeoutL, 7, 0);
    grid->addWidget(m_pageTimeout, 7, 1, Qt::AlignLeft);
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(1, 1);
    return tab;
}

QWidget* TOptionsForm::buildSoundsTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet3"));
    auto* grid = new QGridLayout(tab);
    m_enableSounds = makeBox("EnableSounds", QStringLiteral("Enable sounds"), false, tab);
    grid->addWidget(m_enableSounds, 0, 0, 1, 3);

    // One row per sound: a label bound to its line edit, and a "..." button. The edit and button
    // are handed back through the references, so the members are set before the connects below.
    auto addWaveRow = [&](int row, const char* labelName, const QString& caption,
                          const char* editName, const char* buttonName, QLineEdit*& edit,
                          QToolButton*& button) {
        auto* label = new QLabel(caption, tab);
        label->setObjectName(QString::fromLatin1(labelName));
        edit = new QLineEdit(tab);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setAccessibleName(caption);
        label->setBuddy(edit);
        button = new QToolButton(tab);
        button->setObjectName(QString::fromLatin1(buttonName));
        button->setText(QStringLiteral("..."));
        button->setAccessibleName(caption + QStringLiteral(": choose a wave file"));
        button->setToolTip(QStringLiteral("Choose a wave file"));
        button->setFocusPolicy(Qt::StrongFocus);
        // Typing a path counts as a change, and so does a path set by pickWave.
        connect(edit, &QLineEdit::textChanged, this, &TOptionsForm::OpenMaxClick);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(button, row, 2);
    };
    addWaveRow(1, "Label3", QStringLiteral("On search completed"), "SearchCompWave",
               "FlatSpeedButton1", m_searchCompWave, m_flatSpeedButton1);
    addWaveRow(2, "Label4", QStringLiteral("On set completed"), "SetCompWave", "FlatSpeedButton2",
               m_setCompWave, m_flatSpeedButton2);
    connect(m_flatSpeedButton1, &QToolButton::clicked, this, &TOptionsForm::FlatSpeedButton1Click);
    connect(m_flatSpeedButton2, &QToolButton::clicked, this, &TOptionsForm::FlatSpeedButton2Click);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    return tab;
}

void TOptionsForm::FormCreate()
{
    ErrorGuard::run(this, [&] {
        const OptionsSettings::Values v = OptionsSettings::read(m_sets);
        // Loading runs the handlers as a user's clicks would; "&Apply" is disabled at the end.
        m_setName->addItems(m_sets);
        // findText gives -1 for an empty or unlisted set, which leaves no selection; ApplyBClick
        // then writes an empty set name.
        m_setName->setCurrentIndex(m_setName->findText(v.setName, Qt::MatchExactly));
        m_hideInTray->setChecked(v.hideInTray);
        m_autoUpdates->setChecked(v.autoUpdates);
        // Ticking this also runs SetLaunchClick, so the set list is enabled to match the stored
        // value.
        m_setLaunch->setChecked(v.setLaunch);
        m_openMax->setChecked(v.openMax);
        m_stayTop->setChecked(v.stayTop);
        m_enableSounds->setChecked(v.enableSounds);
        m_quickSearchBar->setChecked(v.quickSearchBar);
        m_searchCategories->setChecked(v.searchCategories);
        m_searchCompWave->setText(v.searchCompWave);
        m_setCompWave->setText(v.setCompWave);
        m_startWith->setEditText(v.startWith);
        m_startonWindowsstart1->setChecked(v.autoStart);
        // The spin box clamps to 0–3600, so a stored value above an hour is shown, and later
        // written, as 3600.
        m_pageTimeout->setValue(OptionsSettings::pageTimeoutSeconds());
    });
    // Loading fired the change handlers; disabling Apply here lets the dialog open as unchanged.
    m_applyB->setEnabled(false);
}

void TOptionsForm::OpenMaxClick()
{
    m_applyB->setEnabled(true);
}

void TOptionsForm::SetLaunchClick()
{
    // The set list can be used only while the launch box is ticked.
    m_setName->setEnabled(m_setLaunch->isChecked());
    m_applyB->setEnabled(true);
}

QString TOptionsForm::runOpenDialog1()
{
    return FileDialogs::getOpenFileName(this, QStringLiteral("Select Wave FIle"), QString(),
                                        QStringLiteral("Wave Files (*.wav)"));
}

void TOptionsForm::pickWave(QLineEdit* edit)
{
    const QString file = runOpenDialog1();
    // An empty result leaves both the edit and the sound box as they were.
    if (file.isEmpty())
        return;
    edit->setText(file);
    // Choosing a sound file also ticks "Enable sounds".
    m_enableSounds->setChecked(true);
}

void TOptionsForm::FlatSpeedButton1Click()
{
    pickWave(m_searchCompWave);
}

void TOptionsForm::FlatSpeedButton2Click()
{
    pickWave(m_setCompWave);
}

bool TOptionsForm::ApplyBClick()
{
    bool written = false;
    ErrorGuard::run(this, [&] {
        OptionsSettings::Values v;
        v.hideInTray = m_hideInTray->isChecked();
        v.autoUpdates = m_autoUpdates->isChecked();
        v.setLaunch = m_setLaunch->isChecked();
        v.openMax = m_openMax->isChecked();
        v.stayTop = m_stayTop->isChecked();
        v.enableSounds = m_enableSounds->isChecked();
        v.quickSearchBar = m_quickSearchBar->isChecked();
        v.searchCategories = m_searchCategories->isChecked();
        v.searchCompWave = m_searchCompWave->text();
        v.setCompWave = m_setCompWave->text();
        // An index below 0 means no set is chosen, so an empty name is stored rather than whatever
        // text the box holds.
        v.setName = m_setName->currentIndex() < 0 ? QString() : m_setName->currentText();
        // An empty text is stored as "START PAGE" by OptionsSettings::write.
        v.startWith = m_startWith->currentText();
        v.autoStart = m_startonWindowsstart1->isChecked();
        // False only when the entry failed. If write throws, the lambda ends here and written
        // stays false.
        const bool entryWritten = OptionsSettings::write(v);
        // The newer key goes last, after the keys in their long-standing order.
        WriteSetting(Setting::PageTimeout, QString::number(m_pageTimeout->value()));
        // The page timeout has been written by now even when the entry failed.
        written = entryWritten;
        if (!written)
            MessageBoxes::showError(this, QString::fromLatin1(OptionsSettings::AutoStartFailure));
    });
    // What was not written is not lost: "&Apply" stays enabled so that the user can try again.
    m_applyB->setEnabled(!written);
    return written;
}

void TOptionsForm::BitBtn3Click()
{
    // The dialog closes only when everything was written; otherwise it stays open with Apply
    // enabled.
    if (ApplyBClick())
        accept();
}
