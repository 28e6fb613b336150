#!/usr/bin/env bash
# The classroom under load: a private room of 50 stations, each a headless
# simulator driving a scripted trip in real time and publishing over TLS, and
# one page (HTTPS) in headless Chromium with a station open close up. After a warm-up it prints,
# over SECONDS:
#   - the broker's (mosquitto) and the service's (classroom) share of one core
#     and their resident memory;
#   - the time from a station's step to the page showing it (the state carries
#     the station's wall clock at the step; the page notes when it painted it):
#     median, 95th and 99th percentile, largest;
#   - the headless simulator's share of one core with publishing and without
#     (the same trip beside the room, alone);
#   - with --window also the real window's simulator (bench/window.sh under a
#     virtual X server) without and with publishing to the room.
# Usage: bench/classroom.sh [BUILD_DIR] [SECONDS] [--window]   (SECONDS default 60)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
seconds=${2:-60}
window=${3:-}
stations=50
warmup=100
hz=$(getconf CLK_TCK)
cputicks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rsskb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
peakkb() { awk '/^VmHWM/ {print $2}' "/proc/$1/status"; }
share() { awk -v a="$1" -v b="$2" -v s="$seconds" -v hz="$hz" 'BEGIN { printf "%.2f", (b - a) / hz / s * 100 }'; }
freeport() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

room=$(mktemp -d /tmp/trainsim-bench-room-XXXXXX)
pids=()
stop() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$room"
}
trap stop EXIT

brokerport=$(freeport)
httpport=$(freeport)
"$build/bin/classroom" room $((stations + 1)) --room "$room" --listen "127.0.0.1:$brokerport" --reach 127.0.0.1 \
  --http "127.0.0.1:$httpport" --user "$(id -un)" >/dev/null
echo "bench-password" | "$build/bin/classroom" password --room "$room" --stdin >/dev/null
/usr/sbin/mosquitto -c "$room/mosquitto.conf" >"$room/broker.out" 2>&1 &
broker=$!
pids+=("$broker")
sleep 0.5
"$build/bin/classroom" serve --room "$room" >"$room/service.out" 2>&1 &
service=$!
pids+=("$service")
sleep 0.5

# One station: the sample data, its settings (none: alone), a demonstration trip.
station() {  # station N DIR [alone]
  local n=$1 dir=$2
  mkdir -p "$dir"
  cp "$here"/data/* "$dir/" 2>/dev/null || true
  [ "${3:-}" = alone ] || cp "$room/stations/$(printf 'st%02d' "$n")/"{station.cfg,ca.crt} "$dir/"
  printf '%d' $(( n % 6 + 1 )) >"$dir/nzad.mis"
  printf 'Bench %-21s\0\0\0' "$n" >"$dir/name.mis"
  awk -v seed="$n" -f "$here/tools/classroom/demokeys.awk" >"$dir/keys.txt"
  (cd "$dir" && exec "$build/bin/headless" vodim --keys keys.txt --realtime >run.log 2>&1) &
  pids+=($!)
}
first=${#pids[@]}
for ((n = 1; n <= stations; n++)); do station "$n" "$room/run/$n"; done
last=${#pids[@]}
# The same trip twice more beside the room: once publishing, once alone.
station $((stations + 1)) "$room/run/with"
with=${pids[-1]}
station $((stations + 1)) "$room/run/alone" alone
alone=${pids[-1]}

echo "warming up for ${warmup}s: $stations stations driving in real time ..."
sleep $((warmup - 15))

login="fetch('/api/login',{method:'POST',headers:{'Content-Type':'application/json'},body:JSON.stringify({password:'bench-password'})}).then(r=>r.status)"
stats="(() => { const l = window.ladorStats.latencies.slice().sort((a, b) => a - b); const q = (p) => l[Math.min(l.length - 1, Math.floor(p * l.length))];
  return { n: l.length, p50: q(0.5), p95: q(0.95), p99: q(0.99), max: l[l.length - 1], states: window.ladorStats.states }; })()"
"$build/bin/browse" --size 1920x1080 --trust "$room/server.pem" open "https://127.0.0.1:$httpport/" \
  wait "document.readyState==='complete'" eval "$login" open "https://127.0.0.1:$httpport/?measure#st01" \
  wait "document.querySelectorAll('.tile.driving').length >= $((stations * 9 / 10))" 60 sleep 13 \
  eval "window.ladorStats.latencies = []; window.ladorStats.states = 0; true" sleep "$seconds" \
  eval "$stats" >"$room/page.out" &
page=$!
pids+=("$page")
sleep 15  # the page has opened and started counting

b0=$(cputicks "$broker"); s0=$(cputicks "$service"); w0=$(cputicks "$with"); a0=$(cputicks "$alone")
declare -A st0
for ((i = first; i < last; i++)); do st0[$i]=$(cputicks "${pids[$i]}"); done
sleep "$seconds"
b1=$(cputicks "$broker"); s1=$(cputicks "$service"); w1=$(cputicks "$with"); a1=$(cputicks "$alone")
total=0
worst=0
for ((i = first; i < last; i++)); do
  t=$(( $(cputicks "${pids[$i]}") - st0[$i] ))
  total=$((total + t))
  [ "$t" -gt "$worst" ] && worst=$t
done
wait "$page" || true

printf '\nThe classroom, %d stations driving in real time, one close-up open, over %ds:\n' "$stations" "$seconds"
printf '  %-44s %6s %% of a core   %6d kB resident (peak %d kB)\n' "broker (mosquitto)" "$(share "$b0" "$b1")" \
  "$(rsskb "$broker")" "$(peakkb "$broker")"
printf '  %-44s %6s %% of a core   %6d kB resident (peak %d kB)\n' "service (classroom)" "$(share "$s0" "$s1")" \
  "$(rsskb "$service")" "$(peakkb "$service")"
printf '  %-44s %6s %% of a core (mean), %s %% (the busiest)\n' "a headless station (the 50)" \
  "$(awk -v t="$total" -v n="$stations" -v s="$seconds" -v hz="$hz" 'BEGIN { printf "%.2f", t / n / hz / s * 100 }')" \
  "$(share 0 "$worst")"
printf '  %-44s %6s %% of a core\n' "the same trip publishing" "$(share "$w0" "$w1")"
printf '  %-44s %6s %% of a core\n' "the same trip alone" "$(share "$a0" "$a1")"
printf '  step to page (ms): %s\n' "$(tail -1 "$room/page.out")"
printf '  the machine: %d cores, load average %s\n' "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"

if [ "$window" = --window ]; then
  kill "$with" "$alone" 2>/dev/null || true
  echo
  echo "The real window's simulator, alone:"
  bash "$here/bench/window.sh" "$build" "$seconds" | grep -E 'driving|standing'
  echo "The real window's simulator, publishing to the room:"
  cfg=$room/stations/st$((stations + 1))/station.cfg
  password=$(sed -n 's/^password = //p' "$cfg")
  LADOR_CLASSROOM="mqtts://st$((stations + 1)):$password@127.0.0.1:$brokerport" \
    LADOR_CLASSROOM_CA="$room/ca.crt" bash "$here/bench/window.sh" "$build" "$seconds" | grep -E 'driving|standing'
fi
