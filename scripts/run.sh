#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in the default data folder
# (~/Zelmoran, or $ZELMORAN_DATA), which gets the sample files the first time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh
build=${ZELMORAN_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target zelmoran -j"$(nproc)"
ZELMORAN_PROGRAM=$(cd "$build" && pwd)/zelmoran ZELMORAN_SAMPLES=$root/windows/samples \
  exec sh shell/zelmoran-launch.sh
