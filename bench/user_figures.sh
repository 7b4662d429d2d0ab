#!/usr/bin/env bash
# user_figures.sh BUILD_DIR [PEERS_DIR]
# The jobs a user waits for longest, one after the other in one run, each beside its peer: the Word export (15 and
# 45 contributors) and import, the legacy import (10,000 and 16,000 projects) and the query result saving (2,500 to
# 40,000 rows). Each benchmark reports a fresh process's first run beside the median of its repeats, the peer's the
# same, and the ratios; this prints their result lines with the load average before and after each, so that the
# figures of bench/README.md can be taken from one run. The Word export's peer (peer_export.py) is not part of the
# project: without a PEERS_DIR holding it, the export is measured alone and its line says so.
# VELK_BENCH_ONLY (a benchmark's name, e.g. bench_legacy_import) runs that one alone. What a benchmark writes on
# stderr (a peer that failed and why, the library's own complaints) is shown as it comes; only the result lines
# are taken from its stdout.
set -euo pipefail
build=$(cd "$1" && pwd)
if [ $# -ge 2 ]; then
    VELK_PEERS=$(cd "$2" && pwd)
    export VELK_PEERS
fi
export QT_QPA_PLATFORM=offscreen
run() {
    [ -z "${VELK_BENCH_ONLY:-}" ] || [ "$VELK_BENCH_ONLY" = "$1" ] || return 0
    echo "== $1 ($(date -u +%H:%M), load: $(cut -d' ' -f1-3 /proc/loadavg))"
    local status=0
    "$build/bench/$1" "${@:2}" | grep '^BM_' || status=$?
    [ "$status" -eq 0 ] || echo "$1 failed (exit status $status), see its output above"
}
run bench_word_export --benchmark_filter=Shown
run bench_word_import
run bench_legacy_import
run bench_query_save
echo "== end ($(date -u +%H:%M), load: $(cut -d' ' -f1-3 /proc/loadavg))"
