#!/usr/bin/env python3
"""What marking the query's words costs on a 30-engine search, measured on the real program with
View > Highlight Search Words off and on, side by side in the same run.

The engines are the 30 local sites of bench/search_bench.py. Each results page also watches its own
document and, when the program's first mark appears in it, fetches /marked, so the server sees when
each page has been marked.

Figures (medians over --runs, the two settings interleaved within each run):
  - Ctrl+Shift+F12 to the last page loaded, off and on;
  - last page loaded to the last page marked (on);
  - PSS of the program and every process below it once the 30 pages are in (and marked).
Run it under an X server: bench/reading.sh does everything.
"""
import argparse
import os
import statistics
import subprocess
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import search_bench  # noqa: E402

WATCH = (b"<script>new MutationObserver(function(list, observer) {"
         b"if (document.querySelector('mark[data-tavrilon-mark]')) { observer.disconnect();"
         b"fetch('/marked?q=' + encodeURIComponent(new URLSearchParams(location.search).get('q')));"
         b"}}).observe(document.documentElement, {childList: true, subtree: true});</script>")


class Handler(search_bench.Handler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query).get("q", [""])[0]
        host = self.headers.get("Host", "").split(":")[0]
        engine = int(host[1:].split(".")[0]) if host.startswith("e") and ".localhost" in host else 0
        if url.path == "/search":
            self.server.record("request", engine, query)
            page = search_bench.results_page(engine, query).replace(b"</body>", WATCH + b"</body>")
            self.send(200, "text/html; charset=utf-8", page)
        elif url.path == "/marked":
            self.server.record("marked", engine, query)
            self.send(204, "text/plain", b"")
        else:
            super().do_GET()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build")
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()

    server = search_bench.Server()
    server.RequestHandlerClass = Handler
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]
    engines = search_bench.ENGINES
    res = {}

    def add(key, value):
        res.setdefault(key, []).append(value)

    for run in range(1, args.runs + 1):
        for mode in ("off", "on"):
            prog = search_bench.Program(args.build, port, engines)
            with open(prog.home + "/config/tavrilon/tavrilon.conf", "a") as f:
                f.write("HighlightSearchWords=%s\n" % ("true" if mode == "on" else "false"))
            try:
                prog.start()
                time.sleep(1.5)
                query = "used cars run %d %s" % (run, mode)
                clip = search_bench.set_clipboard(query)
                r = search_bench.measure(
                    server, query, engines,
                    lambda: subprocess.run(["xdotool", "key", "ctrl+shift+F12"]))
                clip.kill()
                add(("loaded", mode), r["loaded"])
                if mode == "on":
                    search_bench.wait_until(
                        lambda: len(server.times("marked", query)) >= engines, 60,
                        "only %d of %d pages marked" % (len(server.times("marked", query)),
                                                         engines))
                    beacons = server.times("beacon", query)
                    marked = server.times("marked", query)
                    add(("marking", mode), (marked[engines - 1] - beacons[engines - 1]) * 1000)
                time.sleep(1)
                add(("pss", mode), search_bench.pss_mb(prog.proc.pid)[0])
            finally:
                prog.stop()
        print("run %d of %d done" % (run, args.runs), file=sys.stderr)

    def med(key):
        v = res.get(key)
        return statistics.median(v) if v else None

    print("%-58s %10s %10s" % ("figure (median of %d runs)" % args.runs, "off", "on"))
    print("%-58s %10.0f %10.0f" % ("key to the last of 30 pages loaded (ms)",
                                    med(("loaded", "off")), med(("loaded", "on"))))
    print("%-58s %10s %10.0f" % ("last page loaded to the last page marked (ms)", "-",
                                  med(("marking", "on"))))
    print("%-58s %10.0f %10.0f" % ("PSS, program and its processes, 30 pages (MB)",
                                    med(("pss", "off")), med(("pss", "on"))))


if __name__ == "__main__":
    main()
