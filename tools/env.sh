# Sourced by the project's scripts (./run, ./test, tools/, tests/, bench/): the
# environment they and what they start rely on, the same whatever the caller's
# holds. A locale that every Debian has, since the scripts, xdotool and the
# tests read and write UTF-8 text; and a home folder when the caller gave none.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE
if [ -z "${HOME:-}" ] || [ ! -d "$HOME" ]; then
  HOME=$(getent passwd "$(id -u)" | cut -d: -f6)
  [ -d "$HOME" ] || HOME=/tmp
  export HOME
fi
