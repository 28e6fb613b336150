#!/usr/bin/env bash
# A trip driven on the real window is driven again exactly from the input log it
# wrote: the simulator started with the hand-off files takes keys (some typed
# ahead) and left and right mouse clicks on its controls in real time, the trip
# ends with Esc; then `headless vodim --keys train.log`, in a folder of its own
# with the same files, must give train.dat and trip.end byte for byte.
set -u
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
source "$(dirname "$0")/xvfb/xserver.sh"
source "$(dirname "$0")/xvfb/window.sh"

# The trip's folder and the one it is driven again in: the same files.
for d in trip again; do
  mkdir "$work/$d"
  cp "$source"/data/* "$work/$d/" 2>/dev/null
  cp "$build"/assets/*.pcc "$work/$d/"
done
cd "$work/trip"
startvodim Replay
waitcolour 420 60 darkgrey || fail "the task information did not show"
# The task information goes with Enter (an Enter too many switches the main
# switch, and the log holds it as well).
closetaskinfo
# The brakes charged (1, then 2 typed ahead), the reverser forward (F10).
xdotool key --window "$wid" 1 2 F10
waitcolour 385.5 338 red || fail "the reverser did not go forward"
# Sanding on and off with the mouse (lamp at 532, 334), the pointer moved off
# before looking.
click 532 334
moveto 250 330
waitcolour 532.5 334.5 yellow || fail "the sand lamp did not light on a click"
click 532 334
moveto 250 330
waitcolour 532.5 334.5 darkgrey || fail "the sand lamp did not go out on a click"
# The main handle one position up with the left button, back with the right
# (its marks: position 1 at x 443, 2 at 428, rows 307..313).
click 400 300 1
moveto 250 330
waitcolour 428.5 308 red || fail "the main handle did not move up on a left click"
click 400 300 3
moveto 250 330
waitcolour 443.5 308 red || fail "the main handle did not move back on a right click"
# Keys typed ahead of the control polls: they are taken one a poll.
xdotool key --window "$wid" F7 F7 F8 F8
sleep 4
xdotool key --window "$wid" Escape
ended || fail "the trip did not end on Esc"
[ "$code" -eq 1 ] || { cat "$work/vodim.err"; fail "vodim ended with $code"; }

# The log holds what the trip took from the window, and when.
grep -q ' key F10$' train.log || fail "the log holds no F10"
grep -q ' click left ' train.log || fail "the log holds no left click"
grep -q ' click right ' train.log || fail "the log holds no right click"
grep -q ' end ' train.log || fail "the log has no end"
[ "$(grep -c ' sample ' train.log)" -ge 2 ] || fail "the trip wrote fewer than two samples"

# Driven again headless from the log alone, with the same files.
cp train.log "$work/again/"
cd "$work/again"
"$build/bin/headless" vodim --keys train.log 2>"$work/again.err"
code=$?
[ "$code" -eq 1 ] || { cat "$work/again.err"; fail "the trip driven again ended with $code"; }
cmp -s train.dat "$work/trip/train.dat" || fail "train.dat driven again from the log differs from the trip's"
cmp -s trip.end "$work/trip/trip.end" || fail "trip.end driven again from the log differs from the trip's"
echo "window replay test passed"
