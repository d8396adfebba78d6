/*
 * Builds the about dialog. The first tab holds the icon, name, version, the maker's link, the
 * notices and two memory figures. The second tab holds a read-only description, and below the tabs
 * a Close button accepts the dialog. The version and memory figures are set once, in the
 * constructor, so they show their values at the moment the dialog opens. eventFilter makes Label5
 * act like a link: hovering underlines it, and a left click released on it, or Return, Enter or
 * Space, opens the maker's page. m_linkPressed carries the state from the press to the release.
 */
#include "shell/TAboutForm.h"
#include "platform/DialogKeys.h"

#include "platform/SchemeColours.h"
#include "shell/AppIcons.h"
#include "shell/MemoryStatus.h"
#include "shell/OutsideLinks.h"
#include "shell/VersionInfo.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About Tavrilon 2000..."));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* outer = new QVBoxLayout(this);
    m_pageControl1 = new QTabWidget(this);
    m_pageControl1->setObjectName(QStringLiteral("PageControl1"));
    m_pageControl1->setDocumentMode(true);
    m_pageControl1->setAccessibleName(QStringLiteral("About pages"));
    outer->addWidget(m_pageControl1, 1);

    auto* first = new QWidget;
    first->setObjectName(QStringLiteral("TabSheet1"));
    auto* grid = new QGridLayout(first);
    auto* icon = new QLabel(first);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setPixmap(AppIcons::programIcon().pixmap(64, 64));
    icon->setAccessibleName(QStringLiteral("Program icon"));
    // The icon spans rows 0 to 2 of column 0 and is aligned to the top, so the name, version and
    // link stack beside it.
    grid->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);

    auto* name = new QLabel(QStringLiteral("tavrilon 2000"), first);
    name->setObjectName(QStringLiteral("Label1"));
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    name->setFont(big);
    grid->addWidget(name, 0, 1);

    // This placeholder is replaced by VersionCaption further down.
    m_wersja = new QLabel(QStringLiteral("version x.x   "), first);
    m_wersja->setObjectName(QStringLiteral("Wersja"));
    grid->addWidget(m_wersja, 1, 1);
    auto* build = new QLabel(QStringLiteral("build xxxx"), first);
    build->setObjectName(QStringLiteral("Build"));
    // The build label keeps its grid cell but is never shown.
    build->hide();
    grid->addWidget(build, 1, 2);

    m_label5 = new QLabel(QString::fromLatin1(OutsideLinks::MakerPage), first);
    m_label5->setObjectName(QStringLiteral("Label5"));
    m_label5->setCursor(Qt::PointingHandCursor);
    // StrongFocus lets Tab and clicks give the label focus, so its key presses reach eventFilter.
    m_label5->setFocusPolicy(Qt::StrongFocus);
    m_label5->setAccessibleName(QStringLiteral("Maker's web page"));
    m_label5->setToolTip(QStringLiteral("Open the maker's web page"));
    grid->addWidget(m_label5, 2, 1, 1, 2);

    auto* notices = new QLabel(
        QStringLiteral("Copyright \u00A9 Tavrilon. All rights reserved.\n"
                       "This program is provided as is, without warranty of any kind. The web "
                       "pages it shows belong to their owners; the search engines' terms of use "
                       "apply to every search."),
        first);
    notices->setObjectName(QStringLiteral("Label3"));
    notices->setWordWrap(true);
    grid->addWidget(notices, 3, 0, 1, 3);

    m_label6 = new QLabel(first);
    m_label6->setObjectName(QStringLiteral("Label6"));
    m_label7 = new QLabel(first);
    m_label7->setObjectName(QStringLiteral("Label7"));
    grid->addWidget(m_label6, 4, 0, 1, 3);
    grid->addWidget(m_label7, 5, 0, 1, 3);
    // Row 6 takes the spare height and column 2 the spare width, so the filled cells stay packed
    // at the top left.
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(2, 1);
    m_pageControl1->addTab(first, QStringLiteral("&About"));

    m_memo1 = new QPlainTextEdit(description(), this);
    m_memo1->setObjectName(QStringLiteral("Memo1"));
    m_memo1->setReadOnly(true);
    m_memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo1->setAccessibleName(QStringLiteral("Information"));
    QPalette face = m_memo1->palette();
    // The text area's background takes the button colour, so the read-only text looks like part of
    // the dialog face.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    m_memo1->setPalette(face);
    m_pageControl1->addTab(m_memo1, QStringLiteral("&Information"));

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setObjectName(QStringLiteral("BitBtn1"));
    m_close->setDefault(true);
    row->addWidget(m_close);
    outer->addLayout(row);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    // Creation: version, memory figures once, and the link's hover behaviour.
    m_wersja->setText(VersionCaption());
    // An unreadable figure comes back as -1 and is shown as it is.
    m_label6->setText(MemoryStatus::physicalLabel(MemoryStatus::physicalAvailableKB()));
    m_label7->setText(MemoryStatus::virtualLabel(MemoryStatus::virtualAvailableKB()));
    // The link starts without an underline; eventFilter turns it on and off as the pointer enters
    // and leaves.
    setLinkUnderlined(false);
    SchemeColours::keepText(m_label5, QPalette::WindowText, QPalette::Window, Qt::blue);
    // The filter goes on after the label is fully set up; from here on its events pass through
    // eventFilter first.
    m_label5->installEventFilter(this);

    // The fixed size is the layout's hint, raised to at least 420 by 300; for example, a hint of
    // 380 by 350 gives 420 by 350.
    setFixedSize(sizeHint().expandedTo(QSize(420, 300)));
    DialogKeys::apply(this, m_close);
}

// This is the fixed text of the Information tab.
QString TAboutForm::description()
{
    return QStringLiteral(
        "Tavrilon 2000 searches the web in many search engines at once. Give it one query and it "
        "opens the answer of every engine you chose, each in its own browser tab, so that you "
        "can compare them side by side.\n"
        "\n"
        "Features:\n"
        "- Multi-engine searching: one query goes to every enabled engine of a profile, and the "
        "results open in up to 30 browser windows inside the program.\n"
        "- Searching the clipboard: copy a text in any program and press Ctrl+Shift+F12.\n"
        "- Opening many sites with one click: web sets open all their sites together.\n"
        "- Customising: add your own search engines, categories and profiles, and make sets of "
        "your favourite pages.\n"
        "- Starting with the desktop: Tavrilon 2000 can start when you log in and wait in the "
        "notification area.\n"
        "- Desktop integration: a launcher entry in the desktop's menus starts the program.\n");
}

// font() returns a copy, so the changed font has to be set back on the label.
void TAboutForm::setLinkUnderlined(bool underlined)
{
    QFont font = m_label5->font();
    font.setUnderline(underlined);
    m_label5->setFont(font);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only the link label's events are handled here; all others go straight to the base class.
    if (watched == m_label5) {
        switch (event->type()) {
        case QEvent::Enter:
            setLinkUnderlined(true);
            break;
        case QEvent::Leave:
            setLinkUnderlined(false);
            break;
        case QEvent::MouseButtonPress: {
            const auto* press = static_cast<QMouseEvent*>(event);
            // A press of any other button clears the flag, so a left release after a right press
            // does not open the page.
            m_linkPressed = press->button() == Qt::LeftButton;
            break;
        }
        case QEvent::MouseButtonRelease: {
            // Like a button: a left click that ends on the link opens it; moving off the link
            // before letting go takes the click back.
            const auto* release = static_cast<QMouseEvent*>(event);
            if (release->button() != Qt::LeftButton)
                break;
            // The release position is in label coordinates, and rect() starts at 0,0; for a 200 by
            // 16 label, a release at (210, 5) lies outside and opens nothing.
            const bool click =
                m_linkPressed && m_label5->rect().contains(release->position().toPoint());
            m_linkPressed = false;
            if (click)
                OutsideLinks::openMakerPage(this);
            // Every left release on the label is consumed here, whether or not it counted as a
            // click.
            return true;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return, Enter and Space open the page and are consumed; other keys go on to the
            // label.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                OutsideLinks::openMakerPage(this);
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    // Every event not consumed above goes on to QDialog's handling.
    return QDialog::eventFilter(watched, event);
}
