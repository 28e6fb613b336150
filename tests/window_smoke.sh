#!/usr/bin/env bash
# A real window under a virtual X server: the simulator started without its
# hand-off file opens its window, shows the fatal error, waits for a key, and
# ends with exit code 255 when xdotool sends one. No sound device is needed.
set -u
build=$(cd "$1" && pwd)
source "$(dirname "$0")/xvfb/xserver.sh"

cd "$work"
"$build/bin/vodim" 2>"$work/vodim.err" &
ppid_=$!
wid=$(windowof "$ppid_") || fail "no window appeared"
sleep 0.5
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid" 2>/dev/null || true
# A key sent before the window takes input is lost: send it again until it ends.
for _ in $(seq 20); do
  xdotool key --window "$wid" Return 2>/dev/null
  for _ in $(seq 5); do kill -0 "$ppid_" 2>/dev/null || break 2; sleep 0.1; done
done
if kill -0 "$ppid_" 2>/dev/null; then echo "the window did not close on a key"; exit 1; fi
wait "$ppid_"; code=$?
ppid_=""
[ "$code" -eq 255 ] || { echo "exit code $code, expected 255"; cat "$work/vodim.err"; exit 1; }
grep -q "неверный номер задания" "$work/vodim.err" || { echo "no message on standard error"; cat "$work/vodim.err"; exit 1; }
echo "window smoke test passed"
