# Sourced by the real-window tests after xserver.sh: the pixels of the window
# $wid by the screen's coordinates, and the mouse on it.

# The window's size, "WIDTH HEIGHT".
size() { xwininfo -id "$wid" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}'; }
# The window pixel that shows screen point X Y.
at() { local s; s=$(size); python3 "$xvfbdir/xwd.py" window $s "$1" "$2"; }
# The name of the colour that the window shows at screen point X Y.
colour() {
  dump "$wid" || { echo none; return; }
  pixels name "$1" "$2"
}
# Waits (up to 10 s) until screen point X Y shows the colour; returns 1 if never.
waitcolour() {
  for _ in $(seq 100); do
    [ "$(colour "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  return 1
}
# The pointer to screen point X Y; a click there with button 1 (left, the
# default) or 3 (right).
moveto() { xdotool mousemove --window "$wid" $(at "$1" "$2"); }
click() { moveto "$1" "$2"; xdotool click --window "$wid" "${3:-1}"; }

# The simulator started in the current folder on task 1 for the trainee named
# (build folder $build), its standard error into $work/vodim.err: its pid in
# $ppid_, its window in $wid.
startvodim() {
  printf '1\r\n' >nzad.mis
  printf '%s\r\n' "$1" >name.mis
  "$build/bin/vodim" 2>"$work/vodim.err" &
  ppid_=$!
  wid=$(windowof "$ppid_") || fail "no window appeared"
}
# Enter until the task information closes: a key sent before the window takes
# input is lost, so it is sent again (an Enter too many goes to the trip).
closetaskinfo() {
  for _ in $(seq 20); do
    xdotool key --window "$wid" Return
    waitcolour 300 60 black && break
  done
  [ "$(colour 300 60)" = black ] || fail "the task information did not close"
}
