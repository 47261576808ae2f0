#!/bin/sh
# Starts Zelmoran in its data folder ($ZELMORAN_DATA, or ~/Zelmoran). The folder is made when
# missing and gets every sample file it lacks; a file already there is never overwritten, so the
# user's own address book and edited samples stay as they are.
#
# Started from the desktop entry, nobody reads this script's error output: whatever stops the
# start is also shown in a message box (zenity, kdialog or xmessage, whichever the desktop has)
# when there is a display, and always written to standard error.
set -u
here=$(dirname "$(readlink -f "$0")")
program=${ZELMORAN_PROGRAM:-$here/zelmoran}
samples=${ZELMORAN_SAMPLES:-$here/../share/zelmoran/samples}
data=${ZELMORAN_DATA:-${HOME:-}/Zelmoran}

# Says what stopped the start, where the user will see it, and ends with status 1.
fail() {
  printf 'zelmoran: %s\n' "$1" >&2
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    if command -v zenity >/dev/null 2>&1; then
      zenity --error --title=Zelmoran --no-markup --text="$1" >/dev/null 2>&1
    elif command -v kdialog >/dev/null 2>&1; then
      kdialog --title Zelmoran --error "$1" >/dev/null 2>&1
    elif command -v xmessage >/dev/null 2>&1; then
      # xmessage does not wrap lines itself.
      printf 'Zelmoran cannot start:\n\n%s\n' "$1" | fold -s -w 72 |
        xmessage -center -title Zelmoran -buttons OK:0 -default OK -file - >/dev/null 2>&1
    fi
  fi
  exit 1
}

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  fail "there is no display to show the program on (DISPLAY and WAYLAND_DISPLAY are not set). Start it from a desktop session, or set DISPLAY, for example DISPLAY=:0."
fi
[ -x "$program" ] || fail "the program $program is missing or cannot be run. Reinstall Zelmoran."
if [ -z "${ZELMORAN_DATA:-}" ] && [ -z "${HOME:-}" ]; then
  fail "there is no home folder to keep the data in. Set ZELMORAN_DATA to the folder Zelmoran should use."
fi
if [ -e "$data" ] && [ ! -d "$data" ]; then
  fail "the data folder $data cannot be used: a file of that name is in the way. Move the file, or set ZELMORAN_DATA to another folder."
fi
if ! problem=$(mkdir -p -- "$data" 2>&1); then
  fail "the data folder $data cannot be created (${problem##*: }). Create it yourself, or set ZELMORAN_DATA to a folder you can write to."
fi
if [ ! -w "$data" ] || [ ! -x "$data" ]; then
  fail "the data folder $data cannot be written to. Give yourself write permission on it, or set ZELMORAN_DATA to a folder you can write to."
fi

if [ -d "$samples" ]; then
  for sample in "$samples"/*; do
    [ -f "$sample" ] || continue
    target=$data/$(basename -- "$sample")
    # Anything of that name stays, a dangling link too (a cp refuses it or writes through it). A
    # sample that cannot be copied only leaves its demonstration without a file: say so, go on.
    [ -e "$target" ] || [ -L "$target" ] || cp -- "$sample" "$target" || printf 'zelmoran: the sample %s was not copied into %s\n' "$(basename -- "$sample")" "$data" >&2
  done
fi
cd -- "$data" || fail "the data folder $data cannot be opened."
exec "$program"
