#!/usr/bin/env bash
# compile.sh BUILD_DIR [ARGS...]: cmake --build BUILD_DIR ARGS... on VELK_JOBS jobs (default: every core).
# Under CI (CI set, as .ci/run does) the build fails when it printed a warning (compiler, moc or linker). A fresh
# clone compiles every file, and ccache replays the warnings of a file it takes from its cache, so the log holds
# all of them; the build stays cacheable, with the same flags as any other build.
# A warning holds the gate on later builds in the same tree as well: what printed it (an object file, a program or
# library, a target's moc files) is removed after the build, so that the next build makes it again and prints the
# warning again (from ccache or the compiler) until it is made without one.
set -euo pipefail
dir=$1
shift
jobs="${VELK_JOBS:-$(nproc)}"
if [ -z "${CI:-}" ]; then
    exec cmake --build "$dir" -j"$jobs" "$@"
fi
log="$dir/build.log"
status=0
cmake --build "$dir" -j"$jobs" "$@" 2>&1 | tee "$log" || status=$?
if ! grep -qi 'warning:' "$log"; then
    exit "$status"
fi
echo "The build printed warnings; a CI build fails on them (the whole log: $log):" >&2
grep -i 'warning:' "$log" | sort -u >&2
# Ninja prints a step's status line ("[12/700] Building CXX object src/db/CMakeFiles/...") when the step ends, then
# its output: each warning belongs to the last status line above it. A step that cannot be told by its line (a
# custom command) is made again only by a build from clean.
awk '/^\[[0-9]+\/[0-9]+\] /{step=$0; next} tolower($0) ~ /warning:/ && step != "" {print step}' "$log" | sort -u |
    while IFS= read -r step; do
        step=${step#*] }
        case "$step" in
        "Building "*" object "* | "Linking "*)
            rm -f -- "$dir/${step##* }" ;;
        "Automatic MOC"*" for target "*)
            find "$dir" -type d -name "${step##* }_autogen" -prune -exec rm -rf -- {} + ;;
        *)
            echo "No file to remove for \"$step\": the next build does not print its warning again;" \
                "build from clean (cmake --build $dir --target clean) to see it." >&2 ;;
        esac
    done
exit 1
