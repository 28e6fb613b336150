#!/usr/bin/env bash
# A program on the real window ends with its own exit code however slowly the X
# server serves it: the menu started and left through " ВЫХОД" ten times, with
# the X server at the lowest priority, must end with 0 every time. (SDL's
# message that wakes its event wait, sent through a connection of its own, can
# reach a slow server after the window has closed; the error it earns must not
# end the program with 1.)
set -u
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
source "$(dirname "$0")/xvfb/xserver.sh"
renice -n 19 -p "$xpid" >/dev/null || fail "the X server's priority could not be lowered"
intowork "$build" "$source"

for i in $(seq 10); do
  "$build/bin/lador" 2>"$work/lador.err" &
  ppid_=$!
  takeover >/dev/null || fail "start $i: the menu's window did not appear"
  xdotool key Down Down Down Down Down Down Down Return   # " ВЫХОД"
  ended || fail "start $i: the menu did not end on ВЫХОД"
  [ "$code" -eq 0 ] || fail "start $i: the menu ended with $code: $(head -n 2 "$work/lador.err")"
done
echo "window exit test passed"
