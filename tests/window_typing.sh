#!/usr/bin/env bash
# A long name typed quickly into the menu's name field on the real window
# arrives whole: 30 Cyrillic letters at 20 keys a second through the Russian
# keyboard layout, once while the menu reads them as they come and once while
# it is held up for the whole typing (stopped, as a loaded machine can hold a
# program back): keys that come while the program is busy wait for it, none is
# lost. name.mis keeps 27 characters of a name, so the last three letters of
# each are typed and at once taken back with Backspace: a letter lost anywhere
# would leave a different name in name.mis.
set -u
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
source "$(dirname "$0")/xvfb/xserver.sh"

intowork "$build" "$source"

keys() { for k in "$@"; do xdotool key --clearmodifiers "$k"; done; }
# The 27 characters name.mis keeps, then three letters each taken back at once.
typename() {
  russian "$1"
  for ((i = 0; i < ${#2}; ++i)); do
    russian "${2:i:1}"
    xdotool key BackSpace
  done
}

"$build/bin/lador" 2>"$work/lador.err" &
ppid_=$!
menu=$(takeover) || fail "the menu's window did not appear"

# One pass: row 0, task 1, its text, then the name typed (with the menu held up
# meanwhile when $3 is "held"), Enter; the trip's window shows, name.mis holds
# the name, and Esc brings the menu back.
pass() {
  local kept=$1 extra=$2 how=$3
  rm -f name.mis                                  # the field starts empty
  keys Return Return Return
  [ "$how" = held ] && kill -STOP "$ppid_"
  typename "$kept" "$extra"
  [ "$how" = held ] && kill -CONT "$ppid_"
  keys Return
  sim=$(takeover "$menu") || fail "$how: the trip did not start after the name"
  local got
  got=$(head -c 27 name.mis | iconv -f CP866 -t UTF-8)
  [ "$got" = "$kept" ] || fail "$how: typed '$kept$extra' at 20 keys a second, name.mis holds '$got'"
  keys Return Escape                              # the task information, then the trip ends
  menu=$(takeover "$sim") || fail "$how: the menu did not come back after the trip"
}
pass "Гордейчук Святослав Юрьевич" "ЖЦЭ" reading
pass "Шахметьева Фёкла Зиновьевна" "ъыщ" held

keys Down Down Down Down Down Down Down Return    # " ВЫХОД"
ended || fail "the menu did not end on ВЫХОД"
[ "$code" -eq 0 ] || fail "the menu ended with $code"
echo "window typing test passed"
