#!/usr/bin/env bash
# Every start ends in bounded time: with --timeout=3, a share that stops
# answering (bench/slow_share with SLOW_SHARE_SILENT_FROM) holds a start for
# about 3 s in all, wherever it stops and whatever lies there: kavelin.ini
# (silent from its first look, or from its read), the log file, the server's
# files (copied from their path, compared by a dry run, between the copies),
# a local line on a home share (from its first look, or from the rename that
# puts the new file in place), a working directory whose listing never
# answers, and a folder whose lock another program holds. What the start
# says of it is true, the other files are done meanwhile, and a signal ends
# a start that waits at once.
#   deadline.sh PROGRAM SOURCE_DIR
# Linux only: under Wine a share that never answers stops the Wine server.
set -euo pipefail
program=$1 source=$2
source "$source/tests/e2e/run_end.sh"
source "$source/tests/e2e/shares.sh"
[ -e /dev/fuse ] && command -v fusermount3 >/dev/null && [ -x "${KAVELIN_SLOW_SHARE:-}" ] ||
  { echo "SKIP: no FUSE or no slow_share"; exit 77; }
work=$(mktemp -d)
shares=()
cleanup() {
  for m in "${shares[@]}"; do fusermount3 -uz "$m" 2>/dev/null || true; done
  jobs -p | xargs -r kill -9 2>/dev/null || true
  end_own_shares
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
  own_share $! "$mount"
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

# Silent from its read, and (a server that is down) from the very first call.
for from in read:1 any:1; do
  for how in --no-window --dry-run; do
    case="settings-$from$how"
    fresh
    mkdir -p "$work/site-$from$how" && mv "$demo/kavelin.ini" "$work/site-$from$how/kavelin.ini"
    mount_share "$work/site-$from$how" "$work/site-share-$from$how" SLOW_SHARE_SILENT_FROM=$from
    before=$(local_state)
    run "$how" "--ini=$work/site-share-$from$how/kavelin.ini"
    [ "$status" -eq 2 ] || fail "status $status, not 2"
    has "Die Einstellungsdatei $work/site-share-$from$how/kavelin.ini kann nicht gelesen werden: der Server hat nicht rechtzeitig geantwortet (nach 3 s nicht mehr gewartet)" ||
      fail "the settings stop does not name the file and the wait"
    [ "$(local_state)" = "$before" ] || fail "local files changed"
    unmount_all
  done
done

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
has "$trouble_end" || fail "the run did not go on to its end"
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

# A server that is down: silent from the very first call on its share. Each
# server path is named as not answering, the housekeeping is done, and no
# local file changes.
case=server-any
fresh
server_share SLOW_SHARE_SILENT_FROM=any:1
before=$(local_state)
run --no-window
[ "$status" -eq 1 ] || fail "status $status, not 1"
has "$trouble_end" || fail "the run did not go on to its end"
grep -c "nicht rechtzeitig" "$work/out" | grep -qv '^0$' || fail "the silent server is not told"
[ "$(local_state)" = "$before" ] || fail "a local file changed"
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
has "$trouble_end" || fail "the run did not go on to its end"
[ "$(local_state)" = "$before" ] || fail "a local file changed without the look after reading"
unmount_all
# Line 6 on a home share, silent from its first look, and from the rename
# that puts the new file in place: the other files are done all the same.
# Untouched in the first case; in the second the server may carry out the
# rename it was sent after all (the start says so), and the file is the old
# whole file or the new one.
for from in any:1 rename:1; do
  case=home-share-$from
  fresh
  cp "$demo/server/config.pro" "$demo/server/home/config.pro"
  touch -d '2026-12-02 10:00:00 UTC' "$demo/server/home/config.pro"
  mv "$demo/local/home" "$work/home-$from"
  old_home=$(md5sum <"$work/home-$from/config.pro")
  mount_share "$work/home-$from" "$demo/home-share" SLOW_SHARE_WRITABLE=1 SLOW_SHARE_SILENT_FROM=$from
  sed -i 's|/local/home/|/home-share/|' "$demo/kavelin.ini"
  run --no-window
  [ "$status" -eq 1 ] || fail "status $status, not 1"
  has "$trouble_end" || fail "the run did not go on to its end"
  grep -qF "$demo/home-share/config.pro" "$work/out" || fail "the home config.pro's trouble is not told"
  grep -qF "der Server hat nicht rechtzeitig geantwortet" "$work/out" || fail "the wait is not told"
  cmp -s "$demo/server/config.sup" "$demo/local/text/config.sup" || fail "config.sup was not written meanwhile"
  cmp -s "$demo/server/config.pro" "$demo/local/text/config.pro" || fail "config.pro was not updated meanwhile"
  unmount_all
  now_home=$(md5sum <"$work/home-$from/config.pro")
  if [ "$from" = any:1 ]; then
    [ "$now_home" = "$old_home" ] || fail "the home config.pro changed"
  else
    grep -qF "(die Datei wurde dabei vielleicht ersetzt)" "$work/out" || fail "a rename sent is not told as such"
    [ "$now_home" = "$old_home" ] || [ "$now_home" = "$(md5sum <"$demo/server/home/config.pro")" ] ||
      fail "the home config.pro is neither the old nor the new file"
  fi
  # As a kill at the rename leaves it: the temporary names only, which the
  # next copy into the folder removes.
  if [ "$from" = any:1 ]; then
    ! ls -A "$work/home-$from" | grep -q kavelin- || fail "a temporary file was left on the home share"
  else
    ! ls -A "$work/home-$from" | grep -v -E '^(config\.pro(\.bak)?|\.kavelin-[0-9a-f]{16}\.tmp)$' | grep -q . ||
      fail "something else was left on the home share: $(ls -A "$work/home-$from")"
  fi
done

case=plot-listing
fresh
mv "$demo/plot" "$work/plot"
mount_share "$work/plot" "$demo/plot-share" SLOW_SHARE_SILENT_FROM=readdir:1
sed -i 's|/demo/plot/|/demo/plot-share/|' "$demo/kavelin.ini"
run --no-window
[ "$status" -eq 1 ] || fail "status $status, not 1"
grep -qF "der Server hat nicht rechtzeitig geantwortet" "$work/out" || fail "the listing that did not end is not told"
cmp -s "$demo/server/config.sup" "$demo/local/text/config.sup" || fail "config.sup was not written"
unmount_all

# Another program holds the local folder's lock: both copies into it wait
# within the one deadline, not 10 s each.
case=folder-lock
fresh
cp "$demo/server/config.pro" "$demo/server/home/config.pro"
touch -d '2026-12-02 10:00:00 UTC' "$demo/server/home/config.pro" "$demo/server/config.pro"
mkdir -p "$demo/local/both" && mv "$demo/local/text/config.pro" "$demo/local/both/config.pro"
mv "$demo/local/home/config.pro" "$demo/local/both/home.pro"
sed -i "s|/local/text/config.pro|/local/both/config.pro|; s|/local/home/config.pro|/local/both/home.pro|" "$demo/kavelin.ini"
flock -x "$demo/local/both" sleep 20 &
sleep 0.2
run --no-window
[ "$status" -eq 1 ] || fail "status $status, not 1"
grep -qF "von einem anderen Programm gesperrt" "$work/out" || fail "the lock is not told"
kill %% 2>/dev/null || true
wait 2>/dev/null || true

# A signal while the rename of a commit waits on a share: the program ends
# at once and says what that commit had done; what is left is what a kill
# at the rename leaves (the temporary names, which the next copy removes).
case=signal-in-commit
fresh
mv "$demo/local/text" "$work/text"
mount_share "$work/text" "$demo/text-share" SLOW_SHARE_WRITABLE=1 SLOW_SHARE_SILENT_FROM=rename:1
sed -i 's|/local/text/|/text-share/|' "$demo/kavelin.ini"
tr 'a-z' 'A-Z' <"$demo/server/config.sup" >"$work/text/config.sup"
status=0
"$demo/kavelin" --no-window --timeout=20 </dev/null >"$work/out" 2>"$work/err" &
started=$!
sleep 1.5
sent=$(date +%s%N)
kill -TERM "$started"
timeout -s KILL 10 tail --pid="$started" -f /dev/null || fail "the program did not end after SIGTERM"
wait "$started" || status=$?
took=$(( ($(date +%s%N) - sent) / 1000000 ))
echo "$case: status $status ${took} ms after SIGTERM"
[ "$took" -le 1500 ] || fail "ended ${took} ms after SIGTERM"
[ "$status" -eq 1 ] || fail "status $status, not 1"
grep -qF "Abbruch: das Programm wurde beendet (SIGTERM), bevor der Lauf zu Ende war." "$work/out" || fail "no Abbruch line"
grep -qxF "$demo/text-share/config.sup wurde beim Abbruch gerade ersetzt: sie ist die alte oder die neue Datei, ganz." \
  "$work/out" || fail "the commit in flight is not told"
unmount_all
! ls -A "$work/text" | grep -v -E '^(config\.(sup|pro)(\.bak)?|\.kavelin-[0-9a-f]{16}\.tmp)$' | grep -q . ||
  fail "something else was left: $(ls -A "$work/text")"

echo "ok (deadline)"
