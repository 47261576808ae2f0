#!/bin/sh
# Starts Zelmoran in its data folder ($ZELMORAN_DATA, or ~/Zelmoran). The folder is made when
# missing and gets every sample file it lacks; a file already there is never overwritten, so the
# user's own address book and edited samples stay as they are.
set -eu
here=$(dirname "$(readlink -f "$0")")
program=${ZELMORAN_PROGRAM:-$here/zelmoran}
samples=${ZELMORAN_SAMPLES:-$here/../share/zelmoran/samples}
data=${ZELMORAN_DATA:-$HOME/Zelmoran}

mkdir -p -- "$data"
if [ -d "$samples" ]; then
  for sample in "$samples"/*; do
    [ -f "$sample" ] || continue
    target=$data/$(basename -- "$sample")
    [ -e "$target" ] || cp -- "$sample" "$target"
  done
fi
cd -- "$data"
exec "$program"
