#!/usr/bin/env bash
# user_figures.sh BUILD_DIR [PEERS_DIR]
# The jobs a user waits for longest, one after the other in one run, each beside its peer: the Word export (15 and
# 45 contributors) and import, the legacy import (10,000 and 16,000 projects) and the query result saving to .xlsx
# and dBASE (2,500 to 40,000 rows). Each benchmark reports a fresh process's first run beside the median of its
# repeats, the peer's the same, and the ratios; this prints one line per result, led by the benchmark's start time
# and the load average then, so that the figures of bench/README.md can be taken from one run. The Word export's
# peer (peer_export.py) is not part of the project: without a PEERS_DIR holding it, the export is measured alone
# and its line says so; any other peer that failed is named on its line.
# VELK_BENCH_ONLY (a benchmark's name, e.g. bench_legacy_import) runs that one alone. What the benchmarks write on
# stderr (the platform's own complaints, a peer's error output, why a benchmark failed) goes to a log file, named
# at the end on stderr; only the result lines are printed.
set -euo pipefail
build=$(cd "$1" && pwd)
if [ $# -ge 2 ]; then
    VELK_PEERS=$(cd "$2" && pwd)
    export VELK_PEERS
fi
export QT_QPA_PLATFORM=offscreen
# A runtime folder of this run's own, so that the platform does not complain of a missing one.
runtime=$(mktemp -d "${TMPDIR:-/tmp}/velk-figures-XXXXXX")
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
log="$build/bench/user_figures.log"
: >"$log"
trap 'rm -rf "$runtime"' EXIT
failed=0
run() {
    [ -z "${VELK_BENCH_ONLY:-}" ] || [ "$VELK_BENCH_ONLY" = "$1" ] || return 0
    local lead out lines status=0
    lead="$1 $(date -u +%H:%M) load $(cut -d' ' -f1-3 /proc/loadavg):"
    echo "== $lead" >>"$log"
    out=$("$build/bench/$1" "${@:2}" 2>>"$log") || status=$?
    printf '%s\n' "$out" >>"$log"
    lines=$(grep '^BM_' <<<"$out" || true)
    [ -z "$lines" ] || sed "s|^|$lead |" <<<"$lines"
    if [ "$status" -ne 0 ] || [ -z "$lines" ] || grep -q 'ERROR OCCURRED' <<<"$lines"; then
        echo "$lead failed (exit status $status), see $log"
        failed=1
    fi
}
run bench_word_export --benchmark_filter=Shown
run bench_word_import
run bench_legacy_import
# The CSV has no peer: .xlsx and dBASE only.
run bench_query_save '--benchmark_filter=BM_Save/format:[01]/'
echo "The benchmarks' error output: $log" >&2
exit "$failed"
