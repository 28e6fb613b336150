# Sourced by the real-window tests: a fresh work folder, a virtual X server of
# its own (DISPLAY set), and both cleaned up when the test ends. The caller sets
# the pid of the program it starts in $ppid for the clean-up.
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
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$(cat "$work/display")"
unset SDL_AUDIODRIVER
