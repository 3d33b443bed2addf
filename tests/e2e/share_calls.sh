#!/usr/bin/env bash
# What a start asks of the server's share (bench/slow_share, its calls
# traced): config.sup is opened and read at every start (it is compared); a
# config.pro whose local copy has its size and second is only looked at,
# never opened; one to be replaced is opened and read.
#   share_calls.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1 source=$2
source "$source/tests/e2e/shares.sh"
need_slow_share
work=$(mktemp -d)
trap 'end_own_shares; rm -rf "$work"' EXIT
fail() { echo "FAIL (share calls): $*" >&2; exit 1; }
"$source/tools/make-demo" "$program" "$work/demo" >/dev/null
demo=$work/demo
mkdir "$demo/share"
# Appended: the trace is emptied before each start.
SLOW_SHARE_TRACE=1 start_slow_share "$demo/server" "$demo/share" 0 kavelin_calls "$work/trace" ||
  fail "the share did not mount"
sed -i 's|/server/|/share/|' "$demo/kavelin.ini"
# The calls of one start: "CALL PATH" a line. (Its last closes may reach
# the share after its end: a flush or release names no path, and no check
# counts them.)
start() {
  : >"$work/trace"
  status=0
  timeout 60 "$demo/kavelin" --no-window </dev/null >"$work/out" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "$1: the start ended with $status: $(cat "$work/out")"
  sed -n 's/^\([a-z]*\) \([^ ]*\) *(.*$/\1 \2/p' "$work/trace" >"$work/calls"
}
asked() { grep -qx "$1" "$work/calls"; }
show() { echo "$1: $(tr "\n" " " <"$work/calls")" >&2; }
start "the first start"  # config.sup written, config.pro updated: in step from now on
start "a start in step"
show "in step"
# (a read, a flush and a release name no path: the share sees only the file)
asked 'open /config.sup' && grep -qx 'read ' "$work/calls" || fail "config.sup was not read: $(tr '\n' ' ' <"$work/calls")"
for pro in /config.pro /home/config.pro; do
  asked "getattr $pro" || fail "$pro was not looked at: $(tr '\n' ' ' <"$work/calls")"
  ! asked "open $pro" || fail "$pro was opened, in step: $(tr '\n' ' ' <"$work/calls")"
done
touch -d '2026-11-15 09:30:12 UTC' "$demo/local/text/config.pro"
start "a typical start"
show "typical"
asked 'open /config.pro' && [ "$(grep -cx 'read ' "$work/calls")" -ge 2 ] || fail "config.pro was not read to be copied"
! asked 'open /home/config.pro' || fail "the home config.pro was opened, in step"
cmp -s "$demo/server/config.pro" "$demo/local/text/config.pro" || fail "config.pro was not updated"
echo "ok (share calls)"
