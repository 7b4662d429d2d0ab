#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libsqlite3-dev libzip-dev libxlsxwriter-dev zlib1g-dev
    libbenchmark-dev
    fonts-wqy-microhei qt6-translations-l10n
    # independent readers, writers and peers that the tests and benchmarks run against
    libreoffice-writer-nogui poppler-utils gdal-bin sqlite3
    python3-docx python3-openpyxl python3-xlsxwriter python3-dbf python3-dbfread
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
