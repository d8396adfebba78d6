/*
 * Builds a fixed-size, frameless, always-on-top splash window with a picture, title, version
 * caption, step label and a 0–100 gauge, centred on the primary screen. The constructor lays out
 * the widgets and calls FormCreate to fill in the version. Callers then drive setStep and
 * setProgress during start-up. paintEvent draws a coloured band along the bottom edge.
 */
#include "app/TSplashForm.h"

#include "shell/AppIcons.h"
#include "shell/VersionInfo.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace
{
const QColor Band(51, 102, 153);
// Height in pixels of the bottom band. The layout's bottom margin adds it, so no widget is laid
// over the band.
constexpr int BandHeight = 18;
} // namespace

TSplashForm::TSplashForm()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setWindowTitle(QStringLiteral("Tavrilon 2000"));
    setFixedSize(295, 302);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    auto* picture = new QLabel(this);
    picture->setPixmap(AppIcons::splashPicture(128));
    picture->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(QStringLiteral("Tavrilon 2000"), this);
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    m_wersja = new QLabel(QStringLiteral("version x.x."), this);
    m_wersja->setObjectName(QStringLiteral("Wersja"));
    m_wersja->setAlignment(Qt::AlignCenter);
    m_regLabel = new QLabel(QStringLiteral("Setting up..."), this);
    m_regLabel->setObjectName(QStringLiteral("RegLabel"));
    m_regLabel->setAlignment(Qt::AlignCenter);
    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("Gauge"));
    m_gauge->setRange(0, 100);
    // The gauge starts at a quarter and stays there until setProgress moves it.
    m_gauge->setValue(25);
    m_gauge->setTextVisible(false);
    m_gauge->setFixedHeight(10);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20 + BandHeight);
    layout->addWidget(picture, 1);
    layout->addWidget(title);
    layout->addWidget(m_wersja);
    layout->addSpacing(8);
    layout->addWidget(m_regLabel);
    layout->addWidget(m_gauge);

    // Moves the window so its centre meets the screen's centre. With no primary screen the window
    // stays where the system places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    FormCreate();
}

void TSplashForm::FormCreate()
{
    m_wersja->setText(VersionCaption());
}

void TSplashForm::setProgress(int position)
{
    m_gauge->setValue(position);
    // repaint draws at once instead of waiting for the event loop, so the change shows while
    // start-up work keeps the loop busy.
    m_gauge->repaint();
}

void TSplashForm::setStep(const QString& text)
{
    m_regLabel->setText(text);
    m_regLabel->repaint();
}

void TSplashForm::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    // Fills the last BandHeight rows across the full width, e.g. rows 284 to 301 of the
    // 302-pixel-high window.
    p.fillRect(0, height() - BandHeight, width(), BandHeight, Band);
}
