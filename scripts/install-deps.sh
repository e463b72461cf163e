#!/usr/bin/env bash
# Installs what the build, the tests and the workbench need. Safe to run again: packages already
# present are left as they are, and nothing is downloaded when all are installed.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache
  libwxgtk3.2-dev libgtk-3-dev libglib2.0-dev libx11-dev libxtst-dev libsqlite3-dev sqlite3 libshp-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev librapidcheck-dev
  xvfb xauth imagemagick openbox
  ghostscript
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
