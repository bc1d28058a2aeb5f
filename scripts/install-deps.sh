#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need. Quick when
# everything is there already.
set -euo pipefail

PACKAGES=(
  cmake g++ pkg-config make ccache
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-svg-dev
  libqt6sql6-sqlite libqt6sql6-psql
  libxlsxwriter-dev libminizip-dev libfreexl-dev
  libbenchmark-dev
  qt6-translations-l10n
  postgresql xvfb xauth fonts-wqy-microhei
  poppler-utils python3-openpyxl
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
