#!/usr/bin/env bash
# Builds the program, lays out its program folder (build/program: the executable, a fresh database,
# doc/, work/, config/, Help/) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/program/velk
