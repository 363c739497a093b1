#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when any
# of them is missing (as root, or through sudo).
set -euo pipefail
pacotes=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev libpq-dev
  libsodium-dev zlib1g-dev libcurl4-openssl-dev libxlsxwriter-dev qt6-multimedia-dev gstreamer1.0-plugins-good
  postgresql sqlite3 python3-pyftpdlib python3-openssl openssl python3-aiosmtpd
  xvfb xauth xdotool imagemagick poppler-utils
)
faltam=()
for p in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltam+=("$p")
done
[ ${#faltam[@]} -eq 0 ] && exit 0
echo "Installing: ${faltam[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${faltam[@]}" >/dev/null
