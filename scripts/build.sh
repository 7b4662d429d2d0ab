#!/usr/bin/env bash
# Configures and builds into build/ (the program folder is build/program).
#   bash scripts/build.sh            everything: the program, its folder, the tests and the benchmarks
#   bash scripts/build.sh --program  only the program and its folder
# Under CI (CI set, as .ci/run does) a warning fails the build (scripts/compile.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
case "${1:-}" in
"") bash scripts/deps.sh ;;
--program)
    bash scripts/deps.sh --program
    targets=(--target velk velk_program_folder velk_templates) ;;
*) echo "usage: $0 [--program]" >&2; exit 2 ;;
esac
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
bash scripts/compile.sh build "${targets[@]}"
