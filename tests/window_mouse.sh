#!/usr/bin/env bash
# The mouse on the real window at three sizes: the window as it opens, a wide one
# (the picture with bars left and right) and full screen (Alt+Enter, without a
# window manager). At each, a click on the sand button toggles sanding and a left
# click on the main handle's strip moves the handle one position up; the console
# in the window's own pixels must show it. The program's pointer must be drawn
# where the host's pointer is (no pull back to a corner). Then Alt+Enter again
# gives the window its old place, and Esc ends the trip. The window's first
# picture must be the task information, never a black one.
set -u
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
XVFB_SCREEN=1280x1024x24
source "$(dirname "$0")/xvfb/xserver.sh"
source "$(dirname "$0")/xvfb/window.sh"

intowork "$build" "$source"
startvodim Mouse
# The window comes up with its first screen on it, the task information (dark grey
# box), never black first. (Between the window's mapping and its first picture
# the X server may show it empty for an instant: a few looks are allowed.)
first=""
for _ in $(seq 20); do
  dump "$wid" && first=$(pixels name 420 60)
  [ "$first" = black ] && fail "the window showed a black picture before its first screen"
  [ "$first" = darkgrey ] && break
done
[ "$first" = darkgrey ] || fail "the window's first picture is not the task information ($first)"

# The task information goes with Enter; then the reverser forward (F10), so
# that the main handle can move.
closetaskinfo
xdotool key --window "$wid" F10
# Reverser mark at forward (x 385, rows 337..343).
waitcolour 385.5 338 red || fail "the reverser did not go forward"

# Main handle marks, positions 0..7 (rows 307..313).
marks=(458 443 428 410 392 374 356 338)
handle=1
sanding=darkgrey
step() {
  local where=$1
  # The program's pointer follows the host's: its magenta body under the point.
  moveto 400 320
  waitcolour 403.5 327 magenta || fail "$where: the pointer is not drawn where the mouse is"
  # Sand button, lamp at (532, 334); the pointer is moved off before looking.
  click 532 334
  moveto 250 330
  if [ $sanding = darkgrey ]; then sanding=yellow; else sanding=darkgrey; fi
  waitcolour 532.5 334.5 $sanding || fail "$where: the sanding lamp is not $sanding after a click (it is $(colour 532.5 334.5))"
  click 400 300
  moveto 250 330
  handle=$((handle + 1))
  waitcolour "${marks[$handle]}.5" 308 red || fail "$where: the main handle did not move to $handle"
  [ "$(colour "${marks[$((handle - 1))]}.5" 308)" != red ] || fail "$where: the old main handle mark stayed"
}

step "at $(size | tr ' ' x)"
# (xwd dumps only what is on the screen: the window stays inside it.)
xdotool windowsize "$wid" 900 500
for _ in $(seq 100); do [ "$(size)" = "900 500" ] && break; sleep 0.05; done
[ "$(size)" = "900 500" ] || fail "the window was not resized"
step "at 900x500"
before=$(size)
xdotool key --window "$wid" alt+Return
for _ in $(seq 100); do [ "$(size)" = "1280 1024" ] && break; sleep 0.05; done
[ "$(size)" = "1280 1024" ] || fail "Alt+Enter did not fill the screen (the window is $(size))"
step "in full screen"
xdotool key --window "$wid" alt+Return
for _ in $(seq 100); do [ "$(size)" = "$before" ] && break; sleep 0.05; done
[ "$(size)" = "$before" ] || fail "Alt+Enter did not give the window its size back (it is $(size))"
waitcolour "${marks[$handle]}.5" 308 red || fail "the picture is not whole after full screen"

xdotool key --window "$wid" Escape
ended || fail "the trip did not end on Esc"
[ "$code" -eq 1 ] || fail "vodim ended with $code"
echo "window mouse test passed"
