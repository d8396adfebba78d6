#!/usr/bin/env bash
# Whole-program figures under a virtual X server: start-up time (exec until the main window is
# mapped, median of 5), then bench_program (30-page run against sequential loads, hot key to
# completion, memory with 30 pages open).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --disable-gpu"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
python3 - <<PY
import os, shutil, statistics, subprocess, tempfile, time
def main_window_mapped():
    # The splash and the message boxes share the title: the main window is told by its size,
    # two thirds of the screen's area at the first start.
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tavrilon 2000$"],
                           capture_output=True, text=True)
    for window in found.stdout.split():
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                  capture_output=True, text=True).stdout
        values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        if (values.get("WIDTH"), values.get("HEIGHT")) == ("1045", "836"):
            return True
    return False

times = []
for i in range(5):
    prog = tempfile.mkdtemp(); home = tempfile.mkdtemp()
    shutil.copy("build/tavrilon", prog); shutil.copy("build/engines.dat", prog)
    os.makedirs(home + "/config/tavrilon"); os.makedirs(home + "/runtime", mode=0o700)
    open(home + "/config/tavrilon/tavrilon.conf", "w").write("[General]\nHideInTray=false\n")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               XDG_CACHE_HOME=home + "/cache", XDG_RUNTIME_DIR=home + "/runtime")
    t0 = time.monotonic()
    log = open(home + "/log", "w+")
    p = subprocess.Popen([prog + "/tavrilon"], env=env, stdout=log, stderr=log)
    while not main_window_mapped():
        if p.poll() is not None or time.monotonic() - t0 > 60:
            log.seek(0)
            raise SystemExit("the program ended or never showed its window:\n" + log.read())
        time.sleep(0.005)
    times.append((time.monotonic() - t0) * 1000)
    p.terminate(); p.wait()
    shutil.rmtree(prog); shutil.rmtree(home)
print("start-up, exec until the main window is mapped: median %.0f ms (runs: %s)"
      % (statistics.median(times), ", ".join("%.0f" % t for t in times)))
PY
build/bench/bench_program 2>/dev/null
'
