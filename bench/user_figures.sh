#!/usr/bin/env bash
# user_figures.sh BUILD_DIR [PEERS_DIR]
# The jobs a user waits for longest, one after the other in one run, each beside its peer: the Word export (15 and
# 45 contributors) and import, the legacy import (10,000 and 16,000 projects) and the query result saving (2,500 to
# 40,000 rows). Each benchmark reports a fresh process's first run beside the median of its repeats, the peer's the
# same, and the ratios; this prints their result lines with the load average before and after each, so that the
# figures of bench/README.md can be taken from one run. The Word export's peer (peer_export.py) is not part of the
# project: without a PEERS_DIR holding it, the export is measured alone and its line says so.
set -euo pipefail
build=$(cd "$1" && pwd)
if [ $# -ge 2 ]; then
    VELK_PEERS=$(cd "$2" && pwd)
    export VELK_PEERS
fi
export QT_QPA_PLATFORM=offscreen
run() {
    echo "== $1 ($(date -u +%H:%M), load: $(cut -d' ' -f1-3 /proc/loadavg))"
    "$build/bench/$1" "${@:2}" 2>/dev/null | grep '^BM_' || echo "$1 failed"
}
run bench_word_export --benchmark_filter=Shown
run bench_word_import
run bench_legacy_import
run bench_query_save
echo "== end ($(date -u +%H:%M), load: $(cut -d' ' -f1-3 /proc/loadavg))"
