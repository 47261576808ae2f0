#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, only when something is missing.
# Given package names (as fuzz/run.sh gives its compiler), installs those instead.
set -euo pipefail
packages=(
  cmake g++ pkg-config
  qt6-base-dev libqt6svg6 qt6-qpa-plugins
  libboost-context-dev
  libsqlite3-dev sqlite3
  libgraphicsmagick1-dev
  libpq-dev postgresql-15
  fonts-liberation fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  poppler-utils
)
[ $# -gt 0 ] && packages=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
