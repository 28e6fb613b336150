#!/usr/bin/env bash
# What the simulator costs on a real window: starts a virtual X server, runs
# build/bin/vodim on the sample task 1 and drives it with xdotool, then prints
#   - the time from the start of the process to its first screen (the window
#     mapped with the task information on it), median of several starts;
#   - the share of one core and the resident memory over 60 s with the cab
#     standing (task information closed, nothing touched);
#   - the same over 60 s of driving (brakes released, main switch on, reverser
#     forward, the controller run up to 7 and back to hold: dials moving).
# Usage: bench/window.sh [BUILD_DIR] [SECONDS]  (SECONDS per phase, default 60)
# Xvfb, xdotool and xev (x11-utils) must be installed; the renderer can be chosen
# with LADOR_RENDER as in README.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
seconds=${2:-60}
XVFB_SCREEN=1920x1080x24
render=${LADOR_RENDER:-}
source "$here/tests/xvfb/xserver.sh"
[ -n "$render" ] && export LADOR_RENDER=$render   # the renderer asked for (the tests take the default)
intowork "$build" "$here"
printf '1\r\n' >nzad.mis
printf 'bench\r\n' >name.mis

hz=$(getconf CLK_TCK)
cputicks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rsskb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }

# Start-up: xev watches the root window for maps; the first map of a window of
# the new process is its first screen (the window is shown with it).
startup() {
  python3 - "$build/bin/vodim" <<'EOF'
import subprocess, sys, time, re
xev = subprocess.Popen(["xev", "-root", "-event", "substructure"], stdout=subprocess.PIPE, text=True, bufsize=1)
time.sleep(0.3)
t0 = time.monotonic()
p = subprocess.Popen([sys.argv[1]], stderr=subprocess.DEVNULL)
for line in xev.stdout:
    if line.startswith("MapNotify"):
        print(int((time.monotonic() - t0) * 1000))
        break
p.kill(); p.wait(); xev.kill()
EOF
}
times=()
for _ in 1 2 3 4 5; do times+=("$(startup)"); done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
echo "start-up to the first screen: ${median} ms (runs: ${times[*]})"

"$build/bin/vodim" 2>/dev/null &
pid=$!
ppid_=$pid
wid=$(windowof "$pid") || fail "no window"
key() { xdotool key --window "$wid" "$@"; }
sleep 1
key Return             # closes the task information
sleep 2

measure() {
  local name=$1 t0 c0 c1
  t0=$(date +%s.%N); c0=$(cputicks "$pid")
  shift
  "$@" &
  local driver=$!
  sleep "$seconds"
  kill "$driver" 2>/dev/null; wait "$driver" 2>/dev/null
  c1=$(cputicks "$pid")
  local t1; t1=$(date +%s.%N)
  awk -v c="$((c1 - c0))" -v hz="$hz" -v a="$t0" -v b="$t1" -v n="$name" -v r="$(rsskb "$pid")" \
    'BEGIN { printf "%-9s %5.2f %% of one core, resident %d MB\n", n, 100 * c / hz / (b - a), r / 1024 }'
}
standing() { sleep "$seconds"; }
driving() {
  key 1; sleep 0.7; key Return; sleep 0.7; key F10; sleep 0.7
  for _ in 1 2 3 4 5 6; do key F7; sleep 0.7; done
  sleep 8
  key F8; sleep 0.7; key F8     # hold at 5
  sleep "$seconds"
}
measure standing standing
measure driving driving
