#!/usr/bin/env bash
# Installs the Debian packages that build, test and demo the module. Safe to run again.
set -euo pipefail
PACKAGES=(g++ cmake make ninja-build pkgconf qt6-base-dev libsqlite3-dev sqlite3 unixodbc-dev unixodbc
  libsqliteodbc postgresql odbc-postgresql libxlsxwriter-dev zlib1g-dev libgtest-dev libbenchmark-dev xvfb xauth
  x11-utils imagemagick poppler-utils qpdf time fonts-liberation2 fonts-dejavu-core python3-openpyxl libreoffice-calc-nogui clang libfuzzer-14-dev faketime
  libglib2.0-dev valgrind libcups2-dev cups printer-driver-cups-pdf openbox xdotool
  dpkg-dev file help2man lintian qt6-l10n-tools qt6-translations-l10n)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
