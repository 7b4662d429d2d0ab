#!/usr/bin/env bash
# Builds a libFuzzer target with clang and AddressSanitizer (in build-fuzz/), lets the target's tests write the
# seed corpus, and fuzzes for a bounded time (seconds, default 60). The target is the document reader ("docx",
# the default) or the dBASE reader ("dbase").
# Exits non-zero when the fuzzer finds a crash, a leak or a hang; the failing input is left in build-fuzz/.
# Under CI (CI set, as .ci/run does) a warning fails the build (scripts/compile.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
which="${2:-docx}"
case "$which" in
docx)
    fuzzer=tests/platform/docengine/fuzz_docx_reader; target=fuzz_docx_reader; seeds=tst_docengine_badfiles
    corpus=docengine-corpus; corpus_env=DOCENGINE_FUZZ_CORPUS; max_len=1048576 ;;
dbase)
    fuzzer=tests/platform/dbase/fuzz_dbase_reader; target=fuzz_dbase_reader; seeds=tst_dbase_badfiles
    corpus=dbase-corpus; corpus_env=DBASE_FUZZ_CORPUS; max_len=65536 ;;
*)
    echo "usage: $0 [seconds] [docx|dbase]" >&2; exit 2 ;;
esac
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELK_BUILD_FUZZ=ON -DVELK_BUILD_BENCH=OFF "${launcher[@]}" \
    -DCMAKE_C_FLAGS="-fsanitize=address,fuzzer-no-link" -DCMAKE_CXX_FLAGS="-fsanitize=address,fuzzer-no-link" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" >/dev/null
bash scripts/compile.sh build-fuzz --target "$target" "$seeds"
rm -rf "build-fuzz/$corpus"
mkdir -p "build-fuzz/$corpus"
# The tests run without leak checks (Qt keeps caches until exit); the fuzzer checks leaks per input.
env "$corpus_env=$PWD/build-fuzz/$corpus" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
    "build-fuzz/tests/$seeds" >/dev/null
# A finding names functions, files and lines rather than bare addresses (scripts/deps.sh installs llvm).
export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer)}"
cd build-fuzz
QT_QPA_PLATFORM=offscreen "./$fuzzer" -max_total_time="$seconds" \
    -timeout=20 -rss_limit_mb=4096 -max_len="$max_len" -print_final_stats=1 "$corpus"
