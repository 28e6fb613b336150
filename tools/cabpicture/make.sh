#!/usr/bin/env bash
# Makes docs/cab.png, README's labelled picture of the cab: a headless trip on
# the sample task 1 driven as README's "A first trip" says, a screenshot while
# the train runs up, and cabpicture.py's numbered tags on it.
# Usage: tools/cabpicture/make.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/tools/env.sh"
build=$(cd "${1:-$here/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here"/data/* "$work/" 2>/dev/null || true
cp "$build"/assets/*.pcc "$work/"
cd "$work"
printf '1\r\n' >nzad.mis
printf 'README\r\n' >name.mis
{
  echo "0 Enter"; echo "1 1"; echo "61 2"; echo "121 Enter"; echo "121.7 F10"
  t=122.4
  for k in F7 F7 F7 F7 F7 F8; do echo "$t $k"; t=$(awk -v t="$t" "BEGIN { print t + 0.7 }"); done
  for _ in $(seq 16); do
    echo "$t F7"; t=$(awk -v t="$t" "BEGIN { print t + 0.7 }"); echo "$t F8"; t=$(awk -v t="$t" "BEGIN { print t + 4.3 }")
  done
  echo "$t Space"; t=$(awk -v t="$t" "BEGIN { print t + 2 }")
  echo "$t shot cab"; echo "$(awk -v t="$t" "BEGIN { print t + 1 }") Esc"
} >trip.keys
"$build/bin/headless" vodim --keys trip.keys --shots shots >/dev/null || true
python3 "$here/tools/cabpicture/cabpicture.py" shots/cab.png "$here/docs/cab.png"
echo "wrote docs/cab.png"
