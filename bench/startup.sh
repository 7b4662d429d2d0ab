#!/usr/bin/env bash
# startup.sh BUILD_DIR PEERS_DIR [ROUNDS]
# Start-up to the main window with 100,000 projects in the database, side by side with the peers' empty Qt main
# window (qt_floor.cpp, compiled here), both on the offscreen platform, alternating, ROUNDS times each (default
# 15). The probe library (velk_startup_probe, built with the benchmarks) reports when the main window first
# paints; the time from starting the process to that moment is what the user waits for. Prints the medians and
# the ratio ours / floor.
set -euo pipefail
build=$(cd "$1" && pwd)
peers=$(cd "$2" && pwd)
rounds=${3:-15}
probe="$build/bench/libvelk_startup_probe.so"
[ -f "$probe" ] || { echo "build the target velk_startup_probe first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/side" "$work/config/VELK"
/usr/bin/python3 "$peers/mkfolder.py" "$build/program" "$work/folder" 100000 -1 "$work/side"
g++ -O2 -fPIC "$peers/qt_floor.cpp" -o "$work/qt_floor" $(pkg-config --cflags --libs Qt6Widgets)
# A unit is chosen, as on any machine after the first start: no unit dialog before the main window.
printf '[UnitInfo]\nUnitCode=110000\nUnitName=北京市局\n' >"$work/config/VELK/VELK.ini"
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" LD_PRELOAD="$probe" /usr/bin/python3 - \
    "$work/folder/velk" "$work/qt_floor" "$rounds" <<'PY'
import statistics, subprocess, sys, time
ours, floor, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
def run(exe):
    t0 = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
    r = subprocess.run([exe], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120, text=True)
    painted = [l for l in r.stdout.splitlines() if l.startswith("painted_ns ")]
    if not painted:
        sys.exit("%s ended without painting its main window" % exe)
    return (int(painted[0].split()[1]) - t0) / 1e6
run(ours); run(floor)  # warm the file cache for both
a, b = [], []
for _ in range(rounds):
    a.append(run(ours)); b.append(run(floor))
ma, mb = statistics.median(a), statistics.median(b)
print("startup_ms ours %.1f floor %.1f ratio %.2f (100,000 projects, %d rounds)" % (ma, mb, ma / mb, rounds))
PY
