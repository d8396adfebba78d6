#!/usr/bin/env python3
"""What a user meets in a 30-engine search, measured on the real program and, side by side in the
same run, on the floor (bench_floor: a bare Qt WebEngine program with the program's engine switches,
its views given an empty page at start, then one setUrl per address on the same hot key) and on
Chromium opening the same addresses. Every figure of the program is also given as a ratio to the
floor's: what lies above 1.00x is the program's own cost, the rest is the engine's.

The engines are 30 distinct sites, e1.localhost ... e30.localhost, all served by this script on the
loopback address (both browser engines resolve *.localhost to it themselves). Each answers a
results-like page of about 60 KB after an optional think time; the page's load event fetches a
beacon, so the server sees when each page has loaded.

Figures (medians over --runs, the three columns interleaved within each run):
  - start-up: exec until the 1045 x 836 main window is mapped (Chromium: until its window is mapped);
  - Ctrl+Shift+F12 (xdotool) to the 1st and the last request, to the beacon of engine 1 (the page
    in front) and to the last beacon, for a profile of 30 engines and of 1 engine, with each think
    time;
  - 30 pages loaded / 1 page loaded (last beacon times);
  - PSS of the program and every process below it once 30 pages have loaded.
Run it under an X server: bench/search.sh does everything.
"""
import argparse
import http.server
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

ENGINES = 30
# The first window takes two thirds of the 1280 x 1024 screen's area.
MAIN_W, MAIN_H = 1045, 836
# Each look for a window is an X client of its own: on a loaded machine an X server that is asked
# every 2 ms refuses the next client, which may be the browser starting.
WINDOW_POLL = 0.02


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 256

    def __init__(self):
        super().__init__(("127.0.0.1", 0), Handler)
        self.think = 0.0
        self.lock = threading.Lock()
        self.events = []  # (time, kind, engine, query)

    def record(self, kind, engine, query):
        with self.lock:
            self.events.append((time.monotonic(), kind, engine, query))

    def times(self, kind, query, engine=None):
        with self.lock:
            return sorted(t for t, k, e, q in self.events
                          if k == kind and q == query and engine in (None, e))


def results_page(engine, query):
    rows = []
    for i in range(60):
        rows.append(
            '<li class="r"><a href="https://site%d.example/%s/page%d">Result %d for %s at engine %d'
            '</a><div class="u">https://site%d.example/%s/page%d</div><p class="s">%s</p></li>'
            % (i, engine, i, i + 1, query, engine, i, engine, i,
               ("A snippet of text that explains why this result matches the query. " * 10)))
    body = (
        "<!doctype html><html><head><meta charset='utf-8'><title>%s - e%d</title><style>"
        "body{font-family:sans-serif;margin:0 2em;color:#222}"
        ".r{margin:.8em 0;list-style:none}.r a{color:#1a0dab;font-size:1.1em}"
        ".u{color:#006621;font-size:.9em}.s{margin:.2em 0;color:#545454;line-height:1.4}"
        "header{border-bottom:1px solid #ddd;padding:.5em 0}"
        "</style></head><body><header><b>Engine %d</b> results for <i>%s</i></header><ol>%s</ol>"
        "<script>let n=document.querySelectorAll('.r').length;"
        "window.addEventListener('load',function(){fetch('/beacon?q='+encodeURIComponent(%r)"
        "+'&n='+n)});</script></body></html>"
        % (query, engine, engine, query, "".join(rows), query))
    return body.encode()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        host = self.headers.get("Host", "").split(":")[0]
        engine = int(host[1:].split(".")[0]) if host.startswith("e") and ".localhost" in host else 0
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query).get("q", [""])[0]
        if url.path == "/search":
            self.server.record("request", engine, query)
            if self.server.think:
                time.sleep(self.server.think)
            self.send(200, "text/html; charset=utf-8", results_page(engine, query))
        elif url.path == "/beacon":
            self.server.record("beacon", engine, query)
            self.send(204, "text/plain", b"")
        else:
            self.send(404, "text/plain", b"not here")

    def send(self, status, kind, data):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(data)


def engine_url(port, engine, query=None):
    q = "+" if query is None else urllib.parse.quote_plus(query)
    return "http://e%d.localhost:%d/search?q=%s" % (engine, port, q)


def wait_until(done, timeout, what, poll=0.002):
    t0 = time.monotonic()
    while not done():
        if time.monotonic() - t0 > timeout:
            raise TimeoutError(what)
        time.sleep(poll)


def start_retried(start):
    """A loaded X server now and then refuses a new client; the start is then tried again."""
    for attempt in range(3):
        try:
            return start()
        except SystemExit as e:
            if "could not connect to display" not in str(e) or attempt == 2:
                raise
            print("an X connection was refused; starting again", file=sys.stderr)
            time.sleep(1)


def process_tree(root):
    children = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            stat = open("/proc/%s/stat" % pid).read()
        except OSError:
            continue
        ppid = stat[stat.rindex(")") + 2:].split()[1]
        children.setdefault(int(ppid), []).append(int(pid))
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def pss_mb(root):
    total, count = 0, 0
    for pid in process_tree(root):
        try:
            for line in open("/proc/%d/smaps_rollup" % pid):
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
                    count += 1
        except OSError:
            pass
    return total / 1024, count


def mapped_windows(args):
    r = subprocess.run(["xdotool", "search", "--onlyvisible"] + args, capture_output=True,
                       text=True)
    return r.stdout.split()


def window_size(wid):
    r = subprocess.run(["xdotool", "getwindowgeometry", wid], capture_output=True, text=True)
    for line in r.stdout.splitlines():
        if "Geometry:" in line:
            w, h = line.split()[-1].split("x")
            return int(w), int(h)
    return 0, 0


def set_clipboard(text):
    p = subprocess.Popen(["xclip", "-selection", "clipboard", "-loops", "1"], stdin=subprocess.PIPE)
    p.stdin.write(text.encode())
    p.stdin.close()
    time.sleep(0.05)
    return p


class Program:
    """The real program in a temporary program folder with its own HOME."""

    def __init__(self, build, port, engines, isolate=False):
        self.dir = tempfile.mkdtemp(prefix="tav-prog-")
        self.home = tempfile.mkdtemp(prefix="tav-home-")
        shutil.copy(os.path.join(build, "tavrilon"), self.dir)
        with open(os.path.join(self.dir, "engines.dat"), "w", newline="") as f:
            f.write('"Profile","Category","Engine","URL","Private","Enabled",\r\n')
            for e in range(1, engines + 1):
                f.write('"BENCH","All","Engine %02d","%s","False","True",\r\n'
                        % (e, engine_url(port, e)))
        os.makedirs(self.home + "/config/tavrilon")
        os.makedirs(self.home + "/runtime", mode=0o700)
        with open(self.home + "/config/tavrilon/tavrilon.conf", "w") as f:
            f.write("[General]\nHideInTray=false\nDefault%20Profile=BENCH\n")
            if isolate:
                f.write("SiteIsolation=true\n")
        self.env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=self.home + "/config",
                        XDG_DATA_HOME=self.home + "/data", XDG_CACHE_HOME=self.home + "/cache",
                        XDG_RUNTIME_DIR=self.home + "/runtime")
        self.proc = None

    def start(self):
        self.log = open(self.home + "/log", "w+")
        t0 = time.monotonic()
        self.proc = subprocess.Popen([self.dir + "/tavrilon"], env=self.env, stdout=self.log,
                                     stderr=self.log)

        def main_window():
            if self.proc.poll() is not None:
                self.log.seek(0)
                raise SystemExit("the program ended:\n" + self.log.read())
            return any(window_size(w) == (MAIN_W, MAIN_H)
                       for w in mapped_windows(["--pid", str(self.proc.pid)]))

        wait_until(main_window, 60, "the main window never showed", WINDOW_POLL)
        return (time.monotonic() - t0) * 1000

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)
        shutil.rmtree(self.home, ignore_errors=True)


class Floor:
    """bench_floor: the bare engine with the addresses of the profile, in its own HOME."""

    def __init__(self, build, port, engines):
        self.binary = os.path.join(build, "bench", "bench_floor")
        self.urls = [engine_url(port, e) for e in range(1, engines + 1)]
        self.home = tempfile.mkdtemp(prefix="tav-floor-")
        self.env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=self.home + "/config",
                        XDG_DATA_HOME=self.home + "/data", XDG_CACHE_HOME=self.home + "/cache")
        self.proc = None

    def start(self):
        self.log = open(self.home + "/log", "w+")
        t0 = time.monotonic()
        self.proc = subprocess.Popen([self.binary, "%dx%d" % (MAIN_W, MAIN_H)] + self.urls,
                                     env=self.env, stdout=self.log, stderr=self.log)

        def main_window():
            if self.proc.poll() is not None:
                self.log.seek(0)
                raise SystemExit("the floor program ended:\n" + self.log.read())
            return any(window_size(w) == (MAIN_W, MAIN_H)
                       for w in mapped_windows(["--pid", str(self.proc.pid)]))

        try:
            wait_until(main_window, 60, "the floor program never showed its window", WINDOW_POLL)
        except TimeoutError:
            self.log.seek(0)
            raise SystemExit("the floor program never showed its window:\n" + self.log.read())
        return (time.monotonic() - t0) * 1000

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.home, ignore_errors=True)


CHROMIUM_FLAGS = ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--no-default-browser-check", "--password-store=basic",
                  "--disable-features=Translate,MediaRouter"]


class Chromium:
    def __init__(self, binary):
        self.binary = binary
        self.profile = tempfile.mkdtemp(prefix="tav-chromium-")
        self.proc = None

    def start(self):
        t0 = time.monotonic()
        self.proc = subprocess.Popen(
            [self.binary, "--user-data-dir=" + self.profile] + CHROMIUM_FLAGS + ["about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: mapped_windows(["--pid", str(self.proc.pid)]), 60,
                   "Chromium never showed a window", WINDOW_POLL)
        return (time.monotonic() - t0) * 1000

    def open(self, urls):
        # A second start hands the addresses to the running browser, which opens them in tabs.
        subprocess.Popen([self.binary, "--user-data-dir=" + self.profile] + CHROMIUM_FLAGS + urls,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def measure(server, query, count, trigger):
    t0 = time.monotonic()
    trigger()
    wait_until(lambda: len(server.times("beacon", query)) >= count, 120,
               "only %d of %d pages loaded for %r"
               % (len(server.times("beacon", query)), count, query))
    req = server.times("request", query)
    beacons = server.times("beacon", query)
    front = server.times("beacon", query, 1)
    return {"first": (req[0] - t0) * 1000, "last": (req[count - 1] - t0) * 1000,
            "front": (front[0] - t0) * 1000, "loaded": (beacons[count - 1] - t0) * 1000}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--think", type=float, action="append",
                    help="server think time per results page in seconds (repeatable; "
                         "default 0 and 0.5)")
    ap.add_argument("--chromium", default=shutil.which("chromium") or "",
                    help="the Chromium to compare with; empty skips the column")
    ap.add_argument("--no-floor", action="store_true", help="skip the bare engine's column")
    ap.add_argument("--isolate", action="store_true",
                    help="run the program with one browser process per site (SiteIsolation=true)")
    args = ap.parse_args()
    thinks = args.think or [0.0, 0.5]

    server = Server()
    port = server.server_address[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()
    if not args.chromium:
        print("Chromium column skipped: no Chromium binary given or found (Debian package 'chromium').")
    floor_ok = not args.no_floor and os.access(os.path.join(args.build, "bench", "bench_floor"),
                                               os.X_OK)
    if not args.no_floor and not floor_ok:
        print("Floor column skipped: %s/bench/bench_floor was not built." % args.build)

    res = {}  # (who, figure, ...) -> list

    def add(key, value):
        res.setdefault(key, []).append(value)

    def hot_key():
        subprocess.run(["xdotool", "key", "ctrl+shift+F12"])

    def search(who, browser, engines, run, open_urls):
        for think in thinks:
            server.think = think
            query = "%s run %d think %g engines %d" % (who, run, think, engines)
            if open_urls:
                urls = [engine_url(port, e, query) for e in range(1, engines + 1)]
                r = measure(server, query, engines, lambda: browser.open(urls))
            else:
                clip = set_clipboard(query)
                r = measure(server, query, engines, hot_key)
                clip.kill()
            for k, v in r.items():
                add((who, k, engines, think), v)
            if engines == ENGINES and think == thinks[0]:
                time.sleep(1)
                mb, n = pss_mb(browser.proc.pid)
                add((who, "pss", engines), mb)
                add((who, "procs", engines), n)

    for run in range(1, args.runs + 1):
        for engines in (ENGINES, 1):
            columns = [("prog", lambda: Program(args.build, port, engines, args.isolate))]
            if floor_ok:
                columns.append(("floor", lambda: Floor(args.build, port, engines)))
            if args.chromium:
                columns.append(("chromium", lambda: Chromium(args.chromium)))
            for who, make in columns:
                browser = make()
                try:
                    add((who, "start", engines), start_retried(browser.start))
                    # Start-up work settles, as before a user's first key press; the program's
                    # window has been up for 3 s when the key comes.
                    time.sleep(3 if who != "chromium" else 1.5)
                    search(who, browser, engines, run, who == "chromium")
                finally:
                    browser.stop()
        print("run %d of %d done" % (run, args.runs), file=sys.stderr)

    def med(key):
        v = res.get(key)
        return statistics.median(v) if v else None

    def fmt(v, unit):
        if v is None:
            return "-"
        return ("%.0f %s" % (v, unit)).strip() if unit != "x" else ("%.2fx" % v)

    def ratio(a, b):
        return a / b if a is not None and b else None

    rows = []  # label, program, floor, Chromium, unit, target

    def row(label, key, unit, target=""):
        rows.append((label, med(("prog",) + key), med(("floor",) + key),
                     med(("chromium",) + key), unit, target))

    row("start, exec to the main window mapped", ("start", ENGINES), "ms", "below 0.5x Chromium")
    for think in thinks:
        for engines in (ENGINES, 1):
            for k, label in (("first", "1st request"), ("last", "last request"),
                             ("front", "page in front (engine 1) loaded"),
                             ("loaded", "last page loaded")):
                target = ""
                if k == "first":
                    target = "60 ms or less"
                elif k == "last" and engines == ENGINES:
                    target = "1.1x floor or less"
                elif k == "front" and engines == ENGINES:
                    target = "1.1x 1 engine or less"
                row("key to %s, %d engine%s, think %g s" % (
                    label, engines, "s" if engines > 1 else "", think), (k, engines, think), "ms",
                    target)
        front = [ratio(med((who, "front", ENGINES, think)), med((who, "front", 1, think)))
                 for who in ("prog", "floor", "chromium")]
        rows.append(("page in front loaded, 30 engines / 1 engine, think %g s" % think,
                     *front, "x", "1.1x or less"))
        loaded = [ratio(med((who, "loaded", ENGINES, think)), med((who, "loaded", 1, think)))
                  for who in ("prog", "floor", "chromium")]
        rows.append(("30 pages loaded / 1 page loaded, think %g s" % think, *loaded, "x",
                     "below Chromium" if think else ""))
    row("PSS, program and all its processes, 30 pages (MB)", ("pss", ENGINES), "MB",
        "0.40x Chromium or less")
    pm, cm = med(("prog", "pss", ENGINES)), med(("chromium", "pss", ENGINES))
    rows.append(("PSS / Chromium's", ratio(pm, cm), ratio(med(("floor", "pss", ENGINES)), cm),
                 None, "x", "0.40x or less"))
    row("processes with 30 pages open", ("procs", ENGINES), "")
    rows.append(("start / Chromium's", ratio(med(("prog", "start", ENGINES)),
                                            med(("chromium", "start", ENGINES))),
                 ratio(med(("floor", "start", ENGINES)), med(("chromium", "start", ENGINES))),
                 None, "x", "below 0.5x"))

    print("\nmedians of %d runs; the three columns interleaved in each run\n" % args.runs)
    print("| figure | Tavrilon 2000 | floor (bare Qt WebEngine) | Tavrilon / floor | Chromium "
          "| target |")
    print("|---|---|---|---|---|---|")
    for label, p, f, c, unit, target in rows:
        to_floor = fmt(ratio(p, f), "x") if unit in ("ms", "MB") else "-"
        print("| %s | %s | %s | %s | %s | %s |" % (label, fmt(p, unit), fmt(f, unit), to_floor,
                                                   fmt(c, unit), target or "-"))


if __name__ == "__main__":
    main()
