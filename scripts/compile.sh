#!/usr/bin/env bash
# compile.sh BUILD_DIR [ARGS...]: cmake --build BUILD_DIR ARGS... on VELK_JOBS jobs (default: every core).
# Under CI (CI set, as .ci/run does) the build fails when it printed a warning (compiler, moc or linker). A fresh
# clone compiles every file, and ccache replays the warnings of a file it takes from its cache, so the log holds
# all of them; the build stays cacheable, with the same flags as any other build.
set -euo pipefail
dir=$1
shift
jobs="${VELK_JOBS:-$(nproc)}"
if [ -z "${CI:-}" ]; then
    exec cmake --build "$dir" -j"$jobs" "$@"
fi
log="$dir/build.log"
cmake --build "$dir" -j"$jobs" "$@" 2>&1 | tee "$log"
if grep -qi 'warning:' "$log"; then
    echo "The build printed warnings; a CI build fails on them (the whole log: $log):" >&2
    grep -i 'warning:' "$log" | sort -u >&2
    exit 1
fi
