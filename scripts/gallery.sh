#!/usr/bin/env bash
# Opens every window and dialog of the program on the offscreen platform and writes a PNG of each.
#   bash scripts/gallery.sh [folder]      (default: ./gallery; build folder: $ZELMORAN_BUILD_DIR or build)
# Prints the folder, and the structures it could not render (reports, until the report runtime
# draws pages). Exits with the test's status, so a window that fails to open is noticed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZELMORAN_BUILD_DIR:-$root/build}"
out="$(mkdir -p "${1:-gallery}" && cd "${1:-gallery}" && pwd)"

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target test_windows -j2 >/dev/null
rm -f "$out"/*.png "$out/not-rendered.txt"
status=0
QT_QPA_PLATFORM=offscreen ZELMORAN_GALLERY_DIR="$out" \
  "$build/tests/test_windows" --gtest_filter='Gallery.*' --gtest_brief=1 || status=$?
if [[ -s "$out/not-rendered.txt" ]]; then
  echo "not rendered: $(tr '\n' ' ' < "$out/not-rendered.txt")"
fi
echo "$out"
exit "$status"
