#!/usr/bin/env bash
# bench-smoke.sh [BUILD_DIR]: runs every benchmark once at a small size (VELK_BENCH_SMOKE, see bench/Smoke.h), and
# the start-up benchmark once over a few projects, so that a benchmark that no longer runs through fails the run.
# Timings are not looked at. A peer that is not installed only leaves its figures out. Each benchmark's output
# goes to BUILD_DIR/bench/smoke.log; a failure prints its part of it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
export VELK_BENCH_SMOKE=1 QT_QPA_PLATFORM=offscreen
runtime=$(mktemp -d "${TMPDIR:-/tmp}/velk-bench-smoke-XXXXXX")
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
trap 'rm -rf "$runtime"' EXIT
log="$build/bench/smoke.log"
: >"$log"
failed=()
check() {
    local name=$1 start status=0 out
    shift
    start=$(date +%s)
    out=$(timeout 600 "$@" 2>&1) || status=$?
    printf '== %s\n%s\n' "$name" "$out" >>"$log"
    if [ "$status" -ne 0 ] || grep -q 'ERROR OCCURRED' <<<"$out"; then
        failed+=("$name")
        echo "$name FAILED (exit status $status):" >&2
        grep -v 'propagateSizeHints\|XDG_RUNTIME_DIR' <<<"$out" | tail -n 40 >&2
    else
        echo "$name ran through ($(($(date +%s) - start)) s)"
    fi
}
for source in bench/bench_*.cpp; do
    name=$(basename "$source" .cpp)
    if [ ! -x "$build/bench/$name" ]; then
        failed+=("$name")
        echo "$name FAILED: $build/bench/$name was not built" >&2
        continue
    fi
    check "$name" "$build/bench/$name" --benchmark_min_time=0.01
done
VELK_STARTUP_PROJECTS=300 check startup.sh bash bench/startup.sh "$build" 1
if [ "${#failed[@]}" -ne 0 ]; then
    echo "Benchmarks that did not run through: ${failed[*]} (their output: $log)" >&2
    exit 1
fi
echo "Every benchmark ran through once (their output: $log)."
