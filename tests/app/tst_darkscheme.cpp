// The program under a light and under a dark colour scheme: the colours it fixes itself stay as
// they are under a light one; under a dark one every text stays readable (4.5:1) and no tool bar
// picture fades into the bar.
#include "app/TMainForm.h"
#include "app/TavrilonApplication.h"
#include "browser/BrowserCommands.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/ReadableColours.h"
#include "platform/WebEngineSetup.h"
#include "settings/SettingsStore.h"
#include "settings/TOptionsForm.h"
#include "shell/TAboutForm.h"
#include "support/AppTestEnvironment.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace
{

// Catalogue with a header row and one enabled engine under the profile THE WEB; init() writes it
// as engines.dat into every fresh program folder, so each started program has exactly one engine
// to show.
const QByteArray Catalogue =
    "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n"
    "\"THE WEB\",\"General\",\"One\",\"http://one/?q=+\",\"False\",\"True\"\r\n";

// Qt's Fusion style in its usual dark dress, as colour scheme tools set it.
QPalette darkPalette()
{
    // Each setColor without a colour group sets the role for every group, so the three Disabled
    // lines at the end must come after the general ones or these would overwrite them again.
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(42, 42, 42));
    p.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    p.setColor(QPalette::ToolTipBase, QColor(53, 53, 53));
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Light, QColor(80, 80, 80));
    p.setColor(QPalette::Midlight, QColor(66, 66, 66));
    p.setColor(QPalette::Mid, QColor(40, 40, 40));
    p.setColor(QPalette::Dark, QColor(25, 25, 25));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return p;
}

// What the eye sees of text on a widget: its most frequent colour is the background, the pixel
// that stands out most from it the text.
double shownTextContrast(QWidget* widget)
{
    // Counts how often each exact RGB value occurs in the rendered widget; the grab uses the
    // current palette, so it measures what the scheme really produces.
    const QImage image = widget->grab().toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // Picks the most frequent colour as the background; on a tie the colour met first in hash
    // order stays.
    QRgb background = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    // Starts at 1, the ratio of a colour with itself, so an image of a single colour gives 1 and
    // fails every 4.5 check. Anti-aliased edge pixels lie between text and background, so the
    // maximum comes from the fully drawn glyph pixels.
    double best = 1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        best = qMax(best, ReadableColours::contrast(QColor(it.key()), QColor(background)));
    return best;
}

QColor selectedRowColour(const QTreeWidget* tree)
{
    // Takes the first lowercase six-digit hex colour in the selected-item rule of the tree's style
    // sheet; with no match captured(1) is empty and the QColor is invalid, which the callers check
    // with isValid or through the contrast test.
    const QRegularExpression rule(
        QStringLiteral("::item:selected\\s*\\{\\s*background-color:\\s*(#[0-9a-f]{6})"));
    return QColor(rule.match(tree->styleSheet()).captured(1));
}

} // namespace

// Each data-driven slot runs once as "light" and once as "dark"; init() picks the palette from the
// row's tag before the slot fetches its "dark" column, so both always agree.
class TestDarkScheme : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void mainWindowColours_data();
    void mainWindowColours();
    void toolBarPictures_data();
    void toolBarPictures();
    void optionsPanel_data();
    void optionsPanel();
    void aboutLink_data();
    void aboutLink();
    // Has no data rows, so init() gives it the light palette and the test switches schemes itself
    // while the program runs.
    void schemeChangedWhileRunning();

private:
    // Shared by every _data slot, so all four data-driven tests cover the same two schemes.
    void schemes();
    // Returns null when the main window is not exposed in time; every caller QVERIFYs the result
    // before using it.
    TMainForm* start();

    AppTestEnvironment m_env;
    std::unique_ptr<TavrilonApplication> m_app;
    // The Fusion light palette, captured once and restored after each test so that a dark run
    // cannot leak into the next.
    QPalette m_light;
};

void TestDarkScheme::initTestCase()
{
    // The style that follows the palette it is given, as under a desktop's colour scheme.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Captured after Fusion is set, so it is that style's own palette; the check ensures the
    // "light" rows really run under a light scheme.
    m_light = QApplication::palette();
    QVERIFY(!ReadableColours::isDarkScheme(m_light.color(QPalette::Window),
                                           m_light.color(QPalette::WindowText)));
}

void TestDarkScheme::init()
{
    ProgramFolder::setOverride(m_env.freshProgramFolder());
    m_env.writeProgramFile("engines.dat", Catalogue);
    // Any message box the program would show fails the test with its text instead of blocking it.
    MessageBoxes::setSink([](const QString& m) { QFAIL(qPrintable(m)); });
    WriteSetting("HideInTray", "false");
    // currentDataTag() is null for slots without data, so those start light; the palette is set
    // before start() creates the program's widgets.
    const bool dark = QTest::currentDataTag() && QByteArray(QTest::currentDataTag()) == "dark";
    QApplication::setPalette(dark ? darkPalette() : m_light);
}

void TestDarkScheme::cleanup()
{
    // The program is destroyed while the failing sink is still set, so a message shown during
    // shutdown still fails the test.
    m_app.reset();
    MessageBoxes::setSink({});
    QApplication::setPalette(m_light);
}

void TestDarkScheme::schemes()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

TMainForm* TestDarkScheme::start()
{
    m_app = std::make_unique<TavrilonApplication>();
    m_app->start();
    TMainForm* form = m_app->mainForm();
    form->show();
    if (!QTest::qWaitForWindowExposed(form))
        return nullptr;
    return form;
}

void TestDarkScheme::mainWindowColours_data()
{
    schemes();
}

void TestDarkScheme::mainWindowColours()
{
    QFETCH(bool, dark);
    TMainForm* form = start();
    QVERIFY(form);
    auto* memo = form->findChild<QPlainTextEdit*>("StatusMemo");
    QVERIFY(memo);
    const QColor memoBack = memo->palette().color(QPalette::Base);
    const QColor memoText = memo->palette().color(QPalette::Text);
    if (dark) {
        // The scheme's own text, on the grey nearest to the memo's white that carries it.
        QCOMPARE(memoText, QColor(Qt::white));
        QCOMPARE(memoBack, QColor(118, 118, 118));
    } else {
        QCOMPARE(memoBack, QColor(Qt::white));
        QCOMPARE(memoText, QColor(Qt::black));
    }
    // The memo must already hold the idle text, otherwise the grab would contain no text to
    // measure.
    QVERIFY(memo->toPlainText().contains("Application is Idle."));
    // The viewport is grabbed because the text is drawn there, not on the frame around it.
    const double shown = shownTextContrast(memo->viewport());
    QVERIFY2(shown >= 4.5, qPrintable(QString::number(shown)));

    // The engine tree keeps its blue and white; its selected row turns darker under a dark
    // scheme, so that the white text on it is readable.
    const QColor selected = selectedRowColour(form->Sites());
    QVERIFY(selected.isValid());
    // The tree's own blue background is expected in both schemes; only the selected row changes.
    QVERIFY(form->Sites()->styleSheet().contains("background-color: rgb(0, 86, 149)"));
    if (dark) {
        QVERIFY2(ReadableColours::contrast(selected, Qt::white) >= 4.5,
                 qPrintable(selected.name()));
        // Red above blue and no green keeps the dark selection in the same family as the light
        // scheme's (255, 0, 128).
        QVERIFY(selected.red() > selected.blue() && selected.green() == 0);
    } else {
        QCOMPARE(selected, QColor(255, 0, 128));
    }
}

void TestDarkScheme::toolBarPictures_data()
{
    schemes();
}

void TestDarkScheme::toolBarPictures()
{
    QFETCH(bool, dark);
    TMainForm* form = start();
    QVERIFY(form);
    auto* bar = form->findChild<QToolBar*>("ToolBar1");
    QVERIFY(bar);
    // The bar's background is read from its own background role, which is what its pictures are
    // drawn on.
    const QColor background = bar->palette().color(bar->backgroundRole());
    int pictures = 0;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator())
            continue;
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        QVERIFY2(button, qPrintable(action->objectName()));
        // Every button has room in the first window; none falls into the overflow menu.
        QVERIFY2(button->isVisible(), qPrintable(action->objectName()));
        // Each picture is measured at 32 pixels against the bar's background; a threshold applies
        // only under the dark scheme, the light run just counts the buttons.
        const QImage picture = button->icon().pixmap(32).toImage();
        const double contrast = ReadableColours::pictureContrast(picture, background);
        if (dark)
            QVERIFY2(contrast >= 3.0,
                     qPrintable(action->objectName() + ": " + QString::number(contrast)));
        ++pictures;
    }
    // Nine non-separator actions; a missing or extra button changes this count.
    QCOMPARE(pictures, 9);
    const QImage closeAll = form->commands()->CloseAll()->icon().pixmap(32).toImage();
    const QImage standard =
        form->style()->standardIcon(QStyle::SP_DialogCloseButton).pixmap(32).toImage();
    // The style's own picture under a light scheme.
    if (!dark)
        QCOMPARE(closeAll, standard);
}

void TestDarkScheme::optionsPanel_data()
{
    schemes();
}

void TestDarkScheme::optionsPanel()
{
    QFETCH(bool, dark);
    TMainForm* form = start();
    QVERIFY(form);
    TOptionsForm options(form, {});
    options.show();
    QVERIFY(QTest::qWaitForWindowExposed(&options));
    const QPalette panel = options.Panel1()->palette();
    if (dark) {
        QCOMPARE(panel.color(QPalette::WindowText), QColor(Qt::white));
        // The options panel uses the same grey and white text as the main window's memo under a
        // dark scheme.
        QCOMPARE(panel.color(QPalette::Window), QColor(118, 118, 118));
    } else {
        QCOMPARE(panel.color(QPalette::Window), QColor(Qt::white));
        // Under a light scheme the panel keeps its own white face and fixed text colour.
        QCOMPARE(panel.color(QPalette::WindowText), QColor(51, 102, 153));
    }
    auto* note = options.findChild<QLabel*>("Label1");
    QVERIFY(note);
    QCOMPARE(note->text(), QString("These settings will be automatically saved."));
    const double shown = shownTextContrast(note);
    QVERIFY2(shown >= 4.5, qPrintable(QString::number(shown)));
}

void TestDarkScheme::aboutLink_data()
{
    schemes();
}

void TestDarkScheme::aboutLink()
{
    QFETCH(bool, dark);
    // Built without start(), so m_app stays empty and cleanup's reset does nothing.
    TAboutForm about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QColor link = about.Label5()->palette().color(QPalette::WindowText);
    if (dark) {
        // The link is measured against the dark palette's Window grey, the colour the label sits
        // on.
        QVERIFY2(ReadableColours::contrast(link, QColor(53, 53, 53)) >= 4.5,
                 qPrintable(link.name()));
        // Still a blue.
        QVERIFY(link.blue() == 255 && link.red() == link.green() && link.red() < 255);
    } else {
        // Under a light scheme the link is plain blue.
        QCOMPARE(link, QColor(Qt::blue));
    }
    const double shown = shownTextContrast(about.Label5());
    QVERIFY2(shown >= 4.5, qPrintable(QString::number(shown)));
}

void TestDarkScheme::schemeChangedWhileRunning()
{
    TMainForm* form = start();
    QVERIFY(form);
    auto* memo = form->findChild<QPlainTextEdit*>("StatusMemo");
    QCOMPARE(memo->palette().color(QPalette::Base), QColor(Qt::white));
    QApplication::setPalette(darkPalette());
    // The program reacts to the palette change after events are processed, so QTRY waits for the
    // new colour rather than reading it at once.
    QTRY_COMPARE(memo->palette().color(QPalette::Base), QColor(118, 118, 118));
    QCOMPARE(memo->palette().color(QPalette::Text), QColor(Qt::white));
    QVERIFY(ReadableColours::contrast(selectedRowColour(form->Sites()), Qt::white) >= 4.5);
    QApplication::setPalette(m_light);
    // Switching back must restore the exact light colours, including the pink selected row, so the
    // change works in both directions while the program runs.
    QTRY_COMPARE(memo->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(memo->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(selectedRowColour(form->Sites()), QColor(255, 0, 128));
}

TAV_TEST_MAIN(TestDarkScheme, QApplication, TestMain::WebEngine)
#include "tst_darkscheme.moc"
