#!/usr/bin/env bash
# Builds the fuzz targets with libFuzzer and AddressSanitizer and runs each for a bounded time.
#   bash fuzz/run.sh            # 30 seconds per target
#   FUZZ_SECONDS=300 bash fuzz/run.sh deformat
# Targets: deformat (pictures), ini (the INI reader), picture (the image decoders: Qt's BMP, ICO
# and GIF readers and our PCX and WMF decoder on GraphicsMagick).
# Build and corpus go to build-fuzz/ (ignored by git); the seeds in fuzz/seeds/ are copied there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
out=${FUZZ_BUILD:-$repo/build-fuzz}
seconds=${FUZZ_SECONDS:-30}
cxx=${CXX_FUZZ:-clang++-14}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(deformat ini picture)

# What the targets need from Debian's packages, installed only when missing: the compiler and its
# libFuzzer runtime, Qt and GraphicsMagick's headers for the picture target.
bash "$repo/scripts/setup.sh" clang-14 libclang-rt-14-dev qt6-base-dev libgraphicsmagick1-dev pkg-config

core=$repo/runtime/core
common=("$core/decimal.cpp" "$core/text.cpp" "$core/errors.cpp" "$core/context.cpp")
declare -A sources=(
  [deformat]="$core/pictures.cpp $core/dates.cpp $core/variable.cpp"
  [ini]="$core/ini_text.cpp"
  [picture]="$repo/runtime/ui/picture_decoder.cpp"
)
# Libraries a target needs beyond QtCore.
declare -A libraries=(
  [picture]="$(pkg-config --cflags --libs Qt6Gui GraphicsMagick 2>/dev/null || true)"
)
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$repo")
qt=$(pkg-config --cflags --libs Qt6Core)

mkdir -p "$out"
for t in "${targets[@]}"; do
  [ -n "${sources[$t]:-}" ] || { echo "fuzz: no target $t" >&2; exit 2; }
  echo "fuzz: building $t"
  # shellcheck disable=SC2086
  $cxx "${flags[@]}" -fPIC "$here/${t}_fuzz.cpp" ${sources[$t]} "${common[@]}" $qt ${libraries[$t]:-} -o "$out/$t"
  mkdir -p "$out/corpus-$t"
  cp -n "$here/seeds/$t/"* "$out/corpus-$t/" 2>/dev/null || true
  echo "fuzz: running $t for ${seconds}s"
  (cd "$out" && "./$t" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 "corpus-$t")
done
