#!/bin/sh
# What a login author would write instead of the program: the eight lines
# of kavelin.ini, config.sup always and each config.pro when the server's is
# newer, each copied crash-safe (a temporary beside it with the server's
# time, flushed, renamed over the old one), the old one kept as .bak, the
# working directories made and their files counted.
#   crash_safe_update.sh KAVELIN_INI
set -eu
line() { sed -n "${1}p" "$ini" | tr -d '\r'; }
ini=$1
sup=$(line 1) pro=$(line 2) home=$(line 3)
local_sup=$(line 4) local_pro=$(line 5) local_home=$(line 6)
plot=$(line 7) trail=$(line 8)
copy() {
  cp --preserve=timestamps "$1" "$2.tmp"
  sync "$2.tmp"
  [ ! -e "$2" ] || ln -f "$2" "$2.bak"
  mv -f "$2.tmp" "$2"
}
echo "config.sup schreiben..."
copy "$sup" "$local_sup"
for pair in "$pro|$local_pro" "$home|$local_home"; do
  server=${pair%%|*} target=${pair#*|}
  echo "${target##*/}:"
  if [ "$server" -nt "$target" ]; then
    echo "${target##*/} wird aktualisiert..."
    copy "$server" "$target"
  fi
done
mkdir -p "$plot" "$trail"
[ "$(ls "$plot" | wc -l)" -le 100 ] && [ "$(ls "$trail" | wc -l)" -le 100 ]
echo "ok."
