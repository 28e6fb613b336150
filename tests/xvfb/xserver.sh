# Sourced by the real-window tests: a fresh work folder, a virtual X server of
# its own (DISPLAY set), and both cleaned up when the test ends. The caller sets
# the pid of the program it starts in $ppid_ for the clean-up. XVFB_SCREEN sets
# the screen's size (1024x768x24 when unset).
work=$(mktemp -d)
cleanup() {
  [ -n "${ppid_:-}" ] && kill "$ppid_" 2>/dev/null
  [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*"; exit 1; }
command -v Xvfb >/dev/null || fail "Xvfb is not installed"
command -v xdotool >/dev/null || fail "xdotool is not installed"
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$(cat "$work/display")"
unset SDL_AUDIODRIVER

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

# Pixels of a window: xwd's dump read by xwd.py (see there).
xvfbdir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dump() { xwd -id "$1" -silent >"$work/dump.xwd" 2>/dev/null && [ -s "$work/dump.xwd" ]; }
pixels() { python3 "$xvfbdir/xwd.py" "$work/dump.xwd" "$@"; }
