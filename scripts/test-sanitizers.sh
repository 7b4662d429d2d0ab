#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan/, clang,
# no benchmarks, no fuzzers) and runs it. Any finding stops the test that made it, so the run fails.
# Leaks are checked too, except those inside Qt, fontconfig and D-Bus (tests/sanitizer/lsan.supp).
# Under CI (CI set, as .ci/run does) a warning fails the build (scripts/compile.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${VELK_JOBS:-$(nproc)}"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELK_BUILD_BENCH=OFF -DVELK_BUILD_FUZZ=OFF "${launcher[@]}" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
bash scripts/compile.sh build-asan
supp="$PWD/tests/sanitizer/lsan.supp"
cd build-asan
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=0:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Findings name functions, files and lines rather than bare addresses (scripts/deps.sh installs llvm).
export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer)}"
ctest --output-on-failure -j"$jobs" "$@"
