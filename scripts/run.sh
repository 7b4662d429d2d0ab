#!/usr/bin/env bash
# Installs what the program needs, builds it, lays out its program folder (build/program: the executable, a fresh
# database, doc/, work/, config/, Help/) and starts it. The tests and benchmarks are left to scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --program
exec build/program/velk
