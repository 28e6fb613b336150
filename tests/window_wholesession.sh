#!/usr/bin/env bash
# One whole session on the real windows under a virtual X server, as a trainee
# and an instructor go through it: the menu, a task, a name typed in Cyrillic, a
# short trip, the analysis with its report printed through a stand-in lp, the
# graphs paged and the trip watched again from the marker, the profile editor
# opened and left, the journal and the trip watched again from it, and " ВЫХОД";
# the trip kept is proved by its input log. The test waits
# for each window and its keyboard focus, never for a fixed time; a picture of
# each step is kept in BUILD/window-wholesession/ when the test fails (and,
# with KEEP_PICTURES set, when it passes).
set -u
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
source "$(dirname "$0")/xvfb/xserver.sh"

intowork "$build" "$source"
pictures="$work/pictures"
mkdir -p "$pictures" "$work/bin"
keep="$build/window-wholesession"
rm -rf "$keep"
failed() {
  mkdir -p "$keep" && cp "$pictures"/*.png "$work"/*.err "$keep/" 2>/dev/null
  fail "$* (pictures of the steps and what the programs said in $keep)"
}

# The stand-in printer spooler: it keeps its arguments and what it was given.
cat >"$work/bin/lp" <<'LP'
#!/bin/sh
printf '%s\n' "$*" >>"$LPWORK/lp.args"
cat >>"$LPWORK/lp.jobs"
echo "request id is stand-in-1 (1 file(s))"
LP
chmod +x "$work/bin/lp"
export LPWORK="$work" PATH="$work/bin:$PATH"

step=0
picture() {
  step=$((step + 1))
  dump "$1" && pixels png "$pictures/$(printf %02d "$step")-$2.png" 2>/dev/null
}
keys() { for k in "$@"; do xdotool key --clearmodifiers "$k"; done; }
waitfile() { for _ in $(seq 300); do [ -s "$1" ] && return 0; sleep 0.1; done; return 1; }

"$build/bin/lador" 2>"$work/lador.err" &
ppid_=$!
menu=$(takeover) || failed "the menu's window did not appear"
picture "$menu" menu
keys Return Return Return                         # row 0, task 1, its text
sleep 0.5
russian "Петров"                                  # the name, in Cyrillic
picture "$menu" name
keys Return
sim=$(takeover "$menu") || failed "the simulator's window did not take the menu's place"
picture "$sim" trip
keys Return 1                                     # the task information, then charge
# Two records (6 s of the trip in real time), so that the graphs have a trace.
for _ in $(seq 300); do [ "$(stat -c %s train.dat 2>/dev/null || echo 0)" -ge 150 ] && break; sleep 0.1; done
[ "$(stat -c %s train.dat 2>/dev/null || echo 0)" -ge 150 ] || failed "the trip recorded nothing"
keys Escape                                       # ends the trip
back=$(takeover "$sim") || failed "the menu did not come back after the trip"
picture "$back" back

keys Down Return                                  # " АНАЛИЗ  ПОСЛЕДНЕЙ ПОЕЗДКИ"
analysis=$(takeover "$back") || failed "the analysis did not start"
picture "$analysis" report
keys F3 Return                                    # the printer screen, then print
waitfile lp.jobs || failed "the report did not reach the spooler"
picture "$analysis" printed
keys Escape
back=$(takeover "$analysis") || failed "the menu did not come back after the analysis"

keys Down Return                                  # " ГРАФИКИ ПОСЛЕДНЕЙ ПОЕЗДКИ"
graphs=$(takeover "$back") || failed "the graphs did not start"
keys Next Right Right Up Home
picture "$graphs" graphs
keys F6                                           # the replay at the marker's sample
replay=$(takeover "$graphs") || failed "the replay did not start from the graphs"
picture "$replay" replay-from-graphs
keys Escape
again=$(takeover "$replay") || failed "the graphs did not come back after the replay"
[ "$again" = "$graphs" ] || failed "a different window came back after the replay"
keys Escape
back=$(takeover "$graphs") || failed "the menu did not come back after the graphs"

keys Down Return                                  # " РЕДАКТИРОВАНИЕ ПРОФИЛЯ"
editor=$(takeover "$back") || failed "the editor did not start"
picture "$editor" editor
keys Escape
back=$(takeover "$editor") || failed "the menu did not come back after the editor"
picture "$back" menu-again

keys Down Down Down Return                        # " ЖУРНАЛ ПОЕЗДОК"
journal=$(takeover "$back") || failed "the journal did not start"
picture "$journal" journal
keys F6                                           # the trip watched again
replay=$(takeover "$journal") || failed "the replay did not start from the journal"
picture "$replay" replay-from-journal
keys Escape
again=$(takeover "$replay") || failed "the journal did not come back after the replay"
[ "$again" = "$journal" ] || failed "a different window came back after the replay"
keys Escape
back=$(takeover "$journal") || failed "the menu did not come back after the journal"

keys Down Return                                  # " ВЫХОД"
ended || failed "the menu did not end on ВЫХОД"
[ "$code" -eq 0 ] || failed "the menu ended with $code"

# What the session left: the name typed, a whole trip record, one print job in
# UTF-8 naming the driver, and the kept copy.
name=$(head -c 12 name.mis | iconv -f CP866 -t UTF-8)
[ "$name" = "Петров      " ] || failed "name.mis begins '$name'"
size=$(stat -c %s train.dat)
[ $(( (size - 90) % 42 )) -eq 0 ] && [ "$size" -ge 90 ] || failed "train.dat of $size bytes has no trailer"
[ "$(wc -l <lp.args)" -eq 1 ] || failed "not one print job: $(cat lp.args)"
grep -q "Петров" lp.jobs || failed "the printed report does not name the driver"
iconv -f UTF-8 -t UTF-8 lp.jobs >/dev/null || failed "the printed report is not UTF-8"
grep -q "Петров" printer.txt || failed "no kept copy of the report"
ls journal/*Petrov* >/dev/null 2>&1 || failed "the trip is not in the journal: $(ls journal 2>&1)"
ls journal/*Petrov*.log >/dev/null 2>&1 || failed "the trip's input log is not in the journal"
"$build/bin/journal" --csv list.csv || failed "no list of the journal"
grep -q ',верна' list.csv || failed "the trip driven on the window is not proved by its log: $(tail -n 1 list.csv)"
[ -n "${KEEP_PICTURES:-}" ] && mkdir -p "$keep" && cp "$pictures"/*.png "$keep/"
echo "whole session on the real windows passed"
