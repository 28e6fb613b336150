#!/usr/bin/env bash
# ./run classroom [--demo N] [--stations N] [--room DIR] [--pace F]: the classroom
# on this one machine. A private broker (mosquitto, over TLS) on 127.0.0.1 with
# its files and the room's own certificate authority in work/classroom/ (or
# DIR), the classroom service (HTTPS), and the page's address.
# With --demo N also N headless stations in DIR/demo/, each driving scripted
# trips in real time (or F times faster), one after another. Ctrl+C stops
# everything it started.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
demo=0
stations=
room=$root/work/classroom
pace=1
while [ $# -gt 0 ]; do
  case "$1" in
    --demo) demo=${2:?--demo needs a number of stations}; shift 2 ;;
    --stations) stations=${2:?--stations needs a number}; shift 2 ;;
    --room) room=$(realpath -m "${2:?--room needs a folder}"); shift 2 ;;
    --pace) pace=${2:?--pace needs a factor}; shift 2 ;;
    *) echo "usage: ./run classroom [--demo N] [--stations N] [--room DIR] [--pace F]" >&2; exit 2 ;;
  esac
done
case "$demo" in ''|*[!0-9]*) echo "--demo needs a number 1..200" >&2; exit 2 ;; esac
[ "$demo" -le 200 ] || { echo "--demo needs a number 1..200" >&2; exit 2; }

cmake --build build -j "$(nproc)" --target classroom headless vodim >/dev/null
mkdir -p "$room"

# The room's size: as asked, else the demo's, else what it was, else 20.
if [ -z "$stations" ]; then
  if [ "$demo" -gt 0 ]; then stations=$demo
  elif [ -f "$room/classroom.cfg" ]; then stations=$(sed -n 's/^stations = //p' "$room/classroom.cfg")
  fi
  stations=${stations:-20}
fi
[ "$stations" -ge "$demo" ] || stations=$demo

# Free ports near the usual ones (8883 the broker's, 8443 the page's).
freeport() {
  local p
  for ((p = $1; p < $1 + 500; p++)); do
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { echo "$p"; return; }
  done
  echo "no free port near $1" >&2
  exit 1
}
brokerport=$(freeport 8883)
httpport=$(freeport 8443)

build/bin/classroom room "$stations" --room "$room" --listen "127.0.0.1:$brokerport" --reach 127.0.0.1 \
  --http "127.0.0.1:$httpport" --user "$(id -un)" >/dev/null
if [ ! -s "$room/instructor.pwhash" ]; then
  if [ -t 0 ]; then
    echo "The instructor's password for this classroom (at least 8 characters):"
    until build/bin/classroom password --room "$room"; do :; done
  else
    password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
    echo "$password" | build/bin/classroom password --room "$room" --stdin >/dev/null
    echo "The instructor's password: $password (change it with: build/bin/classroom password --room ${room#$root/})"
  fi
fi

pids=()
stop() {
  trap - EXIT INT TERM
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap stop EXIT
trap 'exit 130' INT TERM

mosquitto -c "$room/mosquitto.conf" > "$room/broker.out" 2>&1 &
pids+=($!)
build/bin/classroom serve --room "$room" > "$room/service.log" 2>&1 &
pids+=($!)

# One demonstration station: its folder with the sample data and its
# station.cfg, then trip after trip, each with another trainee and task.
names=("Иванов И.И." "Петров П.С." "Сидоров А.В." "Кузнецов Д.Н." "Смирнов О.Л." "Попов В.Г." "Соколов Е.М."
       "Лебедев Р.А." "Козлов Т.И." "Новиков С.Ю." "Морозов Г.П." "Волков Н.Е." "Алексеев Ф.К." "Фёдоров Б.Р."
       "Михайлов Л.Д." "Беляев К.С." "Тарасов М.О." "Белов Ю.В." "Комаров Я.Т." "Орлов А.Ж.")
station() {
  local n=$1 id dir trip=0 child=
  id=$(printf 'st%02d' "$n")
  dir=$room/demo/$id
  mkdir -p "$dir"
  for f in data/*; do [ -f "$f" ] && cp "$f" "$dir/"; done
  cp "$room/stations/$id/station.cfg" "$room/stations/$id/ca.crt" "$dir/"
  trap '[ -n "$child" ] && kill "$child" 2>/dev/null; exit 0' TERM
  sleep "$(( (n * 37) % 20 )).$(( n % 10 ))"   # the stations do not all start at once
  while :; do
    trip=$((trip + 1))
    printf '%d' $(( (n + trip) % 6 + 1 )) > "$dir/nzad.mis"
    printf '%s' "${names[$(( (n * 7 + trip) % ${#names[@]} ))]}" | iconv -f utf-8 -t cp866 | head -c 27 > "$dir/name.mis"
    while [ "$(stat -c %s "$dir/name.mis")" -lt 27 ]; do printf ' ' >> "$dir/name.mis"; done
    printf '\0\0\0' >> "$dir/name.mis"
    awk -v seed=$((n * 1000 + trip)) -f tools/classroom/demokeys.awk > "$dir/keys.txt"
    (cd "$dir" && exec "$root/build/bin/headless" vodim --keys keys.txt --pace "$pace" > run.log 2>&1) &
    child=$!
    wait "$child" || true
    child=
    sleep 5
  done
}
for ((n = 1; n <= demo; n++)); do
  station "$n" &
  pids+=($!)
done

sleep 0.5
echo "The classroom: https://127.0.0.1:$httpport/  (broker 127.0.0.1:$brokerport over TLS, files in ${room#$root/})"
echo "The page's certificate comes from this room's own authority, ${room#$root/}/ca.crt: import it in the"
echo "browser (Chromium: Settings > Privacy and security > Security > Manage certificates > Authorities;"
echo "Firefox: Settings > Privacy & Security > Certificates > View Certificates > Authorities), or the"
echo "browser warns about the page until you accept it once."
[ "$demo" -gt 0 ] && echo "$demo demonstration stations are starting (their folders: ${room#$root/}/demo/)."
echo "Ctrl+C stops it all."
wait "${pids[1]}"
