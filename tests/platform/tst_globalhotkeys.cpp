/*
 * Runs against a live X11 display: GlobalHotKeys grabs Ctrl+Shift key combinations, xdotool
 * presses keys as a user would, and QSignalSpy waits for hotKeyPressed to carry the registered id.
 * OtherClient opens a second X connection that reads the lock state and tries to grab keys. A
 * successful grab shows the server has released a combination, and a failed one shows it is still
 * held. Other cases check WebEngineSetup's flag building and renderer detection, the replaceable
 * SoundPlayer, and a child run of this same executable under the offscreen platform. cleanup
 * releases held keys and the sound player after every case.
 */
#include "support/DesktopTools.h"
#include "platform/GlobalHotKeys.h"
#include "platform/KeyState.h"
#include "platform/SoundPlayer.h"
#include "platform/WebEngineSetup.h"
#include "settings/OptionsSettings.h"
#include "support/RecordingSoundPlayer.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace
{

// Running the test executable with this variable set checks the behaviour outside X11.
constexpr char OffscreenCheck[] = "TAVRILON_HOTKEYS_OFFSCREEN_CHECK";

// Another X client, as another program on the same desktop would be.
class OtherClient
{
public:
    OtherClient()
    {
        // A null display name makes xcb use the DISPLAY environment variable, the same display the
        // application uses.
        m_connection = xcb_connect(nullptr, nullptr);
        // On a failed connection m_root stays 0, so valid() reports false and the test stops
        // there.
        if (xcb_connection_has_error(m_connection))
            return;
        // The first screen's root window, where key grabs for the whole desktop are made.
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~OtherClient() { xcb_disconnect(m_connection); }
    bool valid() const { return m_root != 0; }

    // Grabs Ctrl+Shift+key the way a hot key program does; false when someone else holds it.
    bool grab(Qt::Key key)
    {
        // Only the first key code is grabbed, while ungrab releases every code for the key.
        const QList<quint8> codes = KeyState::keyCodes(m_connection, key);
        if (codes.isEmpty())
            return false;
        // A checked request plus xcb_request_check waits for the server's answer, so a refusal
        // caused by an existing grab shows up here as an error.
        xcb_generic_error_t* error = xcb_request_check(
            m_connection,
            xcb_grab_key_checked(m_connection, 0, m_root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
                                 codes.first(), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }
    void ungrab(Qt::Key key)
    {
        for (const quint8 code : KeyState::keyCodes(m_connection, key))
            xcb_ungrab_key(m_connection, code, m_root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT);
        // xcb_ungrab_key is only queued, so the flush sends it before the test goes on to grab
        // again or press keys.
        xcb_flush(m_connection);
    }
    // The modifier and lock state of the keyboard as the X server has it.
    quint16 modifierState()
    {
        // The pointer query's mask holds the keyboard modifier and lock bits; a failed query
        // counts as no bits set.
        xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
        const quint16 mask = reply ? reply->mask : 0;
        std::free(reply);
        return mask;
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
};

// A mono 8 kHz, 16-bit wave file of a short silence.
QByteArray silentWave()
{
    // 800 samples at 8000 Hz is a tenth of a second; at 2 bytes each that gives 1600 data bytes.
    const quint32 samples = 800;
    const quint32 dataSize = samples * 2;
    QByteArray wave;
    // Writes the value little-endian, the byte order RIFF requires.
    auto put32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            wave.append(char((v >> (8 * i)) & 0xff));
    };
    auto put16 = [&](quint16 v) {
        wave.append(char(v & 0xff));
        wave.append(char(v >> 8));
    };
    wave.append("RIFF");
    // The RIFF size counts everything after these 8 bytes: 4 for "WAVE", 24 for the fmt chunk, 8
    // for the data header and 1600 data bytes, giving 1636.
    put32(36 + dataSize);
    wave.append("WAVEfmt ");
    // The fmt chunk: size 16, PCM format 1, one channel, 8000 Hz, 8000 * 2 = 16000 bytes per
    // second, 2 bytes per frame, 16 bits. The header ends at byte 44 and the whole file is 1644
    // bytes.
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    wave.append("data");
    put32(dataSize);
    wave.append(QByteArray(int(dataSize), '\0'));
    return wave;
}

} // namespace

class TestGlobalHotKeys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void hotKeyArrives_data();
    void hotKeyArrives();
    void hotKeyArrivesWithLocksOn_data();
    void hotKeyArrivesWithLocksOn();
    void otherCombinationsDoNotArrive();
    void focusedWindowDoesNotGetHotKey();
    void keyStateWhileHeld_data();
    void keyStateWhileHeld();
    void unregisteredKeyNoLongerArrives();
    void unregisterAllAndDestructorRelease();
    void keysHeldByOtherClientFailToRegister();
    void reRegisteringIdReplacesCombination();
    void keyWithoutKeyCodeFails();
    void outsideX11NothingRegistersAndNoKeyIsDown();

    void chromiumFlags_data();
    void chromiumFlags();
    void prepareSetsEnvironment();
    void softwareRenderer_data();
    void softwareRenderer();
    void prepareFollowsSiteIsolation_data();
    void prepareFollowsSiteIsolation();
    void soundPlayerCanBeReplaced();
    void realSoundPlayerNeverFails_data();
    void realSoundPlayerNeverFails();
};

void TestGlobalHotKeys::initTestCase()
{
    // Key grabs and KeyState are tested only under the xcb platform.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(xdotool({QStringLiteral("version")}), "xdotool is needed");
}

void TestGlobalHotKeys::cleanup()
{
    // A failed test must not leave keys held for the next one.
    xdotool({QStringLiteral("keyup"), QStringLiteral("F12"), QStringLiteral("F11"),
             QStringLiteral("ctrl"), QStringLiteral("shift"), QStringLiteral("Control_R"),
             QStringLiteral("Shift_R")});
    SoundPlayer::setInstance(nullptr);
}

void TestGlobalHotKeys::hotKeyArrives_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("searchKeysDown"); // F12, Ctrl and Shift held, as the receiver sees it
    // Only the F12 rows expect searchKeysDown, since the check looks at F12 along with Ctrl and
    // Shift.
    QTest::newRow("Ctrl+Shift+F10") << 1 << "ctrl+shift+F10" << false;
    QTest::newRow("Ctrl+Shift+F11") << 2 << "ctrl+shift+F11" << false;
    QTest::newRow("Ctrl+Shift+F12") << 3 << "ctrl+shift+F12" << true;
    QTest::newRow("right-hand modifiers") << 3 << "Control_R+Shift_R+F12" << true;
}

void TestGlobalHotKeys::hotKeyArrives()
{
    QFETCH(int, id);
    QFETCH(QString, keys);
    QFETCH(bool, searchKeysDown);
    GlobalHotKeys hotKeys;
    QSignalSpy pressed(&hotKeys, &GlobalHotKeys::hotKeyPressed);
    // xdotool releases the keys at once; the receiver still sees those the event held.
    bool seenDown = false;
    // Connected after the spy was made; the lambda reads KeyState when the signal is delivered,
    // while the event still holds the keys.
    connect(&hotKeys, &GlobalHotKeys::hotKeyPressed, this, [&] {
        seenDown = KeyState::isDown(Qt::Key_F12) && KeyState::isDown(Qt::Key_Control) &&
                   KeyState::isDown(Qt::Key_Shift);
    });
    // All three are registered, so each row's keys must reach only its own id.
    QVERIFY(hotKeys.registerHotKey(1, Qt::CTRL | Qt::SHIFT | Qt::Key_F10));
    QVERIFY(hotKeys.registerHotKey(2, Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
    QVERIFY(hotKeys.registerHotKey(3, Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    QVERIFY(hotKeys.isRegistered(id));

    QVERIFY(xdotool({QStringLiteral("key"), keys}));
    QVERIFY(pressed.wait(10000));
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(pressed.first().at(0).toInt(), id);
    QCOMPARE(seenDown, searchKeysDown);
    // Waits until F12 is seen as released, so the next case starts with the key up.
    QTRY_VERIFY(!KeyState::isDown(Qt::Key_F12));
}

void TestGlobalHotKeys::hotKeyArrivesWithLocksOn_data()
{
    QTest::addColumn<QStringList>("locks");
    QTest::addColumn<int>("lockMask");
    // Each mask is the lock bit the row names; a key press toggles the lock.
    QTest::newRow("NumLock") << QStringList{"Num_Lock"} << int(XCB_MOD_MASK_2);
    QTest::newRow("CapsLock") << QStringList{"Caps_Lock"} << int(XCB_MOD_MASK_LOCK);
    QTest::newRow("both") << QStringList{"Num_Lock", "Caps_Lock"}
                          << int(XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK);
}

void TestGlobalHotKeys::hotKeyArrivesWithLocksOn()
{
    QFETCH(QStringList, locks);
    QFETCH(int, lockMask);
    OtherClient observer;
    QVERIFY(observer.valid());
    // The locks must start off, so the first press turns them on and the second turns them off
    // again.
    QCOMPARE(observer.modifierState() & lockMask, 0);

    GlobalHotKeys hotKeys;
    QSignalSpy pressed(&hotKeys, &GlobalHotKeys::hotKeyPressed);
    QVERIFY(hotKeys.registerHotKey(3, Qt::CTRL | Qt::SHIFT | Qt::Key_F12));

    QVERIFY(xdotool(QStringList{QStringLiteral("key")} + locks));
    QTRY_COMPARE(observer.modifierState() & lockMask, lockMask);
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+F12")}));
    // The result is stored rather than checked here, so the locks are switched off below even when
    // the hot key never arrives.
    const bool arrived = pressed.wait(10000);
    // Locks off again whatever happened.
    QVERIFY(xdotool(QStringList{QStringLiteral("key")} + locks));
    QTRY_COMPARE(observer.modifierState() & lockMask, 0);
    QVERIFY(arrived);
    QCOMPARE(pressed.first().at(0).toInt(), 3);
}

void TestGlobalHotKeys::otherCombinationsDoNotArrive()
{
    GlobalHotKeys hotKeys;
    QSignalSpy pressed(&hotKeys, &GlobalHotKeys::hotKeyPressed);
    QVERIFY(hotKeys.registerHotKey(3, Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    // Each of these differs from Ctrl+Shift+F12 by a modifier or by the key.
    for (const char* keys : {"F12", "ctrl+F12", "shift+F12", "ctrl+shift+alt+F12", "ctrl+shift+F9"})
        QVERIFY(xdotool({QStringLiteral("key"), QString::fromLatin1(keys)}));
    // The real one last: once it is in, every earlier key press has been handled.
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+F12")}));
    QVERIFY(pressed.wait(10000));
    // An extra 200 ms gives any late signal from an earlier press time to show up in the count.
    QTest::qWait(200);
    QCOMPARE(pressed.count(), 1);
}

void TestGlobalHotKeys::focusedWindowDoesNotGetHotKey()
{
    QWidget window;
    window.resize(200, 100);
    // The focused window listens for the same combination, so a press that leaked to it would fire
    // the shortcut.
    QShortcut shortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_F11, &window);
    QSignalSpy shortcutSpy(&shortcut, &QShortcut::activated);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    {
        GlobalHotKeys hotKeys;
        QSignalSpy pressed(&hotKeys, &GlobalHotKeys::hotKeyPressed);
        QVERIFY(hotKeys.registerHotKey(2, Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+F11")}));
        QVERIFY(pressed.wait(10000));
        // Gives the shortcut time to fire if the press had leaked through.
        QTest::qWait(300);
        QCOMPARE(shortcutSpy.count(), 0);
    }

    // Released, the same keys reach the focused window again: the check above can see them.
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+F11")}));
    // hotKeys was destroyed at the end of the block; the shortcut firing now proves it could have
    // seen the earlier press.
    QTRY_COMPARE_WITH_TIMEOUT(shortcutSpy.count(), 1, 10000);
}

void TestGlobalHotKeys::keyStateWhileHeld_data()
{
    QTest::addColumn<QStringList>("held");
    QTest::addColumn<bool>("f12");
    QTest::addColumn<bool>("control");
    QTest::addColumn<bool>("shift");
    QTest::newRow("ctrl shift F12") << QStringList{"ctrl", "shift", "F12"} << true << true << true;
    // The right-hand keys still count as Control and Shift.
    QTest::newRow("right ctrl and shift")
        << QStringList{"Control_R", "Shift_R"} << false << true << true;
    QTest::newRow("F12 alone") << QStringList{"F12"} << true << false << false;
    QTest::newRow("shift alone") << QStringList{"shift"} << false << false << true;
}

void TestGlobalHotKeys::keyStateWhileHeld()
{
    QFETCH(QStringList, held);
    QFETCH(bool, f12);
    QFETCH(bool, control);
    QFETCH(bool, shift);
    // The hot key is grabbed as in the program, so holding it does not type into anything.
    GlobalHotKeys hotKeys;
    // Grabbed so the held keys are not typed into whatever window has focus.
    QVERIFY(hotKeys.registerHotKey(3, Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    QVERIFY(!KeyState::isDown(Qt::Key_F12));
    QVERIFY(!KeyState::isDown(Qt::Key_Control));
    QVERIFY(!KeyState::isDown(Qt::Key_Shift));

    QVERIFY(xdotool(QStringList{QStringLiteral("keydown")} + held));
    QTRY_COMPARE(KeyState::isDown(Qt::Key_F12), f12);
    QTRY_COMPARE(KeyState::isDown(Qt::Key_Control), control);
    QTRY_COMPARE(KeyState::isDown(Qt::Key_Shift), shift);

    QVERIFY(xdotool(QStringList{QStringLiteral("keyup")} + held));
    QTRY_VERIFY(!KeyState::isDown(Qt::Key_F12));
    QTRY_VERIFY(!KeyState::isDown(Qt::Key_Control));
    QTRY_VERIFY(!KeyState::isDown(Qt::Key_Shift));
}

void TestGlobalHotKeys::unregisteredKeyNoLongerArrives()
{
    GlobalHotKeys hotKeys;
    QSignalSpy pressed(&hotKeys, &GlobalHotKeys::hotKeyPressed);
    QVERIFY(hotKeys.registerHotKey(2, Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
    QVERIFY(hotKeys.registerHotKey(3, Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    // Only id 3 is removed; id 2 must keep working.
    hotKeys.unregisterHotKey(3);
    QVERIFY(!hotKeys.isRegistered(3));
    QVERIFY(hotKeys.isRegistered(2));

    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+F12")}));
    // F11 after F12: when its press is in, the F12 press has been dealt with too.
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+F11")}));
    QVERIFY(pressed.wait(10000));
    QTest::qWait(200);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(pressed.first().at(0).toInt(), 2);

    // The server has let go of it: another program can take it now.
    OtherClient other;
    QVERIFY(other.valid());
    // F12 was released by unregisterHotKey, while F11 is still grabbed by hotKeys and so refused
    // to the other client.
    QVERIFY(other.grab(Qt::Key_F12));
    QVERIFY(!other.grab(Qt::Key_F11));
}

void TestGlobalHotKeys::unregisterAllAndDestructorRelease()
{
    OtherClient other;
    QVERIFY(other.valid());
    {
        GlobalHotKeys hotKeys;
        QVERIFY(hotKeys.registerHotKey(2, Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
        QVERIFY(hotKeys.registerHotKey(3, Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
        // While hotKeys holds both combinations, the other client cannot grab them.
        QVERIFY(!other.grab(Qt::Key_F11));
        QVERIFY(!other.grab(Qt::Key_F12));
        hotKeys.unregisterAll();
        QVERIFY(!hotKeys.isRegistered(2));
        QVERIFY(other.grab(Qt::Key_F11));
        // Released again so that registering id 2 next is not refused.
        other.ungrab(Qt::Key_F11);
        QVERIFY(hotKeys.registerHotKey(2, Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
    }
    // Gone with the object.
    QVERIFY(other.grab(Qt::Key_F11));
    other.ungrab(Qt::Key_F11);
}

void TestGlobalHotKeys::keysHeldByOtherClientFailToRegister()
{
    // Held by pointer so that reset() below closes the connection, which ends its grabs.
    auto other = std::make_unique<OtherClient>();
    QVERIFY(other->valid());
    QVERIFY(other->grab(Qt::Key_F12));

    GlobalHotKeys hotKeys;
    QSignalSpy pressed(&hotKeys, &GlobalHotKeys::hotKeyPressed);
    // Registration fails when another client holds the same combination, and the id stays
    // unregistered.
    QVERIFY(!hotKeys.registerHotKey(3, Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    QVERIFY(!hotKeys.isRegistered(3));
    // Others are unaffected.
    QVERIFY(hotKeys.registerHotKey(2, Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
    // The failed attempt took nothing from the other client's grab.
    auto third = std::make_unique<OtherClient>();
    // A third client is refused too, so the other client's grab is still in place.
    QVERIFY(!third->grab(Qt::Key_F12));

    // Once the other program is gone the keys can be had.
    other.reset();
    QVERIFY(hotKeys.registerHotKey(3, Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+F12")}));
    QVERIFY(pressed.wait(10000));
    QCOMPARE(pressed.first().at(0).toInt(), 3);
}

void TestGlobalHotKeys::reRegisteringIdReplacesCombination()
{
    OtherClient other;
    QVERIFY(other.valid());
    GlobalHotKeys hotKeys;
    QSignalSpy pressed(&hotKeys, &GlobalHotKeys::hotKeyPressed);
    QVERIFY(hotKeys.registerHotKey(1, Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
    // Registering an existing id again moves it to the new combination; the F11 grab succeeding
    // shows the old one was released.
    QVERIFY(hotKeys.registerHotKey(1, Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    QVERIFY(other.grab(Qt::Key_F11));
    other.ungrab(Qt::Key_F11);
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+F12")}));
    QVERIFY(pressed.wait(10000));
    QCOMPARE(pressed.first().at(0).toInt(), 1);
}

void TestGlobalHotKeys::keyWithoutKeyCodeFails()
{
    GlobalHotKeys hotKeys;
    // Key_unknown has no key code, so registering fails and nothing is reported as down.
    QVERIFY(!hotKeys.registerHotKey(1, Qt::CTRL | Qt::Key_unknown));
    QVERIFY(!hotKeys.isRegistered(1));
    QVERIFY(!KeyState::isDown(Qt::Key_unknown));
}

void TestGlobalHotKeys::outsideX11NothingRegistersAndNoKeyIsDown()
{
    // Starts this executable again; main() sees OffscreenCheck and runs only the offscreen check
    // under the offscreen platform.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(OffscreenCheck), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
    // The child prints its platform name, whether the key registered and whether F12 or Shift
    // counted as down.
    QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("offscreen: register=0 down=0"));
}

void TestGlobalHotKeys::chromiumFlags_data()
{
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<bool>("root");
    QTest::addColumn<bool>("isolate");
    QTest::addColumn<QByteArray>("expected");
    // Existing flags come first with their ends trimmed. --no-sandbox is added only for root, and
    // --disable-background-networking is always added. --renderer-process-limit=2 is added only
    // when sites are not isolated. Each flag is skipped if already there.
    QTest::newRow("none, user")
        << QByteArray() << false << false
        << QByteArray("--disable-background-networking --renderer-process-limit=2");
    QTest::newRow("none, root")
        << QByteArray() << true << false
        << QByteArray("--no-sandbox --disable-background-networking --renderer-process-limit=2");
    QTest::newRow("kept, root") << QByteArray("--disable-gpu") << true << false
                                << QByteArray("--disable-gpu --no-sandbox "
                                              "--disable-background-networking "
                                              "--renderer-process-limit=2");
    QTest::newRow("already there")
        << QByteArray("--disable-background-networking --no-sandbox") << true << true
        << QByteArray("--disable-background-networking --no-sandbox");
    // Flags match only as whole tokens: "--no-sandboxes" does not count as "--no-sandbox".
    QTest::newRow("similar flag is not the same")
        << QByteArray("--no-sandboxes") << true << true
        << QByteArray("--no-sandboxes --no-sandbox --disable-background-networking");
    // Only leading and trailing spaces are removed; the spaces between existing flags stay as
    // given.
    QTest::newRow("stray spaces") << QByteArray("  --a   --b ") << false << true
                                  << QByteArray("--a   --b --disable-background-networking");
    QTest::newRow("sites isolated: no limit")
        << QByteArray() << false << true << QByteArray("--disable-background-networking");
    // A limit already given is kept and no second limit is added.
    QTest::newRow("a limit given is kept")
        << QByteArray("--renderer-process-limit=7") << false << false
        << QByteArray("--renderer-process-limit=7 --disable-background-networking");
}

void TestGlobalHotKeys::chromiumFlags()
{
    QFETCH(QByteArray, existing);
    QFETCH(bool, root);
    QFETCH(bool, isolate);
    QFETCH(QByteArray, expected);
    QCOMPARE(WebEngineSetup::chromiumFlags(existing, root, isolate), expected);
}

void TestGlobalHotKeys::softwareRenderer_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("software");
    // Software renderer names give true, and so does an empty name; hardware names give false,
    // even when they mention LLVM.
    QTest::newRow("llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
    QTest::newRow("softpipe") << QByteArray("softpipe") << true;
    QTest::newRow("classic rasterizer") << QByteArray("Mesa X11 Software Rasterizer") << true;
    QTest::newRow("swrast") << QByteArray("swrast") << true;
    QTest::newRow("no OpenGL") << QByteArray() << true;
    QTest::newRow("Intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
    QTest::newRow("AMD") << QByteArray("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)")
                         << false;
    QTest::newRow("NVIDIA") << QByteArray("NVIDIA GeForce GTX 1650/PCIe/SSE2") << false;
    QTest::newRow("virtual GPU") << QByteArray("SVGA3D; build: RELEASE;  LLVM;") << false;
}

void TestGlobalHotKeys::softwareRenderer()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, software);
    QCOMPARE(WebEngineSetup::isSoftwareRenderer(name), software);
}

void TestGlobalHotKeys::prepareSetsEnvironment()
{
    // main() ran prepare() before the application object existed.
    const QList<QByteArray> flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").simplified().split(' ');
    QCOMPARE(flags.count("--disable-background-networking"), 1);
    if (geteuid() == 0)
        QCOMPARE(flags.count("--no-sandbox"), 1);
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
}

void TestGlobalHotKeys::prepareFollowsSiteIsolation_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("limits");
    // Only the text "true" switches isolation on; any other value leaves the renderer limit in
    // place.
    QTest::newRow("no setting: shared processes") << QByteArray() << 1;
    QTest::newRow("isolated") << QByteArray("[General]\nSiteIsolation=true\n") << 0;
    QTest::newRow("any other text") << QByteArray("[General]\nSiteIsolation=yes\n") << 1;
    QTest::newRow("unreadable value") << QByteArray("[General]\nSiteIsolation=a,b\n") << 1;
}

void TestGlobalHotKeys::prepareFollowsSiteIsolation()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, limits);
    QTemporaryDir config;
    // Saved and restored so later cases see the environment main() set up.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QDir().mkpath(config.path() + "/tavrilon");
    QFile file(config.path() + "/tavrilon/tavrilon.conf");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(settings);
    file.close();
    // Emptied so that the only flags present are the ones prepare adds.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "");
    WebEngineSetup::prepare(OptionsSettings::isolateSites());
    const QList<QByteArray> flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").simplified().split(' ');
    // Restored before the comparison, so a failing row leaves the environment as it was.
    qputenv("XDG_CONFIG_HOME", savedConfig);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", savedFlags);
    QCOMPARE(flags.count("--renderer-process-limit=2"), limits);
}

void TestGlobalHotKeys::soundPlayerCanBeReplaced()
{
    // Kept so the test can check that setInstance(nullptr) brings back the same player.
    SoundPlayer* real = SoundPlayer::instance();
    QVERIFY(real);
    RecordingSoundPlayer recording;
    SoundPlayer::setInstance(&recording);
    QCOMPARE(SoundPlayer::instance(), &recording);
    SoundPlayer::instance()->play(QStringLiteral("/sounds/done.wav"));
    SoundPlayer::instance()->play(QString());
    // The recording player keeps every path in the order played, the empty one included.
    QCOMPARE(recording.played, (QStringList{QStringLiteral("/sounds/done.wav"), QString()}));
    SoundPlayer::setInstance(nullptr);
    QCOMPARE(SoundPlayer::instance(), real);
}

void TestGlobalHotKeys::realSoundPlayerNeverFails_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("playable");
    const QByteArray wave = silentWave();
    // Broken files first: a sound system stuck on one of them would hang the complete ones after.
    QTest::newRow("empty path") << QString() << QByteArray() << false;
    QTest::newRow("missing file") << "missing.wav" << QByteArray() << false;
    QTest::newRow("folder") << "." << QByteArray() << false;
    QTest::newRow("not a wave file")
        << "garbage.wav" << QByteArray("this is no sound at all") << false;
    QTest::newRow("empty file") << "empty.wav" << QByteArray("") << false;
    QTest::newRow("RIFF only") << "riff.wav" << QByteArray("RIFF") << false;
    // 36 bytes: the RIFF header and the fmt chunk, with no data chunk.
    QTest::newRow("no data chunk") << "nodata.wav" << wave.left(36) << false;
    // 44 bytes: the data header declares 1600 bytes, but none follow.
    QTest::newRow("header only") << "header.wav" << wave.left(44) << false;
    // 100 bytes: only 56 of the 1600 declared data bytes are present.
    QTest::newRow("cut in the data") << "cut.wav" << wave.left(100) << false;
    QTest::newRow("data before format")
        << "order.wav" << wave.left(12) + wave.mid(36) + wave.mid(12, 24) << false;
    QTest::newRow("wave file") << "silence.wav" << wave << true;
    // Extra bytes after the declared data do not make the file unplayable.
    QTest::newRow("wave file with trailing bytes") << "trailing.wav" << wave + "junk" << true;
    QTest::newRow("broken after a good one") << "cut2.wav" << wave.left(60) << false;
}

void TestGlobalHotKeys::realSoundPlayerNeverFails()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, contents);
    QFETCH(bool, playable);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString path;
    if (!file.isEmpty()) {
        path = folder.filePath(file);
        // A null QByteArray means no file is written (the missing file case), and "." is the
        // temporary folder itself; QByteArray("") is not null, so empty.wav is created with no
        // bytes.
        if (!contents.isNull() && file != QLatin1String(".")) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(contents);
        }
    }
    QCOMPARE(SoundPlayer::isPlayable(path), playable);
    // Twice: the second call replaces a sound that may still be playing. There is no sound
    // output here: playing must neither fail nor block, now or when the program ends.
    SoundPlayer::instance()->play(path);
    SoundPlayer::instance()->play(path);
    // Gives the player time to start, so any hang or failure happens inside this case.
    QTest::qWait(300);
}

int main(int argc, char** argv)
{
    // The child mode started by outsideX11NothingRegistersAndNoKeyIsDown; it prints one line and
    // exits without running the tests.
    if (qEnvironmentVariableIsSet(OffscreenCheck)) {
        QApplication app(argc, argv);
        GlobalHotKeys hotKeys;
        const bool registered = hotKeys.registerHotKey(3, Qt::CTRL | Qt::SHIFT | Qt::Key_F12);
        // Either key reported as down under the offscreen platform makes the check fail.
        const bool down = KeyState::isDown(Qt::Key_F12) || KeyState::isDown(Qt::Key_Shift);
        printf("%s: register=%d down=%d\n", qPrintable(QGuiApplication::platformName()),
               int(registered), int(down));
        return 0;
    }
    return TestMain::exec<TestGlobalHotKeys, QApplication>(argc, argv, TestMain::WebEngine, __FILE__);
}

#include "tst_globalhotkeys.moc"
