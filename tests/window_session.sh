#!/usr/bin/env bash
# The real programs in real windows under a virtual X server: the menu starts the
# simulator in a window of its own (the menu's is hidden meanwhile), the trip ends
# with Esc, the menu comes back with the keyboard focus and " ВЫХОД" ends it
# with exit code 0.
set -u
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
source "$(dirname "$0")/xvfb/xserver.sh"

intowork "$build" "$source"

# The one visible window of ours (the class is the program's name), and keys sent to it.
visible() { { xdotool search --onlyvisible --class lador; xdotool search --onlyvisible --class vodim; } 2>/dev/null | head -n 1; }
waitwindow() {
  local w=""
  for _ in $(seq 150); do
    w=$(visible)
    [ -n "$w" ] && [ "$w" != "${1:-}" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
# Keys for window $1, sent once it has the keyboard focus through the server's
# own keyboard: a key that closes the window is still released (a release sent
# to a window gone would leave the key held down for the next window).
keys() {
  local w=$1; shift
  for _ in $(seq 100); do [ "$(xdotool getwindowfocus 2>/dev/null)" = "$w" ] && break; sleep 0.05; done
  for k in "$@"; do xdotool key "$k"; sleep 0.3; done
}

"$build/bin/lador" 2>"$work/lador.err" &
ppid_=$!
menu=$(waitwindow) || fail "the menu's window did not appear"
sleep 0.5
keys "$menu" Return Return Return Return     # row 0, task 1, its text, the name
sim=$(waitwindow "$menu") || fail "the simulator's window did not take the menu's place"
sleep 0.5
keys "$sim" Return                           # the task information
sleep 1
keys "$sim" Escape                           # ends the trip
back=$(waitwindow "$sim") || fail "the menu did not come back"
[ "$back" = "$menu" ] || fail "a different window came back"
# The menu's window has the keyboard focus again (there is no window manager to
# give it): the keys that end the menu go to whatever window has the focus.
for _ in $(seq 100); do [ "$(xdotool getwindowfocus 2>/dev/null)" = "$menu" ] && break; sleep 0.05; done
[ "$(xdotool getwindowfocus 2>/dev/null)" = "$menu" ] || fail "the menu's window did not take the focus back"
sleep 0.5
for k in Down Down Down Down Down Down Down Return; do xdotool key "$k"; sleep 0.3; done
ended || fail "the menu did not end on ВЫХОД"
[ "$code" -eq 0 ] || fail "the menu ended with $code"
[ "$(cat nzad.mis)" = "1" ] || fail "nzad.mis holds '$(cat nzad.mis)'"
size=$(stat -c %s train.dat 2>/dev/null || echo 0)
[ $(( (size - 90) % 42 )) -eq 0 ] && [ "$size" -ge 90 ] || fail "train.dat of $size bytes has no trailer"
echo "window session test passed"
