/*
 * A fixed-size dialog that asks for search words and the profile to search in. The constructor
 * builds the widgets, routes Enter in either box to accept, and fills the profile box from the
 * stored default. FormShow later refills the box with the offered profiles. Profile text changes
 * reach onProfileChange only when the user makes them: m_filling is raised while code fills the
 * box, so neither FormCreate nor FormShow reports its own edits.
 */
#include "search/TSearchForm.h"

#include "platform/DialogKeys.h"
#include "settings/SettingsStore.h"
#include "shell/AppIcons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

TSearchForm::TSearchForm(QWidget* parent, std::function<void(const QString&)> onProfileChange)
    : QDialog(parent), m_onProfileChange(std::move(onProfileChange))
{
    setObjectName(QStringLiteral("SearchForm"));
    setWindowTitle(QStringLiteral("Search For..."));
    setFixedSize(372, 257);

    auto* strip = new QLabel(this);
    strip->setPixmap(AppIcons::splashPicture(64));
    strip->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    strip->setFixedWidth(76);
    strip->setStyleSheet(QStringLiteral("background: rgb(51, 102, 153); padding-top: 12px;"));

    auto* heading = new QLabel(QStringLiteral("Search words"), this);
    QFont headingFont = heading->font();
    headingFont.setPointSize(headingFont.pointSize() + 5);
    headingFont.setBold(true);
    headingFont.setItalic(true);
    heading->setFont(headingFont);

    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("Combo"));
    // Editable so that any profile name can be typed, not only the listed ones.
    m_combo->setEditable(true);
    // The profile is the text as typed: no completion may fill in or change its case.
    m_combo->setCompleter(nullptr);
    auto* searchFor = new QLabel(QStringLiteral("Search for"), this);
    searchFor->setBuddy(m_edit1);
    auto* inProfile = new QLabel(QStringLiteral("In profile"), this);
    inProfile->setBuddy(m_combo);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* examples = new QLabel(QStringLiteral("Examples:"), this);
    auto* sampleLeft = new QLabel(QStringLiteral("- used cars\n- IT career"), this);
    auto* sampleRight = new QLabel(QStringLiteral("- mp3 files"), this);
    sampleRight->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* search =
        buttons->addButton(QStringLiteral("&Search"), QDialogButtonBox::AcceptRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    search->setObjectName(QStringLiteral("SearchButton"));
    // This is also the button that DialogKeys::apply is handed below, found again by its object
    // name.
    search->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(heading, 0, 0, 1, 2);
    grid->addWidget(searchFor, 1, 0, 1, 2);
    grid->addWidget(m_edit1, 2, 0, 1, 2);
    grid->addWidget(inProfile, 3, 0, 1, 2);
    grid->addWidget(m_combo, 4, 0, 1, 2);
    grid->addWidget(line, 5, 0, 1, 2);
    grid->addWidget(examples, 6, 0, 1, 2);
    grid->addWidget(sampleLeft, 7, 0);
    grid->addWidget(sampleRight, 7, 1);
    grid->setRowStretch(8, 1);
    grid->addWidget(buttons, 9, 0, 1, 2);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 8, 8);
    outer->addWidget(strip);
    outer->addLayout(grid, 1);

    // Enter in either box presses "&Search", whatever the combo box would do with it.
    m_edit1->installEventFilter(this);
    m_combo->installEventFilter(this);
    // While typing, key presses go to the editable combo box's own line edit, so the filter is
    // installed there too.
    if (m_combo->lineEdit())
        m_combo->lineEdit()->installEventFilter(this);
    // editTextChanged fires both for typing and for choosing an item, so this one connection
    // covers both ways of changing the profile.
    connect(m_combo, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!m_filling && m_onProfileChange)
            m_onProfileChange(text);
    });
    // FormCreate runs after the connection, so the m_filling guard is what keeps its initial text
    // from reaching the callback.
    FormCreate();
    m_edit1->setFocus();
    // findChild looks the Search button up by the object name set above; renaming that object
    // breaks this lookup.
    DialogKeys::apply(this, findChild<QPushButton*>(QStringLiteral("SearchButton")));
}

void TSearchForm::FormCreate()
{
    // QScopedValueRollback raises m_filling for this scope and puts back the earlier value on
    // return, also when reading throws.
    const QScopedValueRollback filling(m_filling, true);
    const std::optional<QString> stored = ReadDefaultProfile();
    // Only nullopt falls back to the key's empty-value text ("THE WEB"); a stored empty value is
    // shown as empty.
    m_combo->setEditText(stored ? *stored
                                : QString::fromLatin1(Setting::DefaultProfile.emptyMeans));
}

void TSearchForm::FormShow(const QStringList& profiles, const QString& shownProfile)
{
    const QScopedValueRollback filling(m_filling, true);
    // clear() and addItems change the edit text on the way; m_filling keeps those steps and the
    // final shownProfile from being reported.
    m_combo->clear();
    m_combo->addItems(profiles);
    m_combo->setEditText(shownProfile);
}

bool TSearchForm::eventFilter(QObject* watched, QEvent* event)
{
    // Return and keypad Enter both accept. Returning true keeps the editable combo box from
    // handling the key itself, for instance by inserting the typed text as an item.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    // Every other event goes on its normal way.
    return QDialog::eventFilter(watched, event);
}
