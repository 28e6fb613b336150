#!/usr/bin/env bash
# tools/classroom/shots.sh OUTDIR [SECONDS]: pictures of the instructor's page
# from headless Chromium: a private room with 20 demonstration stations driving
# at four times real time for SECONDS (default 90), the wall (wall-20.png) and
# station 03 close up after a pause, a resume and a fault sent from it
# (closeup.png); then 50 stations (wall-50.png). Everything it starts is
# stopped by its process id.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:?usage: tools/classroom/shots.sh OUTDIR [SECONDS]}")
seconds=${2:-90}
mkdir -p "$out"
cmake --build build -j "$(nproc)" --target classroom headless vodim browse >/dev/null

shoot() {  # shoot STATIONS NAME…
  local n=$1 room log pid password url
  room=$(mktemp -d /tmp/trainsim-shots-XXXXXX)
  log=$room.log
  tools/classroom/run.sh --demo "$n" --room "$room" --pace 4 </dev/null >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do grep -q '^The classroom: ' "$log" && break; sleep 0.2; done
  password=$(sed -n "s/^The instructor's password: \([^ ]*\).*/\1/p" "$log")
  url=$(sed -n 's/^The classroom: \([^ ]*\).*/\1/p' "$log")
  sleep "$seconds"
  local login="fetch('/api/login',{method:'POST',headers:{'Content-Type':'application/json'},body:JSON.stringify({password:'$password'})}).then(r=>r.status)"
  shift
  local steps=(open "$url" wait "document.readyState==='complete'" eval "$login"
               open "$url" wait "document.querySelectorAll('.tile.driving').length>=$((n * 3 / 4))" 30 sleep 2
               shot "$out/$1")
  # The close-up after a pause, a resume and a fault sent from it.
  local click="document.getElementById('cmd-pause').click(); true"
  local resume="document.getElementById('cmd-resume').click(); true"
  local fault="document.querySelector('#cmd-fault button').click(); true"
  [ $# -ge 2 ] && steps+=(open "${url}#st03" sleep 3 eval "$click" sleep 2 eval "$resume" sleep 1 eval "$fault"
                          sleep 3 shot "$out/$2")
  build/bin/browse --size 1920x1080 --trust "$room/server.pem" "${steps[@]}"
  kill "$pid"
  wait "$pid" || true
  rm -rf "$room" "$log"
}

shoot 20 wall-20.png closeup.png
shoot 50 wall-50.png
echo "Pictures in $out"
