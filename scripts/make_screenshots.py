#!/usr/bin/env python3
"""Screenshots for the README, made on the real program under an X server (see
scripts/make-screenshots.sh, which builds everything and starts the X server).

The program searches a profile of six engines: three of the benchmark's local sites
(e1.localhost ... e3.localhost, served by this script with the benchmark's own server), one that
answers 500, one that answers 404 and one on a port where nobody listens. Then:
  docs/main-window-failures.png  the main window when the search is complete;
  docs/find-bar.png              the find bar (Ctrl+F) over the first page, on its second match;
  docs/find-in-all.png           Find in All Pages (Ctrl+Shift+F), each tab with its count;
  docs/highlight.png             the query's words marked in the first page;
  docs/side-by-side.png          View > Side by Side with three pages.

Then the program starts again under a dark colour scheme (Breeze Dark, given as the KDE desktop
gives it to Qt programs):
  docs/dark-main-window.png      the main window;
  docs/dark-options.png          the options dialog (Tools > Options..., reached by keyboard).
The contrast of the status memo's text and of the options panel's note is measured on the real
pictures; the script fails when either is below 4.5:1.
"""
import argparse
import os
import socket
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "bench"))
import search_bench  # noqa: E402  (the benchmark's local engines)

WIDTH, HEIGHT = 1000, 660


class Handler(search_bench.Handler):
    """The benchmark's engines, and one that fails with an internal server error."""

    def do_GET(self):
        if self.path.startswith("/broken"):
            self.send(500, "text/html; charset=utf-8",
                      b"<html><body><h1>Internal Server Error</h1></body></html>")
        else:
            super().do_GET()


def closed_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def engines(port):
    site = "http://e%d.localhost:%d%s"
    return [
        ("Web Results", "General", site % (1, port, "/search?q=+")),
        ("Server Error", "General", site % (4, port, "/broken?q=+")),
        ("News Finder", "News", site % (2, port, "/search?q=+")),
        ("Not Found", "News", site % (5, port, "/gone?q=+")),
        ("Dead Port", "Reference", "http://127.0.0.1:%d/search?q=+" % closed_port()),
        ("Encyclopedia", "Reference", site % (3, port, "/search?q=+")),
    ]


def xdotool(*args):
    return subprocess.run(["xdotool"] + list(args), capture_output=True, text=True).stdout.strip()


def grab(build, window, path, width, texts=()):
    """texts: (name, x, y, w, h) rectangles of the window whose text contrast is measured."""
    checks = []
    for name, x, y, w, h in texts:
        checks += ["--text", "%s:%d,%d,%d,%d" % (name, x, y, w, h)]
    result = subprocess.run([os.path.join(build, "tests", "support", "tav_grabwindow"), window,
                             path, str(width)] + checks, capture_output=True, text=True)
    sys.stdout.write(result.stdout)
    if result.returncode not in (0, 3):
        raise SystemExit("tav_grabwindow failed: " + result.stderr)
    print("%s: %d bytes" % (os.path.relpath(path, ROOT), os.path.getsize(path)))
    return result.returncode == 0


# Breeze Dark as KDE writes it; Qt reads it from kdeglobals when the desktop is KDE.
KDEGLOBALS = """[General]
ColorScheme=BreezeDark

[Colors:Window]
BackgroundNormal=49,54,59
BackgroundAlternate=49,54,59
ForegroundNormal=239,240,241
ForegroundInactive=189,195,199
ForegroundLink=41,128,185
ForegroundVisited=127,140,141

[Colors:View]
BackgroundNormal=35,38,41
BackgroundAlternate=49,54,59
ForegroundNormal=239,240,241
ForegroundInactive=189,195,199
ForegroundLink=41,128,185
ForegroundVisited=127,140,141

[Colors:Button]
BackgroundNormal=49,54,59
BackgroundAlternate=77,77,77
ForegroundNormal=239,240,241
ForegroundInactive=189,195,199

[Colors:Selection]
BackgroundNormal=61,174,233
BackgroundAlternate=29,153,243
ForegroundNormal=239,240,241
ForegroundInactive=239,240,241

[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
"""

# Where the texts lie in the pictures, in the windows' own pixels: the memo's first lines above the
# status bar of the 1000 x 660 main window, and the note under the picture of the options panel.
MEMO_TEXT = ("status memo", 4, HEIGHT - 120, 400, 60)
PANEL_TEXT = ("options panel", 4, 150, 140, 80)


def dark_screenshots(args):
    program = search_bench.Program(args.build, 1, 0)
    with open(os.path.join(program.dir, "engines.dat"), "w", newline="") as f:
        f.write('"Profile","Category","Engine","URL","Private","Enabled",\r\n')
        for name, category, url in engines(1):
            f.write('"THE WEB","%s","%s","%s","False","True",\r\n' % (category, name, url))
    with open(program.home + "/config/kdeglobals", "w") as f:
        f.write(KDEGLOBALS)
    with open(program.home + "/config/tavrilon/tavrilon.conf", "w") as f:
        f.write("[General]\nHideInTray=false\nDefault%%20Profile=THE WEB\n"
                "WindowGeometry=\"40,40,%d,%d\"\nSplitter1Sizes=\"480,90\"\n" % (WIDTH, HEIGHT))
    program.env.update(XDG_CURRENT_DESKTOP="KDE", KDE_SESSION_VERSION="5")
    search_bench.MAIN_W, search_bench.MAIN_H = WIDTH, HEIGHT
    readable = True
    try:
        program.start()
        window = next(w for w in search_bench.mapped_windows(["--pid", str(program.proc.pid)])
                      if search_bench.window_size(w) == (WIDTH, HEIGHT))
        xdotool("windowactivate", "--sync", window)
        # Without a window manager only this gives the window the keyboard.
        xdotool("windowfocus", "--sync", window)
        time.sleep(1)
        readable &= grab(args.build, window, os.path.join(args.out, "dark-main-window.png"),
                         args.width, [MEMO_TEXT])
        # Tools > Options... by keyboard, as a user without a mouse reaches it.
        xdotool("key", "alt+t")
        time.sleep(0.5)
        xdotool("key", "o")
        options_window = ["--all", "--pid", str(program.proc.pid), "--name", "^Options$"]
        search_bench.wait_until(lambda: search_bench.mapped_windows(options_window), 20,
                                "the options never opened")
        options = search_bench.mapped_windows(options_window)[0]
        time.sleep(1)
        readable &= grab(args.build, options, os.path.join(args.out, "dark-options.png"),
                         search_bench.window_size(options)[0], [PANEL_TEXT])
        xdotool("key", "Escape")
    finally:
        program.stop()
    if not readable:
        raise SystemExit("a text of the dark pictures is below 4.5:1")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--out", default=os.path.join(ROOT, "docs"))
    parser.add_argument("--width", type=int, default=760, help="width of the pictures")
    parser.add_argument("--dark-only", action="store_true",
                        help="only the pictures under the dark colour scheme")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    if args.dark_only:
        dark_screenshots(args)
        return

    server = search_bench.Server()
    server.RequestHandlerClass = Handler
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]

    program = search_bench.Program(args.build, port, 0)
    with open(os.path.join(program.dir, "engines.dat"), "w", newline="") as f:
        f.write('"Profile","Category","Engine","URL","Private","Enabled",\r\n')
        for name, category, url in engines(port):
            f.write('"THE WEB","%s","%s","%s","False","True",\r\n' % (category, name, url))
    with open(program.home + "/config/tavrilon/tavrilon.conf", "w") as f:
        f.write("[General]\nHideInTray=false\nDefault%%20Profile=THE WEB\n"
                "WindowGeometry=\"40,40,%d,%d\"\nSplitter1Sizes=\"480,90\"\n" % (WIDTH, HEIGHT))
    search_bench.MAIN_W, search_bench.MAIN_H = WIDTH, HEIGHT
    try:
        program.start()
        window = next(w for w in search_bench.mapped_windows(["--pid", str(program.proc.pid)])
                      if search_bench.window_size(w) == (WIDTH, HEIGHT))
        xdotool("windowactivate", "--sync", window)
        clip = search_bench.set_clipboard("used cars")
        xdotool("key", "ctrl+shift+F12")
        # The three good pages report their load; the failing ones are quicker still.
        search_bench.wait_until(lambda: len(server.times("beacon", "used cars")) >= 3, 60,
                                "the pages never loaded")
        time.sleep(2)
        grab(args.build, window, os.path.join(args.out, "main-window-failures.png"), args.width)

        xdotool("windowactivate", "--sync", window)
        xdotool("key", "ctrl+f")
        time.sleep(0.5)
        xdotool("type", "--delay", "40", "Result 1")
        time.sleep(0.5)
        xdotool("key", "Return")
        time.sleep(1)
        grab(args.build, window, os.path.join(args.out, "find-bar.png"), args.width)

        xdotool("key", "Escape")
        xdotool("key", "ctrl+shift+f")
        time.sleep(0.5)
        xdotool("type", "--delay", "40", "Result")
        time.sleep(1)
        xdotool("key", "Return")
        time.sleep(1)
        grab(args.build, window, os.path.join(args.out, "find-in-all.png"), args.width)
        xdotool("key", "Escape")
        time.sleep(0.5)
        grab(args.build, window, os.path.join(args.out, "highlight.png"), args.width)

        # View > Side by Side, the menu's last entry.
        xdotool("key", "alt+v")
        time.sleep(0.5)
        xdotool("key", "Up")
        xdotool("key", "Return")
        time.sleep(1.5)
        grab(args.build, window, os.path.join(args.out, "side-by-side.png"), args.width)
        clip.kill()
    finally:
        program.stop()
        server.shutdown()
    dark_screenshots(args)


if __name__ == "__main__":
    main()
