#!/usr/bin/env bash
# Windows: Ctrl+C in the console of a windowless start, which kavelin.com
# runs itself (no kavelin.exe beside it here), while the start waits on a
# slow share: the start ends in order, its line told, status 1, no
# temporary file left, config.pro old or new and whole.
#   console_interrupt.sh KAVELIN_EXE KAVELIN_COM SOURCE_DIR SESSION_DIR
set -euo pipefail
program=$1 companion=$2 source=$3 session=$4
source "$source/tests/e2e/shares.sh"
need_slow_share
work=$(mktemp -d)
fail() { echo "FAIL (console interrupt): $*" >&2; exit 1; }
"$source/tools/make-demo" "$program" "$work/demo" >/dev/null
demo=$work/demo
rm "$demo/kavelin.exe"
cp "$companion" "$demo/kavelin.com"
# A Wine session of its own: every slow answer holds Wine's server up.
"$source/tools/wine-session" start "$session" >/dev/null
eval "$("$source/tools/wine-session" env "$session")"
mkdir "$demo/share"
trap 'end_own_shares; "$source/tools/wine-session" stop "$session" || true; rm -rf "$work"' EXIT
start_slow_share "$demo/server" "$demo/share" 1000 kavelin_e2e_share "$work/share.txt" ||
  fail "the slow share did not mount: $(cat "$work/share.txt")"
sed -i 's|\\server\\|\\share\\|' "$demo/kavelin.ini"

while read -r signal words; do
  touch -d '2026-11-15 09:30:12 UTC' "$demo/local/text/config.pro"
  cp "$demo/local/text/config.pro" "$work/pro.before"
  (cd "$demo" && exec wine kavelin.com --no-window </dev/null >"$work/out" 2>&1) &
  companion_pid=$!
  # Its first line has come: the start is running, and waits on the share.
  for _ in $(seq 300); do [ -s "$work/out" ] && break; sleep 0.1; done
  [ -s "$work/out" ] || fail "$signal: the start said nothing"
  kill -"$signal" "$companion_pid"
  timeout 20 tail --pid="$companion_pid" -f /dev/null || fail "$signal: kavelin.com did not end"
  status=0
  wait "$companion_pid" || status=$?
  [ "$status" -eq 1 ] || fail "$signal: kavelin.com returned $status: $(cat "$work/out")"
  tr -d '\r' <"$work/out" | grep -q "^Abbruch: das Programm wurde beendet ($words), bevor der Lauf zu Ende war\.$" ||
    fail "$signal: the end is not told: $(cat "$work/out")"
  ! tr -d '\r' <"$work/out" | grep -qx 'ok\.' || fail "$signal: the run went on to its end"
  ! find "$demo/local" -name '.kavelin-*' | grep -q . || fail "$signal: a temporary file is left"
  cmp -s "$demo/local/text/config.pro" "$work/pro.before" || cmp -s "$demo/local/text/config.pro" "$demo/server/config.pro" ||
    fail "$signal: config.pro is neither the old one nor the server's"
done <<'SIGNALS'
INT Strg+C
SIGNALS
echo "ok (console interrupt)"
