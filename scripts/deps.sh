#!/usr/bin/env bash
# Installs the Debian packages that are missing.
#   bash scripts/deps.sh            everything: building and running the program, the tests, the sanitizer and
#                                   fuzzer builds, the benchmarks (what scripts/test.sh and .ci/run need)
#   bash scripts/deps.sh --program  only what building and running the program needs (scripts/run.sh)
set -euo pipefail
program=(
    # compilers and build tools
    build-essential cmake ninja-build pkg-config
    # Qt (moc and rcc come with the dev tools; Qt's CMake files ask for the OpenGL headers)
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # the database, the document archives, the spreadsheets
    libsqlite3-dev libzip-dev libxlsxwriter-dev zlib1g-dev
    # at run time: the Chinese face of the interface and Qt's own texts in Chinese
    fonts-wqy-microhei qt6-translations-l10n
)
extras=(
    # the sanitizer and fuzzer builds, with the symbolizer that turns their findings' addresses into names
    clang libclang-rt-14-dev llvm
    # the format check of .ci/run (Debian 12 ships clang-format 14)
    clang-format
    # the benchmarks, and /usr/bin/time, which takes the peak memory of a peer they run
    libbenchmark-dev time
    # independent readers, writers and peers that the tests and benchmarks run against
    libreoffice-writer-nogui poppler-utils gdal-bin sqlite3
    python3-docx python3-openpyxl python3-xlsxwriter python3-dbf python3-dbfread
)
case "${1:-}" in
"") packages=("${program[@]}" "${extras[@]}") ;;
--program) packages=("${program[@]}") ;;
*) echo "usage: $0 [--program]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    # On a busy machine another installation (or the automatic upgrades) may hold the package lock: wait for it.
    lock=(-o DPkg::Lock::Timeout=600)
    $SUDO apt-get "${lock[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
