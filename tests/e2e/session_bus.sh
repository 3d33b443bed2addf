#!/usr/bin/env bash
# A start with a window where no session bus is to be found (a login script
# before the session's bus is up, cron with a display) starts no other
# program: the toolkit's bus library would fork the program, threads and all,
# to start a bus of its own, and leave that running after it. With every
# thread but the forking one gone, the fork can hang before it ever starts the
# bus, and the window with it.
#   session_bus.sh PROGRAM SOURCE_DIR   (in an X server of its own)
set -euo pipefail
program=$1 source=$2
command -v strace >/dev/null || { echo "SKIP: no strace"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$source/tools/make-demo" "$program" "$work/demo"
unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
status=0
timeout 60 strace -f -qq -e trace=execve -o "$work/calls" "$work/demo/kavelin" >"$work/out" 2>"$work/err" || status=$?
fail() {
  echo "FAIL (session bus): $*" >&2
  tail -n 20 "$work/out" "$work/err" >&2
  exit 1
}
[ "$status" -eq 0 ] || fail "exit status $status"
grep -qx 'ok.' "$work/out" || fail "the run did not end with ok."
# The program's own start is the one program started; a search along PATH
# for a bus launcher shows as one attempt a folder.
started=$(grep -c 'execve(' "$work/calls")
[ "$started" -eq 1 ] || fail "other programs started: $(grep 'execve(' "$work/calls" | cut -c1-160)"
echo "one start, no bus launched"
