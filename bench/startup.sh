#!/usr/bin/env bash
# startup.sh BUILD_DIR [ROUNDS]
# Start-up to the main window with 100,000 projects in the database (a copy of BUILD_DIR/program filled by
# bench/startup_folder.py), side by side with an empty Qt main window (velk_qt_floor, bench/qt_floor.cpp), both on the
# offscreen platform, alternating, ROUNDS times each (default 15). The probe library (velk_startup_probe) reports
# when the main window first paints; the time from starting the process to that moment is what the user waits
# for. Prints the medians and the ratio ours / floor. Both programs and the probe are built with the benchmarks.
# VELK_STARTUP_PROJECTS sets another number of projects (the smoke run of scripts/bench-smoke.sh takes a few).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
rounds=${2:-15}
projects=${VELK_STARTUP_PROJECTS:-100000}
probe="$build/bench/libvelk_startup_probe.so"
floor="$build/bench/velk_qt_floor"
for f in "$probe" "$floor" "$build/program/velk"; do
    [ -f "$f" ] || { echo "$f is missing: build the benchmarks first (bash scripts/build.sh)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/VELK"
/usr/bin/python3 "$here/startup_folder.py" "$build/program" "$work/folder" "$projects"
# A unit is chosen, as on any machine after the first start: no unit dialog before the main window.
printf '[UnitInfo]\nUnitCode=110000\nUnitName=北京市局\n' >"$work/config/VELK/VELK.ini"
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" LD_PRELOAD="$probe" /usr/bin/python3 - \
    "$work/folder/velk" "$floor" "$rounds" "$projects" <<'PY'
import statistics, subprocess, sys, time
ours, floor, rounds, projects = sys.argv[1], sys.argv[2], int(sys.argv[3]), "{:,}".format(int(sys.argv[4]))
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
print("startup_ms ours %.1f floor %.1f ratio %.2f (%s projects, %d rounds)" % (ma, mb, ma / mb, projects, rounds))
PY
