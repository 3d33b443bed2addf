#!/usr/bin/env bash
# Every start ends in bounded time: with --timeout=3, a share that stops
# answering (bench/slow_share with SLOW_SHARE_SILENT_FROM) holds a start for
# about 3 s in all, wherever it stops: reading kavelin.ini, opening or
# writing the log file, copying a server file from its path, the dry run's
# comparison, or between the copies. What the start says of it is true, and
# no local file changes.
#   deadline.sh PROGRAM SOURCE_DIR
# Linux only: under Wine a share that never answers stops the Wine server.
set -euo pipefail
program=$1 source=$2
[ -e /dev/fuse ] && command -v fusermount3 >/dev/null && [ -x "${KAVELIN_SLOW_SHARE:-}" ] ||
  { echo "SKIP: no FUSE or no slow_share"; exit 77; }
work=$(mktemp -d)
shares=()
cleanup() {
  for m in "${shares[@]}"; do fusermount3 -uz "$m" 2>/dev/null || true; done
  jobs -p | xargs -r kill -9 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL (deadline, $case): $*" >&2
  for f in out err; do [ -s "$work/$f" ] && { echo "--- $f:"; tail -n 20 "$work/$f"; } >&2; done
  exit 1
}
has() { grep -qxF -- "$1" "$work/out"; }

# A fresh demo, and FOLDER behind a share at MOUNT that stops answering as
# the variables given say (NAME=VALUE ...).
fresh() {
  "$source/tools/make-demo" "$program" "$work/demo"
  demo=$work/demo
}
mount_share() {
  local folder=$1 mount=$2
  shift 2
  mkdir -p "$mount"
  env "$@" "$KAVELIN_SLOW_SHARE" "$folder" "$mount" 0 kavelin_deadline 2>>"$work/share.txt" &
  shares+=("$mount")
  for _ in $(seq 1 50); do
    awk -v at="$mount" '$2 == at { found = 1 } END { exit !found }' /proc/mounts && return
    sleep 0.1
  done
  fail "the share did not mount: $(cat "$work/share.txt")"
}
unmount_all() {
  for m in "${shares[@]}"; do fusermount3 -uz "$m" 2>/dev/null || true; done
  shares=()
  wait 2>/dev/null || true
}
# The demo's server folder behind a share that stops answering as VARIABLE
# (NAME=VALUE) says; kavelin.ini names the share.
server_share() {
  mount_share "$demo/server" "$demo/share" "$@"
  sed -i 's|/server/|/share/|' "$demo/kavelin.ini"
}
local_state() { (cd "$demo/local" && find . -printf '%p %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }

# Runs the program with its arguments; its status and the milliseconds it took.
run() {
  local started
  started=$(date +%s%N)
  status=0
  timeout -s KILL 30 "$demo/kavelin" --timeout=3 "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
  took=$(( ($(date +%s%N) - started) / 1000000 ))
  [ "$status" -ne 137 ] || fail "never ended (killed after 30 s)"
  # 3 s of waiting, a second more for a log's last lines, the rest the work.
  [ "$took" -le 6500 ] || fail "took ${took} ms with --timeout=3"
  echo "$case: status $status after ${took} ms"
}

case=settings-read
fresh
mkdir "$work/site" && mv "$demo/kavelin.ini" "$work/site/kavelin.ini"
mount_share "$work/site" "$work/site-share" SLOW_SHARE_SILENT_FROM=read:1
before=$(local_state)
run --no-window "--ini=$work/site-share/kavelin.ini"
[ "$status" -eq 2 ] || fail "status $status, not 2"
has "Die Einstellungsdatei $work/site-share/kavelin.ini kann nicht gelesen werden: der Server hat nicht rechtzeitig geantwortet (nach 3 s nicht mehr gewartet)" ||
  fail "the settings stop does not name the file and the wait"
[ "$(local_state)" = "$before" ] || fail "local files changed"
unmount_all

for what in open write; do
  case=log-$what
  fresh
  mkdir "$work/logs-$what"
  # The open hangs at once; the writes after the first line.
  if [ "$what" = open ]; then from=any:1; else from=write:2; fi
  mount_share "$work/logs-$what" "$work/log-share-$what" SLOW_SHARE_WRITABLE=1 SLOW_SHARE_SILENT_FROM=$from
  run --no-window "--log=$work/log-share-$what/kavelin.log"
  [ "$status" -eq 0 ] || fail "status $status: a log that stops answering changes no status"
  has "ok." || fail "the run did not go on to its end"
  line="Die Protokolldatei $work/log-share-$what/kavelin.log hat nicht rechtzeitig geantwortet; ihr fehlen Zeilen dieses Starts."
  has "$line" || fail "standard output does not say that the log was given up"
  grep -qxF -- "$line" "$work/err" || fail "standard error does not say that the log was given up"
  unmount_all
done

case=copy-from-path
fresh
# Too large to be read ahead: config.pro is copied from its path, and the
# share stops answering at that read (config.sup's was the first).
head -c $((65 << 20)) /dev/zero >>"$demo/server/config.pro"
touch -d '2026-12-01 10:00:00 UTC' "$demo/server/config.pro"
server_share SLOW_SHARE_SILENT_FROM=read:2
before=$(local_state)
run --no-window
[ "$status" -eq 1 ] || fail "status $status, not 1"
has "Fehler beim Lesen von \"$demo/share/config.pro\": der Server hat nicht rechtzeitig geantwortet" ||
  fail "the copy that did not end is not told"
has "ok." || fail "the run did not go on to its end"
pros() { grep -E 'config\.pro|\.kavelin-' || true; }
[ "$(local_state | pros)" = "$(echo "$before" | pros)" ] || fail "a local config.pro changed, or a temporary file was left"
unmount_all

case=dry-run
fresh
# Of the server's size: the dry run compares the bytes, as a start does.
tr 'a-z' 'A-Z' <"$demo/server/config.sup" >"$demo/local/text/config.sup"
server_share SLOW_SHARE_SILENT_FROM=read:1
before=$(local_state)
run --dry-run
[ "$status" -eq 1 ] || fail "status $status: a start would not end well"
has "Ein Start endete voraussichtlich mit Rückgabewert 1." || fail "no prediction"
[ "$(local_state)" = "$before" ] || fail "the dry run changed a file"
unmount_all

case=one-deadline
fresh
# All three read ahead and answered, then silent from the first look after
# reading on: each copy waits for one, and must not wait 3 s anew.
cp "$demo/server/config.pro" "$demo/server/home/config.pro"
touch -d '2026-12-02 10:00:00 UTC' "$demo/server/home/config.pro"
server_share SLOW_SHARE_SILENT_FROM=fgetattr:1
before=$(local_state)
run --no-window
[ "$status" -eq 1 ] || fail "status $status, not 1"
has "ok." || fail "the run did not go on to its end"
[ "$(local_state)" = "$before" ] || fail "a local file changed without the look after reading"
unmount_all
echo "ok (deadline)"
