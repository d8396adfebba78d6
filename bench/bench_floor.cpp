// The floor of a search: a bare Qt WebEngine program with nothing of Tavrilon in it. Its views
// are made and given an empty page at start, like the program's slots, and Ctrl+Shift+F12 loads
// the clipboard text into every address given on the command line (at its first "+"), one
// setUrl() after the other. bench/search_bench.py drives it beside the program and Chromium:
//     bench_floor WIDTHxHEIGHT ADDRESS...
// with the size of the program's main window, so that both lay out pages of the same size.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QStackedWidget>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <unistd.h>

namespace
{

class HotKey : public QAbstractNativeEventFilter
{
public:
    HotKey(std::function<void()> pressed) : m_pressed(std::move(pressed))
    {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11->connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, XK_F12);
        m_code = codes ? codes[0] : 0;
        free(codes);
        xcb_key_symbols_free(symbols);
        xcb_grab_key(c, 0, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT, m_code,
                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_flush(c);
    }
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
    {
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS ||
            reinterpret_cast<xcb_key_press_event_t*>(event)->detail != m_code)
            return false;
        m_pressed();
        return true;
    }

private:
    std::function<void()> m_pressed;
    xcb_keycode_t m_code = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // The switches the program sets for itself by default.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (geteuid() == 0)
        flags += " --no-sandbox";
    flags += " --disable-background-networking --renderer-process-limit=2";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList size = app.arguments().value(1).split(u'x');
    const QStringList templates = app.arguments().mid(2);

    QMainWindow window;
    window.resize(size.value(0).toInt(), size.value(1).toInt());
    auto* stack = new QStackedWidget(&window);
    window.setCentralWidget(stack);
    QList<QWebEngineView*> views;
    for (int i = 0; i < templates.size(); ++i) {
        auto* view = new QWebEngineView(QWebEngineProfile::defaultProfile(), stack);
        view->load(QUrl(QStringLiteral("about:blank")));
        stack->addWidget(view);
        views << view;
    }
    HotKey key([&] {
        const QString query =
            QString::fromLatin1(QUrl::toPercentEncoding(QApplication::clipboard()->text()));
        for (int i = 0; i < views.size(); ++i) {
            QString address = templates[i];
            const qsizetype plus = address.indexOf(u'+');
            address = plus < 0 ? query + address : address.replace(plus, 1, query);
            views[i]->setUrl(QUrl(address));
        }
        stack->setCurrentIndex(0);
    });
    app.installNativeEventFilter(&key);
    window.show();
    return app.exec();
}
