#!/usr/bin/env bash
# How the page's server library was chosen: civetweb (libcivetweb-dev, the one
# the service uses) against libwebsockets (libwebsockets-dev, install it for
# this only). Each serves one WebSocket that sends RATE messages a second of
# SIZE bytes, each carrying its send time, to CLIENTS clients (civetweb's
# client, in one process); the clients note how late each arrives. Prints per
# library the server's share of a core and peak memory and the lateness.
# Usage: bench/weblib/measure.sh [RATE SIZE CLIENTS SECONDS]  (default 100 1500 5 15)
set -euo pipefail
cd "$(dirname "$0")"
rate=${1:-100} size=${2:-1500} clients=${3:-5} seconds=${4:-15}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
gcc -O2 civet_server.c -lcivetweb -lpthread -o "$out/civet_server"
gcc -O2 lws_server.c $(pkg-config --cflags --libs libwebsockets) -lpthread -o "$out/lws_server"
gcc -O2 client.c -lcivetweb -lpthread -o "$out/client"
hz=$(getconf CLK_TCK)
for server in civet_server lws_server; do
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  if [ "$server" = lws_server ]; then "$out/$server" "$port" "$rate" "$size" & else "$out/$server" "127.0.0.1:$port" "$rate" "$size" & fi
  pid=$!
  sleep 0.5
  t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  late=$("$out/client" "$port" "$clients" "$seconds")
  t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  printf '%-13s %6s %% of a core, peak %6d kB; %s\n' "${server%_server}" \
    "$(awk -v a="$t0" -v b="$t1" -v s="$seconds" -v hz="$hz" 'BEGIN { printf "%.2f", (b - a) / hz / s * 100 }')" \
    "$peak" "$late"
done
