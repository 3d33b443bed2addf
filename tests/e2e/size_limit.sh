#!/usr/bin/env bash
# A file-size limit (ulimit -f; a quota that signals) ends no start: a copy
# that would grow past it fails with the reason told (status 1), leaves no
# temporary file and the old file as it was, and the run goes to its end; a
# log file that grows past it is told, and the run goes on.
#   size_limit.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1 source=$2
source "$source/tests/e2e/run_end.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL (size limit, $case): $*" >&2
  for f in out err; do [ -s "$work/$f" ] && { echo "--- $f:"; tail -n 20 "$work/$f"; } >&2; done
  exit 1
}

case=copy
"$source/tools/make-demo" "$program" "$work/demo" >/dev/null
demo=$work/demo
head -c 300000 /dev/zero | tr '\0' 'y' >>"$demo/server/config.pro"
touch -d '2026-12-01 10:00:00 UTC' "$demo/server/config.pro"
old=$(md5sum <"$demo/local/text/config.pro")
status=0
(ulimit -f 100 && exec "$demo/kavelin" --no-window) </dev/null >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "status $status, not 1 (153: killed by SIGXFSZ)"
grep -qxF "Fehler beim Schreiben von \"$demo/local/text/config.pro\": Datei zu groß (Größenbegrenzung überschritten)" \
  "$work/out" || fail "the failed copy is not told with its reason"
grep -qxF "$trouble_end" "$work/out" || fail "the run did not go on to its end"
[ "$(md5sum <"$demo/local/text/config.pro")" = "$old" ] || fail "config.pro changed"
! ls -A "$demo/local/text" | grep -q '^\.kavelin-' || fail "a temporary file was left"

case=log
rm -rf "$demo" && "$source/tools/make-demo" "$program" "$work/demo" >/dev/null
head -c 102300 /dev/zero >"$work/full.log"
status=0
(ulimit -f 100 && exec "$demo/kavelin" --no-window "--log=$work/full.log") </dev/null >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "status $status, not 0 (153: killed by SIGXFSZ)"
grep -qF "Die Protokolldatei $work/full.log kann nicht weiter geschrieben werden: Datei zu groß" "$work/err" ||
  fail "the log that could not grow is not told"
grep -qx 'ok\.' "$work/out" || fail "the run did not go on to its end"
echo "ok (size limit)"
