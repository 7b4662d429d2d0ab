#!/usr/bin/env bash
# Builds the document reader's libFuzzer target with clang and AddressSanitizer (in build-fuzz/), lets
# the document-engine tests write the seed corpus, and fuzzes for a bounded time (seconds, default 60).
# Exits non-zero when the fuzzer finds a crash, a leak or a hang; the failing input is left in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELK_BUILD_FUZZ=ON -DVELK_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS="-fsanitize=address,fuzzer-no-link" -DCMAKE_CXX_FLAGS="-fsanitize=address,fuzzer-no-link" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" >/dev/null
cmake --build build-fuzz --target fuzz_docx_reader tst_docengine_badfiles -j"$(nproc)"
corpus=build-fuzz/docengine-corpus
rm -rf "$corpus"
mkdir -p "$corpus"
# The tests run without leak checks (Qt keeps caches until exit); the fuzzer checks leaks per input.
DOCENGINE_FUZZ_CORPUS="$PWD/$corpus" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
    build-fuzz/tests/tst_docengine_badfiles >/dev/null
cd build-fuzz
QT_QPA_PLATFORM=offscreen ./tests/platform/docengine/fuzz_docx_reader -max_total_time="$seconds" \
    -timeout=20 -rss_limit_mb=4096 -max_len=1048576 -print_final_stats=1 docengine-corpus
