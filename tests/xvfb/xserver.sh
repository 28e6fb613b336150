# Sourced by the real-window tests: a fresh work folder, a virtual X server of
# its own (DISPLAY set) with a Latin and a Russian keyboard layout, and both
# cleaned up when the test ends. The caller sets the pid of the program it
# starts in $ppid_ for the clean-up. XVFB_SCREEN sets the screen's size
# (1024x768x24 when unset).
xvfbdir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$xvfbdir/../../tools/env.sh"
work=$(mktemp -d)
cleanup() {
  [ -n "${ppid_:-}" ] && kill "$ppid_" 2>/dev/null
  [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*"; exit 1; }
for tool in Xvfb xdotool setxkbmap; do command -v $tool >/dev/null || fail "$tool is not installed"; done

# Nothing of the caller's desktop reaches the programs: no session's sound
# server, input method or Wayland display, no SDL or renderer setting; SDL
# draws on this X server and finds no sound device (the programs need none).
unset WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS PULSE_SERVER XMODIFIERS GTK_IM_MODULE QT_IM_MODULE LADOR_RENDER
for v in $(compgen -e SDL_); do unset "$v"; done
export SDL_VIDEODRIVER=x11
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The server never resets (it would forget the keyboard layout whenever its
# last client leaves) and its keys never repeat by themselves (a key whose
# release comes late on a loaded machine would type twice).
Xvfb -displayfd 3 -noreset -ardelay 60000 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp \
  3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$(cat "$work/display")"
# The keyboard of a Russian user: the Latin layout first, the Cyrillic one
# second, Alt+Shift switching between them.
setxkbmap -layout us,ru -option grp:alt_shift_toggle 2>"$work/setxkbmap.log" &&
  setxkbmap -query | grep -q '^layout: *us,ru$' || { cat "$work/setxkbmap.log"; fail "the Russian keyboard layout could not be set"; }

# Types Cyrillic text as a Russian user does, at 20 keys a second: each letter
# is its own key of the Cyrillic layout, pressed with that layout in force
# (xdotool switches to the layout that holds a letter for its key and back),
# never a key code remapped for the moment.
russian() { xdotool type --delay 50 "$1"; }

# The visible window of process $1, waited for (up to 10 s); its id is printed.
windowof() {
  local w=""
  for _ in $(seq 200); do
    w=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.05
  done
  return 1
}

# The work folder made the current one, with the sample line, trains, tasks
# and supply from source folder $2 and the pictures of build folder $1.
intowork() {
  cp "$2"/data/* "$work/" 2>/dev/null
  cp "$1"/assets/*.pcc "$work/" 2>/dev/null
  cd "$work" || fail "no work folder"
}

# The one visible window of the system's programs (their class is their name).
visible() {
  for c in lador vodim itogan grafen base journal; do xdotool search --onlyvisible --class "$c" 2>/dev/null; done | head -n 1
}
# Waits (up to 30 s) for a visible window other than $1 with the keyboard focus;
# its id is printed.
takeover() {
  local w=""
  for _ in $(seq 300); do
    w=$(visible)
    if [ -n "$w" ] && [ "$w" != "${1:-}" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$w" ]; then
      echo "$w"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
# Waits (up to 10 s) for the program started ($ppid_) to end and sets $code to
# its exit code; returns 1 when it is still running.
ended() {
  for _ in $(seq 100); do kill -0 "$ppid_" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$ppid_" 2>/dev/null && return 1
  wait "$ppid_"; code=$?
  ppid_=""
}

# Pixels of a window: xwd's dump read by xwd.py (see there).
dump() { xwd -id "$1" -silent >"$work/dump.xwd" 2>/dev/null && [ -s "$work/dump.xwd" ]; }
pixels() { python3 "$xvfbdir/xwd.py" "$work/dump.xwd" "$@"; }
