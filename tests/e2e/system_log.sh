#!/usr/bin/env bash
# Linux: each start that ends with trouble leaves one entry in the system log
# (the syslog socket /dev/log, which rsyslog and the journal read): a warning
# for status 1, an error for 2, its text the start's lines of trouble and its
# status; a start without trouble writes nothing, or with --event-log=all an
# information; a dry run nothing. A log that takes nothing is told on
# standard error, and one that never reads holds no start.
#
# The test's own /dev/log is a socket in a mount namespace of its own, over a
# /dev of its own: nothing of the machine's log is touched. That takes root.
#   system_log.sh KAVELIN SOURCE_DIR
set -euo pipefail
program=$1 source=$2
if [ -z "${KAVELIN_OWN_DEV:-}" ]; then
  if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
    echo "skipped (system log): needs root and a mount namespace of its own"
    exit 77
  fi
  exec env KAVELIN_OWN_DEV=1 unshare --mount --propagation private "$0" "$@"
fi

work=$(mktemp -d)
listener=
cleanup() {
  if [ -n "$listener" ]; then kill "$listener" 2>/dev/null || true; wait "$listener" 2>/dev/null || true; fi
  umount -l /dev 2>/dev/null || true
  umount -l "$work/dev" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
case=setup
fail() { echo "FAIL (system log, $case): $*" >&2; cat "$work/err" >&2 2>/dev/null || true; exit 1; }

# A /dev of its own, with the machine's devices the program and the shell use.
mkdir "$work/dev"
mount --rbind /dev "$work/dev"
mount -t tmpfs -o mode=755 kavelin-dev /dev
for node in null zero full random urandom tty; do
  [ -e "$work/dev/$node" ] || continue
  touch "/dev/$node"
  mount --bind "$work/dev/$node" "/dev/$node"
done
ln -s /proc/self/fd /dev/fd

# The syslog daemon: each datagram as one line of $work/entries (its line
# breaks as \n). With "deaf" it binds the socket, fills its queue and reads
# nothing more.
listen() {
  rm -f /dev/log "$work/entries" "$work/ready" "$work/deaf"
  [ "$1" = deaf ] && : >"$work/deaf"
  python3 - "$1" "$work" <<'EOF' &
import os, socket, sys
mode, work = sys.argv[1], sys.argv[2]
s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
s.bind("/dev/log")
os.chmod("/dev/log", 0o666)
if mode == "deaf":
    w = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
    w.connect("/dev/log")
    w.setblocking(False)
    try:
        while True:
            w.send(b"x" * 4096)
    except BlockingIOError:
        pass
open(os.path.join(work, "ready"), "w").close()
if mode == "deaf":
    import time
    time.sleep(3600)
with open(os.path.join(work, "entries"), "ab", buffering=0) as out:
    while True:
        data = s.recv(1 << 20)
        out.write(data.replace(b"\\", b"\\\\").replace(b"\n", b"\\n") + b"\n")
EOF
  listener=$!
  for _ in $(seq 100); do [ -e "$work/ready" ] && return 0; sleep 0.05; done
  fail "the test's syslog daemon did not start"
}
stop_listening() {
  kill "$listener" 2>/dev/null || true
  wait "$listener" 2>/dev/null || true
  listener=
  rm -f /dev/log "$work/deaf"
}
# A datagram of the test's own after the start's: once the daemon has
# written it, it has written all the start sent.
drained() {
  [ -n "$listener" ] && [ ! -e "$work/deaf" ] || return 0
  python3 -c 'import socket; s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM); s.sendto(b"--drained--", "/dev/log")'
  for _ in $(seq 200); do grep -qx -- '--drained--' "$work/entries" 2>/dev/null && return 0; sleep 0.02; done
  fail "the test's syslog daemon did not write what it got"
}
start() {
  : >"$work/entries"
  status=0
  timeout 60 "$demo/kavelin" "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
  drained
}
entries() { grep -vx -- '--drained--' "$work/entries" 2>/dev/null || true; }
count() { entries | grep -c . || true; }

"$source/tools/make-demo" "$program" "$work/demo" && demo=$work/demo
listen reading

case=typical
start --no-window
[ "$status" -eq 0 ] || fail "status $status"
[ "$(count)" -eq 0 ] || fail "entries for a start without trouble: $(entries)"
start --no-window --event-log=all
[ "$(count)" -eq 1 ] || fail "with --event-log=all: '$(entries)', not one entry"
# user.info: facility 1 (8) + severity 6.
entries | grep -qE '^<14>[A-Z][a-z]{2} [ 0-9][0-9] [0-9:]{8} kavelin\[[0-9]+\]: kavelin [0-9.]+ auf .*, Benutzer .*: Rückgabewert 0\.$' ||
  fail "the information is not user.info with the status: $(entries)"
folder=$work
start --no-window "--log=$folder"
[ "$status" -eq 0 ] || fail "status $status with a log that cannot be opened"
[ "$(count)" -eq 1 ] || fail "a lost log: '$(entries)', not one entry"
entries | grep -q '^<12>.*Protokolldatei' || fail "the warning (user.warning) does not name the log: $(entries)"

case=trouble
rm "$demo/server/config.sup"
start --no-window
[ "$status" -eq 1 ] || fail "status $status"
[ "$(count)" -eq 1 ] || fail "'$(entries)', not one entry"
entry=$(entries)
for part in '^<12>' 'Rückgabewert 1\.\\n' '\\nDatei config.sup auf Server nicht vorhanden \\n' '\\nFehler beim Lesen von '; do
  grep -q "$part" <<<"$entry" || fail "the warning lacks '$part': $entry"
done
[ ! -s "$work/err" ] || fail "standard error with a log that took the entry: $(cat "$work/err")"
start --dry-run
[ "$(count)" -eq 0 ] || fail "a dry run wrote $(entries)"

case=stop
cp "$demo/kavelin.ini" "$work/eight"
head -n 7 "$work/eight" >"$demo/kavelin.ini"
start --no-window
[ "$status" -eq 2 ] || fail "status $status"
[ "$(count)" -eq 1 ] || fail "'$(entries)', not one entry"
entries | grep -q '^<11>.*ist unvollständig: Zeile 8 fehlt' || fail "the error (user.err) lacks the stop: $(entries)"
cp "$work/eight" "$demo/kavelin.ini"

case=no-daemon
stop_listening
start --no-window
[ "$status" -eq 1 ] || fail "status $status without a syslog daemon"
grep -qx 'Der Eintrag im Systemprotokoll wurde nicht angenommen.' "$work/err" ||
  fail "standard error does not say that the entry was lost"

case=deaf-daemon
listen deaf
began=$SECONDS
start --no-window
[ "$status" -eq 1 ] || fail "status $status with a daemon that reads nothing"
[ $((SECONDS - began)) -le 10 ] || fail "the start waited $((SECONDS - began)) s on the log"
grep -qx 'Der Eintrag im Systemprotokoll wurde nicht angenommen.' "$work/err" ||
  fail "standard error does not say that the entry was lost"
echo "ok (system log)"
