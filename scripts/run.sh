#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in the default data folder
# (~/Zelmoran, or $ZELMORAN_DATA), which gets the sample files the first time.
set -euo pipefail
# Without a display Qt would only abort with its plugin text after the whole build: say it first.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: there is no display to show Zelmoran on (DISPLAY and WAYLAND_DISPLAY are not set)." >&2
  echo "run.sh: run it in a desktop session, set DISPLAY (for example DISPLAY=:0), or start a virtual" >&2
  echo "run.sh: one: Xvfb :5 & DISPLAY=:5 bash scripts/run.sh. The tests need none: bash scripts/test.sh" >&2
  exit 1
fi
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${ZELMORAN_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target zelmoran -j"$(nproc)"
# The build gathers every sample in <build>/samples: our own files and the texts generated from
# this tree (RUNTALLY.TXT, VAULTMAP.TXT, ZELMO002.ZMS), which windows/samples does not hold.
built=$(cd "$build" && pwd)
ZELMORAN_PROGRAM=$built/zelmoran ZELMORAN_SAMPLES=$built/samples \
  exec sh shell/zelmoran-launch.sh
