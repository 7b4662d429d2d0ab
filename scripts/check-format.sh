#!/usr/bin/env bash
# Fails when a C++ file under src/, tests/ or bench/ is not formatted with the committed .clang-format, by the
# clang-format that Debian 12 ships (version 14); names the files to format.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ] || ! "$format" --version | grep -q 'version 14\.'; then
    echo "clang-format 14 is needed (scripts/deps.sh installs it)" >&2
    exit 1
fi
mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
if [ ${#files[@]} -eq 0 ]; then
    echo "No C++ files found: the check needs the project's git checkout" >&2
    exit 1
fi
unformatted=$(printf '%s\0' "${files[@]}" | xargs -0 -n 64 "$format" --dry-run 2>&1 |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
    echo "Not formatted with the committed .clang-format (run: $format -i FILE):" >&2
    printf '  %s\n' $unformatted >&2
    exit 1
fi
echo "clang-format: ${#files[@]} files formatted"
